// PostScript pages that carry an image: run-length encoded, then ASCII85, as level-2 filters
// decode them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform {

// The document prologue for pages of the given size in points.
void writePostScriptHeader(std::ostream& out, double widthPoints, double heightPoints);
// One page showing the surface scaled to the whole page.
void writePostScriptPage(std::ostream& out, const Surface& page, int number, double widthPoints, double heightPoints);
void writePostScriptTrailer(std::ostream& out, int pages);

// The encodings, exposed for tests.
std::vector<uint8_t> runLengthEncode(const std::vector<uint8_t>& bytes);
std::string ascii85Encode(const std::vector<uint8_t>& bytes);

}  // namespace platform
