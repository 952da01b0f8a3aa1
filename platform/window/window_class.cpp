// RegisterClassA and its relatives over the class table.
#include "platform/window/window_class.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/runtime/module_reset.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Atoms of registered classes are in the string-atom range, as on the platform.
constexpr ATOM kFirstClassAtom = 0xC000;

// Holds both class lists and the atom counter they share. The members are initialised before the
// constructor body runs, so addPredefinedClasses() can already draw atoms from nextAtom.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> application;
  std::vector<std::shared_ptr<WindowClass>> system;
  ATOM nextAtom = kFirstClassAtom;
  ClassTable() { addPredefinedClasses(); }
  void addPredefinedClasses();
};

// Copies the strings, so the caller's WNDCLASSA may go away afterwards; lpszClassName must be a
// real string, not an atom. Negative extra sizes count as 0, and the class extra bytes start
// zeroed.
std::shared_ptr<WindowClass> makeClass(const WNDCLASSA& c, ATOM atom, bool system) {
  auto wc = std::make_shared<WindowClass>();
  wc->name = c.lpszClassName;
  wc->atom = atom;
  wc->style = c.style;
  wc->procedure = c.lpfnWndProc;
  wc->windowExtra = std::max(0, c.cbWndExtra);
  wc->instance = c.hInstance;
  wc->icon = c.hIcon;
  wc->cursor = c.hCursor;
  wc->background = c.hbrBackground;
  // A menu given as an integer resource is not a readable string, so it is not copied and menuName
  // stays empty.
  if (c.lpszMenuName && !IS_INTRESOURCE(c.lpszMenuName)) wc->menuName = c.lpszMenuName;
  wc->classExtraBytes.assign(static_cast<size_t>(std::max(0, c.cbClsExtra)), 0);
  wc->system = system;
  return wc;
}

// Built on first use, which is when the predefined classes are read. A SystemClassRegistration
// made after that takes effect at the next reset.
ClassTable& classTable() {
  static ClassTable* t = new ClassTable;
  return *t;
}

// Returns a pointer to the slot inside the list, so that UnregisterClassA can work out its
// position; the pointer holds only until the list changes. A value in the integer range is
// compared as an atom, anything else as a name without regard to case.
std::shared_ptr<WindowClass>* findIn(std::vector<std::shared_ptr<WindowClass>>& list, LPCSTR nameOrAtom) {
  for (auto& c : list) {
    if (IS_INTRESOURCE(nameOrAtom) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom))
                                   : strcasecmp(c->name.c_str(), nameOrAtom) == 0)
      return &c;
  }
  return nullptr;
}

// Filled during static initialisation by the modules that bring the classes.
std::vector<SystemClass>& predefinedClasses() {
  static std::vector<SystemClass> list;
  return list;
}

void ClassTable::addPredefinedClasses() {
  // By name, so that the atoms do not depend on the order in which the modules were linked.
  std::vector<SystemClass> classes = predefinedClasses();
  std::sort(classes.begin(), classes.end(),
            [](const SystemClass& a, const SystemClass& b) { return std::strcmp(a.name, b.name) < 0; });
  for (const SystemClass& row : classes) {
    WNDCLASSA c{};
    c.style = row.style;
    c.lpfnWndProc = row.procedure;
    c.hCursor = row.cursor ? LoadCursorA(nullptr, row.cursor) : nullptr;
    // The colour index travels inside the brush handle, widened to pointer size before the cast.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(row.background));
    c.lpszClassName = row.name;
    system.push_back(makeClass(c, nextAtom++, true));
  }
}

const WindowClass* classOfWindow(HWND window) {
  Window* w = findWindow(window);
  return w ? w->windowClass.get() : nullptr;
}

}  // namespace

// Returns a shared reference, so the class survives for the caller even if it is unregistered
// meanwhile. An application class hides a system class of the same name.
std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  ClassTable& t = classTable();
  if (auto* c = findIn(t.application, nameOrAtom)) return *c;
  if (auto* c = findIn(t.system, nameOrAtom)) return *c;
  return nullptr;
}

// Only records the class and does not touch the class table, so it can run during static
// initialisation.
SystemClassRegistration::SystemClassRegistration(const SystemClass& windowClass) {
  predefinedClasses().push_back(windowClass);
}

// The counter goes back before the predefined classes are added, so they get the same atoms as at
// the start. Windows that still hold an old class keep that object alive through their shared
// pointer.
void resetWindowClasses() {
  ClassTable& t = classTable();
  t.application.clear();
  t.system.clear();
  t.nextAtom = kFirstClassAtom;
  t.addPredefinedClasses();
}

namespace {
const ModuleReset windowClassesReset(ResetStage::ModuleState, resetWindowClasses);
}  // namespace

}  // namespace platform

using platform::classTable;

