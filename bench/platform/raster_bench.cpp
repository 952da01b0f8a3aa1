// The rasteriser on a 1000 x 800 surface: full repaints of lines, filled polygons and text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/surface_dc.h"
#include "platform/win32.h"

namespace {

using platform::createSurfaceDC;
using platform::releaseSurfaceDC;
using platform::Surface;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;

// A window-sized surface with a DC over it, and a fixed set of random points.
struct Scene {
  explicit Scene(size_t points) : surface(kWidth, kHeight), dc(createSurfaceDC(&surface, {0, 0}, {0, 0, kWidth, kHeight}, nullptr)) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1);
    for (size_t i = 0; i < points; ++i) this->points.push_back(POINT{x(random), y(random)});
  }
  ~Scene() { releaseSurfaceDC(dc); }
  Surface surface;
  HDC dc;
  std::vector<POINT> points;
};

// Draws the scene's points as segments, two points each, once an iteration.
void drawSegments(Scene& scene, benchmark::State& state) {
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < scene.points.size(); i += 2) {
      MoveToEx(scene.dc, scene.points[i].x, scene.points[i].y, nullptr);
      LineTo(scene.dc, scene.points[i + 1].x, scene.points[i + 1].y);
    }
    benchmark::DoNotOptimize(scene.surface.pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.points.size() / 2));
}

// 10,000 segments between random points across the whole surface (about 350 pixels each).
void BM_Lines10k(benchmark::State& state) {
  Scene scene(20000);
  SetROP2(scene.dc, int(state.range(0)));
  drawSegments(scene, state);
}
BENCHMARK(BM_Lines10k)->Arg(R2_COPYPEN)->Arg(R2_XORPEN)->Unit(benchmark::kMillisecond);

// 10,000 segments of at most 100 pixels each way, as a diagram's edges and boxes are, drawn with
// a pen of the argument's width (diagrams and panels draw with thick lines too).
void BM_ShortLines10k(benchmark::State& state) {
  Scene scene(0);
  std::mt19937 random(77);
  std::uniform_int_distribution<int> x(0, kWidth - 101), y(0, kHeight - 101), d(0, 100);
  for (int i = 0; i < 10000; ++i) {
    const POINT from{x(random), y(random)};
    scene.points.push_back(from);
    scene.points.push_back(POINT{from.x + d(random), from.y + d(random)});
  }
  HPEN pen = CreatePen(PS_SOLID, int(state.range(0)), RGB(0, 0, 0));
  SelectObject(scene.dc, pen);
  drawSegments(scene, state);
  SelectObject(scene.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
BENCHMARK(BM_ShortLines10k)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

// 1,000 outlined and filled polygons of 3 to 8 points, each within a 120-pixel box.
void BM_FilledPolygons1k(benchmark::State& state) {
  Scene scene(0);
  std::mt19937 random(99);
  std::uniform_int_distribution<int> x(0, kWidth - 120), y(0, kHeight - 120), d(0, 119), n(3, 8);
  std::vector<std::vector<POINT>> polygons(1000);
  for (auto& polygon : polygons) {
    const POINT at{x(random), y(random)};
    for (int i = n(random); i > 0; --i) polygon.push_back(POINT{at.x + d(random), at.y + d(random)});
  }
  HBRUSH brush = CreateSolidBrush(RGB(40, 120, 200));
  SelectObject(scene.dc, brush);
  for (auto _ : state) {
    for (const auto& polygon : polygons) Polygon(scene.dc, polygon.data(), int(polygon.size()));
    benchmark::DoNotOptimize(scene.surface.pixels.data());
  }
  SelectObject(scene.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FilledPolygons1k)->Unit(benchmark::kMillisecond);

// A page of text: 50 lines of 100 characters in a 15-pixel sans-serif face.
void BM_TextPage(benchmark::State& state) {
  Scene scene(0);
  LOGFONTA f{};
  f.lfHeight = 15;
  std::strcpy(f.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirectA(&f);
  SelectObject(scene.dc, font);
  SetBkMode(scene.dc, TRANSPARENT);
  std::string line;
  for (int i = 0; i < 100; ++i) line += char('!' + (i * 7) % 94);
  for (auto _ : state) {
    for (int row = 0; row < 50; ++row) TextOutA(scene.dc, 4, row * 16, line.data(), int(line.size()));
    benchmark::DoNotOptimize(scene.surface.pixels.data());
  }
  SelectObject(scene.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  state.SetItemsProcessed(int64_t(state.iterations()) * 5000);
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond);
}  // namespace
