// CppWidget: the handle registries and their diagnostics, text extents and cursor names.
#include <string>

#include "kelvarin_fixture.h"
#include "kelvarin/framebox.h"
#include "kelvarin/msgdialo.h"
#include "kelvarin/pixmap.h"
#include "zun/error.h"
#include "zun/integer.h"
#include "zun/storetext.h"
#include "zun/qorexcep.h"
#include "zun/str.h"

namespace kt {
namespace {

// Widgets are made under one top level, and the tests look at the registry, parent links, cursors
// and messages through their effects: return values, captured error text and raised codes. The
// registry maps a window handle to its widget, and message delivery depends on that entry, so
// several tests read it before and after a change. Widgets on a test's stack are destroyed before
// TearDown deletes the top level, while their parent still lives.
class Widget : public ::testing::Test {
 protected:
  void TearDown() override { delete top_; }
  CppTopLevel* top_ = new CppTopLevel("widget tests");
  // Refers to the object top_ points to, so it must be declared after top_.
  CppTopLevel& top = *top_;
};

TEST_F(Widget, RegistryForgetsDeletedWidgetsAndReportsMisuse) {
  Pane* pane = new Pane(&top, "pane");
  HWND hWnd = pane->getHWnd();
  EXPECT_EQ(widgetOfHwnd(hWnd), pane);
  {
    ErrCapture err;
    // Creating the pane had already registered this handle, so a second registration must be
    // reported and change nothing.
    pane->registerHwnd();
    const std::string text = err.text();
    EXPECT_NE(text.find("hWnd already present in dictionary hWnd2Widget\nhWnd == "), std::string::npos);
    // Both entries name the same pane because it collides with itself. A Pane reports its class as
    // CppPrimitive.
    EXPECT_NE(text.find("\nClass == CppPrimitive name == pane\nthisClass == CppPrimitive name == pane\n"),
              std::string::npos);
  }
  EXPECT_EQ(widgetOfHwnd(hWnd), pane) << "the first registration stays";
  delete pane;
  EXPECT_EQ(widgetOfHwnd(hWnd), nullptr);
  EXPECT_EQ(top.size(), 0u) << "the child left its composite";
  ErrCapture err;
  // Menus have a dictionary of their own; this top level has no entry there, so removing one is
  // reported.
  top.unregisterMenu();
  EXPECT_EQ(err.text(), "hWnd not present in dictionary hWnd2Menu\n");
}

TEST_F(Widget, ParentThatIsNoCompositeAdoptsNothing) {
  Pane outer(&top, "outer");
  {
    Pane inner(&outer, "inner");
    // Only outer counts as a child of top; inner, whose parent is a plain Pane, is added neither
    // to top nor in place of outer.
    EXPECT_EQ(top.size(), 1u);
  }
  // Destroying inner must not disturb the registration of its parent.
  EXPECT_EQ(widgetOfHwnd(outer.getHWnd()), &outer);
}

TEST_F(Widget, TextExtentCountsLinesAndTheLongestLine) {
  Pane pane(&top, "pane");
  HDC dc = GetDC(pane.getHWnd());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(pane.getHWnd(), dc);
  // With an average width of 0 every expected width would be 0 and the comparisons below would
  // prove nothing.
  ASSERT_GT(tm.tmAveCharWidth, 0);
  struct Case {
    const char* text;
    int extraLines, extraColumns, columns, lines;
  };
  // Width is the longest line plus the extra columns, times the average character width:
  // "ab\nabcd" with 1 and 3 extra gives 4 + 3 = 7 columns and 2 + 1 = 3 lines. An empty text still
  // counts as one line, so 2 extra make 3. Each trailing newline opens another line, so "a\n\n"
  // has 3.
  for (const Case& c : {Case{"ab\nabcd", 0, 0, 4, 2}, Case{"ab\nabcd", 1, 3, 7, 3}, Case{"", 2, 5, 5, 3},
                        Case{"abcdef", 0, 0, 6, 1}, Case{"a\n\n", 0, 0, 1, 3}}) {
    // Starting at -1, an output that is never written cannot match an expected value.
    int w = -1, h = -1;
    pane.textExtent(String(c.text), w, h, c.extraLines, c.extraColumns);
    EXPECT_EQ(w, c.columns * tm.tmAveCharWidth) << c.text;
    EXPECT_EQ(h, c.lines * tm.tmHeight) << c.text;
  }
}

TEST_F(Widget, CursorNamesChooseSystemCursors) {
  Pane pane(&top, "pane");
  struct Case {
    const char* name;
    LPCSTR cursor;
  };
  // The last two names match no entry and fall back to the cross; "Watch" shows that the match is
  // case-sensitive.
  for (const Case& c : {Case{"watch", IDC_WAIT}, Case{"hand2", IDC_UPARROW}, Case{"fleur", IDC_SIZEALL},
                        Case{"top_left_corner", IDC_SIZENWSE}, Case{"bottom_right_corner", IDC_SIZENWSE},
                        Case{"top_right_corner", IDC_SIZENESW}, Case{"bottom_left_corner", IDC_SIZENESW},
                        Case{"top_side", IDC_SIZENS}, Case{"bottom_side", IDC_SIZENS},
                        Case{"left_side", IDC_SIZEWE}, Case{"right_side", IDC_SIZEWE}, Case{"pirate", IDC_NO},
                        Case{"left_ptr", IDC_CROSS}, Case{"Watch", IDC_CROSS}}) {
    // The call must both store the cursor in the widget and show it at once, hence the two checks.
    // System cursors are shared, so loading one again yields the same handle to compare with.
    pane.setCursorByName(String(c.name));
    EXPECT_EQ(pane.cursor(), LoadCursorA(nullptr, c.cursor)) << c.name;
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor)) << c.name;
  }
}

