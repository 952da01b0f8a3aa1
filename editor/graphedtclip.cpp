// GraphEditor's clipboard: the text form of icons on it, and copying, cutting and pasting icons
// with their links.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>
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
#include "kelvarin/toplevel.h"
#include "zun/arrayob.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/storetext.h"

using namespace graphedt;

namespace {

const char kNothingToPaste[] = "No icons to paste";

// The references of a copied icon's link arrays that leave the copy set, replaced by names for
// the clipboard. Each goes back when the copy ends: the normal way checks the diagram still
// agrees; any other way out puts the saved references back as they were.
class CutReferences {
 public:
  CutReferences() = default;
  CutReferences(const CutReferences&) = delete;
  CutReferences& operator=(const CutReferences&) = delete;
  ~CutReferences() {
    for (Cut& cut : cuts_) {
      if (!cut.restored) (*cut.slots)[cut.index] = cut.original;
      delete cut.name;
    }
  }

  void cut(ArrayOb& slots, int index, IconNode* holder, int isLink, int fromSide) {
    IconNode* original = QOR_CAST(IconNode, slots[index]);
    String* name = new String(*original->name());
    cuts_.push_back(Cut{&slots, index, original, name, holder, isLink, fromSide, false});
    slots[index] = name;
  }

  // Looks every name up in the diagram and puts the icon found back, checking that the link and
  // its node still refer to each other.
  void restore(Dictionary& diagram) {
    for (Cut& cut : cuts_) {
      Object* found = diagram.assocAt(*cut.name);
      IconNode* icon = found == nil ? nullptr : static_cast<IconNode*>(found);
      if (cut.isLink) {
        IconArc* link = static_cast<IconArc*>(cut.holder);
        if (cut.fromSide) {
          QOR_ASSERT_TEXT(icon != nullptr, "from != nil");
          QOR_ASSERT_TEXT(holds(icon->toIcons(), link), "from->toIcons().includes(link)");
        } else {
          QOR_ASSERT_TEXT(icon != nullptr, "to != nil");
          QOR_ASSERT_TEXT(holds(icon->fromIcons(), link), "to->fromIcons().includes(link)");
        }
      } else {
        QOR_ASSERT_TEXT(icon != nullptr, "arc != nil");
        IconArc* arc = QOR_CAST(IconArc, icon);
        if (cut.fromSide) {
          QOR_ASSERT_TEXT(arc->toIcon() == cut.holder, "arc->toIcon() == node");
        } else {
          QOR_ASSERT_TEXT(arc->fromIcon() == cut.holder, "arc->fromIcon() == node");
        }
      }
      (*cut.slots)[cut.index] = icon;
      cut.restored = true;
    }
  }

 private:
  struct Cut {
    ArrayOb* slots;
    int index;
    IconNode* original;
    String* name;
    IconNode* holder;
    int isLink;
    // For a link: its from side (slot 0 of from_icons); for a node: its from_icons (entering links).
    int fromSide;
    bool restored;
  };
  std::vector<Cut> cuts_;
};

// One cut's icons, each once: those asked for with their related icons, then the links of its
// nodes; stored on the clipboard, then taken out of the diagram.
class CutIcons {
 public:
  CutIcons() = default;
  CutIcons(const CutIcons&) = delete;
  CutIcons& operator=(const CutIcons&) = delete;

  OrderedCltn& icons() { return cut_; }

  // The icon with its related icons, or else the selection. An icon that may not be deleted goes
  // only as a related icon of another.
  void gather(IconNode* iconToCut, const OrderedCltn& selection) {
    if (isNone(iconToCut)) {
      for (IconNode* icon : iconsOf(selection)) add(icon);
    } else {
      add(iconToCut);
      OrderedCltn related(16);
      for (IconNode* icon : iconsOf(iconToCut->relatedIcons(related))) add(icon);
    }
    OrderedCltn related(16);
    for (IconNode* icon : iconsOf(cut_)) icon->relatedIcons(related);
    std::unordered_set<const Object*> relatedSet;
    for (IconNode* icon : iconsOf(related)) relatedSet.insert(icon);
    for (IconNode* icon : iconsOf(cut_))
      if (!icon->canDelete() && relatedSet.count(icon) == 0) {
        cut_.removeSame(*icon);
        in_.erase(icon);
      }
  }

  // A node takes all its links along.
  void addLinksOfNodes() {
    for (IconNode* icon : iconsOf(cut_)) {
      if (asLink(icon)) continue;
      OrderedCltn leaving(16), entering(16);
      icon->toLinks(leaving);
      icon->fromLinks(entering);
      for (Collection* links : {&leaving, &entering})
        for (IconNode* link : iconsOf(*links)) add(link);
    }
  }

  // On the clipboard a node left behind is its name; the diagram stays as it is until the
  // clipboard took the icons. False when it did not.
  bool store() {
    struct StayingEnd {
      IconArc* link;
      IconNode* node;
    };
    std::vector<StayingEnd> staying;
    for (IconNode* icon : iconsOf(cut_))
      if (IconArc* link = asLink(icon))
        for (IconNode* end : {link->fromIcon(), link->toIcon()})
          if (in_.count(end) == 0) staying.push_back({link, end});
    for (const StayingEnd& s : staying) s.link->replaceLinkEntry(s.node, s.node->name());
    const int taken = writeToClipboard(&cut_);
    for (const StayingEnd& s : staying) s.link->replaceLinkEntry(s.node->name(), s.node);
    return taken != 0;
  }

