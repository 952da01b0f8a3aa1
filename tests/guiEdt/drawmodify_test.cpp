// DrawEditor's Modify dialog: the fields of each kind of object and their formats, typed values
// within the smallest size and the world, the dialog's Ok with its Undo, the refusal while the
// editor is busy, and the kind names of titles and popups.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "gui/istogramma.h"
#include "gui/levelicon.h"
#include "gui/solidactive.h"
#include "gui/trend.h"
#include "kelvarin/command.h"
#include "kelvarin/cppgc.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"
#include "kelvarin/paramdia.h"
#include "tests/gui/panel_testing.h"
#include "tests/guiEdt/drawedt_support.h"
#include "tests/kelvarin/stored_forms.h"
#include "tests/zun/temp_dir.h"
#include "zun/zunmisc.h"

namespace {

using drawedttest::boxOf;
using drawedttest::DrawingObject;

using Texts = std::vector<std::string>;

Texts textsOf(OrderedCltn& list) {
  Texts out;
  for (unsigned i = 0; i < list.size(); ++i) out.push_back(static_cast<String*>(list.atIndex(static_cast<int>(i)))->chars());
  list.deleteContents();
  return out;
}

OrderedCltn* strings(const Texts& texts) {
  OrderedCltn* list = new OrderedCltn();
  for (const std::string& t : texts) list->add(new String(t.c_str()));
  return list;
}

class DrawModifyTest : public drawedttest::DrawEdtBoxTest {
 protected:
  DrawString* text(const char* chars, double x, double y, double w, double h) {
    DrawString* s = new DrawString(String(chars), x, y, w, h, String("black"));
    editor_->addDrawingIcon(s);
    return s;
  }
  void collect(DrawingObject* icon, Texts& labels, Texts& values) {
    OrderedCltn l, v;
    editor_->collectParams(icon, l, v);
    labels = textsOf(l);
    values = textsOf(v);
  }
  void pressOk(ParamDialog* dialog) {
    wintest::click(dialog->okButton()->getHWnd(), 3, 3);
    wintest::runUntilIdle();
  }
  void apply(DrawingObject* icon, const Texts& values) {
    OrderedCltn* v = strings(values);
    editor_->applyParams(icon, *v);
    v->deleteContents();
    delete v;
  }
};

TEST_F(DrawModifyTest, FieldsAndTheirFormatsByKind) {
  Texts labels, values;
  collect(text("ABCD", 10, 10, 30, 18), labels, values);
  EXPECT_EQ(labels, (Texts{"Text", "Character Width", "Character Height", "Foreground"}));
  EXPECT_EQ(values, (Texts{"ABCD", "7.5", "18.0", "black"}));  // the height is not the width's 13.5
  collect(text("", 10, 40, 0, 0), labels, values);
  EXPECT_EQ(values, (Texts{"", "8", "0.0", "black"}));
  DrawRect* r = rect(100, 100, 80.126, 60);
  r->foreground(String("red"));
  collect(r, labels, values);
  EXPECT_EQ(labels, (Texts{"Width", "Height", "Foreground"}));
  EXPECT_EQ(values, (Texts{"80.13", "60.00", "red"}));
  r->foreground(String("drawEditorColor4"));
  collect(r, labels, values);
  EXPECT_EQ(values[2], "");
}

TEST_F(DrawModifyTest, TypedSizesRespectTheSmallestSizeAndTheWorld) {
  // The smallest size is the threshold (4) over 100.
  const struct {
    const char* what;
    bool isLine;
    Texts typed;
    FloatRect box;
  } cases[] = {
      {"a rectangle resized", false, {"30", "20", ""}, FloatRect(100, 100, 30, 20)},
      {"a width of 0 keeps the size", false, {"0", "20", ""}, FloatRect(100, 100, 80, 60)},
      {"a size at the smallest is refused", false, {"0.04", "20", ""}, FloatRect(100, 100, 80, 60)},
      {"text that is no number counts as 0", false, {"wide", "20", ""}, FloatRect(100, 100, 80, 60)},
      {"a line may become vertical", true, {"0", "20", ""}, FloatRect(100, 100, 0, 20)},
      {"a line's size of nan counts as 0", true, {"nan", "-nan", ""}, FloatRect(100, 100, 0, 0)},
      {"an endless size counts as 0", false, {"inf", "-inf", ""}, FloatRect(100, 100, 80, 60)},
      {"a size beyond the floats counts as 0", false, {"1e39", "1e300", ""}, FloatRect(100, 100, 80, 60)},
      {"the world's edge stops the size", false, {"2000", "-500", ""}, FloatRect(100, 100, 860, -100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingObject* icon = c.isLine ? static_cast<DrawingObject*>(line(100, 100, 80, 60)) : rect(100, 100, 80, 60);
    apply(icon, c.typed);
    EXPECT_EQ(boxOf(icon), c.box);
  }
}

// A side typed negative at the world's edge (the world is 960 by 720) would be squeezed flat
// there: it keeps its length, up to the world's, and lies against that edge inside the world,
// still turned, where it once lay wholly out of sight across the edge. Saved and opened, it is
// where it was.
TEST_F(DrawModifyTest, ASizeTurnedOverTheWorldsEdgeStaysInside) {
  const struct {
    const char* what;
    FloatRect from;
    Texts typed;
    FloatRect box;
  } cases[] = {
      {"height -30 at the top", FloatRect(100, 0, 80, 60), {"80", "-30", ""}, FloatRect(100, 30, 80, -30)},
      {"width -300 at the left", FloatRect(0, 100, 80, 60), {"-300", "60", ""}, FloatRect(300, 100, -300, 60)},
      {"height -1e6 at the top", FloatRect(100, 0, 80, 60), {"80", "-1e6", ""}, FloatRect(100, 720, 80, -720)},
      {"height 30 at the bottom", FloatRect(100, 720, 80, -60), {"80", "30", ""}, FloatRect(100, 690, 80, 30)},
      {"width 1e6 at the right", FloatRect(960, 100, -80, 60), {"1e6", "60", ""}, FloatRect(0, 100, 960, 60)},
      {"height -30 a hair below the top", FloatRect(100, 0.01, 80, 60), {"80", "-30", ""}, FloatRect(100, 30, 80, -30)},
      {"height -30 away from the edge is squeezed", FloatRect(100, 10, 80, 60), {"80", "-30", ""},
       FloatRect(100, 10, 80, -10)},
  };
  const std::string path = testing::TempDir() + "turned_over_the_edge.tvx";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    editor_->openDrawing(String(""));
    DrawRect* r = rect(c.from.rawOrigin().x(), c.from.rawOrigin().y(), c.from.width(), c.from.height());
    apply(r, c.typed);
    EXPECT_EQ(boxOf(r), c.box);
    ASSERT_EQ(editor_->saveDrawing(String(path.c_str())), 1);
    editor_->openDrawing(String(path.c_str()));
    ASSERT_EQ(editor_->drawingIcons().size(), 1u);
    EXPECT_EQ(boxOf(static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(0))), c.box);
  }
  std::remove(path.c_str());
}

// Points are floats: a polyline scaled beyond them once kept endless points, stored so, and the
// drawing could not be opened again.
TEST_F(DrawModifyTest, APolylineKeepsFinitePointsWhateverSizeIsTyped) {
  for (const Texts& typed : {Texts{"1e39", "1e300", ""}, Texts{"3.4e38", "-3.4e38", ""}}) {
    SCOPED_TRACE(typed[0]);
    PolyLine* p = polyline(100, 100, 176, 188, 252, 112);
    apply(p, typed);
    for (int i = 1; i <= p->pointCount(); ++i) {
      double ax, ay;
      p->vertexPosition(i, ax, ay);
      EXPECT_TRUE(std::isfinite(ax) && std::isfinite(ay)) << i << ": " << ax << " " << ay;
    }
  }
}

TEST_F(DrawModifyTest, ATextTakesItsCharacterSize) {
  DrawString* s = text("WXYZ", 10, 10, 20, 9);
  apply(s, {"WXYZ", "10", "", "blue"});
  EXPECT_EQ(boxOf(s), FloatRect(10, 10, 40, 18));
  EXPECT_EQ(s->foreground(), "blue");
  apply(s, {"", "5", "20", ""});
  EXPECT_EQ(s->text(), "ABC");
  EXPECT_EQ(boxOf(s), FloatRect(10, 10, 15, 20));
  EXPECT_EQ(s->foreground(), "blue");
  // Characters, not bytes: four accented letters take four widths, and read back as one width.
  apply(s, {"\xc3\x89t\xc3\xa9\xe2\x82\xac", "10", "", ""});
  EXPECT_EQ(boxOf(s), FloatRect(10, 10, 40, 18));
  Texts labels, values;
  collect(s, labels, values);
  EXPECT_EQ(values[1], "10.0");
}

TEST_F(DrawModifyTest, OkCommitsAModifyThatUndoAndRedoReplay) {
  DrawRect* r = rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  press(140, 130), release(140, 130);
  ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
  ParamDialog* dialog = editor_->gui()->editDialog(r);
  ASSERT_NE(dialog, nullptr);
  dialog->setValue(0, String("50"));
  dialog->setValue(2, String("green"));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_EQ(editor_->gui()->hasEditDialog(r), nullptr);
  EXPECT_EQ(boxOf(r), FloatRect(100, 100, 50, 60));
  EXPECT_EQ(r->foreground(), "green");
  EXPECT_EQ(boxOf(frame(0)).width(), 50);  // the frame follows its object
  editor_->undoLast();
  EXPECT_EQ(boxOf(r), FloatRect(100, 100, 80, 60));
  EXPECT_EQ(r->foreground(), "black");
  editor_->redoNext();
  EXPECT_EQ(boxOf(r), FloatRect(100, 100, 50, 60));
  EXPECT_EQ(r->foreground(), "green");
}

TEST_F(DrawModifyTest, AGroupsColourIsUndoneMemberByMember) {
  rect(100, 100, 50, 40)->foreground(String("green"));
  rect(200, 100, 50, 40)->foreground(String("blue"));
  press(1, 1), dragTo(900, 700), release(900, 700);
  editor_->groupIcons(-1);
  DynamicIcon* group = static_cast<DynamicIcon*>(editor_->drawingIcons().atIndex(0));
  doubleClick(125, 120);  // a group opens its dialog
  ParamDialog* dialog = editor_->gui()->editDialog(group);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getValue(2), "");
  dialog->setValue(2, String("red"));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_EQ(group->atIndex(0)->foreground(), "red");
  EXPECT_EQ(group->atIndex(1)->foreground(), "red");
  editor_->undoLast();
  // The group comes back as a copy of the one kept before the Modify.
  group = static_cast<DynamicIcon*>(editor_->drawingIcons().atIndex(0));
  EXPECT_EQ(group->atIndex(0)->foreground(), "green");
  EXPECT_EQ(group->atIndex(1)->foreground(), "blue");
}

