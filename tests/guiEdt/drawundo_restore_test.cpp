// DrawEditor's Undo and Redo of actions whose records once brought back another drawing: each
// sequence is undone step by step to the drawing it started from and redone to its end, with
// every object's shape, order and colour, the selection and the frames' handles compared.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/commandicon.h"
#include "gui/labelicon.h"
#include "gui/slidericon.h"
#include "tests/guiEdt/drawedt_support.h"
#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/paramdia.h"
#include "zun/integer.h"
#include "zun/myalloc.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

// What an Undo must give back: each object's kind, colour, origin, box, vertices, arc angles and
// members in painting order; the selection in its order with each frame's handle centres.
struct Shot {
  std::vector<std::string> words;
  std::vector<double> numbers;
};

void describe(const DrawingObject& icon, Shot& s) {
  s.words.push_back(std::string(icon.className()) + " " + icon.foreground().chars());
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  for (double v : {icon.x(), icon.y(), x, y, w, h}) s.numbers.push_back(v);
  if (icon.isKindOf(class_PolyLine)) {
    const PolyLine& line = static_cast<const PolyLine&>(icon);
    s.words.push_back("vertices " + std::to_string(line.pointCount() + 1));
    for (int i = 0; i <= line.pointCount(); ++i) {
      line.vertexPosition(i, x, y);
      s.numbers.insert(s.numbers.end(), {x, y});
    }
  } else if (icon.isKindOf(class_DrawArc)) {
    const DrawArc& arc = static_cast<const DrawArc&>(icon);
    s.numbers.insert(s.numbers.end(), {static_cast<double>(arc.startAngle64()), static_cast<double>(arc.extentAngle64())});
  } else if (icon.isKindOf(class_CompositeIcon)) {
    const CompositeIcon& group = static_cast<const CompositeIcon&>(icon);
    s.words.push_back("members " + std::to_string(group.size()));
    for (unsigned i = 0; i < group.size(); ++i) describe(*group.atIndex(static_cast<int>(i)), s);
  }
}

// The frames' handles are left out where a step shows or drops control points that its Undo
// need not give back.
Shot shotOf(const DrawEditor& editor, bool withHandles = true) {
  Shot s;
  const OrderedCltn& icons = editor.drawingIcons();
  for (unsigned i = 0; i < icons.size(); ++i) describe(*static_cast<const DrawingObject*>(icons.atIndex(static_cast<int>(i))), s);
  for (unsigned i = 0; i < editor.selectedIcons().size(); ++i) {
    const IconSelector& frame = *static_cast<const IconSelector*>(editor.selectedIcons().atIndex(static_cast<int>(i)));
    s.words.push_back("frame of " + std::to_string(icons.indexOf(*frame.target())));
    if (!withHandles) continue;
    s.words.back() += " handles " + std::to_string(frame.size());
    for (unsigned k = 0; k < frame.size(); ++k) {
      const FloatRect h = boxOf(frame.atIndex(static_cast<int>(k)));
      s.numbers.insert(s.numbers.end(), {frame.x() + h.center().x(), frame.y() + h.center().y()});
    }
  }
  return s;
}

// Within 0.002 view units, as the drawing is seen.
testing::AssertionResult same(const Shot& expected, const Shot& got) {
  if (expected.words != got.words || expected.numbers.size() != got.numbers.size()) {
    std::string e, g;
    for (const std::string& w : expected.words) e += w + "; ";
    for (const std::string& w : got.words) g += w + "; ";
    return testing::AssertionFailure() << "expected " << e << "\n     got " << g;
  }
  for (size_t i = 0; i < got.numbers.size(); ++i)
    if (!(std::fabs(expected.numbers[i] - got.numbers[i]) <= 0.002))
      return testing::AssertionFailure() << "number " << i << ": expected " << expected.numbers[i] << ", got "
                                         << got.numbers[i];
  return testing::AssertionSuccess();
}

// A whole editor per row of a table, set up as each test's own is.
class RestoreRun : public drawedttest::DrawEdtBoxTest {
 public:
  void TestBody() override {}
  using DrawEdtBoxTest::SetUp;
  using DrawEdtBoxTest::TearDown;

