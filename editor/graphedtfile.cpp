// GraphEditor: saving the diagram as its six-element array, and loading it back after checking all
// of it.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/diagcheck.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"

using namespace graphedt;

namespace {

// While a diagram is stored, its link slots hold the names of the icons in their place: no record
// then holds another icon's record, so a long chain of linked nodes is not stored nested as deep
// as it is long. The icons get their own slots back however the store ends.
class NamedLinks {
 public:
  explicit NamedLinks(std::vector<IconNode*> icons) : icons_(std::move(icons)) {
    for (IconNode* icon : icons_)
      for (IconNode* linked : linkedIcons(icon)) {
        std::unique_ptr<String>& name = names_[linked];
        if (!name) {
          name.reset(new String(*linked->name()));
          namedIcons_[name.get()] = linked;
        }
        icon->replaceLinkEntry(linked, name.get());
      }
  }
  ~NamedLinks() {
    for (IconNode* icon : icons_)
      for (const ArrayOb* slots : {&icon->fromIcons(), &icon->toIcons()})
        for (int i = 0; i < static_cast<int>(slots->size()); ++i) {
          const auto named = namedIcons_.find((*slots)[i]);
          if (named != namedIcons_.end()) icon->replaceLinkEntry(named->first, named->second);
        }
  }
  NamedLinks(const NamedLinks&) = delete;
  NamedLinks& operator=(const NamedLinks&) = delete;

 private:
  static std::vector<IconNode*> linkedIcons(IconNode* icon) {
    std::vector<IconNode*> linked;
    for (const ArrayOb* slots : {&icon->fromIcons(), &icon->toIcons()})
      for (int i = 0; i < static_cast<int>(slots->size()); ++i)
        if ((*slots)[i] != nil) linked.push_back(QOR_CAST(IconNode, (*slots)[i]));
    return linked;
  }

  std::vector<IconNode*> icons_;
  std::unordered_map<const Object*, std::unique_ptr<String>> names_;
  std::unordered_map<const Object*, IconNode*> namedIcons_;
};

// The icons' table as the file holds it: the same size, the icons placed in the order of their
// names. A table is written slot by slot and read back placing its icons in that order, so two
// names sharing a home slot come back the other way round: written from the editor's own table,
// whose order is the order the icons came in, each open and save of the file swapped them.
std::unique_ptr<Dictionary> placedByName(const Dictionary& icons) {
  // Each name is looked up once: the sort compares every one many times.
  std::vector<std::pair<std::string_view, IconNode*>> byName;
  for (IconNode* icon : iconsOf(icons)) {
    const String& name = *icon->name();
    byName.emplace_back(std::string_view(name.chars(), name.length()), icon);
  }
  std::sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto placed = std::make_unique<Dictionary>(icons.capacity());
  for (const auto& named : byName) placed->add(named.second);
  return placed;
}

}  // namespace

int GraphEditor::saveDiagram(Cback& cb) {
  Integer& saved = *QOR_CAST(Integer, cb.callData());
  followFileName();
  CppGraphic& view = *window_->graphic();
  double hPos, hFraction, vPos, vFraction;
  view.horizontalScroll(hPos, hFraction);
  view.verticalScroll(vPos, vFraction);
  Float scroll[] = {Float(hPos), Float(hFraction), Float(vPos), Float(vFraction)};
  const std::unique_ptr<Dictionary> icons = placedByName(*icon_cltn_);
  ArrayOb diagram(6);
  diagram[0] = icons.get();
  diagram[1] = semant_;
  for (int i = 0; i < 4; ++i) diagram[i + 2] = &scroll[i];
  int written = 0;
  {
    NamedLinks named(iconsOf(*icon_cltn_));
    written = window_->saveFile(&diagram);
  }
  for (int i = 0; i < 6; ++i) diagram[i] = nil;
  if (!written) {
    saved.value(0);
    return 0;
  }
  String contents(window_->contents());
  notifyCallbacks(SaveEditor, &contents);
  if (isFile() || window_->contents().length() != 0) {
    semant_->setModified(0);
    semant_->diagramSaved();
    saved.value(1);
  } else {
    saved.value(0);
  }
  return 0;
}

int GraphEditor::loadDiagram(Cback& cb) {
  Assoc& offer = *QOR_CAST(Assoc, cb.callData());
  String& message = *QOR_CAST(String, offer.value());
  ArrayOb* diagram = QOR_CAST(ArrayOb, offer.key());
  // The array is the editor's from here on, taken or refused.
  offer.key(nil);
  const String reason = diagramFileError(*diagram, *semant_->isA());
  if (reason.length() != 0) {
    message = diagram->size() != 6 ? String("Bad ArrayOb in file ") + window_->fileName()
                                   : String("Bad diagram in file ") + window_->fileName() + ":\n" + reason;
    diagram->destroyDeep();
    return 0;
  }
  message = String();
  followFileName();
  clearDiagram();
  double scroll[4];
  for (int i = 0; i < 4; ++i) {
    scroll[i] = static_cast<Float*>((*diagram)[i + 2])->value();
    delete (*diagram)[i + 2];
  }
  delete icon_cltn_;
  icon_cltn_ = static_cast<Dictionary*>((*diagram)[0]);
  delete semant_;
  semant_ = static_cast<Semantic*>((*diagram)[1]);
  delete diagram;
  semant_->setEditor(this);
  window_->setRunningCommand(semant_);
  // The grid starts at the diagram's stored size and grows where icons lie beyond it.
  delete board_;
  board_ = nullptr;
  board_ = new ChessBoard(semant_->diagramWidth(), semant_->diagramHeight());

  const std::vector<IconNode*> icons = iconsOf(*icon_cltn_);
  for (IconNode* icon : icons) {
    buildReadIcon(icon);
    FloatPoint where;
    if (semant_->clampPoint(icon, icon->position(where))) icon->setPosition(where);
    board_->add(icon);
  }
  if (board_->width() != semant_->diagramWidth() || board_->height() != semant_->diagramHeight()) {
    semant_->setDiagramWidth(board_->width());
    semant_->setDiagramHeight(board_->height());
  }
  CppGraphic& view = *window_->graphic();
  view.world(0, 0, board_->width(), board_->height());
  view.setHorizontalScroll(scroll[0], scroll[1], 0);
  view.setVerticalScroll(scroll[2], scroll[3], 0);
  semant_->setModified(0);
  // All drawings join the view at once, drawn by the one repaint below.
  for (IconNode* icon : icons) view.icons()->add(icon->compositeIcon());
  semant_->diagramLoaded();
  window_->redraw();
  return 0;
}