// The Modify's record held the lines' old pen by a bare pointer: with more than 10 contexts in
// the shared set, the pen the Modify left unused was let go, and Undo gave the lines a context no
// longer shared, which a later change reported as deleted and a single-buffered erase asserted on.
TEST_F(DrawModifyTest, AGroupsPenLetGoByItsModifyIsSharedAgainAfterUndo) {
  for (int i = 1; i <= 11; ++i) rect(20 * i, 600, 10, 10)->foreground(String(formatRing("drawEditorColor%d", i)));
  // A colour of this run alone: a context left in the set by an earlier run would be held by it.
  static int run = 0;
  const String pen(formatRing("#1234%02X", ++run % 256));
  DrawLine* lines[] = {line(100, 100, 80, 0), line(100, 140, 80, 0)};
  for (DrawLine* l : lines) l->foreground(pen);
  ASSERT_GT(CppGC::registeredCount(), 10);
  CppGC* shared = lines[0]->context();
  ASSERT_EQ(lines[1]->context(), shared);
  press(90, 90), dragTo(200, 150), release(200, 150);
  editor_->groupIcons(-1);
  DynamicIcon* group = static_cast<DynamicIcon*>(editor_->drawingIcons().last());
  doubleClick(140, 100);
  ParamDialog* dialog = editor_->gui()->editDialog(group);
  ASSERT_NE(dialog, nullptr);
  dialog->setValue(2, String("red"));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  ASSERT_EQ(lines[0]->foreground(), "red");
  EXPECT_NE(shared->colors(), nullptr) << "held by the Modify's record";

  kt::OutCapture out;
  CppGraphic single(top_, "single", 0, 1, 0);
  for (int round = 0; round < 2; ++round) {
    editor_->undoLast();
    SCOPED_TRACE(round);
    for (DrawLine* l : lines) {
      ASSERT_EQ(l->context(), shared);
      EXPECT_NE(l->context()->colors(), nullptr) << "in the shared set";
      single.eraseIcon(l);
    }
    editor_->redoNext();
    EXPECT_EQ(lines[1]->foreground(), "red");
  }
  editor_->undoLast();
  lines[0]->setLineWidth(3);
  EXPECT_EQ(out.text().find("Use Deleted CppGC"), std::string::npos) << out.text();
}