  // The icons leave the selection and the diagram; the nodes left behind forget the links that
  // went.
  void removeFrom(GraphEditor& editor) {
    OrderedCltn& selection = editor.selection();
    for (IconNode* icon : iconsOf(cut_)) {
      if (selection.findSame(*icon) != nil) selection.removeSame(*icon);
      editor.removeIcon(icon);
    }
    OrderedCltn opposite;
    for (IconNode* icon : iconsOf(cut_))
      if (IconArc* link = asLink(icon)) {
        link->oppositeLinks(opposite);
        if (in_.count(link->fromIcon()) == 0) link->fromIcon()->removeToLink(link);
        if (in_.count(link->toIcon()) == 0) link->toIcon()->removeFromLink(link);
      }
    editor.redrawOpposite(opposite);
    for (IconNode* icon : iconsOf(cut_)) editor.destroyIcon(icon);
  }

 private:
  void add(IconNode* icon) {
    if (in_.insert(icon).second) cut_.add(icon);
  }

  OrderedCltn cut_{16};
  std::unordered_set<const Object*> in_;
};

// The link arrays are the node's; the copy rewrites them in place for the time of the store.
ArrayOb& writable(const ArrayOb& slots) {
  IconNode::noteChange();
  return const_cast<ArrayOb&>(slots);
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

int writeToClipboard(Object* object) {
  std::unique_ptr<char[]> buffer(new char[kClipboardLimit + 1]);
  if (object->storeOnBuffer(buffer.get(), kClipboardLimit + 1) == nullptr) {
    std::cerr << "Object too big" << std::endl;
    return 0;
  }
  // A text holding the clipboard's kind separator would lose its head when read back, unless a
  // kind tag of its own comes first.
  const bool holdsSeparator = std::strstr(buffer.get(), "#@$#") != nullptr;
  return topLevelWidget->putClipboardText(String(buffer.get()), String(holdsSeparator ? "Icons" : ""));
}

Object* readFromClipboard() {
  const String text = topLevelWidget->getClipboardText();
  if (text.length() == 0) return nil;
  String error;
  Object* ob = tryReadText(error, text.chars(), "");
  if (error.length() != 0) std::cerr << "readFromClipboard: " << error.chars() << std::endl;
  return ob;
}

void GraphEditor::copyIcons(IconNode* iconToCopy) {
  QOR_ASSERT_TEXT((iconToCopy != nullptr && iconToCopy != nil) || select_icons_.size() != 0,
                  "iconToCopy != nil || !select_icons.isEmpty()");
  while (heldCut_.size() != 0) destroyIcon(QOR_CAST(IconNode, heldCut_.removeFirst()));
  OrderedCltn copySet;
  if (iconToCopy != nullptr && iconToCopy != nil) {
    copySet.add(iconToCopy);
    iconToCopy->relatedIcons(copySet);
  } else {
    Iterator it(select_icons_);
    while (Object* entry = it.next()) copySet.add(selectedIcon(entry));
  }
  OrderedCltn related;
  for (unsigned i = 0; i < copySet.size(); ++i) {
    OrderedCltn some;
    QOR_CAST(IconNode, copySet.atIndex(static_cast<int>(i)))->relatedIcons(some);
    Iterator it(some);
    while (Object* r = it.next()) related.add(r);
  }
  for (int i = static_cast<int>(copySet.size()) - 1; i >= 0; --i) {
    IconNode* icon = static_cast<IconNode*>(copySet.atIndex(i));
    if (!icon->canDelete() && !holds(related, icon)) copySet.removeAtIndex(i);
  }
  CutReferences cuts;
  Iterator each(copySet);
  while (Object* ob = each.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    if (icon->isKindOf(class_IconArc)) {
      IconArc* link = static_cast<IconArc*>(icon);
      IconNode* from = link->fromIcon();
      IconNode* to = link->toIcon();
      if (from != nullptr && !holds(copySet, from)) cuts.cut(writable(link->fromIcons()), 0, link, 1, 1);
      if (to != nullptr && !holds(copySet, to)) cuts.cut(writable(link->toIcons()), 0, link, 1, 0);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      ArrayOb& slots = writable(side == 0 ? icon->toIcons() : icon->fromIcons());
      for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (slots[i] != nil && !holds(copySet, slots[i])) cuts.cut(slots, i, icon, 0, side);
    }
  }
  writeToClipboard(&copySet);
  cuts.restore(*icon_cltn_);
}

void GraphEditor::cutIcons(IconNode* iconToCut) {
  QOR_ASSERT_TEXT(!isNone(iconToCut) || select_icons_.size() != 0, "iconToCut != nil || !select_icons.isEmpty()");
  CutIcons cut;
  cut.gather(iconToCut, select_icons_);
  if (cut.icons().size() == 0) return;
  if (const char* refusal = semant_->cutError(cut.icons())) {
    error(String(refusal));
    return;
  }
  cut.addLinksOfNodes();
  for (IconNode* icon : iconsOf(cut.icons()))
    if (modify_icons_.findSame(*icon) != nil) {
      error(String("Cannot cut an edited icon"));
      return;
    }
  // A comment typed and not yet saved goes onto the clipboard with its icon, and comes back with
  // the paste; the windows close as their icons go.
  for (IconNode* icon : iconsOf(cut.icons())) keepTypedComments(icon);
  if (!cut.store()) {
    error(String("Nothing was cut: the icons do not fit on the clipboard (at most ") +
          String(std::to_string(kClipboardLimit).c_str()) + " characters)");
    return;
  }
  // The cut icons are destroyed: the current icon may not go on pointing at one of them.
  if (currentIcon_ != nullptr && holds(cut.icons(), currentIcon_)) currentIcon_ = nullptr;
  cut.removeFrom(*this);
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