TEST_F(Widget, EmptyCursorNameOnAChildShowsTheParentsCursor) {
  Pane pane(&top, "pane");
  top.setCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Shows a third cursor first, so that the wait cursor seen below can only come from the call
  // under test.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(pane.setCursorByName(String("")), nullptr);
  EXPECT_EQ(pane.cursor(), nullptr);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
}

TEST_F(Widget, AncestryStopsAtTheTopLevelAndRefusesBrokenChains) {
  Box* box = new Box(&top, "box");
  Pane* pane = new Pane(box, "pane");
  EXPECT_EQ(pane->topLevelOf(), &top);
  EXPECT_EQ(pane->shellOf(), &top);
  EXPECT_EQ(top.shellOf(), &top);
  CppWidget orphan(nullptr, "orphan", 0);
  // Declared after orphan and therefore destroyed before its parent.
  CppWidget stray(&orphan, "stray", 0);
  // The unary plus turns each lambda into a plain function pointer; two lambdas have different
  // types and could not share one list.
  for (auto ask : {+[](CppWidget* w) { w->topLevelOf(); }, +[](CppWidget* w) { w->shellOf(); }}) {
    try {
      ask(&stray);
      ADD_FAILURE() << "a chain without a top level was accepted";
    } catch (QorException* e) {
      EXPECT_EQ(e->code(), CASTBADOB);
      // The exception is thrown as a pointer, so whoever catches it must delete it.
      delete e;
    }
  }
  try {
    orphan.shellOf();
    ADD_FAILURE() << "a parentless widget that is no shell was accepted";
  } catch (QorException* e) {
    // Asked directly, the parentless widget raises a different code from the one its child stray
    // raises above.
    EXPECT_EQ(e->code(), CASTBADCL);
    delete e;
  }
}

TEST_F(Widget, WidgetsAreNeverStoredOrReadAndSomeHaveNoCreator) {
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { storeObject(out, top); }), ILLEGALMETHOD);
  // An Integer's record renamed to the class and signature of a top level.
  std::ostringstream plain;
  storeObject(plain, Integer(1));
  std::string record = plain.str();
  const std::string integer = std::string("Integer.") + std::to_string(Integer(1).classSignature());
  // Takes the live signature, so the record stays matched to the class when that changes. If the
  // Integer prefix were not found, replace would throw std::out_of_range instead of testing an
  // unchanged record.
  record.replace(record.find(integer), integer.size(), "CppTopLevel." + std::to_string(top.classSignature()));
  std::istringstream in(record);
  EXPECT_EQ(raisedCode([&] { delete readText(in, ""); }), ILLEGALMETHOD) << record;
  for (const Class* cls : {&class_MessageDialog, &class_CppPixmap, &class_FrameBox})
    EXPECT_EQ(raisedCode([&] { delete cls->create(); }), ILLEGALMETHOD) << cls->name();
}

