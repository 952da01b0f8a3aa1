// The clipboard's state: who holds it open, who owns it and the text block it keeps.
#pragma once

namespace platform {

// Frees the kept block and forgets opener and owner (the layer's reset).
void resetClipboard();

}  // namespace platform