TEST_F(DrawModifyTest, OkWhileTheEditorIsBusyIsRefusedAndTheDialogStays) {
  DrawRect* r = rect(100, 100, 80, 60);
  rect(300, 300, 40, 40);
  press(140, 130), release(140, 130);
  editor_->openModifyDialog(frame(0));
  ParamDialog* dialog = editor_->gui()->editDialog(r);
  press(320, 320);  // a press in progress
  dialog->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_EQ(boxes_, Texts{"The editor is not in a ready state\n\nComplete the editor operation before to close the dialog"});
  EXPECT_EQ(editor_->gui()->editDialog(r), dialog);
  release(320, 320);
  dialog->notifyCallbacks(CancelButtonPressed, nil);
  EXPECT_EQ(editor_->gui()->hasEditDialog(r), nullptr);
  EXPECT_EQ(boxOf(r), FloatRect(100, 100, 80, 60));
}

TEST_F(DrawModifyTest, DeletingAnObjectClosesItsDialog) {
  DrawRect* r = rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  editor_->openModifyDialog(frame(0));
  editor_->deleteIcons(1);
  EXPECT_EQ(editor_->gui()->hasEditDialog(r), nullptr);
}

// An object not yet in the drawing (as an insertion opens its dialog first): Ok lets it follow
// the pointer, Help shows the kind's topic and drops it.
TEST_F(DrawModifyTest, ANewObjectsDialogPlacesOrDropsIt) {
  rect(100, 100, 80, 60);
  DrawString* dropped = new DrawString(String("abc"), 0, 0, 30, 18, String("black"));
  IconSelector droppedFrame(dropped, 4, String("red"));
  editor_->openModifyDialog(&droppedFrame);
  editor_->gui()->editDialog(dropped)->notifyCallbacks(HelpButtonPressed, nil);
  EXPECT_EQ(boxes_, Texts{"Help file not found\nGuiEditor\n Keyword = Text"});
  OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
  EXPECT_EQ(open->size(), 0u);
  delete open;

  DrawString* placed = new DrawString(String("new"), 0, 0, 30, 18, String("black"));
  IconSelector placedFrame(placed, 4, String("red"));
  editor_->openModifyDialog(&placedFrame);
  ParamDialog* dialog = editor_->gui()->editDialog(placed);
  dialog->setValue(1, String("20"));
  dialog->notifyCallbacks(OkButtonPressed, nil);
  EXPECT_EQ(editor_->status(), DrawEditor::InsertingIcon);
  EXPECT_EQ(editor_->drawingIcons().size(), 1u);
  EXPECT_EQ(graphic()->icons()->atIndex(1), placed);  // right after the drawing's objects
  EXPECT_EQ(boxOf(placed).width(), 60);
  // The editor deletes it with itself.
}

