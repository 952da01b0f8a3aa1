// DefWindowProcA's own state (the Alt key alone, pressed caption buttons).
#pragma once

namespace platform {

void resetDefaultWindowProcedure();

}  // namespace platform
