// A graphic's region repaints: an object of any kind drawn again where it stands, or hidden,
// leaves the view exactly as a full redraw of the list paints it; an object changed without a
// repaint of its own shows where it now is after a redraw.
#include <functional>
#include <vector>

#include "graphic_scene.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawer.h"
#include "kelvarin/simpicon.h"
#include "kelvarin_fixture.h"
#include "zun/translcoord.h"

namespace kt {
namespace {

class GraphicRepaint : public ::testing::Test {
 protected:
  GraphicRepaint() {
    top->show();
    wintest::resizeWindow(top->getHWnd(), 500, 400);
    graphic = scene::makeView(top, 0);
    scene::build(objects, graphic);
    // A text whose glyphs reach well beyond its narrow box, and a wide pen, over the others.
    extras.push_back(objects.own(new DrawString(String("WWWWWW"), 100, 60, 12, 14, String("blue"))));
    auto* wide = objects.own(new DrawLine(20, 20, 150, 100, String("darkGreen")));
    wide->setLineWidth(7);
    extras.push_back(wide);
    for (class DrawIcon* icon : extras) graphic->icons()->add(icon);
    drain();
  }
  ~GraphicRepaint() override {
    graphic->removeAllIcons();
    delete top;
  }

  std::vector<COLORREF> pixels() {
    drain();
    HWND view = graphic->view()->getHWnd();
    std::vector<COLORREF> all;
    for (int y = 0; y < scene::kViewHeight; ++y)
      for (int x = 0; x < scene::kViewWidth; ++x) all.push_back(wintest::pixel(view, x, y));
    return all;
  }
  std::vector<COLORREF> redrawn() {
    graphic->redraw(0, nullptr);
    return pixels();
  }
  // What drawing every object of the list paints, none measured: straight into the view's DC,
  // which the pass releases.
  std::vector<COLORREF> everyObjectDrawn() {
    drain();
    graphic->redraw(0, GetDC(graphic->view()->getHWnd()));
    return pixels();
  }
  static int differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count;
  }
  std::vector<class DrawIcon*> listed() const {
    std::vector<class DrawIcon*> all;
    for (unsigned i = 0; i < graphic->icons()->size(); ++i)
      all.push_back(static_cast<class DrawIcon*>(graphic->icons()->atIndex(static_cast<int>(i))));
    return all;
  }
  void show(const std::vector<class DrawIcon*>& list) {
    graphic->removeAllIcons();
    for (class DrawIcon* icon : list) graphic->icons()->add(icon);
  }

