// GraphEdtGui's resize dialog: the steps the user requests for the width, height and text size of
// the selected icons, against the steps already handed to the editor since the dialog opened.
#include <algorithm>
#include <cmath>

#include "editor/graphgui.h"
#include "kelvarin/command.h"
#include "kelvarin/form.h"
#include "kelvarin/formdial.h"
#include "kelvarin/label.h"
#include "kelvarin/loop.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "zun/cback.h"
#include "zun/error.h"
#include "zun/float.h"
#include "zun/integer.h"
#include "zun/qorexcep.h"
#include "zun/symbol.h"

namespace {

// The places of the dialog's parts in resizeParts, row by row (horizontal, vertical, font).
enum ResizePart {
  // The values are indexes into resizeParts_ and must match the order in which buildResizeDialog
  // adds the parts.
  kDialog = 0,
  // Each group of three starts at its base and is reached as base plus row: the vertical bar is
  // kBar + 1, which is 5.
  kField = 1,
  kBar = 4,
  kApplied = 7,
  kRequested = 10,
  kApply = 13,
  kReset = 14,
  kClose = 15,
  kFontUnit = 16,
};
constexpr int kRows = 3;
constexpr int kFontRow = 2;
constexpr double kThumb = 0.05;
// The bar's middle stands for no change; one step is a fiftieth of the bar.
constexpr double kMiddle = (1 - kThumb) / 2;
// Ten steps move the thumb by 0.2. From the middle at 0.475 a drag reaches at most 23 steps either
// way; larger amounts have to be typed or stepped.
constexpr double kStepsPerBar = 50;
// Typed requests are kept to what the fields first hold (four characters).
constexpr double kMostSteps = 9999;
// Has to equal the Edit menu's label for this item, because the item is disabled and enabled by
// its text.
const char kResizeItem[] = "Resize Icon...";

struct RowText {
  const char* labelName;
  const char* label;
  const char* fieldName;
  const char* barName;
};
const RowText kRowTexts[kRows] = {
    {"HResizeLabel", "Horizontal Resize", "HResizeText", "HResizeScroll"},
    {"VResizeLabel", "Vertical Resize", "VResizeText", "VResizeScroll"},
    {"FResizeLabel", "Font Resize", "FResizeText", "FResizeScroll"},
};

}  // namespace

// The reference leads to the Float kept in resizeParts_, so assigning to it changes the stored
// amount. The dialog must have been built.
Float& GraphEdtGui::resizeValue(int index) const { return *QOR_CAST(Float, resizeParts_.atIndex(index)); }

void GraphEdtGui::buildResizeDialog() {
  FormDialog* dialog = new FormDialog(form_, "ResizeDialog");
  dialog->setTitle(String("Resize Icon Dialog"));
  CppLabel* labels[kRows];
  LineText* fields[kRows];
  CppScrollbar* bars[kRows];
  for (int r = 0; r < kRows; ++r) {
    labels[r] = new CppLabel(dialog, kRowTexts[r].labelName, 1);
    labels[r]->setLabel(String(kRowTexts[r].label));
    fields[r] = new LineText(dialog, kRowTexts[r].fieldName, 1);
    fields[r]->setText(String("0"), 1, 4);
    fields[r]->setWidth(50);
    bars[r] = new CppScrollbar(dialog, 0, kRowTexts[r].barName, 1);
    bars[r]->resize(60, fields[r]->height() - 12);
    bars[r]->setValues(0, kThumb);
    // The bar shows the applied steps; only resizeAmounts moves it.
    bars[r]->setJumpHandling(0);
    addCallbackOn(bars[r], JumpThumb, &GraphEdtGui::onResizeDialog, nil);
    addCallbackOn(bars[r], MoveThumb, &GraphEdtGui::onResizeDialog, nil);
  }
  const int fieldHeight = fields[0]->height();
  // One button stands at the end of each row, so the row count also sizes this array.
  CppCommand* buttons[kRows] = {new CppCommand(dialog, "Apply", 1), new CppCommand(dialog, "Reset", 1),
                                new CppCommand(dialog, "Close", 1)};
  for (CppCommand* button : buttons) button->setHeight(fieldHeight);
  // Apply and Reset share the handler of the bars. Close gets none here; runResizeDialog makes it
  // end the dialog's loop.
  addCallbackOn(buttons[0], CommandPress, &GraphEdtGui::onResizeDialog, nil);
  addCallbackOn(buttons[1], CommandPress, &GraphEdtGui::onResizeDialog, nil);

  // All fields start to the right of the same label, so that they line up.
  CppLabel* widerLabel = labels[0]->width() >= labels[1]->width() ? labels[0] : labels[1];
  const int widerButton = std::max(buttons[0]->width(), buttons[1]->width());
  for (int r = 0; r < kRows; ++r) {
    dialog->attachHoriz(dialog, labels[r], 4);
    dialog->attachHoriz(widerLabel, fields[r], 8);
    // Reserves the space right of the field: 60 for the bar, the wider button, and 18 for the gaps
    // of 4 before the bar, 10 after it and 4 at the edge.
    dialog->attachHoriz(fields[r], dialog, 60 + widerButton + 18);
    dialog->attachHoriz(fields[r], bars[r], 4);
    dialog->attachHoriz(bars[r], buttons[r], 10);
    CppWidget* above = r == 0 ? static_cast<CppWidget*>(dialog) : fields[r - 1];
    dialog->attachVert(above, labels[r], 20);
    dialog->attachVert(above, fields[r], 18);
    dialog->attachVert(above, buttons[r], 18);
    dialog->attachVert(above, bars[r], 24);
  }
  // Three rows, each a field and the 18 above it, take 54 of the 72; the other 18 are the bottom
  // margin.
  dialog->resize(400, 3 * fieldHeight + 72);

  resizeParts_.add(dialog);
  for (LineText* field : fields) resizeParts_.add(field);
  for (CppScrollbar* bar : bars) resizeParts_.add(bar);
  // Three applied amounts followed by three requested ones, to match kApplied and kRequested.
  for (int i = 0; i < 2 * kRows; ++i) resizeParts_.add(new Float(0.0));
  for (CppCommand* button : buttons) resizeParts_.add(button);
  resizeParts_.add(new Float(0.0));
}