  // Runs the steps, each one recorded group, then undoes them one by one back to the start and
  // redoes them to the end, comparing the drawing after each with the one it must be.
  void runUndoneAndRedone(const std::vector<std::function<void()>>& steps, bool withHandles = true) {
    std::vector<Shot> shots{shotOf(*editor_, withHandles)};
    for (const auto& step : steps) {
      const unsigned groups = editor_->actionsDone().size();
      step();
      ASSERT_EQ(editor_->actionsDone().size(), groups + 1) << "step " << shots.size();
      shots.push_back(shotOf(*editor_, withHandles));
    }
    for (size_t k = steps.size(); k > 0; --k) {
      editor_->undoLast();
      EXPECT_TRUE(same(shots[k - 1], shotOf(*editor_, withHandles))) << "undo to " << k - 1;
    }
    for (size_t k = 1; k <= steps.size(); ++k) {
      editor_->redoNext();
      EXPECT_TRUE(same(shots[k], shotOf(*editor_, withHandles))) << "redo to " << k;
    }
    EXPECT_EQ(boxes_, std::vector<std::string>{});
  }
  void insertTool(const char* name) {
    String label(name);
    editor_->gui()->notifyCallbacks(InsertIcon, &label);
  }
  void modifyUnchanged() {
    editor_->openModifyDialog(frame(0));
    editor_->gui()->editDialog(frame(0)->target())->notifyCallbacks(OkButtonPressed, nil);
  }
  void selectAlone(DrawingObject* icon) { editor_->selectIcon(icon, 0, 0); }
};

template <typename Rows, typename Body>
void eachRow(const Rows& rows, Body body) {
  for (const auto& row : rows) {
    RestoreRun t;
    t.SetUp();
    body(t, row);
    t.TearDown();
  }
}

// Polygons, polylines and filled polygons of four vertices; each vertex removed by its handle's
// popup, the last one included (whose Undo once read before its handle list).
TEST(DrawUndoRestore, RemovedVertexComesBackWithItsHandle) {
  struct Row {
    std::function<PolyLine*()> make;
    int removed;
  };
  std::vector<Row> rows;
  for (int removed : {0, 1, 3}) {
    rows.push_back({[] { return new class Polygon(300, 300, String("black")); }, removed});
    rows.push_back({[] { return new PolyLine(300, 300, String("black")); }, removed});
    rows.push_back({[] { return new FillPoly(300, 300, String("black")); }, removed});
  }
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    const double vertices[4][2] = {{300, 300}, {400, 260}, {480, 340}, {360, 420}};
    PolyLine* shape = k.make();
    SCOPED_TRACE(std::string(shape->className()) + " vertex " + std::to_string(k.removed));
    for (int i = 1; i < 4; ++i) shape->addPoint(vertices[i][0], vertices[i][1]);
    t.editor_->addDrawingIcon(shape);
    t.rect(600, 500, 40, 30);
    t.selectAlone(shape);
    t.doubleClick(390, 340);
    ASSERT_EQ(t.frame(0)->size(), 12u);
    t.runUndoneAndRedone({[&] {
      t.popupChoice(vertices[k.removed][0], vertices[k.removed][1], t.editor_->gui()->userPopup(), "Remove Control Point");
    }});
    EXPECT_EQ(shape->pointCount(), 2);
  });
}

// A group of one member (as a drawing read from a one-layer DXF file comes) and a group whose
// origin lies off its members' box: Ungroup is undone to the same group at the same origin, and
// a colour change before it is undone too.
TEST(DrawUndoRestore, UngroupOfAnyGroupIsUndoneToTheSameGroup) {
  const struct Row {
    const char* name;
    double originX, originY;
    int members;
    bool colouredFirst;
  } rows[] = {
      {"one member at the world's origin", 0, 0, 1, false},
      {"one member, coloured first", 0, 0, 1, true},
      {"two members, origin off their box", 50, 40, 2, true},
  };
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(k.name);
    t.rect(600, 500, 40, 30);
    DynamicIcon* group = new DynamicIcon(k.originX, k.originY);
    for (int i = 0; i < k.members; ++i)
      group->add(new DrawRect(200 + 100 * i - k.originX, 150 - k.originY, 60, 40, String("black")));
    t.editor_->addDrawingIcon(group);
    t.selectAlone(group);
    std::vector<std::function<void()>> steps;
    if (k.colouredFirst) steps.push_back([&] { t.palette("drawEditorColor5"); });
    steps.push_back([&] { ASSERT_EQ(t.editor_->ungroupIcons(nullptr), 1); });
    t.runUndoneAndRedone(steps);
  });
}

// An ellipse's or an arc's end dragged away, and back onto its start: Undo gives back the angles
// it had, a full ellipse included.
TEST(DrawUndoRestore, MovedArcEndIsUndoneToTheAnglesBefore) {
  // The ellipse's box is (300, 200, 200, 100): angle 0 is at (500, 250), 90 at (400, 200), 180 at
  // (300, 250) and -90 at (400, 300).
  const struct Row {
    const char* name;
    double start, extent;
    std::vector<std::vector<double>> drags;  // from x, y to x, y
  } rows[] = {
      {"ellipse, end to the top", 0, 360, {{500, 250, 400, 200}}},
      {"ellipse, end away and back onto the start", 0, 360, {{500, 250, 400, 200}, {400, 200, 500, 250}}},
      {"three quarters, start to the bottom", 0, 270, {{500, 250, 400, 300}}},
      {"quarter, end to the left", 0, 90, {{400, 200, 300, 250}}},
  };
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(k.name);
    DrawArc* arc = new DrawArc(300, 200, 200, 100, String("black"), k.start, k.extent);
    t.editor_->addDrawingIcon(arc);
    t.selectAlone(arc);
    t.doubleClick(400, 250);
    ASSERT_EQ(t.frame(0)->size(), 10u);
    std::vector<std::function<void()>> steps;
    for (const std::vector<double>& d : k.drags) steps.push_back([&t, d] { t.pressDragRelease(d[0], d[1], d[2], d[3]); });
    t.runUndoneAndRedone(steps);
  });
}