TEST_F(DrawModifyTest, AStateIndicatorShowsItsSettings) {
  rect(100, 100, 80, 60);
  press(140, 130), release(140, 130);
  editor_->activateIcon(1);
  Texts labels, values;
  collect(frame(0), labels, values);
  ASSERT_GT(labels.size(), 3u);
  EXPECT_EQ(Texts(labels.begin(), labels.begin() + 3), (Texts{"Name", "Width", "Height"}));
  values[1] = "40";
  apply(frame(0), values);
  EXPECT_EQ(boxOf(frame(0)->target()).width(), 40);
  EXPECT_EQ(boxOf(frame(0)).width(), 40);
}

// A colour the database does not know was taken, then said on the console at every repaint.
TEST_F(DrawModifyTest, AStateIndicatorRefusesAColourItDoesNotKnowAndKeepsItsDialog) {
  struct Case {
    bool labelled;  // a String indicator, else a rectangle made one
    int field;
    std::string typed, refusal;
  };
  const std::vector<Case> cases = {
      {false, 4, "idle,black", "Fore,Blink 0: \"idle\" is not a colour name"},
      {false, 6, "red, nocolour", "Fore,Blink 2: \"nocolour\" is not a colour name"},
      {true, 5, "idle,black,0", "BackGround: \"idle,black,0\" is not a colour name"},
      {true, 5, "", "BackGround: \"\" is not a colour name"},
      {true, 7, "on,green,idle", "String,Fore,Blink 1: \"idle\" is not a colour name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.labelled) {
      editor_->addDrawingIcon(new StringIcon(100, 100, 80, 20, 6));
    } else {
      rect(100, 100, 80, 60);
      press(140, 110), release(140, 110);
      editor_->activateIcon(1);
    }
    press(140, 110), release(140, 110);
    ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
    SolidActive* indicator = static_cast<SolidActive*>(frame(0)->target());
    ParamDialog* dialog = editor_->gui()->editDialog(indicator);
    ASSERT_NE(dialog, nullptr);
    dialog->setValue(c.field, String(c.typed.c_str()));
    boxes_.clear();
    pressOk(dialog);
    EXPECT_EQ(boxes_, Texts{c.refusal});
    EXPECT_EQ(editor_->gui()->editDialog(indicator), dialog) << "the dialog stays with what was typed";
    EXPECT_EQ(dialog->getValue(c.field).chars(), c.typed);
    EXPECT_EQ(GetFocus(), static_cast<CppWidget*>(dialog->getValWidgets().atIndex(c.field))->getHWnd())
        << "the keyboard is in the field the refusal names";
    EXPECT_EQ(indicator->foreColour(0), "");

    // Known names, "restore" and empty state colours are taken.
    dialog->setValue(c.field, String(c.labelled && c.field == 5 ? "yellow" : c.labelled ? "on,#00FF00,restore"
                                                                                         : "Red, restore"));
    boxes_.clear();
    pressOk(dialog);
    EXPECT_EQ(boxes_, Texts{});
    EXPECT_EQ(editor_->gui()->hasEditDialog(indicator), nullptr);
    editor_->deleteIcons(1);
  }
}

