// Window classes: the application's registrations and the predefined system classes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/user.h"

namespace platform {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  // A system colour index + 1 or a brush handle, as WNDCLASSA gives it.
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<BYTE> classExtraBytes;
  bool system = false;
};

// The class named by a name (without regard to case) or an atom; application classes before
// system classes. Null when there is none.
std::shared_ptr<WindowClass> findWindowClass(LPCSTR nameOrAtom);

// Registers or replaces a predefined class. Its windows keep the class they were created with.
// ("static", "button", "edit", "listbox" and "scrollbar" are made with the procedures of
// platform/controls from the start, and again at every reset.)
void registerSystemClass(const WNDCLASSA& windowClass);

// Forgets every application class and puts the predefined classes back to their first state; the
// controls forget the states of their windows (platform::controls::resetControls).
void resetWindowClasses();

}  // namespace platform
