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

// A predefined (system) class that a module of the layer brings; the module declares one at
// namespace scope, so the class exists wherever the module is linked, from the start and again
// after every reset:
//   const SystemClassRegistration staticClass({"static", CS_DBLCLKS | CS_PARENTDC, staticProc, IDC_ARROW});
struct SystemClass {
  const char* name;
  UINT style;
  WNDPROC procedure;
  // A system cursor (IDC_...), or null for none.
  LPCSTR cursor = nullptr;
  // A system colour index + 1 as the class background, or 0 for none.
  int background = 0;
};
class SystemClassRegistration {
 public:
  explicit SystemClassRegistration(const SystemClass& windowClass);
};

// Forgets every application class and puts the predefined classes back to their first state.
void resetWindowClasses();

}  // namespace platform
