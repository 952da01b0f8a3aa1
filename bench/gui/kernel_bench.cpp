// A panel of 500 icons, 100 of them blinking indicators, in a kernel's double-buffered view: one
// blink tick's repaint (the phase advanced, every blinking panel invalidated, the view repainted),
// and the routing of one pointer event to the icons.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "gui/commandicon.h"
#include "gui/kernel.h"
#include "gui/levelicon.h"
#include "gui/solidactive.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/toplevel.h"
#include "platform/win32.h"
#include "zun/cback.h"
#include "zun/integer.h"
#include "zun/library.h"

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kBlinkingEvery = 5;  // every fifth icon blinks: 100 of 500

// Buttons and gauges, and a blinking box in every fifth place, 32 x 30 world units apart.
GraphicKernel* makePanel(CppTopLevel* top) {
  auto* kernel = new GraphicKernel(top, 0);
  kernel->resize(800, 600);
  kernel->world(0, 0, 800, 600);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const double x = (i % kColumns) * 32;
    const double y = (i / kColumns) * 30;
    if (i % kBlinkingEvery == 0) {
      auto* lamp = new FixedBox(x, y, 28, 26);
      lamp->addColours("red", "yellow");
      lamp->setValue(0);
      kernel->addIcon(lamp);
    } else if (i % 2 == 0) {
      auto* button = new CommandIcon(x, y, 28, 26, 4);
      button->setLabel("Go");
      kernel->addIcon(button);
    } else {
      kernel->addIcon(new LevelIcon(x, y, 28, 26));
    }
  }
  kernel->setBlinking(1);
  processPendingEvents();
  return kernel;
}

void blinkTickRepaint(benchmark::State& state) {
  auto* top = new CppTopLevel("panel");
  top->show();
  GraphicKernel* kernel = makePanel(top);
  Integer& phase = GraphicKernel::blinkPhase();
  for (auto _ : state) {
    // What the tick does, without arming its timer again.
    phase.value(phase.value() == 0 ? 1 : 0);
    SolidActive::advanceBlinkPhase(phase.value());
    phase.notifyCallbacks(KernelBlinkEvent, nil);
    processPendingEvents();
  }
  delete kernel;
  delete top;
}
BENCHMARK(blinkTickRepaint)->Unit(benchmark::kMillisecond);

// A move over the first icon in the list: the search runs from the topmost icon down through
// all 500.
void routePointerEvent(benchmark::State& state) {
  auto* top = new CppTopLevel("panel");
  GraphicKernel* kernel = makePanel(top);
  GraphicEventData event;
  event.x = 10;
  event.y = 10;
  Cback cb(kernel->drawPanel(), MoveGraphic, nullptr, nullptr, &event);
  DynamicIcon* grab = nullptr;
  DynamicIcon* focus = kernel->keyFocusIcon();
  for (auto _ : state)
    benchmark::DoNotOptimize(DynamicIcon::routePointerEvent(&cb, *kernel->drawPanel()->icons(), grab, focus, 0, 0));
  delete kernel;
  delete top;
}
BENCHMARK(routePointerEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
