// GetOpenFileNameA: a dialog of the layer's own controls over Linux paths.
#include "platform/dialogs/file_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dialogs/modal_dialog.h"
#include "platform/runtime/home_folder.h"
#include "platform/win32.h"

namespace platform {

namespace {

// Asks the user for a file and writes its path into the caller's request. GetOpenFileNameA checks
// the request, fills a FileDialog on its own stack and either asks the responder or builds the
// window and runs a modal loop. Commands and keys change the directory or the pattern and relist,
// or set the outcome, and the loop ends once that is no longer Open. Paths are held in full and go
// through systemName on their way to the system or the caller. The error code outlives the call,
// for CommDlgExtendedError.
const char* const kClassName = "QorFileDialog";
constexpr int kNameId = 101, kFilesId = 102, kDirsId = 103, kFiltersId = 104;
// Reset at the start of each GetOpenFileNameA, so FALSE with a 0 here means that the user
// cancelled.
DWORD lastError = 0;
FileDialogResponder responder;

enum class Outcome { Open, Chosen, Cancelled };

// The window keeps a bare pointer to this object, so it must stay in place until endModalDialog
// has returned. `chosen` counts only when the outcome is Chosen.
struct FileDialog {
  std::string directory;
  std::string pattern = "*";
  std::vector<std::pair<std::string, std::string>> filters;
  HWND box = nullptr, name = nullptr, files = nullptr, dirs = nullptr, place = nullptr, filterList = nullptr;
  Outcome outcome = Outcome::Open;
  std::string chosen;
  size_t room = 0;  // the caller's buffer, with the terminating NUL
};

// Null until build() has stored the pointer; the messages sent while the box is being created
// therefore take the default path.
FileDialog* dialogOf(HWND box) { return reinterpret_cast<FileDialog*>(GetWindowLongPtrA(box, GWLP_USERDATA)); }

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string windowText(HWND w) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(w)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(w, &text[0], static_cast<int>(text.size()))));
  return text;
}

