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

// Lets the user choose between PostScript, PNG files and the line printer and name the output,
// then turns the choice into PrinterSettings. PrintDlgA takes the proposed name from the caller's
// DEVNAMES block, builds the dialog and runs the modal loop until PrintDialog::outcome is
// non-zero. The settings are read from the controls before the window goes; answer() then writes a
// new DEVNAMES block and, on request, a device context into the caller's structure. A responder
// replaces the dialog but its settings take the same last step.
const char* const kClassName = "QorPrintDialog";
constexpr int kPostScriptId = 201, kPngId = 202, kPrinterId = 203, kFileId = 204;
PrintDialogResponder responder;

// Lives on PrintDlgA's stack, and the window keeps a bare pointer to it, so it must outlast the
// window.
struct PrintDialog {
  HWND box = nullptr, postscript = nullptr, png = nullptr, printer = nullptr, file = nullptr;
  std::string folder;  // where a relative name lies: the proposed output's, or the working one
  int outcome = 0;     // IDOK or IDCANCEL once answered
};

PrintDialog* dialogOf(HWND box) { return reinterpret_cast<PrintDialog*>(GetWindowLongPtrA(box, GWLP_USERDATA)); }

std::string fieldText(HWND field) {
  // Starts empty, so a failed read gives an empty name; a text of more than 1023 characters is
  // cut.
  char text[1024] = "";
  GetWindowTextA(field, text, sizeof text);
  return text;
}

// PostScript is the fallback, so there is an answer even when no button is checked.
PrintOutput chosenOutput(const PrintDialog& d) {
  if (SendMessageA(d.png, BM_GETCHECK, 0, 0) == BST_CHECKED) return PrintOutput::PngFiles;
  if (SendMessageA(d.printer, BM_GETCHECK, 0, 0) == BST_CHECKED) return PrintOutput::LinePrinter;
  return PrintOutput::PostScriptFile;
}

// The file's name follows the kind chosen, so that PNG pages never go out under ".ps".
void followKind(PrintDialog& d) {
  const std::string shown = fieldText(d.file), named = withOutputExtension(shown, chosenOutput(d));
  // Written back only when it differs, so that an unchanged field is not reset. Choosing PNG turns
  // "out.ps" into "out.png".
  if (named != shown) SetWindowTextA(d.file, named.c_str());
}

LRESULT CALLBACK dialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  PrintDialog* d = dialogOf(box);
  if (d && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    d->outcome = LOWORD(wParam);
    return 0;
  }
  // The line printer is left out, since withOutputExtension would return the name unchanged for
  // it.
  if (d && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == kPostScriptId || LOWORD(wParam) == kPngId)) {
    followKind(*d);
    return 0;
  }
  if (d && message == WM_CLOSE) {
    // Only noted here. The default handling would destroy the window, and its controls are still
    // read after the loop.
    d->outcome = IDCANCEL;
    return 0;
  }
  return defDialogProcedure(box, message, wParam, lParam);
}

void build(PrintDialog& d, HWND owner, const std::string& proposal) {
  d.box = createDialogWindow(kClassName, dialogProcedure, "Print", owner, 360, 170);
  SetWindowLongPtrA(d.box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  // WS_GROUP on the first radio button puts the three in one group, in which checking one clears
  // the others.
  d.postscript = createDialogControl(d.box, "button", "Print to a &PostScript file", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, placeAt(10, 10, 250, 20), kPostScriptId);
  d.png = createDialogControl(d.box, "button", "Print to P&NG files", BS_AUTORADIOBUTTON, placeAt(10, 34, 250, 20), kPngId);
  d.printer = createDialogControl(d.box, "button", "Print on the &line printer", BS_AUTORADIOBUTTON, placeAt(10, 58, 250, 20), kPrinterId);
  if (!linePrinterAvailable()) EnableWindow(d.printer, FALSE);
  SendMessageA(d.postscript, BM_SETCHECK, BST_CHECKED, 0);
  createDialogControl(d.box, "static", "&File:", SS_LEFT, placeAt(10, 90, 40, 18), 0);
  d.file = createDialogControl(d.box, "edit", withOutputExtension(proposal, PrintOutput::PostScriptFile).c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, placeAt(50, 88, 300, 22), kFileId);
  createDialogControl(d.box, "button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, placeAt(180, 130, 80, 25), IDOK);
  createDialogControl(d.box, "button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, placeAt(270, 130, 80, 25), IDCANCEL);
}

bool dialogKey(PrintDialog& d, const MSG& msg) {
  if (msg.hwnd != d.box && GetParent(msg.hwnd) != d.box) return false;
  // The characters of Enter, Escape and Tab are taken so that they do not reach the file field;
  // other characters go on to it.
  if (msg.message != WM_KEYDOWN) return msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 27 || msg.wParam == '\t');
  switch (msg.wParam) {
    case VK_RETURN: d.outcome = IDOK; return true;
    case VK_ESCAPE: d.outcome = IDCANCEL; return true;
    case VK_TAB: SendMessageA(d.box, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) != 0, FALSE); return true;
    default: return false;
  }
}

PrinterSettings chosenSettings(const PrintDialog& d) {
  PrinterSettings settings;
  settings.output = chosenOutput(d);
  // Applied again because the name may have been edited after the kind was chosen: "a" typed with
  // PNG checked and the folder "/tmp" gives "/tmp/a.png". An empty name stays empty and does not
  // become the folder.
  settings.path = withOutputExtension(fieldText(d.file), settings.output);
  if (!settings.path.empty() && settings.path[0] != '/' && !d.folder.empty())
    settings.path = d.folder + "/" + settings.path;
  return settings;
}

// The output file a caller proposes in the DEVNAMES block it passes; "print.ps" without one.
std::string proposedOutput(const PRINTDLGA& request) {
  const size_t size = request.hDevNames ? GlobalSize(request.hDevNames) : 0;
  // A block no larger than its header has no room for a name.
  if (size <= sizeof(DEVNAMES)) return "print.ps";
  const char* block = static_cast<const char*>(GlobalLock(request.hDevNames));
  DEVNAMES names;
  std::memcpy(&names, block, sizeof names);
  std::string output;
  // The offset comes from the caller, so it must point past the header and inside the block;
  // strnlen then stops at the block's end if no NUL comes first.
  if (names.wOutputOffset >= sizeof names && names.wOutputOffset < size) {
    const char* start = block + names.wOutputOffset;
    output.assign(start, strnlen(start, size - names.wOutputOffset));
  }
  GlobalUnlock(request.hDevNames);
  return output.empty() ? "print.ps" : output;
}

// A DEVNAMES block naming the output, for callers that look at it and free it.
HGLOBAL deviceNames(const PrinterSettings& settings) {
  const char* device = settings.output == PrintOutput::PngFiles      ? "PNG files"
                       : settings.output == PrintOutput::LinePrinter ? "lpr"
                                                                     : "PostScript file";
  return deviceNamesBlock("qor", device, settings.path);
}

BOOL answer(PRINTDLGA& request, const PrinterSettings& settings) {
  // The block the caller passed in is given up for the answer's, as the caller cannot know which
  // one it will hold.
  if (request.hDevNames) GlobalFree(request.hDevNames);
  request.hDevMode = nullptr;
  request.hDevNames = deviceNames(settings);
  request.hDC = (request.Flags & PD_RETURNDC) ? createPrinterDC(settings) : nullptr;
  return TRUE;
}

}  // namespace

