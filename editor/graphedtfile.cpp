// GraphEditor: saving the diagram as its six-element array, loading it back after checking all of
// it, and moving icons through the clipboard (cut and paste).
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/chessbrd.h"
#include "editor/diagcheck.h"
#include "editor/graphedt.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"

namespace {

const char kNothingToPaste[] = "No icons to paste";

bool isNone(const Object* ob) { return ob == nullptr || ob == nil; }

std::vector<IconNode*> iconsOf(const Collection& icons) {
  std::vector<IconNode*> list;
  Iterator it(icons);
  while (Object* ob = it.next()) list.push_back(QOR_CAST(IconNode, ob));
  return list;
}

IconArc* asLink(IconNode* icon) {
  return icon->isKindOf(class_IconArc) ? static_cast<IconArc*>(icon) : nullptr;
}

// An icon read from outside gets its drawing and footprint; a comment that may use an entry as its
// label is built again from the node's own texts.
void buildReadIcon(IconNode* icon) {
  QOR_ASSERT_TEXT(icon->geoIcon()->size() == 0, "icon->geoIcon()->isEmpty()");
  QOR_ASSERT_TEXT(icon->compositeIcon()->icons().size() == 0, "icon->compositeIcon()->icons()->isEmpty()");
  icon->buildIcon();
  if (icon->canUseAsLabel() && icon->commentIcon()->size() > 0) {
    IconNode::deleteMembers(icon->commentIcon());
    icon->buildComment();
  }
}

// The distinct names that stand in link slots for icons left behind; they belong to nobody else.
std::vector<std::unique_ptr<Object>> takeNames(const std::vector<IconNode*>& icons) {
  std::unordered_set<Object*> seen;
  std::vector<std::unique_ptr<Object>> names;
  for (IconNode* icon : icons)
    for (const ArrayOb* slots : {&icon->fromIcons(), &icon->toIcons()})
      for (int i = 0; i < static_cast<int>(slots->size()); ++i) {
        Object* entry = (*slots)[i];
        if (entry->isMemberOf(class_String) && seen.insert(entry).second) names.emplace_back(entry);
      }
  return names;
}

// Every link entry that is one of these objects becomes a free slot.
void clearEntries(IconNode* icon, const std::unordered_set<const Object*>& objects) {
  std::vector<Object*> found;
  for (const ArrayOb* slots : {&icon->fromIcons(), &icon->toIcons()})
    for (int i = 0; i < static_cast<int>(slots->size()); ++i)
      if (objects.count((*slots)[i]) != 0) found.push_back((*slots)[i]);
  for (Object* entry : found) icon->replaceLinkEntry(entry, nil);
}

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

// The clipboard's icons when the rules object takes them; null (and the reason on the error
// stream) when there are none to paste.
OrderedCltn* readPasteSource(GraphEditor& editor) {
  Object* read = readFromClipboard();
  if (isNone(read)) return nullptr;
  String reason = read->isMemberOf(class_OrderedCltn) ? diagramIconsError(*static_cast<OrderedCltn*>(read), 1)
                                                      : String("not a list of icons");
  if (reason.length() != 0) {
    std::cerr << "Bad object pasted " << read->className() << ": " << reason.chars() << "\n";
    read->destroyDeep();
    return nullptr;
  }
  if (!editor.semantic()->canPaste(*static_cast<OrderedCltn*>(read))) {
    read->destroyDeep();
    return nullptr;
  }
  return static_cast<OrderedCltn*>(read);
}

// One paste's icons on their way into the diagram: nodes placed first (so that the placement
// check sees their footprints), links attached next, then everything entered and selected.
class PastedIcons {
 public:
  PastedIcons(GraphEditor& editor, std::vector<IconNode*> pasted)
      : editor_(editor), pasted_(std::move(pasted)), names_(takeNames(pasted_)), inSource_(pasted_.begin(), pasted_.end()) {}
  PastedIcons(const PastedIcons&) = delete;
  PastedIcons& operator=(const PastedIcons&) = delete;

  // A node that may not move is refused where another stands; the nodes that may move go
  // together, diagonally, to the nearest offset where none of them covers another icon, so that
  // a copy pasted into its own diagram lands beside the original, never on it.
  void placeNodes() {
    std::vector<IconNode*> movable;
    bool collides = false;
    for (IconNode* icon : pasted_) {
      buildReadIcon(icon);
      if (asLink(icon)) continue;
      editor_.semantic()->needsPlacement(icon);
      FloatPoint where;
      if (editor_.semantic()->clampPoint(icon, icon->position(where))) icon->setPosition(where);
      const char* placement = editor_.checkPlacement(icon);
      if (icon->canMove()) {
        movable.push_back(icon);
        collides = collides || placement != nullptr;
      } else if (placement != nullptr) {
        editor_.error(String("Cannot paste, ") + placement);
        refused_.insert(icon);
      }
    }
    if (collides) shiftMovable(movable);
  }

