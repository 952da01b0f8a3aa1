// A graphic's region repaints: an object of any kind drawn again where it stands, or hidden,
// leaves the view exactly as a full redraw of the list paints it.
#include <vector>

#include "graphic_scene.h"
#include "kelvarin/drawarea.h"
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

}  // namespace
}  // namespace kt
