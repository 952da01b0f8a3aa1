// The print dialog: where the pages go (a PostScript file, PNG files or the line printer).
#pragma once

#include <functional>
#include <optional>

#include "platform/print/printer.h"

struct PRINTDLGA;

namespace platform {

// Whether the system's line printer command can be found on the PATH.
bool linePrinterAvailable();

// Tests may answer print dialogs without showing them: the settings chosen, or nothing for
// Cancel; null shows them again.
using PrintDialogResponder = std::function<std::optional<PrinterSettings>(const PRINTDLGA& request)>;
void setPrintDialogResponder(PrintDialogResponder responder);

}  // namespace platform