  // A name finds its node in the diagram. A link whose pasted node was refused, or that cannot be
  // attached, is refused with it, and its pasted nodes forget it.
  void attachLinks() {
    for (IconNode* icon : pasted_)
      if (IconArc* link = asLink(icon)) attach(link);
    // What is left of the names are the links of pasted nodes left behind.
    std::unordered_set<const Object*> nameSet;
    for (const std::unique_ptr<Object>& name : names_) nameSet.insert(name.get());
    for (IconNode* icon : pasted_) clearEntries(icon, nameSet);
  }

  void enter() {
    for (IconNode* icon : pasted_) {
      if (refused_.count(icon) != 0) continue;
      editor_.semantic()->makeUniqueName(icon, *editor_.iconCltn());
      FloatPoint where;
      icon->highLight(icon->position(where));
      editor_.addIcon(icon);
      editor_.selection().add(icon);
    }
    for (IconNode* icon : pasted_) {
      IconArc* link = asLink(icon);
      if (link == nullptr || refused_.count(link) != 0) continue;
      const bool fromPasted = inSource_.count(link->fromIcon()) != 0;
      const bool toPasted = inSource_.count(link->toIcon()) != 0;
      if (fromPasted && toPasted && shift_ == FloatPoint(0, 0)) continue;
      FloatPoint start(*link->firstPoint() + (fromPasted ? shift_ : FloatPoint(0, 0)));
      FloatPoint end(*link->lastPoint() + (toPasted ? shift_ : FloatPoint(0, 0)));
      editor_.moveIcon(link, start, end, 1, 0, 0);
    }
    for (IconNode* icon : pasted_)
      if (refused_.count(icon) == 0) editor_.drawIcon(icon);
    for (IconNode* icon : pasted_)
      if (refused_.count(icon) != 0) editor_.destroyIcon(icon);
  }

 private:
  void shiftMovable(const std::vector<IconNode*>& movable) {
    std::vector<FloatPoint> from;
    for (IconNode* icon : movable) from.push_back(FloatPoint(icon->x(), icon->y()));
    ChessBoard* board = editor_.board();
    // Beyond the grid every cell is free, so the search ends there at the latest.
    const int limit = board->width() + board->height() + 2;
    for (int step = 1; step <= limit; ++step) {
      if (fitsAt(movable, from, step)) {
        shift_ = FloatPoint(step, step);
        return;
      }
    }
    for (size_t i = 0; i < movable.size(); ++i) movable[i]->setPosition(from[i]);
    for (IconNode* icon : movable)
      if (const char* placement = editor_.checkPlacement(icon)) {
        editor_.error(String("Cannot paste, ") + placement);
        refused_.insert(icon);
      }
  }

  // Leaves the nodes at their cells moved by (step, step) and answers whether all fit there.
  bool fitsAt(const std::vector<IconNode*>& movable, const std::vector<FloatPoint>& from, int step) {
    for (size_t i = 0; i < movable.size(); ++i) {
      FloatPoint target = from[i] + FloatPoint(step, step);
      FloatPoint clamped = target;
      editor_.semantic()->clampPoint(movable[i], clamped);
      if (!(clamped == target)) return false;
      movable[i]->setPosition(target);
      if (editor_.checkPlacement(movable[i]) != nullptr) return false;
    }
    return true;
  }

  void attach(IconArc* link) {
    Object* ends[] = {link->fromIcons()[0], link->toIcons()[0]};
    IconNode* nodes[] = {nullptr, nullptr};
    bool named[] = {false, false};
    bool ok = true;
    for (int side = 0; side < 2 && ok; ++side) {
      named[side] = inSource_.count(ends[side]) == 0;
      Object* found = named[side] ? editor_.iconCltn()->assocAt(*ends[side]) : ends[side];
      ok = found != nil && !found->isKindOf(class_IconArc) && refused_.count(found) == 0;
      if (ok) nodes[side] = static_cast<IconNode*>(found);
    }
    const char* refusal = nullptr;
    Semantic* rules = editor_.semantic();
    if (ok && (named[0] || named[1])) {
      link->setFromIcon(nodes[0]);
      link->setToIcon(nodes[1]);
      if (named[0]) refusal = rules->linkStartError(nodes[0], link, *link->firstPoint());
      if (refusal == nullptr && named[1]) refusal = rules->linkEndError(nodes[1], link, *link->lastPoint());
      if (refusal == nullptr) refusal = rules->linkErrorFor(nodes[0], nodes[1], link, *link->firstPoint(), *link->lastPoint());
      if (refusal != nullptr) std::cerr << refusal << "\n";
    }
    if (!ok || refusal != nullptr) {
      refused_.insert(link);
      for (int side = 0; side < 2; ++side)
        if (!named[side] && inSource_.count(ends[side]) != 0) static_cast<IconNode*>(ends[side])->replaceLinkEntry(link, nil);
      return;
    }
    if (named[0]) nodes[0]->addToLink(link);
    if (named[1]) nodes[1]->addFromLink(link);
  }

