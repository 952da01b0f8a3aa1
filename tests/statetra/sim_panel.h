// Test helper of the simulation: a small panel file whose icons are named after the variables and
// the event of a process P.
#pragma once

#include <fstream>
#include <string>

#include "gui/commandicon.h"
#include "gui/istogramma.h"
#include "gui/labelicon.h"
#include "gui/solidactive.h"
#include "gui/trend.h"
#include "zun/orderedc.h"

namespace sttest {

template <typename T>
T* named(T* icon, const char* name) {
  icon->setName(String(name));
  return icon;
}

// A label, a trend, a bar graph and a box indicator named after P's Numbers n and s, a button
// named after P's event e, and a label and a box named after P's String w, stored at path.
inline void writePanel(const std::string& path) {
  OrderedCltn panel(16);
  panel.add(named(new LabelIcon(20, 20, 240, 60, 16), "P::n"));
  auto* button = named(new CommandIcon(300, 20, 160, 60, 16), "P::e");
  button->setLabel(String("e"));
  panel.add(button);
  auto* trend = named(new Trend(20, 120, 400, 240, 10), "P::n");
  trend->setRange(0, 10, 2, 8);
  panel.add(trend);
  panel.add(named(new Istogramma(460, 120, 80, 240, 5), "P::n"));
  // The state indicator: grey, yellow, red, green, blinking blue from state 3.
  auto* box = named(new FixedBox(600, 20, 80, 80), "P::s");
  box->addColours(String("grey"), String("grey"));
  box->addColours(String("yellow"), String("yellow"));
  box->addColours(String("red"), String("red"));
  box->addColours(String("green"), String("blue"));
  panel.add(box);
  panel.add(named(new LabelIcon(20, 400, 240, 60, 16), "P::w"));
  panel.add(named(new FixedBox(600, 400, 80, 80), "P::w"));
  std::ofstream out(path);
  panel.storeText(out);
  panel.deleteContents();
}

}  // namespace sttest
