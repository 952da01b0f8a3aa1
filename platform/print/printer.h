// The layer's printer: pages rendered into a bitmap at a fixed resolution, sent to a PostScript
// file, PNG files or the system's line printer.
#pragma once

#include <string>

#include "platform/win32/types.h"

namespace platform {

enum class PrintOutput {
  PostScriptFile,  // one file holding every page as an image
  PngFiles,        // page 1 to `path`, page n to path with "-n" before its extension
  LinePrinter,     // PostScript handed to `lpr` when the document ends
};

struct PrinterSettings {
  PrintOutput output = PrintOutput::PostScriptFile;
  std::string path;
  int pixelsPerInch = 300;
  // A4.
  double widthMillimetres = 210;
  double heightMillimetres = 297;
};

// A device context drawing into the printer's page; DeleteDC ends its use, dropping a document
// that was never ended.
HDC createPrinterDC(const PrinterSettings& settings);

// The file name of page `page` (from 1) for PNG output.
std::string pngPagePath(const std::string& path, int page);

}  // namespace platform