// Unrotate puts an object across the world's right edge (the world is 960 wide; the box's far
// edge is past it); a Modify that changes nothing then keeps it within the world, and its Undo
// gives back the object as the turn left it.
TEST(DrawUndoRestore, ModifyOfAnObjectAcrossTheWorldsEdgeIsUndoneAcrossIt) {
  const std::function<DrawingObject*()> rows[] = {
      [] { return new DrawRect(900, 100, 40, 200, String("black")); },
      [] { return new DrawArc(900, 100, 40, 200, String("black"), 0, 360); },
      [] {
        DynamicIcon* group = new DynamicIcon(0, 0);
        group->add(new DrawRect(900, 100, 40, 160, String("black")));
        group->add(new DrawLine(900, 280, 40, 20, String("black")));
        return group;
      },
  };
  eachRow(rows, [](RestoreRun& t, const std::function<DrawingObject*()>& make) {
    DrawingObject* icon = make();
    SCOPED_TRACE(icon->className());
    t.editor_->addDrawingIcon(icon);
    t.selectAlone(icon);
    t.runUndoneAndRedone({[&] { t.tool("Unrotate"); },
                          [&] {
                            const FloatRect turned = boxOf(icon);
                            ASSERT_GT(turned.rawOrigin().x() + turned.width(), 960);
                            t.modifyUnchanged();
                          }});
  });
}

// A group at the world's left or top edge typed a size that turns it over the edge (as a dialog
// opened before a turn or a flip still shows): the world would squeeze it flat, and no Undo could
// give its members back their places; it keeps the typed size instead.
TEST(DrawUndoRestore, ModifyTurningAGroupOverTheWorldsEdgeIsUndone) {
  const struct Row {
    const char* name;
    int field;
    const char* typed;  // the group's size the other way
  } rows[] = {{"width over the left edge", 0, "-60"}, {"height over the top edge", 1, "-50"}};
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(k.name);
    // Its members lie in floats far from its origin, as an imported block's do, a ten-thousandth
    // within the world.
    DynamicIcon* group = new DynamicIcon(900, 700);
    group->add(new DrawRect(-899.9999, -699.9999, 40, 20, String("black")));
    group->add(new DrawRect(-880, -670, 40, 20, String("black")));
    t.editor_->addDrawingIcon(group);
    t.selectAlone(group);
    t.runUndoneAndRedone({[&] {
      t.editor_->openModifyDialog(t.frame(0));
      ParamDialog* dialog = t.editor_->gui()->editDialog(group);
      dialog->setValue(k.field, String(k.typed));
      dialog->notifyCallbacks(OkButtonPressed, nil);
    }});
    // Undo gave the group back in place, and Redo modified it.
    const FloatRect box = boxOf(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0)));
    EXPECT_NEAR(k.field == 0 ? box.width() : box.height(), std::atof(k.typed), 0.002);
  });
}

// What a group holds beside a plain rectangle: objects that do not turn and whose size follows
// rules of its own, each made at (300, 150), or an object activated there once in the drawing.
struct Companion {
  const char* name;
  std::function<DrawingObject*()> make;
  bool activated;
};

DrawingObject* linesDrawing() {
  DynamicIcon* drawing = new DynamicIcon(300, 150);
  drawing->add(new DrawLine(0, 0, 90, 0, String("black")));
  drawing->add(new DrawLine(90, 0, 0, 60, String("black")));
  drawing->add(new DrawArc(10, 10, 40, 30, String("black"), 30, 200));
  return drawing;
}

const Companion kCompanions[] = {
    {"activated rectangle", [] { return new DrawRect(300, 150, 70, 40, String("black")); }, true},
    {"label", [] { return new LabelIcon(300, 150, 80, 24, 8); }, false},
    {"box", [] { return new FixedBox(300, 150, 24, 24); }, false},
    {"slider", [] { return new SliderIcon(300, 150, 24, 80, 0, 100); }, false},
    {"push button", [] { return new CommandIcon(300, 150, 80, 24, 8); }, false},
    {"activated drawing", linesDrawing, true},
};

// A rectangle and the companion grouped, selected alone.
DrawingObject* groupWithRectangle(RestoreRun& t, const Companion& c) {
  DrawRect* plain = t.rect(100, 100, 60, 40);
  DrawingObject* other = c.make();
  t.editor_->addDrawingIcon(other);
  if (c.activated) {
    t.selectAlone(other);
    t.editor_->activateIcon(0);
  }
  t.selectAlone(plain);
  t.editor_->selectIcon(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(1)), 1, 0);
  EXPECT_EQ(t.editor_->groupIcons(-1), 1);
  return t.frame(0)->target();
}

