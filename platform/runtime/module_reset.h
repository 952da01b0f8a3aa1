// Each module of the layer registers how its state goes back to the start; the test API runs them all.
#pragma once

namespace platform {

// The order in which the layer's state is dropped: what points into later stages goes first.
enum class ResetStage {
  DeviceContexts,  // open DCs draw into the windows' surfaces
  Windows,
  ModuleState,     // classes, controls, timers, queue, input, focus, clipboard...: may name windows
  ObjectTables,    // menus, icons, global memory, dropped files: the state above holds their handles
  Screen,          // the desktop surface and the presenter
  Runtime,         // the clock and the last error, last: the resets above may set an error
};

// Registers `reset` for the layer's reset; a module declares one at namespace scope, so that
// whatever links the module also resets it:
//   const ModuleReset timersReset(ResetStage::ModuleState, resetTimers);
class ModuleReset {
 public:
  ModuleReset(ResetStage stage, void (*reset)());
};

// Runs every registered reset, stage by stage; within a stage the order does not matter.
void resetModules();

}  // namespace platform
