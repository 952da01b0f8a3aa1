// The built-in sketches of the tool buttons, drawn when a tool's picture file is missing: each
// one a few strokes in a unit box that is stretched over the button's inner box.
#include "guiEdt/toolsketch.h"

#include <cstring>

#include "kelvarin/compicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/polyline.h"

namespace {

// A tool's name is looked up in a constant table, and each stroke of the entry found becomes a new
// drawing object added to the caller's picture. The stroke's kind decides how its numbers are
// read, so the enum, the table and the switch in strokeOf have to change together. Place turns the
// table's fractions into the picture's coordinates, and polyOf handles the kinds made of a run of
// points.
enum class Stroke { Line, Rect, FillRect, Arc, FillArc, Poly, Polygon, FillPoly };

// Line: x1 y1 x2 y2. Rect: x y w h. Arc: x y w h start extent. Poly kinds: x y pairs.
struct SketchPart {
  Stroke stroke;
  // How many numbers of v are in use, not how many points. Only polyOf reads it; the other kinds
  // take their numbers from fixed positions.
  int count;
  // Room for five points at most; numbers an entry leaves out are zero.
  float v[10];
};

struct Sketch {
  const char* tool;
  // Has to match the strokes listed: a smaller count drops the last ones, a larger one adds
  // zero-filled parts, which read as lines of no length.
  int parts;
  SketchPart part[6];
};

// The five corners of the polygon tools.
#define QOR_POLY5(kind) \
  { kind, 10, {0.5f, 0, 1, 0.4f, 0.8f, 1, 0.2f, 1, 0, 0.4f} }

// The names are compared exactly, case and spaces included, so they must stay equal to the labels
// in toolButtonPlaces.
const Sketch kSketches[] = {
    {"Line", 1, {{Stroke::Line, 4, {0, 0, 1, 1}}}},
    {"Arc", 1, {{Stroke::Arc, 6, {0, 0, 1.5f, 1.5f, 180, -110}}}},
    {"Polyline", 1, {{Stroke::Poly, 8, {0, 1, 0.3f, 0.2f, 0.7f, 0.8f, 1, 0}}}},
    {"Rectangle", 1, {{Stroke::Rect, 4, {0, 0.15f, 1, 0.7f}}}},
    {"Ellipse", 1, {{Stroke::Arc, 6, {0, 0.15f, 1, 0.7f, 0, 360}}}},
    {"Polygon", 1, {QOR_POLY5(Stroke::Polygon)}},
    {"Filled Rectangle", 1, {{Stroke::FillRect, 4, {0, 0.15f, 1, 0.7f}}}},
    {"Filled Ellipse", 1, {{Stroke::FillArc, 6, {0, 0.15f, 1, 0.7f, 0, 360}}}},
    {"Filled Polygon", 1, {QOR_POLY5(Stroke::FillPoly)}},
    {"Filled Arc", 1, {{Stroke::FillArc, 6, {0, 0, 1, 1, 0, 270}}}},
    {"Text",
     6,
     {{Stroke::Line, 4, {0, 0, 0.5f, 0}},
      {Stroke::Line, 4, {0.25f, 0, 0.25f, 1}},
      {Stroke::Line, 4, {0.6f, 0.2f, 0.6f, 1}},
      {Stroke::Line, 4, {0.6f, 0.6f, 1, 0.6f}},
      {Stroke::Arc, 6, {0.6f, 0.2f, 0.4f, 0.4f, 0, 180}},
      {Stroke::Arc, 6, {0.6f, 0.6f, 0.4f, 0.4f, 0, -180}}}},
    {"Active Icons",
     2,
     {{Stroke::Rect, 4, {0, 0.2f, 1, 0.6f}}, {Stroke::Arc, 6, {0.3f, 0.35f, 0.4f, 0.3f, 0, 360}}}},
    {"Flip Horizontal",
     6,
     {{Stroke::Line, 4, {0.5f, 0, 0.5f, 1}},
      {Stroke::Line, 4, {0, 0.5f, 1, 0.5f}},
      {Stroke::Line, 4, {0, 0.5f, 0.2f, 0.3f}},
      {Stroke::Line, 4, {0, 0.5f, 0.2f, 0.7f}},
      {Stroke::Line, 4, {1, 0.5f, 0.8f, 0.3f}},
      {Stroke::Line, 4, {1, 0.5f, 0.8f, 0.7f}}}},
    {"Flip Vertical",
     6,
     {{Stroke::Line, 4, {0, 0.5f, 1, 0.5f}},
      {Stroke::Line, 4, {0.5f, 0, 0.5f, 1}},
      {Stroke::Line, 4, {0.5f, 0, 0.3f, 0.2f}},
      {Stroke::Line, 4, {0.5f, 0, 0.7f, 0.2f}},
      {Stroke::Line, 4, {0.5f, 1, 0.3f, 0.8f}},
      {Stroke::Line, 4, {0.5f, 1, 0.7f, 0.8f}}}},
    {"Rotate",
     3,
     {{Stroke::Arc, 6, {0.1f, 0.1f, 0.8f, 0.8f, 90, -270}},
      {Stroke::Line, 4, {0.1f, 0.5f, 0, 0.35f}},
      {Stroke::Line, 4, {0.1f, 0.5f, 0.25f, 0.4f}}}},
    {"Bubble Up",
     5,
     {{Stroke::Line, 4, {0.5f, 1, 0.5f, 0}},
      {Stroke::Line, 4, {0.5f, 0, 0.3f, 0.2f}},
      {Stroke::Line, 4, {0.5f, 0, 0.7f, 0.2f}},
      {Stroke::Line, 4, {0.1f, 0.6f, 0.9f, 0.6f}},
      {Stroke::Line, 4, {0.1f, 0.8f, 0.9f, 0.8f}}}},
    {"Bubble Down",
     5,
     {{Stroke::Line, 4, {0.5f, 0, 0.5f, 1}},
      {Stroke::Line, 4, {0.5f, 1, 0.3f, 0.8f}},
      {Stroke::Line, 4, {0.5f, 1, 0.7f, 0.8f}},
      {Stroke::Line, 4, {0.1f, 0.4f, 0.9f, 0.4f}},
      {Stroke::Line, 4, {0.1f, 0.2f, 0.9f, 0.2f}}}},
    {"Unrotate",
     3,
     {{Stroke::Arc, 6, {0.1f, 0.1f, 0.8f, 0.8f, 90, 270}},
      {Stroke::Line, 4, {0.9f, 0.5f, 1, 0.35f}},
      {Stroke::Line, 4, {0.9f, 0.5f, 0.75f, 0.4f}}}},
    {"Undo",
     6,
     {{Stroke::Arc, 6, {0.2f, 0.2f, 0.7f, 0.6f, 90, -180}},
      {Stroke::Line, 4, {0.55f, 0.2f, 0.1f, 0.2f}},
      {Stroke::Line, 4, {0.1f, 0.2f, 0.25f, 0.05f}},
      {Stroke::Line, 4, {0.1f, 0.2f, 0.25f, 0.35f}},
      {Stroke::Line, 4, {0.55f, 0.8f, 0.2f, 0.8f}},
      {Stroke::Line, 4, {0.2f, 0.8f, 0.2f, 0.7f}}}},
    {"Redo",
     6,
     {{Stroke::Arc, 6, {0.1f, 0.2f, 0.7f, 0.6f, 90, 180}},
      {Stroke::Line, 4, {0.45f, 0.2f, 0.9f, 0.2f}},
      {Stroke::Line, 4, {0.9f, 0.2f, 0.75f, 0.05f}},
      {Stroke::Line, 4, {0.9f, 0.2f, 0.75f, 0.35f}},
      {Stroke::Line, 4, {0.45f, 0.8f, 0.8f, 0.8f}},
      {Stroke::Line, 4, {0.8f, 0.8f, 0.8f, 0.7f}}}},
};

#undef QOR_POLY5

// Unit coordinates into the box (x, y, w, h).
struct Place {
  // Positions take the offset and the scale, sizes only the scale. With x = 10 and w = 40, the
  // position 0.5 becomes 30, while a width of 0.5 becomes 20.
  double x, y, w, h;
  double px(float u) const { return x + u * w; }
  double py(float v) const { return y + v * h; }
};

// Any kind other than Poly and Polygon becomes a FillPoly here. The caller owns the result.
PolyLine* polyOf(Stroke stroke, const SketchPart& p, const Place& at) {
  PolyLine* line = stroke == Stroke::Poly      ? new PolyLine(at.px(p.v[0]), at.py(p.v[1]))
                   : stroke == Stroke::Polygon ? static_cast<PolyLine*>(new Polygon(at.px(p.v[0]), at.py(p.v[1])))
                                               : new FillPoly(at.px(p.v[0]), at.py(p.v[1]));
  // The constructor took the first pair, so the loop starts at the second. A count of 10 adds four
  // points, five in all; an odd number at the end would be ignored.
  for (int i = 2; i + 1 < p.count; i += 2) line->addPoint(at.px(p.v[i]), at.py(p.v[i + 1]));
  return line;
}

// The word class is needed because the platform has a function named DrawIcon, which would
// otherwise hide the type.
class DrawIcon* strokeOf(const SketchPart& p, const Place& at) {
  const double x = at.px(p.v[0]), y = at.py(p.v[1]);
  switch (p.stroke) {
    // The table gives a line's two ends, but DrawLine is given an extent, which is negative for a
    // line running left or up: from 1 to 0.8 in a box 40 wide gives -8.
    case Stroke::Line: return new DrawLine(x, y, at.px(p.v[2]) - x, at.py(p.v[3]) - y);
    case Stroke::Rect: return new DrawRect(x, y, p.v[2] * at.w, p.v[3] * at.h);
    case Stroke::FillRect: return new FillRect(x, y, p.v[2] * at.w, p.v[3] * at.h);
    // The angles are passed unscaled. An arc's own box may be larger than the unit box: the Arc
    // tool's 1.5 makes it 60 wide in a box of 40, and only part of it is drawn.
    case Stroke::Arc: return new DrawArc(x, y, p.v[2] * at.w, p.v[3] * at.h, p.v[4], p.v[5]);
    case Stroke::FillArc: return new FillArc(x, y, p.v[2] * at.w, p.v[3] * at.h, p.v[4], p.v[5]);
    default: return polyOf(p.stroke, p, at);
  }
}

}  // namespace

// The strokes are added in table order. For an unknown name the picture is left untouched, so the
// caller can still put something else in it.
bool drawToolSketch(CompositeIcon& picture, const char* tool, double x, double y, double w, double h) {
  for (const Sketch& s : kSketches) {
    if (std::strcmp(s.tool, tool) != 0) continue;
    const Place at{x, y, w, h};
    for (int i = 0; i < s.parts; ++i) picture.add(strokeOf(s.part[i], at));
    return true;
  }
  return false;
}
