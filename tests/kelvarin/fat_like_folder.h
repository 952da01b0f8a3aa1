// Test seam: this binary brings its own link and extended attribute calls, which can be made to
// fail as a FAT file system (a USB stick, a card) fails them, so that a save there can be tried
// on the folder the tests run in.
#pragma once

#include "replacing_renames.h"

namespace kt {

// While the guard lives, a folder is taken for one on FAT: no hard link can be made (link fails
// with EPERM), no file keeps an extended attribute (ENOTSUP), and two names cannot be exchanged.
class FatLikeFolder {
 public:
  FatLikeFolder();
  ~FatLikeFolder();
  FatLikeFolder(const FatLikeFolder&) = delete;
  FatLikeFolder& operator=(const FatLikeFolder&) = delete;

 private:
  NamesNotExchanged namesNotExchanged_;
};

}  // namespace kt
