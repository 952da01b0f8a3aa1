// GraphEditor: resizing icons, the ones the resize dialog works on with their smallest sizes, and
// growing or shrinking them while their links follow.
#include <algorithm>

#include "editor/chessbrd.h"
#include "editor/graphedt.h"
#include "editor/graphedtint.h"
#include "editor/graphgui.h"
#include "editor/iconarc.h"
#include "editor/semantic.h"
#include "kelvarin/compicon.h"
#include "kelvarin/graphic.h"
#include "zun/iterator.h"

using namespace graphedt;

// Takes the current icon alone, without asking whether it can scale, or else the selected icons
// that are not links and can scale or change font. The three minimums are found separately, so
// they may come from different icons: 40 by 90 and 70 by 30 give 40 and 30. They start at 1000,
// which is also the most they can report.
void GraphEditor::resizeTargets(OrderedCltn& icons, int& width, int& height, double& fontSize) {
  width = 1000;
  height = 1000;
  fontSize = 1000.0;
  if (currentIcon_ != nullptr) {
    icons.add(currentIcon_);
  } else {
    Iterator it(select_icons_);
    while (Object* entry = it.next()) {
      IconNode* icon = selectedIcon(entry);
      if (!icon->isKindOf(class_IconArc) && (icon->canScale() || icon->canScaleFont())) icons.add(icon);
    }
  }
  Iterator it(icons);
  while (Object* ob = it.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    width = std::min(width, static_cast<int>(icon->width()));
    height = std::min(height, static_cast<int>(icon->height()));
    fontSize = std::min(fontSize, icon->fontSize());
  }
}

// Adds the same amounts to every icon rather than one common size: with dx 10, widths 40 and 70
// become 50 and 80.
void GraphEditor::resizeBy(OrderedCltn& icons, int dx, int dy, int dFont, double fontUnit) {
  CppGraphic* panel = window_->graphic();
  Iterator it(icons);
  while (Object* ob = it.next()) {
    IconNode* icon = static_cast<IconNode*>(ob);
    panel->removeIcon(icon->compositeIcon());
    panel->hideIcon(icon->compositeIcon());
    board_->remove(icon);
    icon->clearIcon();
    // Read before scaling, because moveLinksOf needs the cell the icon had before.
    const FloatPoint old = cellOf(icon);
    bool moved = false;
    if (icon->canScale() && semant_->scaleIcon(icon, icon->width() + dx, icon->height() + dy)) {
      FloatPoint cell = cellOf(icon);
      semant_->clampPoint(icon, cell);
      icon->setPosition(cell);
      moved = true;
    }
    // dFont counts steps of fontUnit: 3 steps of 0.5 take a font size of 10 to 11.5.
    if (icon->canScaleFont()) semant_->scaleFont(icon, icon->fontSize() + dFont * fontUnit);
    icon->buildIcon();
    FloatPoint where;
    icon->highLight(icon->position(where));
    panel->addIcon(icon->compositeIcon());
    enterBoard(*this, icon);
    if (moved) moveLinksOf(icon, old);
  }
  window_->setChanged(1);
}

int GraphEditor::resizeIcons(Cback&) {
  OrderedCltn icons;
  int width = 0;
  int height = 0;
  double fontSize = 0;
  resizeTargets(icons, width, height, fontSize);
  // Leaves before the dialog, since with no icons the minimums would still be the starting 1000.
  if (icons.size() == 0) return 0;
  int dx = 0, dy = 0, dFont = 0;
  double fontUnit = 0;
  window_->resizeAmounts(dx, dy, dFont, width, height, fontSize, fontUnit);
  resizeBy(icons, dx, dy, dFont, fontUnit);
  return 0;
}