// Replaces whatever extension the name has, so "out.tar.gz" becomes "out.tar.png" for PNG; a line
// printer name is returned as it is.
std::string withOutputExtension(const std::string& path, PrintOutput output) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // No file name to give an extension to (nothing typed, or a folder).
  if (output == PrintOutput::LinePrinter || nameStart == path.size()) return path;
  const size_t dot = path.rfind('.');
  // A name that starts with its only dot has no extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? path.substr(0, dot) : path) + (output == PrintOutput::PngFiles ? ".png" : ".ps");
}

// Lays the three NUL-terminated strings one after another behind the header. With an 8-byte
// header, "qor", "lpr" and "print.ps" start at 8, 12 and 16, and the block takes 25 bytes. The
// caller owns the unlocked handle it gets.
HGLOBAL deviceNamesBlock(const std::string& driver, const std::string& device, const std::string& output) {
  const size_t header = sizeof(DEVNAMES);
  const size_t bytes = header + driver.size() + 1 + device.size() + 1 + output.size() + 1;
  // The offsets are 16-bit WORDs, so an output name too long for them is left out and the block
  // holds an empty string in its place.
  if (bytes > 0xFFFF) return deviceNamesBlock(driver, device, std::string());
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  char* p = static_cast<char*>(GlobalLock(block));
  DEVNAMES names;
  names.wDriverOffset = static_cast<WORD>(header);
  names.wDeviceOffset = static_cast<WORD>(names.wDriverOffset + driver.size() + 1);
  names.wOutputOffset = static_cast<WORD>(names.wDeviceOffset + device.size() + 1);
  names.wDefault = DN_DEFAULTPRN;
  std::memcpy(p, &names, sizeof names);
  std::memcpy(p + names.wDriverOffset, driver.c_str(), driver.size() + 1);
  std::memcpy(p + names.wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(p + names.wOutputOffset, output.c_str(), output.size() + 1);
  GlobalUnlock(block);
  return block;
}

bool linePrinterAvailable() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    // find answers npos after the last colon, which min turns into the end of the text. For
    // "/usr/bin:/bin" the parts end at 8 and 13; start then becomes 14, past the size, and the
    // loop stops.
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
  // Callers may have been built with the structure packed or naturally aligned, so either size is
  // accepted.
  if (!request || (request->lStructSize != sizeof(PRINTDLGA) && request->lStructSize != PRINTDLG_SIZE_PACKED))
    return FALSE;
  if (responder) {
    const std::optional<PrinterSettings> settings = responder(*request);
    // No settings means Cancel, and the request is left as it came.
    return settings ? answer(*request, *settings) : FALSE;
  }
  HWND owner = request->hwndOwner ? GetAncestor(request->hwndOwner, GA_ROOT) : nullptr;
  PrintDialog d;
  const std::string proposal = proposedOutput(*request);
  // proposedOutput never answers an empty string, so the first character can be read.
  // "/tmp/out.ps" gives "/tmp"; for "/out.ps" the length is raised to 1, which keeps "/". A
  // relative proposal leaves the folder empty.
  if (proposal[0] == '/') d.folder = proposal.substr(0, std::max<size_t>(proposal.rfind('/'), 1));
  const DialogHold hold = holdForDialog(owner, false);
  build(d, owner, proposal);
  ShowWindow(d.box, SW_SHOW);
  SendMessageA(d.box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.postscript), TRUE);
  runModalLoop(d.box, hold, [&d] { return d.outcome != 0; }, [&d](const MSG& msg) { return dialogKey(d, msg); });
  // Must come before endModalDialog, which destroys the controls these settings are read from.
  const PrinterSettings settings = chosenSettings(d);
  endModalDialog(d.box, hold, owner);
  // Any outcome but OK leaves the caller's structure untouched, its DEVNAMES block included.
  return d.outcome == IDOK ? answer(*request, settings) : FALSE;
}
