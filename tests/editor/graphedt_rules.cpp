// The scripted rules object of the diagram editor's tests.
#include "tests/editor/graphedt_rules.h"

#include "editor/iconarc.h"
#include "editor/iconnode.h"
#include "zun/error.h"
#include "zun/floatpoint.h"
#include "zun/str.h"

// Answers the editor from fields a test sets beforehand and notes several of the calls in vectors
// and counters. Creating, routing and destroying still go through Semantic, except that
// straightRoutes replaces its routing. A TrioNode made by newIcon hands over its two companions
// through relatedIcons.
QOR_DEFINE_CLASS(ScriptedRules, Semantic, 1, QOR_NO_READERS, nullptr)
QOR_DEFINE_CLASS(TrioNode, IconNode, 1, QOR_NO_READERS, nullptr)

OrderedCltn& TrioNode::relatedIcons(OrderedCltn& icons) {
  icons.addAll(companions);
  return icons;
}

IconNode* ScriptedRules::newIcon(const String& kind, Object* first, Object* second) {
  IconNode* icon = Semantic::newIcon(kind, first, second);
  // The base class has already built an icon, so it is deleted before the trio replaces it; the
  // position and deletability set below reach the trio, not its companions.
  if (kind == "Trio") {
    delete icon;
    TrioNode* trio = new TrioNode;
    trio->companions.add(new IconNode);
    trio->companions.add(new IconNode);
    icon = trio;
  }
  icon->setPosition(FloatPoint(newIconX, newIconY));
  icon->setCanDelete(newIconDeletable);
  return icon;
}

int ScriptedRules::editParameters(IconNode*, const String& title) {
  titles.push_back(title.chars());
  return dialogOpens;
}

const char* ScriptedRules::openIcon(IconNode* icon) {
  opened.push_back(icon);
  // Raises only after the icon is recorded, so opened grows even when the call fails.
  QOR_ASSERT_TEXT(!throwOnOpen, "the icon cannot be opened");
  return openMessage;
}

const char* ScriptedRules::editComment(IconNode* icon) {
  commented.push_back(icon);
  return nullptr;
}

const char* ScriptedRules::linkEndError(IconNode*, IconArc*, const FloatPoint&) { return endRefusal; }

OrderedCltn* ScriptedRules::routeLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a,
                                      const FloatPoint& b) {
  routed.push_back(link);
  OrderedCltn* others = nullptr;
  if (straightRoutes) {
    OrderedCltn points(2);
    points.add(new FloatPoint(a));
    points.add(new FloatPoint(b));
    // A link without points keeps these; one that has points copies them.
    const bool takenOver = link->points()->size() == 0;
    // Ownership must be decided before this call, as the link has points afterwards either way.
    link->setPoints(points);
    if (!takenOver) points.deleteContents();
  } else {
    others = Semantic::routeLink(link, from, to, a, b);
  }
  if (!routeExtra && rerouteWith.empty()) return others;
  // The base answer is dropped, not merged; it is null after a straight route.
  delete others;
  auto* extra = new editortest::CountedCltn(&collectionsDeleted);
  ++collectionsMade;
  // The routed link is left out: with A and B named, routing A answers only B.
  for (IconArc* other : rerouteWith)
    if (other != link) extra->add(other);
  return extra;
}

void ScriptedRules::destroyLink(IconArc* link) {
  ++linksDestroyed;
  Semantic::destroyLink(link);
}
