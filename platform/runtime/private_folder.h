// The user's own folders under the cache folder: made for the user alone, and used only where
// nobody else can choose what they hold.
#pragma once

#include <optional>
#include <string>

namespace platform {

// "$XDG_CACHE_HOME/qor", or "~/.cache/qor" without it (the home found as userHomeFolder finds
// it); empty where neither names an absolute folder.
std::string userCacheFolder();
// Makes the folder, and its parent where that is missing too, for this user alone; false when it
// cannot (a folder that is there already counts as made).
bool makePrivateFolder(const std::string& folder);
// The folder resolved, only when nobody else can choose where it leads: the folder the user's own,
// not a link, writable by nobody else, no folder above it open to another user's renames, and no
// link on the way that another account could change.
std::optional<std::string> privateFolder(const std::string& folder);

}  // namespace platform