TEST_F(Widget, ShiftAndControlAreNeverForwardedToTheParent) {
  Box box(&top, "box");
  Pane a(&box, "a");
  // The parent is a Box, a composite that could take a key, yet the answer must be 0.
  EXPECT_EQ(a.forwardKeyToParent(VK_SHIFT, 1), 0);
  EXPECT_EQ(a.forwardKeyToParent(VK_CONTROL, 1), 0);
}

// A control of the given window class that counts the messages kProbe reaching its handler; on
// kSelfDelete the handler deletes its widget and then passes the message on.
class Recorder : public CppPrimitive {
 public:
  // Numbers from WM_USER upwards are private to a window class, so they do not clash with system
  // messages.
  static constexpr UINT kProbe = WM_USER + 7, kSelfDelete = WM_USER + 8;
  Recorder(CppWidget* parent, const char* windowClass) : CppPrimitive(parent, windowClass, 0) {
    createWindow(windowClass, "text", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20);
  }
  int probes = 0;

 protected:
  // After the delete no member may be touched, so that branch returns through m alone and never
  // reaches the base handler.
  LRESULT handleMessage(const WidgetMessage& m) override {
    if (m.message == kProbe) ++probes;
    if (m.message == kSelfDelete) {
      delete this;
      return m.passOn(EM_GETLINECOUNT, 0, 0);
    }
    return CppPrimitive::handleMessage(m);
  }
};

TEST_F(Widget, EachWindowPassesItsMessagesOnToItsOwnReplacedProcedure) {
  Recorder* label = new Recorder(&top, "static");
  Recorder* edit = new Recorder(&top, "edit");
  // An edit control reports at least one line, while the static control's procedure leaves the
  // message to default handling, which gives 0. The two answers show that the replaced procedures
  // are not mixed up.
  EXPECT_EQ(SendMessageA(edit->getHWnd(), EM_GETLINECOUNT, 0, 0), 1) << "the edit procedure answers";
  EXPECT_EQ(SendMessageA(label->getHWnd(), EM_GETLINECOUNT, 0, 0), 0) << "the static one does not know it";
  SendMessageA(label->getHWnd(), Recorder::kProbe, 0, 0);
  EXPECT_EQ(label->probes, 1);
  EXPECT_EQ(edit->probes, 0);

  // Unregistered, the window keeps working through its own procedure, and the widget hears nothing.
  const HWND labelWindow = label->getHWnd();
  // The handle was saved first, since the messages below go to the window and not through the
  // widget.
  label->unregisterHwnd();
  SendMessageA(labelWindow, Recorder::kProbe, 0, 0);
  EXPECT_EQ(label->probes, 1);
  EXPECT_EQ(widgetOfHwnd(labelWindow), nullptr);
  label->registerHwnd();
  SendMessageA(labelWindow, Recorder::kProbe, 0, 0);
  EXPECT_EQ(label->probes, 2);
  EXPECT_EQ(widgetOfHwnd(labelWindow), label);

  // A handler that deleted its widget still passes the message on (to a window now gone).
  const HWND editWindow = edit->getHWnd();
  // The live edit answered 1 to the same question above; 0 shows that the message went to a window
  // already destroyed.
  EXPECT_EQ(SendMessageA(editWindow, Recorder::kSelfDelete, 0, 0), 0);
  EXPECT_FALSE(IsWindow(editWindow));
  // Only label is left, as the handler's delete also took edit out of top.
  EXPECT_EQ(top.size(), 1u);
  delete label;
}

}  // namespace
}  // namespace kt