void GraphEdtGui::openResizeDialog(int sizeEnabled, int fontEnabled) {
  // The dialog is built at first use and kept, so later openings just reset its parts.
  if (resizeParts_.size() == 0) buildResizeDialog();
  if (editMenu_ != nullptr) editMenu_->disableChoice(String(kResizeItem), 1);
  for (int r = 0; r < kRows; ++r) {
    // Steps are counted from the icons' size at opening, so nothing counts as applied yet.
    resizeValue(kApplied + r) = 0.0;
    LineText* field = QOR_CAST(LineText, resizeParts_.atIndex(kField + r));
    CppScrollbar* bar = QOR_CAST(CppScrollbar, resizeParts_.atIndex(kBar + r));
    field->setText(String("0"), 1, 0);
    bar->setPosition(kMiddle);
    const int enabled = r == kFontRow ? fontEnabled : sizeEnabled;
    field->setSensitive(enabled);
    bar->setSensitive(enabled);
  }
  // Zero marks the unit as not yet chosen; resizeAmounts derives it from the first font size it is
  // given.
  resizeValue(kFontUnit) = 0.0;
  QOR_CAST(FormDialog, resizeParts_.atIndex(kDialog))->popupDialog(0);
}

// Shows the dialog and returns after it is closed, with an event loop of its own running
// meanwhile. The Resize item, disabled on opening, is enabled again at the end, also after an
// error.
void GraphEdtGui::runResizeDialog(int sizeEnabled, int fontEnabled) {
  openResizeDialog(sizeEnabled, fontEnabled);
  CppCommand* close = QOR_CAST(CppCommand, resizeParts_.atIndex(kClose));
  close->exitLoopOnPress();
  try {
    mainLoop();
    close->removeExitLoopOnPress();
  } catch (QorException* e) {
    // The error ended the dialog's loop level without closing it.
    const String message = e->message();
    delete e;
    close->removeExitLoopOnPress();
    exitMainLoop(0);
    error(message);
  }
  QOR_CAST(FormDialog, resizeParts_.atIndex(kDialog))->popdownDialog(0);
  if (editMenu_ != nullptr) editMenu_->enableChoice(String(kResizeItem));
}