// LB_GETTEXT is given no buffer size, so use this only for lists whose entries are file names from
// a directory search, which fit in MAX_PATH.
std::string listText(HWND list, int index) {
  char text[MAX_PATH + 1] = "";
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

// The name the system takes for a path the dialog holds in full: one of PATH_MAX or more (in a
// folder deeper than that) is taken from the current folder when it lies there, as the program
// keeps such names.
std::string systemName(const std::string& path) {
  // PATH_MAX counts the terminating NUL, so a path of exactly that length is already too long.
  if (path.size() < PATH_MAX) return path;
  char* const name = getcwd(nullptr, 0);
  const std::string cwd = name ? name : "";
  std::free(name);
  if (cwd.empty() || path.compare(0, cwd.size(), cwd) != 0) return path;
  if (path.size() == cwd.size()) return ".";
  // The slash test keeps a sibling from passing for a child: from /a/b, the path /a/b/c becomes
  // ./c, but /a/bc stays as it is.
  return path[cwd.size()] == '/' ? "." + path.substr(cwd.size()) : path;
}

// The entries of a directory matching the pattern, directories or files, in name order.
std::vector<std::string> entries(const std::string& directory, const std::string& pattern, bool directories) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((systemName(directory) + "/" + pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const bool isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // "." would only lead back to the same folder, while ".." is kept as the way up.
    if (isDirectory == directories && std::strcmp(found.cFileName, ".") != 0) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void refill(FileDialog& d) {
  SendMessageA(d.files, LB_RESETCONTENT, 0, 0);
  SendMessageA(d.dirs, LB_RESETCONTENT, 0, 0);
  for (const std::string& f : entries(d.directory, d.pattern, false))
    SendMessageA(d.files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  // The pattern narrows only the files; folders are always listed in full, so that the user can
  // still move about. The root has no folder above it, so ".." is left out there.
  for (const std::string& f : entries(d.directory, "*", true))
    if (f != ".." || d.directory != "/") SendMessageA(d.dirs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  SetWindowTextA(d.place, d.directory.c_str());
}

// A box about the typed name. Focus then goes back to the name, selected, for another to be typed
// over it, also when Return was pressed elsewhere.
void sayAboutName(FileDialog& d, const std::string& text, UINT icon) {
  MessageBoxA(d.box, text.c_str(), windowText(d.box).c_str(), MB_OK | icon);
  SendMessageA(d.box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.name), TRUE);
}

// What OK does with the name field: a pattern relists, a directory is entered, a name is chosen.
void accept(FileDialog& d) {
  const std::string typed = windowText(d.name);
  if (typed.empty()) return;
  if (hasWildcard(typed)) {
    d.pattern = typed;
    refill(d);
    // An empty list alone looks like a Return that did nothing.
    if (SendMessageA(d.files, LB_GETCOUNT, 0, 0) == 0)
      sayAboutName(d, "No file matches " + typed + "\nin " + d.directory +
                          "\n\nA name with * or ? lists the files that match it.",
                   MB_ICONINFORMATION);
    return;
  }
  const std::string path = fullPathIn(d.directory, typed);
  struct stat status;
  // The shortened name is only for the system call; d.directory keeps the full path, which later
  // names are joined to. A name that stat cannot find is treated as a file name, not refused.
  if (::stat(systemName(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    d.directory = path;
    // The field goes back to the pattern, so that another OK relists this folder instead of
    // looking for the typed name inside it.
    SetWindowTextA(d.name, d.pattern.c_str());
    refill(d);
    return;
  }
  // A name the caller's buffer cannot hold is refused here, never cut.
  const std::string answered = systemName(path);
  // The shortened form is measured, because that is what answer() writes. With room for 260 bytes
  // a name may have 259 characters. Refusing it here keeps the dialog open for another name, where
  // answer() could only fail the whole call.
  if (answered.size() + 1 > d.room) {
    sayAboutName(d,
                 "The file name is too long: " + std::to_string(answered.size()) + " characters, at most " +
                     std::to_string(d.room - 1) + ".",
                 MB_ICONEXCLAMATION);
    return;
  }
  d.chosen = answered;
  d.outcome = Outcome::Chosen;
}

void onCommand(FileDialog& d, int id, int code) {
  if (id == IDOK && code == BN_CLICKED) return accept(d);
  if (id == IDCANCEL && code == BN_CLICKED) {
    d.outcome = Outcome::Cancelled;
    return;
  }
  if (id == kFilesId && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    const int at = static_cast<int>(SendMessageA(d.files, LB_GETCURSEL, 0, 0));
    // The name goes into the field first, since accept() reads it from there on a double click.
    // LB_GETCURSEL answers a negative value when nothing is selected.
    if (at >= 0) SetWindowTextA(d.name, listText(d.files, at).c_str());
    if (code == LBN_DBLCLK) accept(d);
  } else if (id == kDirsId && code == LBN_DBLCLK) {
    const int at = static_cast<int>(SendMessageA(d.dirs, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    // fullPathIn also resolves the ".." entry: from /a/b it leads to /a.
    d.directory = fullPathIn(d.directory, listText(d.dirs, at));
    refill(d);
  } else if (id == kFiltersId && code == LBN_SELCHANGE) {
    const int at = static_cast<int>(SendMessageA(d.filterList, LB_GETCURSEL, 0, 0));
    if (at < 0 || at >= static_cast<int>(d.filters.size())) return;
    // A filter may list several patterns; the first one lists the files.
    const std::string patterns = d.filters[static_cast<size_t>(at)].second;
    // "*.c;*.h" lists by "*.c". Without a semicolon find() answers npos, and substr takes the
    // whole text.
    d.pattern = patterns.substr(0, patterns.find(';'));
    SetWindowTextA(d.name, d.pattern.c_str());
    refill(d);
  }
}

LRESULT CALLBACK dialogProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  FileDialog* d = dialogOf(box);
  if (d && message == WM_COMMAND) {
    onCommand(*d, LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  if (d && message == WM_CLOSE) {
    // The default handling is skipped, so the window is not destroyed here; the changed outcome
    // ends the loop, and endModalDialog follows.
    d->outcome = Outcome::Cancelled;
    return 0;
  }
  return defDialogProcedure(box, message, wParam, lParam);
}

void build(FileDialog& d, HWND owner, const char* title) {
  d.box = createDialogWindow(kClassName, dialogProcedure, title ? title : "Open", owner, 440, 300);
  // Stored before any control exists, so that the commands the controls send find the dialog.
  SetWindowLongPtrA(d.box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&d));
  createDialogControl(d.box, "static", "File &name:", SS_LEFT, placeAt(10, 8, 200, 16), 0);
  d.name = createDialogControl(d.box, "edit", d.pattern.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, placeAt(10, 26, 200, 22), kNameId);
  d.files = createDialogControl(d.box, "listbox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, placeAt(10, 54, 200, 150), kFilesId);
  // A folder name may contain "&", which would otherwise be taken as a mnemonic prefix.
  d.place = createDialogControl(d.box, "static", "", SS_LEFT | SS_NOPREFIX, placeAt(220, 8, 210, 16), 0);
  d.dirs = createDialogControl(d.box, "listbox", "", WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, placeAt(220, 26, 210, 178), kDirsId);
  createDialogControl(d.box, "static", "List files of &type:", SS_LEFT, placeAt(10, 210, 200, 16), 0);
  d.filterList = createDialogControl(d.box, "listbox", "", WS_BORDER | WS_TABSTOP | LBS_NOTIFY, placeAt(10, 228, 200, 60), kFiltersId);
  for (const auto& filter : d.filters)
    SendMessageA(d.filterList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.first.c_str()));
  createDialogControl(d.box, "button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, placeAt(350, 228, 80, 25), IDOK);
  createDialogControl(d.box, "button", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, placeAt(350, 262, 80, 25), IDCANCEL);
  // Comes last because it needs both lists and the folder label.
  refill(d);
}

// True means the message is used up here. Return acts on the name field whichever control has the
// focus. The WM_CHAR messages of Return, Escape and Tab are swallowed too, so that the focused
// control never gets them as text.
bool dialogKey(FileDialog& d, const MSG& msg) {
  if (msg.hwnd != d.box && GetParent(msg.hwnd) != d.box) return false;
  if (msg.message != WM_KEYDOWN) return msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 27 || msg.wParam == '\t');
  switch (msg.wParam) {
    case VK_RETURN: accept(d); return true;
    case VK_ESCAPE: d.outcome = Outcome::Cancelled; return true;
    case VK_TAB: SendMessageA(d.box, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) != 0, FALSE); return true;
    default: return false;
  }
}

bool isFolder(const std::string& path) {
  struct stat status;
  return ::stat(systemName(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The user's home, or the root where the user has none.
std::string homeFolder() {
  const std::string home = platform::userHomeFolder();
  return home.empty() ? "/" : home;
}

// Writes the chosen path into the caller's buffer, with the offsets of its name and extension.
BOOL answer(OPENFILENAMEA& request, const std::string& path) {
  if (path.size() + 1 > request.nMaxFile) {
    // The size needed goes into the buffer's first two bytes, as callers of this call expect.
    const WORD needed = static_cast<WORD>(path.size() + 1);
    if (request.nMaxFile >= 2) std::memcpy(request.lpstrFile, &needed, sizeof needed);
    lastError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(request.lpstrFile, path.c_str(), path.size() + 1);
  const size_t slash = path.rfind('/');
  // For /home/u/map.txt the name starts at 8 and the extension at 12. A dot that begins the name
  // or lies in a folder name starts no extension: /a/.rc gives 3 and 6, the latter being the
  // position of the terminating NUL.
  request.nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = path.rfind('.');
  request.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > request.nFileOffset ? dot + 1 : path.size());
  if (request.lpstrFileTitle && request.nMaxFileTitle > 0) {
    const std::string title = path.substr(request.nFileOffset);
    std::strncpy(request.lpstrFileTitle, title.c_str(), request.nMaxFileTitle - 1);
    // strncpy leaves no NUL when the title fills the space. Unlike the path, the title may be cut.
    request.lpstrFileTitle[request.nMaxFileTitle - 1] = '\0';
  }
  return TRUE;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseFileFilter(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The filter is a run of NUL-terminated strings, description and pattern in turn, ended by an
  // empty description: "Maps", "*.map", "" gives one pair. A null filter gives none.
  while (filter && *filter) {
    const std::string description = filter;
    filter += description.size() + 1;
    const std::string pattern = *filter ? filter : "*";
    filter += std::strlen(filter) + 1;
    pairs.emplace_back(description, pattern);
  }
  return pairs;
}

// Works on the text alone, without asking the file system, so links are not followed. An absolute
// name ignores the directory, and ".." at the root is dropped. For example, /home/u with
// ..\maps//a gives /home/maps/a.
std::string fullPathIn(const std::string& directory, const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || path[0] != '/') path = directory + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    // The last part has no slash after it; npos is then cut to the path's length, and the next
    // start lies past the end and stops the loop.
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  return full.empty() ? "/" : full;
}

// A name typed in the root is a file in the root: the user's home is the place of last resort.
std::string fileDialogFolder(const OPENFILENAMEA& request) {
  // The system names a folder of any depth in a buffer of its own size.
  char* const name = getcwd(nullptr, 0);
  const std::string cwd = name ? name : "";
  std::free(name);
  const std::string asked = request.lpstrInitialDir ? request.lpstrInitialDir : "";
  if (asked.empty()) return cwd.empty() ? homeFolder() : cwd;
  const bool relative = asked[0] != '/' && asked[0] != '\\';
  // Without a current folder, fullPathIn would place a relative name under the root.
  if (relative && cwd.empty()) return homeFolder();
  const std::string folder = fullPathIn(cwd, asked);
  return isFolder(folder) ? folder : homeFolder();
}

// While one is set, it answers in place of the window; an empty one brings the window back.
void setFileDialogResponder(FileDialogResponder r) { responder = std::move(r); }

}  // namespace platform

DWORD CommDlgExtendedError() { return platform::lastError; }

BOOL GetOpenFileNameA(LPOPENFILENAMEA request) {
  using namespace platform;
  lastError = 0;
  // Both sizes are accepted because this function and its helpers use only fields that the
  // shorter, older structure already has.
  if (!request || (request->lStructSize != sizeof(OPENFILENAMEA) &&
                   request->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
    lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!request->lpstrFile || request->nMaxFile == 0) {
    lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  FileDialog d;
  d.room = request->nMaxFile;
  d.directory = fileDialogFolder(*request);
  d.filters = parseFileFilter(request->lpstrFilter);
  const std::string proposed = request->lpstrFile;
  if (!d.filters.empty()) {
    // nFilterIndex counts from 1, and 0 is taken as the first filter. One past the end is cut to
    // the last: 5 with three filters gives index 2.
    const size_t index = std::min<size_t>(request->nFilterIndex ? request->nFilterIndex - 1 : 0, d.filters.size() - 1);
    d.pattern = d.filters[index].second.substr(0, d.filters[index].second.find(';'));
  }
  // A proposed name with a wildcard is the listing's first pattern.
  if (hasWildcard(proposed)) d.pattern = proposed;
  if (responder) {
    const std::optional<std::string> chosen = responder(*request);
    // The responder's name is completed and checked for length like a typed one, but one that is
    // too long fails the call with FNERR_BUFFERTOOSMALL, as there is no dialog to go back to.
    return chosen ? answer(*request, systemName(fullPathIn(d.directory, *chosen))) : FALSE;
  }
  HWND owner = request->hwndOwner ? GetAncestor(request->hwndOwner, GA_ROOT) : nullptr;
  const DialogHold hold = holdForDialog(owner, false);
  build(d, owner, request->lpstrTitle);
  // build() has put the pattern into the name field, so a plain proposed name can replace it only
  // afterwards.
  if (!proposed.empty() && !hasWildcard(proposed)) SetWindowTextA(d.name, proposed.c_str());
  ShowWindow(d.box, SW_SHOW);
  SendMessageA(d.box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.name), TRUE);
  runModalLoop(d.box, hold, [&d] { return d.outcome != Outcome::Open; },
               [&d](const MSG& msg) { return dialogKey(d, msg); });
  endModalDialog(d.box, hold, owner);
  return d.outcome == Outcome::Chosen ? answer(*request, d.chosen) : FALSE;
}