// The gauges turned equal ends back with a line on the hidden output window only: the dialog
// closed as if they had been taken.
TEST_F(DrawModifyTest, AGaugeRefusesEqualEndsInAMessageAndKeepsItsDialog) {
  const std::string refusal = "MaxValue: the same as MinValue; the gauge needs a range to show its value in";
  struct Case {
    const char* kind;
    ActiveIcon* gauge;
  };
  for (const Case& c :
       {Case{"level", new LevelIcon(100, 100, 40, 80)}, Case{"bar graph", new Istogramma(100, 100, 40, 80, 4)}}) {
    SCOPED_TRACE(c.kind);
    editor_->addDrawingIcon(c.gauge);
    press(120, 140), release(120, 140);
    ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
    ParamDialog* dialog = editor_->gui()->editDialog(c.gauge);
    ASSERT_NE(dialog, nullptr);
    dialog->setValue(3, String("5"));
    dialog->setValue(4, String("5.0"));
    boxes_.clear();
    pressOk(dialog);
    EXPECT_EQ(boxes_, Texts{refusal});
    EXPECT_EQ(editor_->gui()->editDialog(c.gauge), dialog) << "the dialog stays with what was typed";
    EXPECT_STREQ(dialog->getValue(4).chars(), "5.0");

    dialog->setValue(4, String("7"));
    boxes_.clear();
    pressOk(dialog);
    EXPECT_EQ(boxes_, Texts{});
    EXPECT_EQ(editor_->gui()->hasEditDialog(c.gauge), nullptr);
    OrderedCltn settings;
    c.gauge->getParameters(settings);
    EXPECT_STREQ(static_cast<String*>(settings.atIndex(4))->chars(), "MaxValue:7");
    settings.deleteContents();
    editor_->deleteIcons(1);
  }
}

