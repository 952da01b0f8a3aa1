// The diagram of the simulator's benchmarks: processes that each count the events of an
// exponential generator of their own on a self-loop, ten processes to a row.
#pragma once

#include <string>

#include "editor/graphedt.h"
#include "tests/statetra/statetra_support.h"

namespace benchmodel {

// Process i is named Pi, declares 'Event e = Exp(10, i + 1); Number n = 0;' and runs 'n += 1;' on e.
inline void placeCountingProcesses(GraphEditor* editor, int processes) {
  for (int i = 0; i < processes; ++i) {
    const std::string name = "P" + std::to_string(i);
    const std::string declarations = "Event e = Exp(10, " + std::to_string(i + 1) + "); Number n = 0;";
    auto* process = sttest::placeIcon<ProcessIcon>(editor, name.c_str(), 2 + 14 * (i % 10), 2 + 10 * (i / 10),
                                                   declarations.c_str());
    sttest::joinIcons(editor, process, process, FloatPoint(process->x() + 1, process->y()),
                      FloatPoint(process->x() + 3, process->y() + 1), "e", "n += 1;");
  }
}

}  // namespace benchmodel
