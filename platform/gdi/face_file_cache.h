// Where each face was found, kept between runs: a start whose faces are all still in place loads no
// fontconfig configuration, which costs more than the rest of a first window.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

struct FaceFile {
  std::string path;
  int index = 0;
};

class FaceFileCache {
 public:
  // The cache of the user's run, or an empty path where a run must ask fontconfig each time: with
  // no cache folder, or where fontconfig is pointed at another configuration.
  static std::string defaultPath();
  // What is stored at path; a missing, foreign, oversized or malformed file holds nothing.
  static FaceFileCache read(const std::string& path);
  // The same from a stored text.
  static FaceFileCache parse(const std::string& text);

  // The file found for the family and style, while it is unchanged and no face was added or
  // removed beside it.
  std::optional<FaceFile> find(const std::string& family, int weight, bool italic) const;
  // Records what was found now; false (nothing kept) for a file that cannot be stored or checked.
  bool keep(const std::string& family, int weight, bool italic, const FaceFile& file);
  std::string text() const;
  // Replaces the stored cache with this one (a link standing there is replaced, never followed);
  // false when it cannot, which leaves the old one.
  bool write(const std::string& path) const;

 private:
  // A file's identity: it is the same file only while all of these stay.
  struct Stamp {
    unsigned long long inode = 0;
    long long size = 0;
    long long changed = 0;        // modification time, in nanoseconds
    long long folderChanged = 0;  // the same of its folder, which a face added beside it changes
    bool operator==(const Stamp& other) const;
  };
  struct Entry {
    std::string family;
    int weight = 0;
    bool italic = false;
    FaceFile file;
    Stamp stamp;
  };
  static std::tuple<const std::string&, int, bool> keyOf(const Entry& entry);
  static std::optional<Stamp> stampOf(const std::string& path);
  static std::optional<Entry> parseEntry(const std::string& line);

  std::vector<Entry> entries_;
};

}  // namespace platform