// Modify took ends that the file writes as one number, six significant digits of each, after
// which every save of a trend was refused and a gauge was saved with the equal ends its own Modify
// refuses; and ends too close for single precision, which laid a gauge out at no number, so that
// no save went through. The scale of ends far from 0 lost the box's edges to rounding, drawing
// the limit lines of a trend and the level of a gauge units beyond the box. Such ends are now
// refused in words, and what Modify takes lies within the box, saves and opens again the same.
TEST_F(DrawModifyTest, AGaugesRangeIsTakenOnlyWhereItsFileKeepsItAndLiesInItsBox) {
  const std::string needs = "; the gauge needs a range to show its value in";
  const std::string sixDigits = "MaxValue: the same as MinValue in the six significant digits a drawing file keeps" + needs;
  const std::string tooClose = "MaxValue: too close to MinValue for the values between to keep their precision" + needs;
  const struct Row {
    const char* min;
    const char* max;
    std::string refusal;  // empty where the range is taken
  } rows[] = {
      {"100000", "100000.5", sixDigits}, {"1000", "1000.001", sixDigits}, {"1", "1.0000001", sixDigits},
      {"1e-38", "2e-38", tooClose},      {"100000", "100001", ""},        {"999999", "1e+06", ""},
      {"1", "1.00001", ""},              {"1e-38", "5e-38", ""},          {"-3e+38", "3e+38", ""},
  };
  const struct Kind {
    const char* name;
    std::function<ActiveIcon*()> make;
  } kinds[] = {
      {"trend", [] { return new Trend(100, 100, 80, 80, 10); }},
      {"level", [] { return new LevelIcon(100, 100, 80, 80); }},
      {"bar graph", [] { return new Istogramma(100, 100, 80, 80, 4); }},
  };
  TempDir dir;
  const String path((dir.path() + "/range.tvx").c_str());
  for (const Kind& kind : kinds) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(kind.name) + " from " + row.min + " to " + row.max);
      ActiveIcon* icon = kind.make();
      editor_->addDrawingIcon(icon);
      press(140, 140), release(140, 140);
      ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
      ParamDialog* dialog = editor_->gui()->editDialog(icon);
      ASSERT_NE(dialog, nullptr);
      dialog->setValue(3, String(row.min));
      dialog->setValue(4, String(row.max));
      boxes_.clear();
      pressOk(dialog);
      if (!row.refusal.empty()) {
        EXPECT_EQ(boxes_, Texts{row.refusal});
        EXPECT_EQ(editor_->gui()->editDialog(icon), dialog) << "the dialog stays with what was typed";
      } else {
        EXPECT_EQ(boxes_, Texts{});
        // A bar graph's ticks, from member 7 on, stand right of its box.
        EXPECT_EQ(panelt::partsBeyond(*icon, 0, icon->isMemberOf(class_Istogramma) ? 6 : static_cast<int>(icon->size()) - 1), "");
        if (editor_->saveDrawing(path) != 1) {
          ADD_FAILURE() << "not saved: " << (boxes_.empty() ? "" : boxes_[0]);
        } else {
          const std::string saved = kt::storedText(editor_->drawingIcons());
          editor_->openDrawing(path);
          EXPECT_EQ(kt::storedText(editor_->drawingIcons()), saved);
        }
      }
      editor_->openDrawing(String());
    }
  }
}