// The member that does not turn stays; the group's frame after the turn is no longer the turned
// frame, and the reverse turn goes about the centre the frame had before.
TEST(DrawUndoRestore, TurnOfAGroupHoldingWhatDoesNotTurnIsUndone) {
  struct Row {
    const Companion* companion;
    const char* turn;
  };
  std::vector<Row> rows;
  for (const Companion& c : kCompanions)
    for (const char* turn : {"Rotate", "Unrotate"}) rows.push_back({&c, turn});
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(std::string(k.companion->name) + ", " + k.turn);
    groupWithRectangle(t, *k.companion);
    t.runUndoneAndRedone({[&] { t.tool(k.turn); }, [&] { t.tool(k.turn); }});
  });
}

// The group's top-right handle dragged past its left side, through a point where the group is
// too narrow for a label or a button: the member keeps its size there, then takes the mirrored one.
TEST(DrawUndoRestore, ResizeOfAGroupHoldingAPanelIconPastItsSideIsUndone) {
  eachRow(kCompanions, [](RestoreRun& t, const Companion& c) {
    SCOPED_TRACE(c.name);
    groupWithRectangle(t, c);
    const FloatRect box = t.frame(0)->frameRect();
    const double right = box.rawOrigin().x() + box.width(), top = box.rawOrigin().y();
    t.runUndoneAndRedone({[&] {
      t.press(right, top);
      t.wait();
      t.dragTo(box.rawOrigin().x() + 8, top + 5);
      t.dragTo(box.rawOrigin().x() - 120, top + 10);
      t.release(box.rawOrigin().x() - 120, top + 10);
    }});
  });
}



TEST(DrawUndoRestore, ModifyOfAPanelIconWithAnEmptySizeKeepsItsSize) {
  struct Row {
    const Companion* companion;
    int field;
    const char* typed;
  };
  const Companion text{"activated text", [] { return new DrawString(String("Valve"), 300, 150, 40, 18, String("black")); },
                       true};
  std::vector<Row> rows;
  for (const Companion* c : {&kCompanions[0], &kCompanions[1], &kCompanions[3], &text})
    for (const char* typed : {"", "0", "wide"})
      for (int field : {1, 2}) rows.push_back({c, field, typed});
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(std::string(k.companion->name) + ", field " + std::to_string(k.field) + " \"" + k.typed + "\"");
    t.editor_->addDrawingIcon(k.companion->make());
    t.selectAlone(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0)));
    if (k.companion->activated) t.editor_->activateIcon(0);
    const FloatRect before = boxOf(t.frame(0)->target());
    const Shot start = shotOf(*t.editor_);
    const unsigned groups = t.editor_->actionsDone().size();
    t.editor_->openModifyDialog(t.frame(0));
    ParamDialog* dialog = t.editor_->gui()->editDialog(t.frame(0)->target());
    dialog->setValue(k.field, String(k.typed));
    dialog->notifyCallbacks(OkButtonPressed, nil);
    // A Modify that left the icon as it was records nothing; one that changed it is undone and redone.
    const Shot after = shotOf(*t.editor_);
    if (t.editor_->actionsDone().size() == groups) {
      EXPECT_TRUE(same(start, after));
    } else {
      t.editor_->undoLast();
      EXPECT_TRUE(same(start, shotOf(*t.editor_)));
      t.editor_->redoNext();
      EXPECT_TRUE(same(after, shotOf(*t.editor_)));
    }
    EXPECT_EQ(boxOf(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0))), before);
  });
}

// Two lines on one line make a group of no height; turned, it crosses the world's bottom edge,
// and a Modify of its height, which the group refuses for its width of 0, leaves it squeezed into
// the world: Undo gives back the group as the turn left it.
TEST(DrawUndoRestore, ModifyOfAFlatGroupAcrossTheWorldsEdgeIsUndone) {
  // Drawn leftwards: the turn gives them a positive height, which the world's edge clamps.
  const std::vector<std::vector<double>> rows[] = {
      {{240, 700, -60, 0}, {160, 700, -60, 0}},
      {{240, 700, -140, 0}},
  };
  eachRow(rows, [](RestoreRun& t, const std::vector<std::vector<double>>& lines) {
    SCOPED_TRACE(std::to_string(lines.size()) + " lines");
    for (const std::vector<double>& l : lines) t.line(l[0], l[1], l[2], l[3]);
    t.press(1, 600), t.dragTo(900, 715), t.release(900, 715);
    if (lines.size() > 1) {
      ASSERT_EQ(t.editor_->groupIcons(-1), 1);
    }
    t.runUndoneAndRedone({[&] { t.tool("Unrotate"); },
                          [&] {
                            const FloatRect turned = t.frame(0)->frameRect();
                            ASSERT_GT(std::max(turned.rawOrigin().y(), turned.rawOrigin().y() + turned.height()), 720);
                            t.editor_->openModifyDialog(t.frame(0));
                            ParamDialog* dialog = t.editor_->gui()->editDialog(t.frame(0)->target());
                            dialog->setValue(1, String(std::to_string(turned.height() * 0.57).c_str()));
                            dialog->notifyCallbacks(OkButtonPressed, nil);
                          }});
  });
}