  CppTopLevel* top = new CppTopLevel("graphic repaint");
  CppGraphic* graphic = nullptr;  // a child of top
  scene::Scene objects;
  std::vector<class DrawIcon*> extras;
};

TEST_F(GraphicRepaint, AnObjectRecolouredAgainAndAgainLooksAsOneDrawing) {
  redrawn();
  for (class DrawIcon* icon : listed()) {
    SCOPED_TRACE(icon->isA()->name());
    for (int i = 0; i < 3; ++i) {
      icon->highLight(String("red"));
      graphic->redrawIcon(icon);
      icon->unhighLight();
      graphic->redrawIcon(icon);
    }
    const std::vector<COLORREF> plain = pixels();
    EXPECT_EQ(differing(plain, redrawn()), 0) << "plain again";
    icon->highLight(String("red"));
    graphic->redrawIcon(icon);
    const std::vector<COLORREF> red = pixels();
    EXPECT_EQ(differing(red, redrawn()), 0) << "highlighted";
    icon->unhighLight();
    redrawn();
  }
}

TEST_F(GraphicRepaint, AHiddenObjectLeavesWhatItCoveredAsARedrawWithoutIt) {
  const std::vector<class DrawIcon*> all = listed();
  for (class DrawIcon* icon : all) {
    SCOPED_TRACE(icon->isA()->name());
    redrawn();
    graphic->hideIcon(icon);
    const std::vector<COLORREF> hidden = pixels();
    std::vector<class DrawIcon*> without;
    for (class DrawIcon* other : all)
      if (other != icon) without.push_back(other);
    show(without);
    EXPECT_EQ(differing(hidden, redrawn()), 0);
    // Not in the list, redrawIcon puts it back on top.
    graphic->redrawIcon(icon);
    const std::vector<COLORREF> onTop = pixels();
    without.push_back(icon);
    show(without);
    EXPECT_EQ(differing(onTop, redrawn()), 0);
    show(all);
  }
}

// A scroll moves the view by whole and by partial pixels; what the view then repaints of its own,
// whole or one object's part, is what a redraw of the list that measures every object paints.
TEST_F(GraphicRepaint, AfterAScrollTheViewsOwnRepaintsPaintAsAFreshRedraw) {
  const FloatPoint origins[] = {{-20.25, 0}, {35.3, -12.7}, {0.2, 0.2}, {-60.5, 40.45}, {0, 0}};
  TranslCoord* mapping = graphic->view()->translCoord();
  class DrawIcon* repainted = extras[0];
  for (bool wholeView : {true, false}) {
    redrawn();
    std::vector<std::vector<COLORREF>> repaints;
    for (const FloatPoint& origin : origins) {
      mapping->worldX(origin.x());
      mapping->worldY(origin.y());
      if (wholeView) {
        graphic->view()->invalidate();
      } else {
        graphic->view()->invalidate();
        drain();
        repainted->highLight(String("red"));
        graphic->redrawIcon(repainted);
        repainted->unhighLight();
        graphic->redrawIcon(repainted);
      }
      repaints.push_back(pixels());
    }
    for (size_t i = 0; i < std::size(origins); ++i) {
      SCOPED_TRACE(testing::Message() << (wholeView ? "whole view at " : "one object at ") << origins[i].x() << ", "
                                      << origins[i].y());
      mapping->worldX(origins[i].x());
      mapping->worldY(origins[i].y());
      EXPECT_EQ(differing(repaints[i], redrawn()), 0);
    }
  }
}

// A box drawn a distance right of its position, a distance its class keeps of its own and changes
// without a word: the view can learn of it only from a redraw. It leaves its class descriptor to
// the box it derives from, whose objects report their changes.
class ShiftedBox : public DrawRect {
 public:
  ShiftedBox(double x, double y) : DrawRect(x, y, 20, 20, String("black")) {}
  void getBoundingBox(double& x, double& y, double& width, double& height) const override {
    x = this->x() + shift;
    y = this->y();
    width = 20;
    height = 20;
  }
  void draw(Drawer* drawer) override { drawer->drawRect(contextAddress(), x() + shift, y(), 20, 20, 1); }
  double shift = 0;
};

// Each object lies beyond the view's left or top edge, measured there, then changes so that its
// ink reaches into the view, with no repaint of its own: a redraw shows it, as drawing every
// object does. A measure kept from before the change would leave it out.
TEST_F(GraphicRepaint, AnObjectChangedWithoutARepaintOfItsOwnShowsWhereItNowIsAfterARedraw) {
  struct Case {
    const char* what;
    // Makes the object, owned by the scene, and answers the change to make of it.
    std::function<std::function<void()>(scene::Scene&, class DrawIcon*&)> make;
  };
  const Case cases[] = {
      {"a box moved",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* box = s.own(new DrawRect(-60, 20, 30, 20, String("black")));
         shown = box;
         return [box] { box->moveBy(80, 0); };
       }},
      {"a group's member moved",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* group = s.own(new CompositeIcon(-100, 30));
         auto* member = group->add(s.own(new class FillRect(0, 0, 20, 20, String("black"))));
         shown = group;
         return [member] { member->moveBy(130, 0); };
       }},
      {"a member of a group within a group moved",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* outer = s.own(new CompositeIcon(-100, 0));
         auto* inner = s.own(new CompositeIcon(0, 90));
         outer->add(inner);
         auto* member = inner->add(s.own(new class FillRect(0, 0, 20, 20, String("black"))));
         shown = outer;
         return [member] { member->moveBy(140, 0); };
       }},
      {"a member added to a group",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* group = s.own(new CompositeIcon(-100, 60));
         group->add(s.own(new class FillRect(0, 0, 10, 10, String("black"))));
         class DrawIcon* added = s.own(new class FillRect(120, 0, 20, 15, String("black")));
         shown = group;
         return [group, added] { group->add(added); };
       }},
      {"a text grown longer",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* text = s.own(new DrawString(String("WW"), -40, 100, 16, 14, String("black")));
         shown = text;
         return [text] { text->setText(String("WWWWWWWWWW"), 0); };
       }},
      {"a pen widened",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* line = s.own(new DrawLine(20, -4, 80, 0, String("black")));
         shown = line;
         return [line] { line->setLineWidth(30); };
       }},
      {"a vertex moved",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* line = s.own(new PolyLine(-50, 140, String("black")));
         line->addPoint(-30, 145);
         shown = line;
         return [line] { line->movePoint(1, 60, 145); };
       }},
      {"an arc opened into a whole ellipse",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* arc = s.own(new DrawArc(-40, 10, 60, 40, String("black"), 90, 90));
         shown = arc;
         return [arc] { arc->setExtentAngle(360); };
       }},
      {"an object of a class that keeps its own geometry",
       [](scene::Scene& s, class DrawIcon*& shown) {
         auto* box = s.own(new ShiftedBox(-60, 40));
         shown = box;
         return [box] { box->shift = 100; };
       }},
  };
  const std::vector<class DrawIcon*> all = listed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    class DrawIcon* shown = nullptr;
    const std::function<void()> change = c.make(objects, shown);
    graphic->icons()->add(shown);
    const std::vector<COLORREF> before = redrawn();
    change();
    const std::vector<COLORREF> after = redrawn();
    EXPECT_GT(differing(before, after), 0) << "nothing reached into the view";
    EXPECT_EQ(differing(after, everyObjectDrawn()), 0);
    show(all);
  }
}

}  // namespace
}  // namespace kt
