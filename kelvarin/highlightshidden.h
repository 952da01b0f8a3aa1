// HighlightsHidden: the drawing objects of a view shown in their own colours while it lives, so
// that a print shows the drawing as it is, without the marks of an editing session.
#pragma once

#include <utility>
#include <vector>

#include "zun/str.h"

class CppGraphic;
class SimpleIcon;

// The objects must outlive it. On its end each object takes back the highlight it had, and the
// view is repainted when anything was hidden (a modal dialog meanwhile may have painted it bare).
class HighlightsHidden {
 public:
  explicit HighlightsHidden(CppGraphic* view);
  ~HighlightsHidden();
  HighlightsHidden(const HighlightsHidden&) = delete;
  HighlightsHidden& operator=(const HighlightsHidden&) = delete;

 private:
  CppGraphic* view_;
  std::vector<std::pair<SimpleIcon*, String>> hidden_;  // each object with its highlight colour
};