// Undo of a Deactivate gives back the indicator as it was: its settings, and its size where a
// resize past its side left it other than its drawing's.
TEST(DrawUndoRestore, DeactivateIsUndoneToTheSameIndicator) {
  for (const bool resizedFirst : {false, true}) {
    RestoreRun t;
    t.SetUp();
    SCOPED_TRACE(resizedFirst ? "resized past its side first" : "named");
    t.selectAlone(t.rect(200, 150, 70, 40));
    t.editor_->activateIcon(0);
    t.editor_->openModifyDialog(t.frame(0));
    ParamDialog* dialog = t.editor_->gui()->editDialog(t.frame(0)->target());
    dialog->setValue(0, String("Pump"));
    dialog->notifyCallbacks(OkButtonPressed, nil);
    if (resizedFirst) t.pressDragRelease(270, 150, 150, 170);
    t.runUndoneAndRedone({[&] { t.editor_->deactivateIcon(1); }});
    t.editor_->undoLast();
    ASSERT_TRUE(t.frame(0)->target()->isMemberOf(class_SolidActive));
    EXPECT_EQ(std::string(static_cast<SolidActive*>(t.frame(0)->target())->name().chars()), "Pump");
    t.TearDown();
  }
}

// Undo and Redo of a resize, a Modify and a Deactivate give back the very objects, which the
// selection, an open dialog or another window may hold: the drawing, each of its members and an
// activated drawing stay the ones they were, where copies of them once took their places.
TEST(DrawUndoRestore, UndoAndRedoKeepTheVeryObjects) {
  const auto resizeByCorner = [](RestoreRun& t) {
    const FloatRect r = t.frame(0)->frameRect();
    const double x = r.rawOrigin().x() + r.width(), y = r.rawOrigin().y() + r.height();
    t.pressDragRelease(x, y, x + 60, y + 50);
    EXPECT_GT(t.frame(0)->frameRect().width(), r.width() + 30);
  };
  const struct Row {
    const char* name;
    bool activatedFirst;
    std::function<void(RestoreRun&)> step;
  } rows[] = {
      {"resize", false, resizeByCorner},
      {"resize of the activated drawing", true, resizeByCorner},
      {"modify", false,
       [](RestoreRun& t) {
         t.editor_->openModifyDialog(t.frame(0));
         ParamDialog* dialog = t.editor_->gui()->editDialog(t.frame(0)->target());
         dialog->setValue(0, String("95.5"));
         dialog->setValue(2, String("red"));
         dialog->notifyCallbacks(OkButtonPressed, nil);
       }},
      {"deactivate", true, [](RestoreRun& t) { t.editor_->deactivateIcon(1); }},
  };
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(k.name);
    DynamicIcon* drawing = new DynamicIcon(200, 150);
    drawing->add(new DrawRect(0, 0, 40, 20, String("black")));
    drawing->add(new DrawArc(30, 10, 40, 30, String("blue"), 30, 200));
    t.editor_->addDrawingIcon(drawing);
    t.selectAlone(drawing);
    if (k.activatedFirst) t.editor_->activateIcon(0);
    const std::vector<DrawingObject*> members{drawing->atIndex(0), drawing->atIndex(1)};
    // The object the drawing is in the editor's list: itself, or the indicator wrapping it.
    const auto held = [&t] {
      DrawingObject* icon = static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0));
      return icon->isMemberOf(class_SolidActive) ? static_cast<SolidActive*>(icon)->icon() : icon;
    };
    t.runUndoneAndRedone({[&] { k.step(t); }});
    for (const bool undone : {true, false}) {
      if (undone) t.editor_->undoLast();
      else t.editor_->redoNext();
      SCOPED_TRACE(undone ? "undone" : "redone");
      ASSERT_EQ(held(), drawing);
      EXPECT_EQ(std::vector<DrawingObject*>({drawing->atIndex(0), drawing->atIndex(1)}), members);
    }
  });
}

