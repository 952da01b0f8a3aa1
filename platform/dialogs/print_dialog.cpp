// PrintDlgA: the choice of output and file, answered with a printer device context.
#include "platform/dialogs/print_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialogs/modal_dialog.h"
#include "platform/win32.h"

namespace platform {

namespace {

const char* const kClassName = "QorPrintDialog";
constexpr int kPostScriptId = 201, kPngId = 202, kPrinterId = 203, kFileId = 204;
PrintDialogResponder responder;

struct PrintDialog {
  HWND box = nullptr, postscript = nullptr, png = nullptr, printer = nullptr, file = nullptr;
  int outcome = 0;  // IDOK or IDCANCEL once answered
};

PrintDialog* dialogOf(HWND box) { return reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(box, GWLP_USERDATA)); }

LRESULT CALLBACK dialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  PrintDialog* d = dialogOf(box);
  if (d && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    d->outcome = LOWORD(wParam);
    return 0;
  }
  if (d && message == WM_CLOSE) {
    d->outcome = IDCANCEL;
    return 0;
  }
  return DefWindowProcA(box, message, wParam, lParam);
}

void build(PrintDialog& d, HWND owner) {
  d.box = createDialogWindow(kClassName, dialogProcedure, "Print", owner, 360, 170);
  SetWindowLongPtrA(d.box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  d.postscript = createDialogControl(d.box, "button", "Print to a &PostScript file", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, placeAt(10, 10, 250, 20), kPostScriptId);
  d.png = createDialogControl(d.box, "button", "Print to P&NG files", BS_AUTORADIOBUTTON, placeAt(10, 34, 250, 20), kPngId);
  d.printer = createDialogControl(d.box, "button", "Print on the &line printer", BS_AUTORADIOBUTTON, placeAt(10, 58, 250, 20), kPrinterId);
  if (!linePrinterAvailable()) EnableWindow(d.printer, FALSE);
  SendMessageA(d.postscript, BM_SETCHECK, BST_CHECKED, 0);
  createDialogControl(d.box, "static", "&File:", SS_LEFT, placeAt(10, 90, 40, 18), 0);
  d.file = createDialogControl(d.box, "edit", "print.ps", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, placeAt(50, 88, 300, 22), kFileId);
  createDialogControl(d.box, "button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, placeAt(180, 130, 80, 25), IDOK);
  createDialogControl(d.box, "button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, placeAt(270, 130, 80, 25), IDCANCEL);
}

bool dialogKey(PrintDialog& d, const MSG& msg) {
  if (msg.hwnd != d.box && GetParent(msg.hwnd) != d.box) return false;
  if (msg.message != WM_KEYDOWN) return msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 27 || msg.wParam == '\t');
  switch (msg.wParam) {
    case VK_RETURN: d.outcome = IDOK; return true;
    case VK_ESCAPE: d.outcome = IDCANCEL; return true;
    case VK_TAB: focusNextTabStop(d.box, (GetKeyState(VK_SHIFT) & 0x8000) != 0); return true;
    default: return false;
  }
}

PrinterSettings chosenSettings(const PrintDialog& d) {
  PrinterSettings settings;
  char file[1024] = "";
  GetWindowTextA(d.file, file, sizeof file);
  settings.path = file;
  if (SendMessageA(d.png, BM_GETCHECK, 0, 0) == BST_CHECKED) settings.output = PrintOutput::PngFiles;
  if (SendMessageA(d.printer, BM_GETCHECK, 0, 0) == BST_CHECKED) settings.output = PrintOutput::LinePrinter;
  return settings;
}

// A DEVNAMES block naming the output, for callers that look at it and free it.
HGLOBAL deviceNames(const PrinterSettings& settings) {
  const char* device = settings.output == PrintOutput::PngFiles      ? "PNG files"
                       : settings.output == PrintOutput::LinePrinter ? "lpr"
                                                                     : "PostScript file";
  const std::string driver = "qor";
  const size_t header = 4 * sizeof(WORD);
  const size_t bytes = header + driver.size() + 1 + std::strlen(device) + 1 + settings.path.size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  char* p = static_cast<char*>(GlobalLock(block));
  WORD offsets[4];
  offsets[0] = static_cast<WORD>(header);
  offsets[1] = static_cast<WORD>(offsets[0] + driver.size() + 1);
  offsets[2] = static_cast<WORD>(offsets[1] + std::strlen(device) + 1);
  offsets[3] = 1;  // the default printer
  std::memcpy(p, offsets, sizeof offsets);
  std::strcpy(p + offsets[0], driver.c_str());
  std::strcpy(p + offsets[1], device);
  std::strcpy(p + offsets[2], settings.path.c_str());
  GlobalUnlock(block);
  return block;
}

BOOL answer(PRINTDLGA& request, const PrinterSettings& settings) {
  request.hDevMode = nullptr;
  request.hDevNames = deviceNames(settings);
  request.hDC = (request.Flags & PD_RETURNDC) ? createPrinterDC(settings) : nullptr;
  return TRUE;
}

}  // namespace

bool linePrinterAvailable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/lpr";
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

void setPrintDialogResponder(PrintDialogResponder r) { responder = std::move(r); }

}  // namespace platform

BOOL PrintDlgA(LPPRINTDLGA request) {
  using namespace platform;
  if (!request || (request->lStructSize != sizeof(PRINTDLGA) && request->lStructSize != PRINTDLG_SIZE_PACKED))
    return FALSE;
  if (responder) {
    const std::optional<PrinterSettings> settings = responder(*request);
    return settings ? answer(*request, *settings) : FALSE;
  }
  HWND owner = request->hwndOwner ? GetAncestor(request->hwndOwner, GA_ROOT) : nullptr;
  PrintDialog d;
  const std::vector<HWND> disabled = disableForDialog(owner, false);
  build(d, owner);
  ShowWindow(d.box, SW_SHOW);
  SetFocus(d.postscript);
  runModalLoop(d.box, disabled, [&d] { return d.outcome != 0; }, [&d](const MSG& msg) { return dialogKey(d, msg); });
  const PrinterSettings settings = chosenSettings(d);
  endModalDialog(d.box, disabled, owner);
  return d.outcome == IDOK ? answer(*request, settings) : FALSE;
}