// Works out the wanted steps of all three rows and reports them. The fields are read first, so
// text typed in one row takes part when another row's bar is used.
int GraphEdtGui::onResizeDialog(Cback& cb) {
  double requested[kRows];
  for (int r = 0; r < kRows; ++r) {
    const double typed = QOR_CAST(LineText, resizeParts_.atIndex(kField + r))->getText().toDouble();
    // Keeps the value small enough for resizeAmounts to convert to int: 12000 becomes 9999, and a
    // value that is not finite counts as no change.
    requested[r] = std::isfinite(typed) ? std::clamp(typed, -kMostSteps, kMostSteps) : 0;
  }
  Object* source = cb.owner();
  if (source == resizeParts_.atIndex(kApply)) {
    bool changed = false;
    for (int r = 0; r < kRows; ++r) changed = changed || requested[r] != resizeValue(kApplied + r).value();
    if (!changed) return 0;
  } else if (source == resizeParts_.atIndex(kReset)) {
    bool resized = false;
    for (int r = 0; r < kRows; ++r) resized = resized || resizeValue(kApplied + r).value() != 0;
    // Nothing has been applied since opening, so there is nothing to take back and no callback is
    // raised.
    if (!resized) return 0;
    // Requesting zero steps undoes the applied ones: with 4 applied, resizeAmounts yields a
    // difference of -4.
    for (double& value : requested) value = 0;
  } else {
    int row = 0;
    while (row < kRows && resizeParts_.atIndex(kBar + row) != source) ++row;
    QOR_ASSERT_TEXT(row < kRows, "row < 3");
    if (cb.reason() == JumpThumb) {
      // Arrows and presses beside the thumb alike: one step in their direction.
      const int direction = QOR_CAST(Integer, cb.callData())->value();
      requested[row] += direction < 0 ? -1 : 1;
    } else {
      // The distance from the middle in whole steps, cut towards zero: a thumb at 0.6 gives 6.25
      // and so 6, one at 0.4 gives -3.
      requested[row] = std::trunc((QOR_CAST(Float, cb.callData())->value() - kMiddle) * kStepsPerBar);
    }
  }
  // Stored before the callback, since it carries nil and resizeAmounts reads the request from
  // these values.
  for (int r = 0; r < kRows; ++r) resizeValue(kRequested + r) = requested[r];
  notifyCallbacks(GraphEdtGuiResize, nil);
  return 0;
}

// Converts the stored request into the changes still to be made, given the present size, and
// counts them as applied at once. The caller must therefore carry out the amounts it gets; a
// second call without a new request yields zero changes.
void GraphEdtGui::resizeAmounts(int& dx, int& dy, int& dFont, int width, int height, double fontSize,
                                double& fontUnit) {
  Float& unit = resizeValue(kFontUnit);
  // Fixed at first use after opening, a twentieth of the font size at that time: size 20 gives 1.
  // Later calls keep it although the size has changed, so steps stay equally large.
  if (unit.value() == 0) unit = fontSize / 20;
  fontUnit = unit.value();
  int steps[kRows], applied[kRows], delta[kRows];
  for (int r = 0; r < kRows; ++r) {
    steps[r] = static_cast<int>(resizeValue(kRequested + r).value());
    applied[r] = static_cast<int>(resizeValue(kApplied + r).value());
    // Requests are totals since opening, so with 3 applied and 5 requested, 2 remain.
    delta[r] = steps[r] - applied[r];
  }
  // No icon gets below one cell, and no text below one font unit.
  const int sizes[2] = {width, height};
  for (int r = 0; r < 2; ++r) {
    if (sizes[r] + delta[r] <= 0) {
      // Cuts the change so that the size ends at 1, and corrects the total to match: width 10 with
      // a change of -12 gets -9.
      delta[r] = 1 - sizes[r];
      steps[r] = applied[r] + delta[r];
    }
  }
  // Nodes of the oldest file layout have no text size: their text keeps it.
  if (fontSize <= 0 || fontUnit <= 0) {
    // Must come before any division by fontUnit, which can be zero here. The total stays at what
    // was applied, so the field and bar show no change.
    delta[kFontRow] = 0;
    steps[kFontRow] = applied[kFontRow];
  } else {
    // The current size in whole units. Size 20 with unit 1 is 20 steps, so a change of -25 is cut
    // to -19.
    const int fontSteps = static_cast<int>(fontSize / fontUnit);
    if (fontSteps + delta[kFontRow] <= 0) {
      delta[kFontRow] = 1 - fontSteps;
      steps[kFontRow] = applied[kFontRow] + delta[kFontRow];
    }
  }
  for (int r = 0; r < kRows; ++r) {
    resizeValue(kApplied + r) = steps[r];
    // The field and bar show the total after the limits, so a request that was cut corrects what
    // the user typed.
    QOR_CAST(LineText, resizeParts_.atIndex(kField + r))->setText(formatToString("%d", steps[r]), 1, 0);
    // The inverse of the drag formula in onResizeDialog: 5 steps put the thumb at 0.575.
    QOR_CAST(CppScrollbar, resizeParts_.atIndex(kBar + r))->setPosition(steps[r] / kStepsPerBar + kMiddle);
  }
  dx = delta[0];
  dy = delta[1];
  dFont = delta[kFontRow];
}