// Past its size, the history lets its oldest steps go: the newest are undone and redone exactly,
// and Undo stops where the oldest kept one began.
using DrawUndoRestoreTest = RestoreRun;
TEST_F(DrawUndoRestoreTest, HistoryKeepsItsNewestStepsWithinItsSize) {
  for (int i = 0; i < 100; ++i) editor_->addDrawingIcon(new DrawRect(100 + i % 10 * 20, 100 + i / 10 * 15, 12, 9, String("black")));
  for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
    editor_->selectIcon(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(static_cast<int>(i))), 1, 0);
  ASSERT_EQ(editor_->groupIcons(-1), 1);
  const auto resize = [this](double by) {
    const FloatRect r = frame(0)->frameRect();
    const double x = r.rawOrigin().x() + r.width(), y = r.rawOrigin().y() + r.height();
    pressDragRelease(x, y, x + by, y + by);
  };
  const size_t before = editor_->historyBytes();
  resize(-20);
  const size_t oneResize = editor_->historyBytes() - before;
  ASSERT_GT(oneResize, 100 * 2 * 16u);
  editor_->limitHistoryBytes(before + oneResize * 7 / 2);
  std::vector<Shot> shots{shotOf(*editor_)};
  for (int i = 0; i < 8; ++i) {
    resize(i % 2 == 0 ? 30 : -20);
    shots.push_back(shotOf(*editor_));
  }
  EXPECT_LE(editor_->historyBytes(), before + oneResize * 7 / 2);
  size_t undone = 0;
  while (editor_->redoIndex() > 0) {
    editor_->undoLast();
    ++undone;
    ASSERT_LT(undone, shots.size() - 1) << "the oldest steps stayed";
    ASSERT_TRUE(same(shots[shots.size() - 1 - undone], shotOf(*editor_))) << "undo " << undone;
  }
  EXPECT_GE(undone, 2u);
  while (undone-- > 0) editor_->redoNext();
  EXPECT_TRUE(same(shots.back(), shotOf(*editor_)));
}

// A Modify of a group holding a panel icon, or of an activated drawing, keeps a copy of it: the
// history counts what the copy takes, as a copy made beside it does in the allocator's total.
TEST_F(DrawUndoRestoreTest, HistoryCountsTheCopyAModifyKeeps) {
  for (int i = 0; i < 100; ++i) editor_->addDrawingIcon(new DrawRect(100 + i % 10 * 20, 100 + i / 10 * 15, 12, 9, String("black")));
  editor_->addDrawingIcon(new LabelIcon(100, 300, 80, 24, 8));
  for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
    editor_->selectIcon(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(static_cast<int>(i))), 1, 0);
  ASSERT_EQ(editor_->groupIcons(-1), 1);
  for (const bool activated : {false, true}) {
    SCOPED_TRACE(activated ? "activated" : "group");
    if (activated) editor_->activateIcon(1);
    const unsigned total = totalAllocated();
    Object* copy = frame(0)->target()->deepCopy();
    const size_t copyBytes = totalAllocated() - total;
    copy->destroyDeep();
    const size_t before = editor_->historyBytes();
    // The width made narrower: a Modify that changes nothing is not recorded.
    editor_->openModifyDialog(frame(0));
    ParamDialog* dialog = editor_->gui()->editDialog(frame(0)->target());
    const int width = activated ? 1 : 0;
    dialog->setValue(width, String(std::to_string(std::strtod(dialog->getValue(width).chars(), nullptr) * 0.9).c_str()));
    dialog->notifyCallbacks(OkButtonPressed, nil);
    EXPECT_GE(editor_->historyBytes() - before, copyBytes);
    // The record's own parts: the typed values.
    EXPECT_LE(editor_->historyBytes() - before, copyBytes + copyBytes / 4);
  }
}

// A tool pressed while an object is being inserted only places the object: it stays as sized,
// selected, recorded as one insertion, with nothing else done to it.
TEST(DrawUndoRestore, ToolDuringInsertionOnlyFinishesIt) {
  const char* const rows[] = {"Undo", "Redo", "Flip Horizontal", "Flip Vertical", "Rotate", "Unrotate", "Bubble Up",
                              "Bubble Down"};
  eachRow(rows, [](RestoreRun& t, const char* name) {
    SCOPED_TRACE(name);
    DrawEditor& e = *t.editor_;
    t.rect(600, 500, 40, 30);
    const unsigned groups = e.actionsDone().size();
    t.insertTool("Rectangle");
    t.hover(101, 99);
    t.press(101, 99), t.release(101, 99);
    t.hover(160, 140);
    t.tool(name);
    EXPECT_EQ(e.status(), DrawEditor::Ready);
    ASSERT_EQ(e.drawingIcons().size(), 2u);
    EXPECT_EQ(boxOf(static_cast<DrawingObject*>(e.drawingIcons().atIndex(1))), FloatRect(100, 100, 60, 40));
    ASSERT_EQ(e.selectedIcons().size(), 1u);
    EXPECT_EQ(t.frame(0)->target(), e.drawingIcons().atIndex(1));
    EXPECT_EQ(e.actionsDone().size(), groups + 1);
  });
}

