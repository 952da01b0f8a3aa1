// The print dialog: where the pages go (a PostScript file, PNG files or the line printer).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/print/printer.h"

struct PRINTDLGA;

namespace platform {

// Whether the system's line printer command can be found on the PATH.
bool linePrinterAvailable();

// The output's file name with the extension of its kind: ".ps" for a PostScript file, ".png" for
// PNG pages; the line printer writes no file of the user's, so its name stays.
std::string withOutputExtension(const std::string& path, PrintOutput output);

// A DEVNAMES block (GlobalAlloc'd, for the receiver to free) with the three names; an output too
// long for the block's offsets is left out.
HGLOBAL deviceNamesBlock(const std::string& driver, const std::string& device, const std::string& output);

// Tests may answer print dialogs without showing them: the settings chosen, or nothing for
// Cancel; null shows them again.
using PrintDialogResponder = std::function<std::optional<PrinterSettings>(const PRINTDLGA& request)>;
void setPrintDialogResponder(PrintDialogResponder responder);

}  // namespace platform
