// The file outputs of a drawing: a GIF picture of an 800 x 600 diagram of 2,000 drawing objects
// (boxes with names, links, state circles), against gd alone drawing the same primitives into
// the same palette image and encoding it; and a PostScript page of 100,000 objects, in bytes of
// PostScript a second, alone and printed from a view that measures its texts.
#include <benchmark/benchmark.h>
#include <gd.h>
#include <gdfontl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/gifdraw.h"
#include "kelvarin/graphic.h"
#include "kelvarin/psdrawer.h"
#include "kelvarin/toplevel.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/str.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A diagram's objects, five at a time: a filled box with its outline and name, a link from it,
// and a state circle. Positions follow a fixed pseudo-random sequence.
struct Diagram {
  explicit Diagram(int objects) : icons(objects) {
    const char* const colours[] = {"black", "red", "blue", "darkGreen", "orange", "midnightBlue", "yellow"};
    unsigned seed = 12345;
    auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int i = 0; i < objects; i += 5) {
      const double x = next(kWidth - 80), y = next(kHeight - 50);
      const String colour = colours[next(7)];
      owned.emplace_back(new class FillRect(x, y, 60, 30, String("yellow")));
      owned.emplace_back(new DrawRect(x, y, 60, 30, colour));
      owned.emplace_back(new DrawString(String("state"), x + 5, y + 8, 40, 14, String("black")));
      owned.emplace_back(new DrawLine(x + 60, y + 15, next(200) - 100, next(200) - 100, colour));
      owned.emplace_back(new DrawArc(x + 10, y + 35, 12, 12, colour, 0, 360));
    }
    for (auto& icon : owned) icons.add(icon.get());
  }
  std::vector<std::unique_ptr<class DrawIcon>> owned;
  OrderedCltn icons;
};

void gifOfADiagram(benchmark::State& state) {
  Diagram diagram(2000);
  for (auto _ : state) {
    GifDrawer drawer(diagram.icons, FloatRect(0, 0, kWidth, kHeight), FloatRect(0, 0, kWidth, kHeight), 0, 0, 1);
    benchmark::DoNotOptimize(drawer.gifBytes());
  }
}
BENCHMARK(gifOfADiagram)->Unit(benchmark::kMillisecond);

// Drawing alone, and gd's GIF encoding of the picture drawn: where the picture's time goes.
void gifOfADiagramDrawnOnly(benchmark::State& state) {
  Diagram diagram(2000);
  for (auto _ : state) {
    GifDrawer drawer(diagram.icons, FloatRect(0, 0, kWidth, kHeight), FloatRect(0, 0, kWidth, kHeight), 0, 0, 1);
    benchmark::DoNotOptimize(&drawer);
  }
}
BENCHMARK(gifOfADiagramDrawnOnly)->Unit(benchmark::kMillisecond);

void gifOfADiagramEncodedOnly(benchmark::State& state) {
  Diagram diagram(2000);
  GifDrawer drawer(diagram.icons, FloatRect(0, 0, kWidth, kHeight), FloatRect(0, 0, kWidth, kHeight), 0, 0, 1);
  for (auto _ : state) benchmark::DoNotOptimize(drawer.gifBytes());
}
BENCHMARK(gifOfADiagramEncodedOnly)->Unit(benchmark::kMillisecond);

// The same primitives in gd's own calls, colours allocated once: what gd itself costs.
void gdAloneDrawsTheSameDiagram(benchmark::State& state) {
  Diagram diagram(2000);
  for (auto _ : state) {
    gdImagePtr image = gdImageCreate(kWidth, kHeight);
    const int white = gdImageColorAllocate(image, 255, 255, 255);
    const int yellow = gdImageColorAllocate(image, 255, 255, 0);
    const int black = gdImageColorAllocate(image, 0, 0, 0);
    gdImageFilledRectangle(image, 0, 0, kWidth, kHeight, white);
    for (size_t i = 0; i < diagram.owned.size(); i += 5) {
      double x, y, w, h;
      diagram.owned[i]->getBoundingBox(x, y, w, h);
      const int ix = static_cast<int>(x), iy = static_cast<int>(y);
      gdImageFilledRectangle(image, ix, iy, ix + 60, iy + 30, yellow);
      gdImageRectangle(image, ix, iy, ix + 60, iy + 30, black);
      gdImageString(image, gdFontGetLarge(), ix + 5, iy + 8, reinterpret_cast<unsigned char*>(const_cast<char*>("state")),
                    black);
      diagram.owned[i + 3]->getBoundingBox(x, y, w, h);
      gdImageLine(image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h),
                  black);
      gdImageArc(image, ix + 16, iy + 41, 12, 12, 0, 360, black);
    }
    int size = 0;
    void* gif = gdImageGifPtr(image, &size);
    benchmark::DoNotOptimize(gif);
    gdFree(gif);
    gdImageDestroy(image);
  }
}
BENCHMARK(gdAloneDrawsTheSameDiagram)->Unit(benchmark::kMillisecond);

void postscriptOfAHundredThousandObjects(benchmark::State& state) {
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 0);
  Diagram diagram(100000);
  size_t bytes = 0;
  for (auto _ : state) {
    PostscriptDrawer drawer("bench.ps", diagram.icons, 0, 0, kWidth, kHeight, 18, 18, 0, 0, 1, nullptr);
    const String page = drawer.postscript();
    bytes += page.length();
    benchmark::DoNotOptimize(page.chars());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(postscriptOfAHundredThousandObjects)->Unit(benchmark::kMillisecond);

// The same page printed from a view showing the diagram, which measures each of its 20,000 texts
// as the screen draws them: what fitting the page's texts to the screen costs.
void postscriptOfAHundredThousandObjectsFromAView(benchmark::State& state) {
  setenv("QOR_HEADER_PS", QOR_PROLOGUE_DIR, 0);
  Diagram diagram(100000);
  CppTopLevel top("bench");
  CppGraphic* view = new CppGraphic(&top, "view", 0, 1, 1);
  view->resize(kWidth + 2, kHeight + 2);
  view->world(0, 0, kWidth, kHeight);
  top.show();
  size_t bytes = 0;
  for (auto _ : state) {
    PostscriptDrawer drawer("bench.ps", diagram.icons, 0, 0, kWidth, kHeight, 18, 18, 0, 0, 1, view->drawer());
    const String page = drawer.postscript();
    bytes += page.length();
    benchmark::DoNotOptimize(page.chars());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(postscriptOfAHundredThousandObjectsFromAView)->Unit(benchmark::kMillisecond);

}  // namespace
