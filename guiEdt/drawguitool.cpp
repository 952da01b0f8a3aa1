// DrawEdtGui's tool bar: a small panel left of the drawing whose push buttons choose a shape to
// insert, run a command on the selection or choose the drawing colour, which a sample shows.
#include <cstring>

#include "gui/commandicon.h"
#include "gui/dynicon.h"
#include "gui/framevalue.h"
#include "gui/kernel.h"
#include "gui/panelcolors.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/toolbarlayout.h"
#include "guiEdt/toolsketch.h"
#include "kelvarin/command.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"
#include "zun/orderedc.h"
#include "zun/symbol.h"

namespace {

// Builds the tool bar and turns a press on one of its buttons into an event on the window, chosen
// by the button's name alone. Tools and swatches share the one handler, toolPressed. The sample's
// background is where the current colour is kept: a swatch press writes it and currentColor reads
// it. The enabling methods look for tools among the first kToolButtonCount entries of the display
// list, so buildToolbar has to add the tools before the swatches and the sample.
constexpr char kColorPrefix[] = "drawEditorColor";
constexpr double kCharWidth = 6;
constexpr double kSampleWidth = 120;
constexpr double kSampleThickness = 2.0;
constexpr char kFirstColor[] = "drawEditorColor16";

// The tools that act on the selection; the last two only when the selection can change places.
const char* const kCommandTools[] = {"Flip Horizontal", "Flip Vertical", "Rotate", "Unrotate",
                                     "Bubble Up",       "Bubble Down",   "Undo",   "Redo"};
const char* const kSelectionTools[] = {"Flip Horizontal", "Flip Vertical", "Rotate", "Unrotate", "Bubble Up",
                                       "Bubble Down"};

bool isOneOf(const String& name, const char* const* names, int count) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(name.chars(), names[i]) == 0) return true;
  return false;
}

bool isBubbleTool(const String& name) {
  return std::strcmp(name.chars(), "Bubble Up") == 0 || std::strcmp(name.chars(), "Bubble Down") == 0;
}

}  // namespace

void DrawEdtGui::buildToolbar() {
  toolbar_ = new GraphicKernel(form_, 0);
  toolbarGraphic_ = toolbar_->drawPanel();
  toolbarGraphic_->world(0, 0, kToolbarWidth, kToolbarHeight);
  for (const ToolButtonPlace& place : toolButtonPlaces) {
    CompositeIcon* picture = nullptr;
    const double side = kToolButtonSide;
    // Without a picture file the sketch is drawn in the same inset square: a side of 20 would
    // leave a margin of 3 all round and 14 for the drawing.
    if (!makeToolButton(picture, place.x, place.y, side, side, place.file, place.label))
      drawToolSketch(*picture, place.label, 0.15 * side, 0.15 * side, 0.7 * side, 0.7 * side);
  }
  for (const SwatchPlace& place : swatchPlaces()) {
    CommandIcon* swatch = new CommandIcon(place.x, place.y, kToolButtonSide, kToolButtonSide, kCharWidth);
    // The name doubles as the colour, and toolPressed knows a swatch by its prefix, so a name
    // without that prefix would be taken for a tool.
    swatch->setName(place.name);
    swatch->setNormalColour(place.name);
    addCallbackOn(swatch, CommandPress, &DrawEdtGui::toolPressed, nil);
    toolbarGraphic_->addIcon(swatch);
  }
  colorSample_ = new FrameValue(10, colorSampleY(), kSampleWidth, kToolButtonSide, 1, kSampleThickness);
  colorSample_->setSunken();
  colorSample_->background(String(kFirstColor));
  toolbarGraphic_->addIcon(colorSample_);
}

bool DrawEdtGui::makeToolButton(CompositeIcon*& picture, double x, double y, double w, double h, const char* file,
                                const char* label) {
  CommandIcon* button = new CommandIcon(x, y, w, h, kCharWidth);
  button->setName(String(label));
  addCallbackOn(button, CommandPress, &DrawEdtGui::toolPressed, nil);
  toolbarGraphic_->addIcon(button);
  DynamicIcon* found = loadPictureFile(String(file));
  if (found != nullptr) found->setBoundingBox(0.15 * w, 0.15 * h, 0.7 * w, 0.7 * h);
  // The picture is set in both cases and becomes the button's last child, the one setToolEnabled
  // greys; an empty group can still be filled after it was added.
  picture = found != nullptr ? found : new CompositeIcon(0, 0);
  button->add(picture);
  return found != nullptr;
}

int DrawEdtGui::toolPressed(Cback& cb) {
  if (!cb.owner()->isMemberOf(class_CommandIcon)) return 0;
  String name = static_cast<CommandIcon*>(cb.owner())->name();
  // Tested first: "drawEditorColor16" agrees in its first 15 characters and counts as a colour.
  if (name.length() >= std::strlen(kColorPrefix) && std::strncmp(name.chars(), kColorPrefix, std::strlen(kColorPrefix)) == 0) {
    // The sample changes before the event is fired, since ChangeColor carries no data and a
    // listener has to ask currentColor.
    colorSample_->background(name);
    toolbarGraphic_->redraw();
    notifyCallbacks(ChangeColor, nil);
  } else if (isOneOf(name, kCommandTools, sizeof kCommandTools / sizeof *kCommandTools)) {
    // The data points to a local copy of the name, so a listener that needs it later must copy it.
    notifyCallbacks(CommandEvent, &name);
  } else {
    // Whatever is neither colour nor listed command counts as an insertion; a new command tool
    // must be entered in kCommandTools or it arrives here.
    notifyCallbacks(InsertIcon, &name);
  }
  return 0;
}

void DrawEdtGui::currentColor(String& out) const { out = colorSample_->background(); }

void DrawEdtGui::setCurrentColor(const String& name) { colorSample_->background(name); }

// A panel's button greys out whole in the light shadow colour, which on the tool bar's white face
// would hide it: a greyed tool keeps its raised frame and shows its picture in the dark shadow's
// grey instead.
void DrawEdtGui::setToolEnabled(CommandIcon* button, int enable) {
  button->setActive(enable ? 1 : 0);
  // Clears the highlight of the whole button first, so that afterwards only the picture is grey.
  button->unhighLight();
  if (!enable) button->last()->highLight(panelcolor::bottomShadow);
}

CommandIcon* DrawEdtGui::toolButton(int i) const {
  Object* icon = toolbarGraphic_->icons()->atIndex(i);
  return icon->isMemberOf(class_CommandIcon) ? static_cast<CommandIcon*>(icon) : nullptr;
}

void DrawEdtGui::enableSelectionTools(int enable, int enableBubble) {
  for (int i = 0; i < kToolButtonCount; ++i) {
    CommandIcon* button = toolButton(i);
    // Undo and Redo are not in kSelectionTools and keep their state here; enableTool reaches them
    // by name.
    if (button == nullptr || !isOneOf(button->name(), kSelectionTools, sizeof kSelectionTools / sizeof *kSelectionTools))
      continue;
    // With enable 1 and enableBubble 0 the flips and turns work and both bubbles are greyed; with
    // enable 0 all six are.
    setToolEnabled(button, enable && (!isBubbleTool(button->name()) || enableBubble));
  }
  toolbarGraphic_->redraw();
}

void DrawEdtGui::enableTool(const String& name, int enable) {
  for (int i = 0; i < kToolButtonCount; ++i) {
    CommandIcon* button = toolButton(i);
    if (button != nullptr && button->name().isEqual(name)) setToolEnabled(button, enable);
  }
  toolbarGraphic_->redraw();
}
