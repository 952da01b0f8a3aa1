// The user's home folder, found as every part of the program finds it.
#pragma once

#include <string>

namespace platform {

// $HOME where it names a folder, else the folder the user's password entry names; empty where
// neither does. A program started without HOME (from a service, by env -i) is still the user's,
// and must find the same home as the user's other programs.
std::string userHomeFolder();

}  // namespace platform
