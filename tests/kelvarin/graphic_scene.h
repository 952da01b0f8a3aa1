// A graphic view holding one drawing object of every kind, shared by the headless picture test
// and the X display's: world 0, 0, 200 x 150 shown at two pixels per unit.
#pragma once

#include <memory>
#include <vector>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/polyline.h"
#include "zun/str.h"

namespace scene {

constexpr double kWorldWidth = 200;
constexpr double kWorldHeight = 150;
// The view's window: the mapping covers its pixels less one each way.
constexpr int kViewWidth = 402;
constexpr int kViewHeight = 302;

// A graphic without bars whose view is kViewWidth x kViewHeight, laid out in parent.
inline CppGraphic* makeView(CppWidget* parent, int doubleBuffered = 1) {
  auto* graphic = new CppGraphic(parent, "scene", 0, 1, doubleBuffered);
  // The view's frame adds two pixels on each side.
  graphic->resize(kViewWidth + 4, kViewHeight + 4);
  graphic->manage();
  graphic->resize(kViewWidth + 4, kViewHeight + 4);
  return graphic;
}

// The objects of the scene, owned here and shown by the graphic.
struct Scene {
  std::vector<std::unique_ptr<class DrawIcon>> objects;
  CompositeIcon* group = nullptr;

  template <typename Icon>
  Icon* own(Icon* icon) {
    objects.emplace_back(icon);
    return icon;
  }
};

template <typename Points>
Points* pointList(Scene& s, const char* colour, std::initializer_list<FloatPoint> points) {
  auto it = points.begin();
  Points* list = s.own(new Points(it->x(), it->y(), String(colour)));
  for (++it; it != points.end(); ++it) list->addPoint(*it);
  return list;
}

// Fills the graphic's list, in drawing order, with one object of each kind.
inline void build(Scene& s, CppGraphic* graphic) {
  std::vector<class DrawIcon*> shown = {
      s.own(new class FillRect(0, 0, 200, 150, String("lightBlue"))),
      s.own(new DrawLine(10, 10, 50, 30, String("red"))),
      s.own(new DrawRect(70, 10, 40, 30, String("blue"))),
      s.own(new class FillRect(120, 10, 40, 30, String("darkGreen"))),
      s.own(new DrawArc(10, 50, 40, 30, String("magenta"), 0, 270)),
      s.own(new FillArc(60, 50, 40, 30, String("orange"), 45, 270)),
      pointList<PolyLine>(s, "black", {FloatPoint(110, 50), FloatPoint(130, 80), FloatPoint(150, 50),
                                       FloatPoint(170, 80)}),
      pointList<class Polygon>(s, "brown", {FloatPoint(10, 90), FloatPoint(40, 90), FloatPoint(25, 105)}),
      pointList<FillPoly>(s, "midnightBlue", {FloatPoint(50, 90), FloatPoint(80, 90), FloatPoint(65, 105)}),
      s.own(new DrawString(String("Graphic"), 10, 115, 70, 14, String("black"))),
      s.own(new DrawImageString(String("View"), 90, 115, 40, 14, String("red"))),
  };
  // A group at 140, 90 whose members sit relative to it.
  s.group = s.own(new CompositeIcon(140, 90));
  s.group->add(s.own(new class FillRect(0, 0, 30, 20, String("yellow"))));
  s.group->add(s.own(new DrawArc(10, 25, 40, 20, String("darkGreen"), 90, 180)));
  shown.push_back(s.group);

  graphic->world(0, 0, kWorldWidth, kWorldHeight);
  for (class DrawIcon* icon : shown) graphic->icons()->add(icon);
}

}  // namespace scene