// The name must be a non-empty string, as atoms cannot name a new class. Duplicates are looked for
// among application classes only, so a program may register its own "button" over the system one.
// An atom is used up only once the checks have passed.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName) ||
      !windowClass->lpszClassName[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& t = classTable();
  if (platform::findIn(t.application, windowClass->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = platform::makeClass(*windowClass, t.nextAtom++, false);
  t.application.push_back(c);
  return c->atom;
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
  // cbSize tells the caller's structure layout, so a mismatch is refused before any other field is
  // read.
  if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSA c{windowClass->style,        windowClass->lpfnWndProc, windowClass->cbClsExtra,
              windowClass->cbWndExtra,   windowClass->hInstance,   windowClass->hIcon,
              windowClass->hCursor,      windowClass->hbrBackground, windowClass->lpszMenuName,
              windowClass->lpszClassName};
  const ATOM atom = RegisterClassA(&c);
  // WNDCLASSA has no small icon, so it is added after registration by finding the new class
  // through its atom. On failure RegisterClassA has already set the error.
  if (atom) platform::findWindowClass(MAKEINTATOM(atom))->iconSmall = windowClass->hIconSm;
  return atom;
}

// Searches application classes only, so a system class is reported as not existing. The instance
// argument plays no part.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  auto& t = classTable();
  auto* c = platform::findIn(t.application, className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class with live windows stays, as on the platform.
  for (HWND h : platform::allWindows())
    if (platform::findWindow(h)->windowClass == *c) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  // c points into the vector's storage, so subtracting data() gives the index: a class in the
  // third slot has offset 2.
  t.application.erase(t.application.begin() + (c - t.application.data()));
  return TRUE;
}

// The name and menu strings handed out point into the class itself and are valid only as long as
// it lives. The menu is null when the class was registered with none or with an integer resource.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, LPWNDCLASSA out) {
  auto c = platform::findWindowClass(className);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = c->style;
  out->lpfnWndProc = c->procedure;
  out->cbClsExtra = static_cast<int>(c->classExtraBytes.size());
  out->cbWndExtra = c->windowExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
  const platform::WindowClass* c = platform::classOfWindow(window);
  if (!c || !name || size <= 0) return 0;
  // Leaves room for the terminator. For "static" and a size of 4, n is 3 and the caller gets
  // "sta"; with a size of 1 it gets an empty string and 0.
  const int n = std::min(static_cast<int>(c->name.size()), size - 1);
  std::memcpy(name, c->name.data(), static_cast<size_t>(n));
  name[n] = '\0';
  return n;
}

namespace {

// Serves both reading and writing: a null newValue only reads. Returns the previous value, or 0
// with ERROR_INVALID_INDEX for an index it does not know.
LONG_PTR classLong(platform::WindowClass& c, int index, const LONG_PTR* newValue) {
  LONG_PTR old = 0;
  // One generic step for handle, procedure and number fields; pointers need reinterpret_cast and
  // numbers static_cast, chosen at compile time.
  auto swap = [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    if constexpr (std::is_pointer_v<Field>) {
      old = reinterpret_cast<LONG_PTR>(field);
      if (newValue) field = reinterpret_cast<Field>(*newValue);
    } else {
      old = static_cast<LONG_PTR>(field);
      if (newValue) field = static_cast<Field>(*newValue);
    }
  };
  switch (index) {
    case GCL_HBRBACKGROUND: swap(c.background); break;
    case GCL_HCURSOR: swap(c.cursor); break;
    case GCL_HICON: swap(c.icon); break;
    case GCL_HMODULE: swap(c.instance); break;
    // Changes the number in the class only; the extraBytes of existing windows keep their size.
    case GCL_CBWNDEXTRA: swap(c.windowExtra); break;
    case GCL_WNDPROC: swap(c.procedure); break;
    case GCL_STYLE: swap(c.style); break;
    // The atom and the size of the class extra bytes can be read but not set; a new value for them
    // is ignored.
    case GCW_ATOM: old = c.atom; break;
    case GCL_CBCLSEXTRA: old = static_cast<LONG_PTR>(c.classExtraBytes.size()); break;
    default:
      // A whole LONG_PTR must fit. With 8-byte values and 12 extra bytes, offsets 0 to 4 are
      // valid. memcpy is used because an offset need not be aligned.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= c.classExtraBytes.size()) {
        std::memcpy(&old, &c.classExtraBytes[static_cast<size_t>(index)], sizeof old);
        if (newValue) std::memcpy(&c.classExtraBytes[static_cast<size_t>(index)], newValue, sizeof old);
      } else {
        SetLastError(ERROR_INVALID_INDEX);
      }
  }
  return old;
}

}  // namespace

LONG_PTR GetClassLongA(HWND window, int index) {
  platform::Window* w = platform::findWindow(window);
  return w ? classLong(*w->windowClass, index, nullptr) : 0;
}

// The change is made in the shared class object, so it is seen by every window of that class. A
// dead handle gives 0 without setting an error.
LONG_PTR SetClassLongA(HWND window, int index, LONG_PTR value) {
  platform::Window* w = platform::findWindow(window);
  return w ? classLong(*w->windowClass, index, &value) : 0;
}
