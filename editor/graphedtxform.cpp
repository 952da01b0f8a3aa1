// GraphEditor: drawing a new link between two nodes, and replacing an icon by one of another class
// with its links and points kept.
#include "editor/graphedt.h"
#include "editor/graphedtint.h"

#include "editor/busycursor.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/form.h"
#include "kelvarin/graphic.h"
#include "zun/error.h"
#include "zun/iterator.h"
#include "zun/nil.h"
#include "zun/orderedc.h"

namespace {

const char kChooseTarget[] = "Select the icon to connect with the link";
const char kNoIconThere[] = "no icon presents at that point\n\n  Continue ?";
constexpr int kRasterXor = 6;

}  // namespace

// Makes the link first, because the semantic check needs it. While the target is being chosen,
// newLink_ holds a link that is not yet in the diagram, and currentIcon_ stays on the source node.
void GraphEditor::startLink() {
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "currentIcon != nil");
  newLink_ = semant_->newLinkFromMenu(window_->linkKind());
  if (const char* refusal = semant_->linkStartError(currentIcon_, newLink_, pressPoint_)) {
    window_->error(String(refusal));
    releaseCurrentIcon();
    semant_->destroyLink(newLink_);
    newLink_ = nullptr;
    return;
  }
  setStatus(ChoosingLinkTarget);
  showRubberLine();
}

// Looks the chosen kind up among the names offered for the source node, so a kind that cannot
// start there is refused before any link is made.
void GraphEditor::startChosenLink() {
  const String kind = window_->linkKind();
  OrderedCltn offered(16);
  semant_->linkNamesFrom(currentIcon_, offered);
  const bool mayStart = offered.find(kind) != nil;
  // The offered names belong to this method. The search result is reduced to a bool first, so no
  // pointer to a deleted name is kept.
  offered.deleteContents();
  if (mayStart) {
    startLink();
    return;
  }
  String nodeKind;
  window_->error(String("The link ") + kind + " cannot start from icon " + currentIcon_->kindName(nodeKind));
  releaseCurrentIcon();
}

// Used for the first attempt and again when the user goes on after missing an icon. Each call
// makes a new line, so the previous one must already have been dropped.
void GraphEditor::showRubberLine() {
  rubberLine_ = new DrawLine(pressPoint_.x(), pressPoint_.y(), 0, 1, String("cyan"));
  rubberLine_->drawFunction(kRasterXor);
  window_->graphic()->drawIcon(rubberLine_);
  window_->graphic()->enableMouseMove();
  window_->setStatus(String(kChooseTarget));
}

void GraphEditor::stretchRubberLine(GraphicEventData& event) {
  // Does nothing when no line is up, so a mouse move outside link drawing is harmless here.
  if (rubberLine_ != nullptr) graphedt::stretchOutline(window_->graphic(), rubberLine_, pressPoint_, event);
}

void GraphEditor::dropRubberLine() {
  // Drawn in exclusive or, so drawing it again takes it off the screen.
  window_->graphic()->drawIcon(rubberLine_);
  window_->graphic()->disableMouseMove();
  delete rubberLine_;
  rubberLine_ = nullptr;
  window_->setStatus(String());
}

// Ends in one of four ways: the link is refused and destroyed, inserted at once, inserted with its
// parameter dialog left open, or, when no icon was hit, retried or given up. Only the retry keeps
// newLink_ for another press.
void GraphEditor::chooseLinkTarget(GraphicEventData& event) {
  BusyCursor busy(form());
  QOR_ASSERT_TEXT(currentIcon_ != nullptr, "nil != currentIcon");
  // pickIcon overwrites currentIcon_ with the target, or with null on a miss, so the source is
  // kept here.
  IconNode* from = currentIcon_;
  // Comes before pickIcon, which redraws the picked icon: the exclusive or restores the screen
  // only where the pixels under the line are unchanged.
  dropRubberLine();
  if (pickIcon(event)) {
    IconNode* to = currentIcon_;
    const FloatPoint target(event.x, event.y);
    const char* refusal = semant_->linkEndError(to, newLink_, target);
    // The pair is checked only if the target alone was accepted, so the first refusal is the one
    // shown.
    if (!refusal) refusal = semant_->linkErrorFor(from, to, newLink_, pressPoint_, target);
    if (refusal) {
      window_->error(String(refusal));
      semant_->destroyLink(newLink_);
    } else {
      insertLink(newLink_, from, to, pressPoint_, target);
      addIcon(newLink_);
      String kind;
      if (semant_->editParameters(newLink_, String("Insert Parameters of ") + newLink_->kindName(kind))) {
        // Releases the target, then the source, as releaseCurrentIcon works only on currentIcon_.
        // The new link then becomes the current icon while its dialog is open.
        releaseCurrentIcon();
        currentIcon_ = from;
        releaseCurrentIcon();
        currentIcon_ = newLink_;
        // The dialog's end comes back through parametersEdited.
        status_ = NewLinkDialogOpen;
        // Forgotten, not destroyed: the link is in the diagram by now.
        newLink_ = nullptr;
        return;
      }
      setChanged(1);
    }
    releaseCurrentIcon();
    newLink_ = nullptr;
  } else if (window_->question(String(kNoIconThere), 1) == 1) {
    // pickIcon has cleared currentIcon_, so the source is put back for the next press to start
    // from.
    currentIcon_ = from;
    showRubberLine();
    return;
  } else {
    semant_->destroyLink(newLink_);
    newLink_ = nullptr;
  }
  // The target, if there was one, is already released; this lets go of the source.
  currentIcon_ = from;
  releaseCurrentIcon();
  restoreStatus(0);
  window_->invalidate();
}

