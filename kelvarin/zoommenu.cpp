// ZoomMenu: the menu items, the choice handler, the zoom around the centre and the per-cent dialog.
#include "kelvarin/zoommenu.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/loop.h"
#include "kelvarin/menubar.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/scrollba.h"
#include "kelvarin/text.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/str.h"

QOR_DEFINE_CLASS(ZoomMenu, Object, 1, QOR_READERS(ZoomMenu), nullptr)

const Symbol Zoomed("Zoomed");

namespace {

constexpr double kSmallestItemFraction = 0.1;
constexpr double kSmallestFraction = 0.01;
constexpr int kDialogWidth = 300;
constexpr int kScrollHeight = 25;
constexpr int kMargin = 4;
constexpr int kLabelTop = 6;
const char kRatioPrefix[] = "Zoom 10:";

const char* const kRatioLabels[] = {"Zoom 10:&10 | Alt+0", "Zoom 10:&9  | Alt+9", "Zoom 10:&8  | Alt+8",
                                    "Zoom 10:&7  | Alt+7", "Zoom 10:&6  | Alt+6", "Zoom 10:&5  | Alt+5",
                                    "Zoom 10:&4  | Alt+4", "Zoom 10:&3  | Alt+3", "Zoom 10:&2  | Alt+2",
                                    "Zoom 10:&1  | Alt+1"};

double clamp(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

// The fraction as the dialog's field shows it: a per cent, three wide.
String percentText(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", percent);
  return String(text);
}

// The centred position of a fraction on one axis, kept inside the world.
double centredPosition(double position, double visible, double fraction) {
  const double centre = position + visible / 2;
  double p = centre - fraction / 2;
  if (p < 0) p = 0;
  if (p > 1 - fraction) p = 1 - fraction;
  return p;
}

}  // namespace

ZoomMenu::ZoomMenu(MotifMenu* menu, CppGraphic* graphic) : graphic_(graphic), graphicParent_(graphic->getParent()) {
  addCallbackOn(menu, MenuPressed, &ZoomMenu::onMenuChoice, nil);
  addZoomSteps(menu);
  zoomMenu_ = new PulldownMenu(menu, "ZoomMenu", String());
  menu->appendCascade(zoomMenu_, "Zoom &at", 0, String());
  addCallbackOn(zoomMenu_, MenuPressed, &ZoomMenu::onMenuChoice, nil);
  addDialogAndRatios(zoomMenu_);
}

ZoomMenu::ZoomMenu(MenuBar* bar, CppGraphic* graphic) : graphic_(graphic), graphicParent_(graphic->getParent()) {
  zoomMenu_ = new PulldownMenu(bar, "ZoomMenu", String());
  bar->addPulldown(zoomMenu_, String("Zoom &at"));
  addCallbackOn(zoomMenu_, MenuPressed, &ZoomMenu::onMenuChoice, nil);
  addZoomSteps(zoomMenu_);
  addDialogAndRatios(zoomMenu_);
}

ZoomMenu::ZoomMenu() { illegalMethod("creator"); }
ZoomMenu::ZoomMenu(std::istream& in, ZoomMenu& where) : Object(in, where) { illegalStreamConstructor(); }
ZoomMenu::ZoomMenu(int* fd, ZoomMenu& where) : Object(fd, where) { illegalBinaryConstructor(); }
void ZoomMenu::storer(std::ostream&) const { illegalStreamStorer(); }
void ZoomMenu::storer(int*) const { illegalBinaryStorer(); }

ZoomMenu::~ZoomMenu() { deleteWidget(zoomDialog_); }

void ZoomMenu::addZoomSteps(MotifMenu* menu) {
  menu->addButton(String("&Zoom In   | Alt+K"));
  menu->addButton(String("Zoo&m Out  | Alt+M"));
}

void ZoomMenu::addDialogAndRatios(MotifMenu* menu) {
  menu->addButton(String("&Zoom at... | Alt+Z"));
  for (const char* label : kRatioLabels) menu->addButton(String(label));
}

int ZoomMenu::onMenuChoice(Cback& cb) {
  const String choice = QOR_CAST(PulldownMenu, cb.owner())->selectedChoice();
  double fraction;
  if (choice == "Zoom In" || choice == "Zoom Out") {
    fraction = zoomFraction();
    // Rounded to the nearest tenth, then a tenth out or in.
    const int tenths = static_cast<int>(choice == "Zoom Out" ? fraction * 10 + 1.5 : fraction * 10 - 0.5);
    fraction = tenths / 10.0;
  } else if (std::strncmp(choice.chars(), kRatioPrefix, sizeof kRatioPrefix - 1) == 0) {
    const int n = std::atoi(choice.chars() + sizeof kRatioPrefix - 1);
    fraction = static_cast<int>((n * 10 + 1) / 10.0) / 10.0;
  } else {
    if (choice == "Zoom at...") zoomDialog()->popupDialog(0);
    // The editor handles its own items of a shared menu.
    return 0;
  }
  setZoom(clamp(fraction, kSmallestItemFraction, 1));
  return 0;
}

void ZoomMenu::setZoom(double fraction) {
  fraction = clamp(fraction, kSmallestFraction, 1);
  double position, visible;
  graphic_->horizontalScroll(position, visible);
  graphic_->setHorizontalScroll(centredPosition(position, visible, fraction), fraction, 0);
  graphic_->verticalScroll(position, visible);
  graphic_->setVerticalScroll(centredPosition(position, visible, fraction), fraction, 0);
  Integer redraw(1);
  notifyCallbacks(Zoomed, &redraw);
  if (redraw.value() != 0) graphic_->redraw();
}

FormDialog* ZoomMenu::zoomDialog() {
  if (zoomDialog_) {
    showFractionInDialog();
    return zoomDialog_;
  }
  zoomDialog_ = new FormDialog(graphicParent_, "Zoom Dialog");
  zoomDialog_->setTitle(String("Zoom At"));
  CppLabel* label = new CppLabel(zoomDialog_, "ZoomLabel", 1);
  label->setLabel(String("Zoom 100 to x, Insert x >"));
  zoomText_ = new LineText(zoomDialog_, "ZoomText", 1);
  addCallbackOn(zoomText_, TextActivate, &ZoomMenu::onTextActivate, nil);
  zoomScroll_ = new CppScrollbar(zoomDialog_, 0, "ZoomScroll", 1);
  // The form grows to hold its widest row, and the shown dialog widens it by four pixels more:
  // rows this wide give a form of kDialogWidth.
  const int formWidth = kDialogWidth - 4;
  zoomText_->setWidth(formWidth - label->width() - 3 * kMargin);
  zoomScroll_->resize(formWidth - 2 * kMargin, kScrollHeight);
  showFractionInDialog();
  addCallbackOn(zoomScroll_, AnyCback, &ZoomMenu::onScroll, nil);

  zoomDialog_->attachHoriz(zoomDialog_, label, kMargin);
  zoomDialog_->attachVert(zoomDialog_, label, kLabelTop);
  zoomDialog_->attachHoriz(label, zoomText_, kMargin);
  zoomDialog_->attachHoriz(zoomText_, zoomDialog_, kMargin);
  zoomDialog_->attachVert(zoomDialog_, zoomText_, kMargin);
  zoomDialog_->attachHoriz(zoomDialog_, zoomScroll_, kMargin);
  zoomDialog_->attachHoriz(zoomScroll_, zoomDialog_, kMargin);
  zoomDialog_->attachVert(zoomText_, zoomScroll_, kMargin);
  zoomDialog_->createButtons(1);
  addCallbackOn(zoomDialog_, OkButtonPressed, &ZoomMenu::onOk, nil);
  addCallbackOn(zoomDialog_, CancelButtonPressed, &ZoomMenu::onCancel, nil);
  return zoomDialog_;
}

// A view that keeps one scale for both axes shows the larger fraction along the axis it fills.
double ZoomMenu::zoomFraction() const {
  double position, horizontal, vertical;
  graphic_->horizontalScroll(position, horizontal);
  graphic_->verticalScroll(position, vertical);
  return std::max(horizontal, vertical);
}

void ZoomMenu::showFractionInDialog() {
  const double fraction = zoomFraction();
  zoomText_->setText(percentText(static_cast<int>(fraction * 100 + 0.5)), 1, 0);
  // The thumb is one per cent wide, so that positions 0 to 0.99 cover 1 to 100 per cent.
  zoomScroll_->setValues(fraction - kSmallestFraction, kSmallestFraction);
}

void ZoomMenu::applyTypedPercent() {
  const String field = zoomText_->getText();
  const char* text = field.chars();
  char* end = nullptr;
  const double typed = std::strtod(text, &end);
  // Text that does not start with a number ("nan" and "inf" are not ones) leaves the zoom as it
  // was and shows it again.
  if (end == text || !std::isfinite(typed)) return showFractionInDialog();
  setZoom(clamp(typed, 1, 100) / 100);
}

int ZoomMenu::onTextActivate(Cback&) {
  applyTypedPercent();
  return 0;
}

// The bar only edits the number: its position p stands for the per cent p x 100 + 1.
int ZoomMenu::onScroll(Cback& cb) {
  double p = zoomScroll_->position();
  if (cb.reason() == JumpThumb) {
    p = clamp(p + QOR_CAST(Integer, cb.callData())->value() * kSmallestFraction, 0, 1 - kSmallestFraction);
    zoomScroll_->setPosition(p);
  }
  zoomText_->setText(percentText(static_cast<int>(p * 100 + 1.5)), 1, 0);
  return 0;
}

int ZoomMenu::onOk(Cback&) {
  zoomDialog_->popdownDialog(0);
  applyTypedPercent();
  return 0;
}

int ZoomMenu::onCancel(Cback&) {
  zoomDialog_->popdownDialog(0);
  return 0;
}
