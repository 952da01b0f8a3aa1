// ReplacingFile: the new content of a file, written beside it and put in its place whole.
#pragma once

#include <string>

namespace platform {

// A new file in the target's folder, created exclusively and never through a link, with the
// user's mask. commit gives it the target's name by one rename: a link planted under that name is
// replaced itself, never written through, and a failed write leaves the previous file. An
// uncommitted file is removed.
class ReplacingFile {
 public:
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // -1 when the new file could not be made (errno says why).
  int fd() const { return fd_; }
  // Closes the file and renames it onto the target; false, with the file removed, when either fails.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace platform
