// Test helpers of the state-transition diagrams: stored forms read back, and small diagrams whose
// links are routed as the editor routes them.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/textedit.h"
#include "editor/iconarc.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "statetra/basesem.h"
#include "statetra/checkmsg.h"
#include "statetra/stateicon.h"
#include "statetra/stsem.h"
#include "statetra/translink.h"
#include "platform/dialogs/message_box.h"
#include "tests/zun/raised.h"
#include "tests/zun/temp_dir.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace sttest {

inline std::string storedText(const Object& ob) {
  std::ostringstream out;
  ob.storeText(out);
  return out.str();
}

template <typename T>
std::unique_ptr<T> readBackText(const Object& ob) {
  std::istringstream in(storedText(ob));
  return std::unique_ptr<T>(static_cast<T*>(readText(in, ob.className())));
}

template <typename T>
std::unique_ptr<T> readBackBinary(const Object& ob) {
  char path[] = "/tmp/statetraXXXXXX";
  int fd = mkstemp(path);
  storeBinary(&fd, ob);
  lseek(fd, 0, SEEK_SET);
  std::unique_ptr<T> back(static_cast<T*>(readBinary(&fd, ob.className())));
  close(fd);
  unlink(path);
  return back;
}

// The texts of a group's members, in order.
// The text a listing window shows, found by its title among the editor's children.
inline std::string listingShown(GraphEditor* editor, const char* title) {
  Object* child = editor->childEditors()->atKey(String(title));
  return child == nullptr ? std::string("(closed)") : std::string(static_cast<TextShower*>(child)->text().chars());
}

inline std::vector<std::string> textsOf(CompositeIcon* group) {
  std::vector<std::string> texts;
  Iterator it(group->icons());
  while (Object* ob = it.next())
    if (ob->isKindOf(class_DrawString)) texts.push_back(static_cast<DrawString*>(ob)->text().chars());
  return texts;
}

inline std::vector<FloatPoint> pointsOf(const IconArc& link) {
  std::vector<FloatPoint> points;
  Iterator it(*link.points());
  while (Object* ob = it.next()) points.push_back(*static_cast<FloatPoint*>(ob));
  return points;
}

// A first-button pointer event at a world position of the editor's drawing panel.
inline void firePointer(GraphEditor* editor, const Symbol& reason, double x, double y) {
  GraphicEventData& event = editor->window()->graphic()->eventData();
  event.x = static_cast<float>(x);
  event.y = static_cast<float>(y);
  event.button = 1;
  event.modifiers = 0;
  editor->window()->graphic()->notifyCallbacks(reason, &event);
}

// A diagram editor on state-transition rules in a top level of its own, for "plant.str" in a fresh
// current directory; message boxes are answered OK.
struct PlantEditor {
  PlantEditor() {
    platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
    top = new CppTopLevel("diagram");
    editor = new GraphEditor(top, &class_StateTransSem, String(""), 1, 0, 0, 0, String());
    editor->setFileName(String("plant.str"), 0);
    rules = static_cast<StateTransSem*>(editor->semantic());
  }
  ~PlantEditor() {
    delete editor;
    delete top;
    platform::setMessageBoxResponder(nullptr);
  }
  PlantEditor(const PlantEditor&) = delete;
  PlantEditor& operator=(const PlantEditor&) = delete;

  TempDir dir;  // the current directory
  CppTopLevel* top;
  GraphEditor* editor;
  StateTransSem* rules;
};

// Runs its action when its one-shot timer fires, inside whatever loop runs then.
class Timed : public Integer {
 public:
  Timed(int milliseconds, std::function<void()> action) : action_(std::move(action)) {
    addCallback(XTimeOut, fired, nil);
    addXTimeOut(milliseconds, this);
  }

 private:
  static int fired(Cback& cb) {
    static_cast<Timed*>(cb.owner())->action_();
    return 0;
  }
  std::function<void()> action_;
};

// Commits the item's first rows through its two-step parameter protocol; a null row keeps its value.
template <typename T>
void setRows(T& item, std::vector<const char*> rows) {
  OrderedCltn labels(16), values(16);
  item.pageParameters(0, labels, values);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] != nullptr) *static_cast<String*>(values.atIndex(static_cast<int>(i))) = rows[i];
  String message;
  int next = 0;
  item.checkParameters(message, labels, values, next);
  item.pageParameters(1, labels, values);
  labels.deleteContents();
  values.deleteContents();
}

// A named state or process (with its declarations) entered into the editor's diagram at a cell.
template <typename T>
T* placeIcon(GraphEditor* editor, const char* name, int col, int row, const char* declarations = nullptr) {
  T* icon = new T;
  icon->setPosition(FloatPoint(col, row));
  setRows(*icon, {name, nullptr, declarations});
  icon->setName(String(name));
  icon->buildIcon();
  editor->addIcon(icon);
  return icon;
}

// A transition from the press a to the click b, routed and entered as the editor does.
inline TransitionLink* joinIcons(GraphEditor* editor, IconNode* from, IconNode* to, FloatPoint a, FloatPoint b,
                                 const char* rule, const char* actions = "") {
  auto* link = new TransitionLink;
  setRows(*link, {rule, actions});
  editor->insertLink(link, from, to, a, b);
  editor->addIcon(link);
  return link;
}

// Icons and links joined as the editor joins them, without a window; the diagram owns them all.
class Diagram {
 public:
  Diagram() {
    rules.setDiagramWidth(200);
    rules.setDiagramHeight(200);
  }
  ~Diagram() {
    for (IconArc* link : links) {
      link->fromIcon()->removeToLink(link);
      link->toIcon()->removeFromLink(link);
      delete link;
    }
    for (IconNode* icon : icons) delete icon;
  }
  template <typename T>
  T* add(int col, int row) {
    T* icon = new T;
    icon->setPosition(FloatPoint(col, row));
    icons.push_back(icon);
    return icon;
  }
  // Routes from the press a to the click b and joins the link; the links the route answers are
  // then routed again once with their own ends, as the editor does. rerouted counts them.
  TransitionLink* link(IconNode* from, IconNode* to, const FloatPoint& a, const FloatPoint& b, int* rerouted = nullptr) {
    auto* link = new TransitionLink;
    std::unique_ptr<OrderedCltn> others(rules.routeLink(link, from, to, a, b));
    from->addToLink(link);
    to->addFromLink(link);
    link->setFromIcon(from);
    link->setToIcon(to);
    links.push_back(link);
    if (rerouted) *rerouted = others ? static_cast<int>(others->size()) : 0;
    if (others) {
      Iterator it(*others);
      while (Object* ob = it.next()) reroute(static_cast<IconArc*>(ob));
    }
    return link;
  }
  void reroute(IconArc* link) {
    const FloatPoint start = *link->firstPoint(), end = *link->lastPoint();
    IconNode* f = link->fromIcon();
    IconNode* t = link->toIcon();
    f->removeToLink(link);
    t->removeFromLink(link);
    delete rules.routeLink(link, f, t, start, end);
    f->addToLink(link);
    t->addFromLink(link);
  }

  BaseStateTransSem rules;
  std::vector<IconNode*> icons;
  std::vector<IconArc*> links;
};

}  // namespace sttest