// A polygon or polyline made lower in Modify, its first vertex dragged up and the whole flipped:
// three Undos give back the shape it had, the right way up, and Redo replays each step. (The
// flip drops the control points that its Undo does not show again.)
TEST(DrawUndoRestore, FlipAfterAVertexMoveOfAModifiedPolygonIsUndone) {
  struct Row {
    std::function<PolyLine*()> make;
    const char* flip;
  };
  std::vector<Row> rows;
  for (const char* flip : {"Flip Horizontal", "Flip Vertical"}) {
    rows.push_back({[] { return new class Polygon(124, 292, String("black")); }, flip});
    rows.push_back({[] { return new PolyLine(124, 292, String("black")); }, flip});
  }
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    PolyLine* shape = k.make();
    SCOPED_TRACE(std::string(shape->className()) + ", " + k.flip);
    const double vertices[][2] = {{148, 292}, {148, 356}, {132, 368}, {120, 324}};
    for (const auto& v : vertices) shape->addPoint(v[0], v[1]);
    t.editor_->addDrawingIcon(shape);
    t.selectAlone(shape);
    t.runUndoneAndRedone({[&] {
                            t.editor_->openModifyDialog(t.frame(0));
                            ParamDialog* dialog = t.editor_->gui()->editDialog(shape);
                            dialog->setValue(1, String("41.8"));
                            dialog->notifyCallbacks(OkButtonPressed, nil);
                          },
                          [&] {
                            t.doubleClick(134, 310);
                            ASSERT_EQ(t.frame(0)->size(), 13u);
                            double x, y;
                            shape->vertexPosition(0, x, y);
                            t.pressDragRelease(x, y, x, y - 4);
                          },
                          [&] { t.tool(k.flip); }},
                         false);
  });
}

// Labels squashed below their smallest size (12 by 6, as a resize of their group that floats
// round leaves them, or a stored panel holds them), grouped, and a String icon so squashed in an
// activated group: a flip mirrors each within the group, where a label kept its side's sign and
// landed its own length off, and Undo gives the group back.
TEST(DrawUndoRestore, FlipOfAGroupOfSquashedLabelsIsUndone) {
  const struct Row {
    const char* flip;
    bool stringIcon;  // else two labels
  } rows[] = {{"Flip Vertical", false}, {"Flip Horizontal", false}, {"Flip Vertical", true}, {"Flip Horizontal", true}};
  eachRow(rows, [](RestoreRun& t, const Row& k) {
    SCOPED_TRACE(std::string(k.flip) + (k.stringIcon ? ", String icon in an activated group" : ", two labels"));
    // At (100, 100) and (110, 120), each 12 by 6: the group's box runs from (100, 100) to (122, 126).
    if (k.stringIcon) {
      StringIcon* text = new StringIcon(100, 100, 12, 6, 8);
      text->setLabelText(String("AB"));
      t.editor_->addDrawingIcon(text);
    } else {
      LabelIcon* label = new LabelIcon(100, 100, 12, 6, 8);
      label->setLabel(String("AB"));
      t.editor_->addDrawingIcon(label);
    }
    LabelIcon* other = new LabelIcon(110, 120, 12, 6, 8);
    other->setLabel(String("CD"));
    t.editor_->addDrawingIcon(other);
    t.selectAlone(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0)));
    t.editor_->selectIcon(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(1)), 1, 0);
    ASSERT_EQ(t.editor_->groupIcons(-1), 1);
    if (k.stringIcon) t.editor_->activateIcon(0);
    t.runUndoneAndRedone({[&] { t.tool(k.flip); }});
    if (k.stringIcon) return;
    // The first label now lies where the other lay across the flip's axis.
    const DrawingObject& first = *static_cast<const CompositeIcon*>(t.frame(0)->target())->atIndex(0);
    const bool vertical = std::string(k.flip) == "Flip Vertical";
    double x, y, w, h;
    first.getBoundingBox(x, y, w, h);
    const double parent = vertical ? t.frame(0)->target()->y() : t.frame(0)->target()->x();
    EXPECT_NEAR(parent + (vertical ? std::min(y, y + h) : std::min(x, x + w)), vertical ? 120 : 110, 0.002);
  });
}

// A group of a line from (x, y) by (dx, dy) and the same line moved by (ox, oy).
DrawingObject* twoLines(double x, double y, double dx, double dy, double ox, double oy) {
  DynamicIcon* group = new DynamicIcon(0, 0);
  group->add(new DrawLine(x, y, dx, dy, String("black")));
  group->add(new DrawLine(x + ox, y + oy, dx, dy, String("black")));
  return group;
}

