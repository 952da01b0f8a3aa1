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
  // A list of what fontconfig answers under the configuration of that stamp.
  explicit FaceFileCache(unsigned long long configuration = 0) : configuration_(configuration) {}

  // The cache of the user's run, or an empty path where a run must ask fontconfig each time: with
  // no cache folder, or where fontconfig is pointed at another configuration.
  static std::string defaultPath();
  // The stamp of fontconfig's configuration as it stands: its files and folders, system and user's.
  static unsigned long long configurationStamp();
  // The same of the named files and folders, each folder with the configuration files in it, and
  // of folders that count by themselves alone (their entries added, removed or renamed).
  static unsigned long long configurationStamp(const std::vector<std::string>& paths,
                                               const std::vector<std::string>& foldersAlone);
  // What is stored at path for that configuration; a missing, foreign, oversized or malformed
  // file, one in a folder that is not the user's own, or one of another configuration holds nothing.
  static FaceFileCache read(const std::string& path, unsigned long long configuration);
  // The same from a stored text.
  static FaceFileCache parse(const std::string& text, unsigned long long configuration);

  // The file found for the family and style, while it is unchanged and no face was added or
  // removed beside it.
  std::optional<FaceFile> find(const std::string& family, int weight, bool italic) const;
  // Records what was found now; false (nothing kept) for a file that cannot be stored or checked.
  bool keep(const std::string& family, int weight, bool italic, const FaceFile& file);
  std::string text() const;
  // Replaces the stored cache with this one (a link standing there is replaced, never followed);
  // false when it cannot, which leaves the old one, and in a folder that is not the user's own.
  bool write(const std::string& path) const;

 private:
  // A file's identity: it is the same file only while all of these stay.
  struct Stamp {
    unsigned long long inode = 0;
    long long size = 0;
    long long changed = 0;        // change time, in nanoseconds: a rewrite cannot set it back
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
  // The first line, naming the format and the configuration.
  std::string headerLine() const;

  unsigned long long configuration_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace platform
