// A diagram editor's palette of drawings in the application: its pointer events reach the active
// panel icons among the drawings, a press grabbing the icon until the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/graphgui.h"
#include "gui/activeicon.h"
#include "kelvarin/drawline.h"
#include "kelvarin/form.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"

namespace {

std::vector<std::string>& seen() {
  static std::vector<std::string> reasons;
  return reasons;
}

int recordEvent(Cback& cb) {
  seen().push_back(cb.reason().chars());
  return 0;
}

TEST(PaletteRouting, APaletteDrawingThatIsAnActivePanelIconSeesPressMoveAndRelease) {
  seen().clear();
  CppTopLevel top("diagram");
  auto* form = new CppForm(&top, "GraphEditor", 1);
  auto* window = new GraphEdtGui(form, String("a.dia"), ".dia", 0, 1, String());
  auto* button = new ActiveIcon(10, 40, 20, 20);
  button->setActive(1);
  button->addCallback(AnyCback, recordEvent, nullptr);
  auto* drawings = new OrderedCltn(16);
  drawings->add(button);
  drawings->add(new DrawRect(40, 40, 10, 10));
  OrderedCltn entries(16);
  entries.add(drawings);
  entries.add(new String("Box"));
  window->buildIconMenu(&entries);
  auto* area = static_cast<CppGraphic*>(window->iconDialog()->child(0));
  ASSERT_EQ(area->icons()->size(), 2u);

  const struct {
    const Symbol* reason;
    float x, y;
  } events[] = {{&MoveGraphic, 45, 45}, {&DownGraphic, 15, 45}, {&MoveDownGraphic, 45, 45}, {&UpGraphic, 45, 45},
                {&MoveGraphic, 45, 45}};
  for (const auto& e : events) {
    area->eventData().x = e.x;
    area->eventData().y = e.y;
    area->notifyCallbacks(*e.reason, &area->eventData());
  }
  // The moves over the plain drawing reach nothing; while grabbed, the icon sees them wherever.
  EXPECT_EQ(seen(), (std::vector<std::string>{"DownGraphic", "MoveDownGraphic", "UpGraphic"}));
  delete window;
}

}  // namespace