// A drawing of no height (two lines on one level, grouped, or a level polyline) and one of no
// width: a handle dragged along the side of no size changes nothing and leaves no step to undo;
// one that moves the side that has a size resizes that side alone, and Undo gives it back.
TEST(DrawUndoRestore, HandleOfADrawingOfNoHeightResizesItsWidthAlone) {
  const struct Row {
    const char* name;
    std::function<DrawingObject*()> make;
    bool upright;  // no width, else no height
  } rows[] = {
      {"two lines on one level", [] { return twoLines(100, 200, 60, 0, 80, 0); }, false},
      {"a level polyline",
       [] {
         PolyLine* line = new PolyLine(100, 200, String("black"));
         line->addPoint(170, 200);
         line->addPoint(240, 200);
         return line;
       },
       false},
      {"two lines one above the other", [] { return twoLines(200, 100, 0, 60, 0, 80); }, true},
  };
  for (const Row& k : rows) {
    for (int handle = 1; handle <= 8; ++handle) {
      RestoreRun t;
      t.SetUp();
      SCOPED_TRACE(std::string(k.name) + ", handle " + std::to_string(handle));
      DrawingObject* icon = k.make();
      t.editor_->addDrawingIcon(icon);
      t.selectAlone(icon);
      const FloatRect r = t.frame(0)->frameRect();
      const double x = r.rawOrigin().x(), y = r.rawOrigin().y(), w = r.width(), h = r.height();
      const FloatPoint handles[8] = {{x, y},         {x + w, y},     {x, y + h},         {x + w, y + h},
                                     {x + w / 2, y}, {x, y + h / 2}, {x + w, y + h / 2}, {x + w / 2, y + h}};
      const FloatPoint from = handles[handle - 1];
      // Handles 5 and 8 move only the top or bottom, 6 and 7 only the left or right.
      const bool alongItsSize = k.upright ? handle != 6 && handle != 7 : handle != 5 && handle != 8;
      if (!alongItsSize) {
        const unsigned groups = t.editor_->actionsDone().size();
        t.pressDragRelease(from.x(), from.y(), from.x() + 32, from.y() + 20);
        EXPECT_EQ(t.editor_->actionsDone().size(), groups);
        EXPECT_EQ(boxOf(icon), r);
      } else {
        t.runUndoneAndRedone({[&] { t.pressDragRelease(from.x(), from.y(), from.x() + 32, from.y() + 20); }});
        // Undo and Redo put back a group as it was kept: the drawing holds a copy now.
        const FloatRect now = boxOf(static_cast<DrawingObject*>(t.editor_->drawingIcons().atIndex(0)));
        // The handle's side of the frame, the left or the top, moves; else the right or the bottom.
        const bool nearSide = k.upright ? handle == 1 || handle == 2 || handle == 5 : handle == 1 || handle == 3 || handle == 6;
        const double by = k.upright ? 20 : 32;
        EXPECT_NEAR(k.upright ? now.height() : now.width(), 140 + (nearSide ? -by : by), 0.002);
        EXPECT_EQ(k.upright ? now.width() : now.height(), 0);
      }
      t.TearDown();
    }
  }
}

}  // namespace

namespace {

// A slanted line moved, its right side's handle dragged inwards and its left side's handle dragged
// just past the right side, through the middle as a hand moves: the line ends with a width below a
// float's spacing at its place, of one sign, which decides its direction. Undo and Redo of each
// resize give back the very box, that sign included (once Redo left the width 0, and each Undo
// the side a float's rounding longer); a move is undone and redone within the tolerance.
TEST(DrawUndoRestore, SideHandleDraggedPastTheOtherSideOfALineIsRedoneExactly) {
  RestoreRun t;
  t.SetUp();
  DrawLine* line = t.line(423.1784, 148.8077, 42.2857, 18.4211);
  const auto drag = [&](double x0, double y0, double x1, double y1) {
    t.press(x0, y0);
    t.wait();
    t.dragTo((x0 + x1) / 2, (y0 + y1) / 2);
    t.dragTo(x1, y1);
    t.release(x1, y1);
  };
  // The box as the line holds it: a FloatRect would round its far corner to a float.
  const auto box = [line] {
    double x, y, w, h;
    line->getBoundingBox(x, y, w, h);
    return std::vector<double>{x, y, w, h};
  };
  std::vector<std::vector<double>> boxes{box()};
  drag(444.3213, 158.0183, 375.6082, 82.2554);
  boxes.push_back(box());
  drag(397.4642, 82.0183, 376.3213, 82.0183);
  boxes.push_back(box());
  drag(355.1784, 82.0183, 377.8182, 82.0183);
  boxes.push_back(box());
  ASSERT_EQ(t.editor_->actionsDone().size(), 3u);
  ASSERT_LT(boxes[3][2], 0);
  const auto near = [](const std::vector<double>& a, const std::vector<double>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!(std::fabs(a[i] - b[i]) <= 0.002)) return false;
    return true;
  };
  for (size_t k = 3; k > 0; --k) {
    t.editor_->undoLast();
    if (k > 1) EXPECT_EQ(box(), boxes[k - 1]) << "undo to " << k - 1;
    else EXPECT_TRUE(near(box(), boxes[0]));
  }
  for (size_t k = 1; k <= 3; ++k) {
    t.editor_->redoNext();
    if (k > 1) EXPECT_EQ(box(), boxes[k]) << "redo to " << k;
    else EXPECT_TRUE(near(box(), boxes[1]));
  }
  t.TearDown();
}

}  // namespace