// The gauge's equal ends are refused in a box, by Return in the MaxValue field or by a click on
// Ok; once the box is answered the keyboard is in the field the refusal names, its text selected,
// so that the digit typed next replaces it (a click left the keyboard on Ok, where it went nowhere).
TEST_F(DrawModifyTest, AfterTheGaugesRefusalTheKeysGoIntoTheFieldItNames) {
  struct Case {
    const char* how;
    bool byClick;
  };
  for (const Case& c : {Case{"Return in MaxValue", false}, Case{"a click on Ok", true}}) {
    SCOPED_TRACE(c.how);
    LevelIcon* gauge = new LevelIcon(100, 100, 40, 80);
    editor_->addDrawingIcon(gauge);
    press(120, 140), release(120, 140);
    ASSERT_EQ(editor_->openModifyDialog(frame(0)), 1);
    ParamDialog* dialog = editor_->gui()->editDialog(gauge);
    ASSERT_NE(dialog, nullptr);
    dialog->setValue(0, String("eqbar"));
    dialog->setValue(3, String("50"));
    dialog->setValue(4, String("50"));
    const HWND maxValue = static_cast<CppWidget*>(dialog->getValWidgets().atIndex(4))->getHWnd();
    wintest::click(maxValue, 3, 3);
    platform::setMessageBoxResponder(nullptr);
    std::string boxClass;
    wintest::whenIdle({[&boxClass] {
      char cls[32] = "";
      GetClassNameA(GetActiveWindow(), cls, sizeof cls);
      boxClass = cls;
      wintest::pressKey(VK_RETURN);
    }});
    if (c.byClick)
      pressOk(dialog);
    else
      wintest::pressKey(VK_RETURN);
    wintest::runUntilIdle();
    EXPECT_EQ(boxClass, "QorMessageBox");
    EXPECT_EQ(editor_->gui()->editDialog(gauge), dialog) << "the dialog stays with what was typed";
    EXPECT_EQ(GetFocus(), maxValue);
    wintest::typeText("7");
    wintest::runUntilIdle();
    EXPECT_STREQ(dialog->getValue(4).chars(), "7");
    EXPECT_STREQ(dialog->getValue(0).chars(), "eqbar");
    pressOk(dialog);
    EXPECT_EQ(editor_->gui()->hasEditDialog(gauge), nullptr);
    editor_->deleteIcons(1);
  }
}

// A panel editor's own Open: its error text is shown without trailing blanks.
class OpeningEditor : public DrawEditor {
 public:
  using DrawEditor::DrawEditor;
  String openIcon(DrawingObject*) override { return String("cannot open  "); }
  int canOpenIcon(DrawingObject*) override { return 1; }
};

TEST_F(DrawModifyTest, OpenShowsThePanelEditorsAnswer) {
  DrawEditor* plain = editor_;
  CppTopLevel* top = new CppTopLevel("opening");
  top->show();
  editor_ = new OpeningEditor(top, String(), 1);
  rect(100, 100, 80, 60);
  popupChoice(140, 130, editor_->gui()->editIconPopup(), "Open...");
  EXPECT_EQ(boxes_, Texts{"cannot open"});
  delete editor_;
  delete top;
  editor_ = plain;
}

TEST_F(DrawModifyTest, KindNamesByExactClass) {
  DrawArc* arc = new DrawArc(0, 0, 10, 10, 0, 90);
  DrawArc* ellipse = new DrawArc(0, 0, 10, 10, 0, -360);
  FillArc* fillEllipse = new FillArc(0, 0, 10, 10, 0, 360);
  PolyLine* poly = new PolyLine(0, 0);
  class Polygon* polygon = new class Polygon(0, 0);
  class FillRect* fillRect = new class FillRect(0, 0, 5, 5);
  DrawString* label = new DrawString(String("a"), 0, 0, 5, 9);
  DynamicIcon* group = new DynamicIcon(0, 0);
  SolidActive* indicator = new SolidActive(new DrawRect(0, 0, 5, 5));
  DrawImageString* image = new DrawImageString(String("a"), 0, 0, 5, 9);
  const std::vector<std::pair<DrawingObject*, std::string>> cases = {
      {arc, "Arc"},        {ellipse, "Ellipse"},           {fillEllipse, "Filled Ellipse"},
      {poly, "Polyline"},  {polygon, "Polygon"},           {fillRect, "Filled Rectangle"},
      {label, "Text"},     {group, "Group"},               {indicator, "Activated Icon"},
      {image, "?????"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editor_->iconKindName(c.first).chars(), c.second);
    delete c.first;
  }
  DrawRect r(0, 0, 5, 5);
  EXPECT_EQ(editor_->dialogTitle(&r, String("Modify")), "Modify Rectangle Attributes");
}

}  // namespace
