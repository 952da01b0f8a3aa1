// The user's private folders: only a folder whose way there no other account can change is used.
#include "platform/runtime/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/zun/another_user.h"

namespace {

// A shared sticky folder as /tmp is, beside folders of the user's own.
class Folders {
 public:
  Folders() {
    char pattern[] = "/tmp/qor-private-XXXXXX";
    // Open to the other account, which plants its links in the shared folder.
    if (mkdtemp(pattern) == nullptr || chmod(pattern, 0755) != 0) std::abort();
    root_ = pattern;
    // mkdir's mode is cut by the umask, so chmod sets the modes that must be exact: with a mask of
    // 022 the shared folder would otherwise not be writable by others.
    if (mkdir(shared().c_str(), 01777) != 0 || chmod(shared().c_str(), 01777) != 0 || mkdir(own().c_str(), 0700) != 0 ||
        mkdir(group().c_str(), 0770) != 0 || chmod(group().c_str(), 0770) != 0)
      std::abort();
  }
  ~Folders() {
    const std::string command = "rm -rf '" + root_ + "'";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  // A copy's destructor would remove the same tree a second time.
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  std::string shared() const { return root_ + "/shared"; }
  std::string own() const { return root_ + "/own"; }
  std::string group() const { return root_ + "/group"; }

 private:
  std::string root_;
};

struct Way {
  const char* title;
  // Makes the way, answering the name to look at.
  std::string (*make)(const Folders&);
  // True when privateFolder should answer the resolved folder, false when it should answer
  // nothing.
  bool used;
  // Giving a file to another account takes root, so these rows are skipped for ordinary users.
  bool needsRoot;
};

// A maker answers an empty string when its setup fails, which the test reports instead of
// mistaking it for a refused folder.
const Way kWays[] = {
    {"the user's own folder", [](const Folders& f) { return f.own(); }, true, false},
    {"the user's own folder named with dots", [](const Folders& f) { return f.own() + "/./../own/"; }, true, false},
    {"a link of the user's in a sticky folder",
     [](const Folders& f) {
       // Here the link is the last part of the name, and that is refused even though the user owns
       // it; the next row passes through the same link to a folder behind it and is accepted.
       if (symlink(f.own().c_str(), (f.shared() + "/mine").c_str()) != 0) return std::string();
       return f.shared() + "/mine";
     },
     false, false},
    {"a folder through a link of the user's in a sticky folder",
     [](const Folders& f) {
       if (mkdir((f.own() + "/cache").c_str(), 0700) != 0 || symlink(f.own().c_str(), (f.shared() + "/mine").c_str()) != 0)
         return std::string();
       return f.shared() + "/mine/cache";
     },
     true, false},
    {"a folder through a link another account planted in a sticky folder",
     [](const Folders& f) {
       if (mkdir((f.own() + "/cache").c_str(), 0700) != 0 || !anotheruser::links(f.own(), f.shared() + "/theirs"))
         return std::string();
       return f.shared() + "/theirs/cache";
     },
     false, true},
    {"a folder through a link in a folder a group can write",
     [](const Folders& f) {
       // This folder has no sticky bit, so any member of the group could replace the link, whoever
       // owns it.
       if (mkdir((f.own() + "/cache").c_str(), 0700) != 0 || symlink(f.own().c_str(), (f.group() + "/link").c_str()) != 0)
         return std::string();
       return f.group() + "/link/cache";
     },
     false, false},
    {"a folder of the user's in another account's folder in a sticky folder",
     [](const Folders& f) {
       // The inner folder stays the user's with mode 0700, but the owner of the folder around it
       // can rename it and put another in its place.
       const std::string theirs = f.shared() + "/theirs";
       if (mkdir(theirs.c_str(), 0755) != 0 || mkdir((theirs + "/cache").c_str(), 0700) != 0 ||
           chown(theirs.c_str(), anotheruser::kUid, anotheruser::kUid) != 0)
         return std::string();
       return theirs + "/cache";
     },
     false, true},
    {"a folder its group can write", [](const Folders& f) { return f.group(); }, false, false},
};

TEST(PrivateFolder, IsUsedOnlyWhereNoOtherAccountCanChangeTheWayThere) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.title);
    if (way.needsRoot && geteuid() != 0) continue;
    // Each row needs a new tree, since the makers reuse names such as "mine", "theirs" and
    // "cache".
    const Folders folders;
    const std::string name = way.make(folders);
    ASSERT_NE(name, "");
    const std::optional<std::string> used = platform::privateFolder(name);
    // Resolving the name also proves that the folder exists, so an empty answer below is a refusal
    // and not a missing path.
    char* real = realpath(name.c_str(), nullptr);
    ASSERT_NE(real, nullptr);
    const std::string resolved = real;
    std::free(real);
    if (way.used) {
      // The answer must be free of links and dots: "shared/mine/cache" comes back as "own/cache"
      // under the root.
      EXPECT_EQ(used, std::optional<std::string>(resolved));
    } else {
      EXPECT_EQ(used, std::nullopt);
    }
  }
}

}  // namespace
