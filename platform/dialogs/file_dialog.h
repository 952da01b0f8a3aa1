// The open-file dialog: a directory's files and subdirectories, a name field, the filters. A name
// chosen in a folder deeper than PATH_MAX, whose full name the system does not take, is answered
// relative to the current folder when it lies there ("./name").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/types.h"

struct OPENFILENAMEA;

namespace platform {

// The (description, pattern) pairs of a filter text: NUL-separated pairs ending in two NULs.
std::vector<std::pair<std::string, std::string>> parseFileFilter(const char* filter);
// The full path of a name typed in a directory: absolute names stay, "\" becomes "/", and "."
// and ".." steps are folded.
std::string fullPathIn(const std::string& directory, const std::string& name);

// The folder the dialog opens in: the one asked for, else the current one; where the folder asked
// for is gone, or the current one has no name (removed under the program, also when a folder was
// made again under its name), the user's home, never the root.
std::string fileDialogFolder(const OPENFILENAMEA& request);

// Tests may answer file dialogs without showing them: the chosen name (full or relative to the
// dialog's directory), or nothing for Cancel; null shows them again.
using FileDialogResponder = std::function<std::optional<std::string>(const OPENFILENAMEA& request)>;
void setFileDialogResponder(FileDialogResponder responder);

}  // namespace platform