// The replacement takes over position, name, comment and links while the old icon still exists, so
// destroyIcon must stay after all of these.
void GraphEditor::transformIcon(Object* choice) {
  if (currentIcon_ == nullptr) return;
  if (choice == nullptr || choice == nil) {
    releaseCurrentIcon();
    return;
  }
  if (modify_icons_.findSame(*currentIcon_) != nil) {
    // Its parameter window still holds it: the old icon must not go.
    window_->error(String("Cannot transform an edited icon"));
    releaseCurrentIcon();
    return;
  }
  const String& className = *QOR_CAST(String, choice);
  QOR_ASSERT_TEXT(className.size(), "classChoiced.size()");
  IconNode* old = currentIcon_;
  IconNode* newIcon = semant_->newTransformedIcon(old, className);
  FloatPoint oldPosition;
  old->position(oldPosition);
  newIcon->setPosition(oldPosition);
  // The selection must not keep a pointer to an icon about to be destroyed. The new icon does not
  // take its place there.
  if (select_icons_.findSame(*old) != nil) {
    select_icons_.removeSame(*old);
    updateEditMenu(1);
  }
  removeIcon(old);
  newIcon->setName(*old->name());
  // The comment, with what its window holds unsaved, stays with the icon that takes the place.
  keepTypedComments(old);
  newIcon->comment() = old->comment();
  transferLinks(old, newIcon);
  semant_->placeLike(newIcon, old);
  destroyIcon(old);
  // Cleared directly, because releaseCurrentIcon would use the destroyed icon.
  currentIcon_ = nullptr;
  // Applying its own parameters again brings the new icon's drawing up to date.
  OrderedCltn labels(16), values(16);
  newIcon->getParameters(labels, values);
  newIcon->setParameters(labels, values);
  addIcon(newIcon);
  // A node's links are adjusted from its former position; a link has just taken over its
  // predecessor's points.
  if (!newIcon->isKindOf(class_IconArc)) moveLinksOf(newIcon, oldPosition);
  setChanged(1);
}

// A link is replaced at both its end nodes, while a node hands each of its links to the new node.
// When the old icon is a link, the new one must be a link too.
void GraphEditor::transferLinks(IconNode* oldIcon, IconNode* newIcon) {
  if (oldIcon->isKindOf(class_IconArc)) {
    IconArc* oldLink = static_cast<IconArc*>(oldIcon);
    IconArc* newLink = QOR_CAST(IconArc, newIcon);
    IconNode* from = oldLink->fromIcon();
    IconNode* to = oldLink->toIcon();
    // The names run from the node's side: a link is a "to" link at the node it leaves and a "from"
    // link at the node it enters.
    from->removeToLink(oldLink);
    from->addToLink(newLink);
    to->removeFromLink(oldLink);
    to->addFromLink(newLink);
    newLink->setFromIcon(from);
    newLink->setToIcon(to);
    // The new link takes the points over: the old list lets go of them without deleting them.
    newLink->setPoints(*oldLink->points());
    oldLink->points()->empty();
  } else {
    OrderedCltn leaving(16), entering(16);
    // The loops walk local lists, since they take links out of the old node as they go. A link
    // from the node to itself gets its start changed in the first loop and its end in the second.
    oldIcon->toLinks(leaving);
    Iterator out(leaving);
    while (Object* ob = out.next()) {
      IconArc* link = static_cast<IconArc*>(ob);
      oldIcon->removeToLink(link);
      link->setFromIcon(newIcon);
      newIcon->addToLink(link);
    }
    oldIcon->fromLinks(entering);
    Iterator in(entering);
    while (Object* ob = in.next()) {
      IconArc* link = static_cast<IconArc*>(ob);
      oldIcon->removeFromLink(link);
      link->setToIcon(newIcon);
      newIcon->addFromLink(link);
    }
  }
  newIcon->buildIcon();
  // Only a comment that has a drawing is carried over. It is built first, then moved to where the
  // old one stood.
  if (newIcon->canUseAsLabel() && oldIcon->commentIcon()->size() > 0) {
    newIcon->buildComment();
    newIcon->commentIcon()->setX(oldIcon->commentIcon()->x());
    newIcon->commentIcon()->setY(oldIcon->commentIcon()->y());
  }
}