  GraphEditor& editor_;
  const std::vector<IconNode*> pasted_;
  const std::vector<std::unique_ptr<Object>> names_;
  const std::unordered_set<const Object*> inSource_;
  std::unordered_set<const Object*> refused_;
  FloatPoint shift_{0, 0};
};

}  // namespace

int GraphEditor::saveDiagram(Cback& cb) {
  Integer& saved = *QOR_CAST(Integer, cb.callData());
  CppGraphic& view = *window_->graphic();
  double hPos, hFraction, vPos, vFraction;
  view.horizontalScroll(hPos, hFraction);
  view.verticalScroll(vPos, vFraction);
  Float scroll[] = {Float(hPos), Float(hFraction), Float(vPos), Float(vFraction)};
  ArrayOb diagram(6);
  diagram[0] = icon_cltn_;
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

void GraphEditor::cutIcons(IconNode* iconToCut) {
  QOR_ASSERT_TEXT(!isNone(iconToCut) || select_icons_.size() != 0, "iconToCut != nil || !select_icons.isEmpty()");
  OrderedCltn cut(16);
  std::unordered_set<const Object*> inCut;
  auto addOnce = [&](IconNode* icon) {
    if (inCut.insert(icon).second) cut.add(icon);
  };
  if (isNone(iconToCut)) {
    for (IconNode* icon : iconsOf(select_icons_)) addOnce(icon);
  } else {
    addOnce(iconToCut);
    OrderedCltn related(16);
    for (IconNode* icon : iconsOf(iconToCut->relatedIcons(related))) addOnce(icon);
  }
  // An icon that may not be deleted goes only as a related icon of another.
  OrderedCltn related(16);
  for (IconNode* icon : iconsOf(cut)) icon->relatedIcons(related);
  std::unordered_set<const Object*> relatedSet;
  for (IconNode* icon : iconsOf(related)) relatedSet.insert(icon);
  for (IconNode* icon : iconsOf(cut))
    if (!icon->canDelete() && relatedSet.count(icon) == 0) {
      cut.removeSame(*icon);
      inCut.erase(icon);
    }
  if (cut.size() == 0) return;
  if (const char* refusal = semant_->cutError(cut)) {
    error(String(refusal));
    return;
  }

  // A node takes all its links along.
  for (IconNode* icon : iconsOf(cut)) {
    if (asLink(icon)) continue;
    OrderedCltn leaving(16), entering(16);
    icon->toLinks(leaving);
    icon->fromLinks(entering);
    for (Collection* links : {&leaving, &entering})
      for (IconNode* link : iconsOf(*links)) addOnce(link);
  }
  for (IconNode* icon : iconsOf(cut))
    if (modify_icons_.findSame(*icon) != nil) {
      error(String("Cannot cut an edited icon"));
      return;
    }

  // On the clipboard a node left behind is its name; the diagram stays as it is until the
  // clipboard took the icons.
  struct StayingEnd {
    IconArc* link;
    IconNode* node;
  };
  std::vector<StayingEnd> staying;
  for (IconNode* icon : iconsOf(cut))
    if (IconArc* link = asLink(icon))
      for (IconNode* end : {link->fromIcon(), link->toIcon()})
        if (inCut.count(end) == 0) staying.push_back({link, end});
  for (const StayingEnd& s : staying) s.link->replaceLinkEntry(s.node, s.node->name());
  const int taken = writeToClipboard(&cut);
  for (const StayingEnd& s : staying) s.link->replaceLinkEntry(s.node->name(), s.node);
  if (!taken) {
    error(String("Nothing was cut: the icons do not fit on the clipboard (at most ") +
          String(std::to_string(kClipboardLimit).c_str()) + " characters)");
    return;
  }

  for (IconNode* icon : iconsOf(cut)) {
    if (select_icons_.findSame(*icon) != nil) select_icons_.removeSame(*icon);
    removeIcon(icon);
  }
  // The nodes left behind forget the links that went.
  for (IconNode* icon : iconsOf(cut))
    if (IconArc* link = asLink(icon)) {
      if (inCut.count(link->fromIcon()) == 0) link->fromIcon()->removeToLink(link);
      if (inCut.count(link->toIcon()) == 0) link->toIcon()->removeFromLink(link);
    }
  for (IconNode* icon : iconsOf(cut)) destroyIcon(icon);
  updateEditMenu(1);
  window_->setChanged(1);
  invalidate();
}

void GraphEditor::pasteIcons() {
  for (IconNode* icon : iconsOf(select_icons_)) {
    icon->unhighLight();
    drawIcon(icon);
  }
  select_icons_.empty();
  updateEditMenu(1);
  std::unique_ptr<OrderedCltn> source(readPasteSource(*this));
  if (!source) {
    error(String(kNothingToPaste));
    return;
  }
  PastedIcons paste(*this, iconsOf(*source));
  paste.placeNodes();
  paste.attachLinks();
  paste.enter();
  updateEditMenu(2);
  window_->setChanged(1);
}
