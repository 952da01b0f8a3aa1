// ScriptedRules: a rules object for the diagram editor's tests. It answers what a test tells it
// (whether an icon has parameters to edit, what opening an icon says, which links a route drags
// along) and records what the editor asked of it.
#pragma once

#include <string>
#include <vector>

#include "editor/iconnode.h"
#include "editor/semantic.h"
#include "zun/orderedc.h"

extern Class class_ScriptedRules;
extern Class class_TrioNode;

// A node kind that comes with two more nodes, inserted after it.
class TrioNode : public IconNode {
  QOR_CLASS_MEMBERS(TrioNode)
 public:
  OrderedCltn& relatedIcons(OrderedCltn& icons) override;
  // Not owned: they are the diagram's once inserted.
  OrderedCltn companions;
};

namespace editortest {

// The collection a route answers; it counts its deletions.
class CountedCltn : public OrderedCltn {
 public:
  explicit CountedCltn(int* deletions) : deletions_(deletions) {}
  ~CountedCltn() override { ++*deletions_; }

 private:
  int* deletions_;
};

}  // namespace editortest

class ScriptedRules : public Semantic {
  QOR_CLASS_MEMBERS(ScriptedRules)
 public:
  // 1: editParameters opens a dialog (whose end the test reports); 0: nothing to edit.
  int dialogOpens = 0;
  // openIcon's answer; throwOnOpen makes it raise instead.
  const char* openMessage = nullptr;
  int throwOnOpen = 0;
  // Routes run straight from the first point given to the second, so ends follow the pointer.
  int straightRoutes = 0;
  // Each route also answers a collection of these links (an empty one when routeExtra is set and
  // none are named).
  std::vector<IconArc*> rerouteWith;
  int routeExtra = 0;
  // Where new icons stand, and whether they may be deleted. The kind "Trio" gives a TrioNode.
  int newIconX = 0, newIconY = 0;
  int newIconDeletable = 1;
  // linkEndError's answer for every node.
  const char* endRefusal = nullptr;

  std::vector<std::string> titles;
  std::vector<IconNode*> opened;
  std::vector<IconNode*> commented;
  std::vector<IconArc*> routed;
  int collectionsMade = 0;
  int collectionsDeleted = 0;
  int linksDestroyed = 0;

  IconNode* newIcon(const String& kind, Object* first, Object* second) override;
  int editParameters(IconNode* icon, const String& title) override;
  const char* openIcon(IconNode* icon) override;
  // Records the icon instead of opening a comment window.
  const char* editComment(IconNode* icon) override;
  const char* linkEndError(IconNode* node, IconArc* link, const FloatPoint& where) override;
  OrderedCltn* routeLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a,
                         const FloatPoint& b) override;
  void destroyLink(IconArc* link) override;
};
