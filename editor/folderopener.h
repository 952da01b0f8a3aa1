// Which of the user's other running programs hold a folder open: an editor holds open every folder
// whose lock holds its names, wherever it keeps its marks, so this tells what the marks cannot.
#pragma once

#include <sys/types.h>

#include <string>

namespace editlock {

// None: no other process of the user's on this computer holds the folder open; Editor: one that
// runs this program's file does; Other: only programs that may or may not be editors of this
// program (a copy under another name, a tool listing the folder) do; Unseen: the running processes
// cannot be looked at.
struct FolderOpener {
  enum Kind { None, Editor, Other, Unseen } kind = None;
  long pid = 0;
  std::string command;  // Other: the command name it was started by
};

FolderOpener folderOpener(dev_t device, ino_t inode);

}  // namespace editlock
