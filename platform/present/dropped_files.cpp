// The one dropped-files handler.
#include "platform/present/dropped_files.h"

namespace platform {
namespace {

// Keeps one replaceable handler, made on first use; before anything is installed it is an empty
// std::function.
DroppedFilesHandler& slot() {
  static DroppedFilesHandler handler;
  return handler;
}

}  // namespace

void setDroppedFilesHandler(DroppedFilesHandler handler) { slot() = std::move(handler); }

const DroppedFilesHandler& droppedFilesHandler() { return slot(); }

}  // namespace platform
