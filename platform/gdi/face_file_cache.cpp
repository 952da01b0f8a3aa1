// The stored list of face files: a line per family and style, checked against the file system before use.
#include "platform/gdi/face_file_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <tuple>

#include "platform/runtime/private_folder.h"
#include "platform/runtime/replacing_file.h"

namespace platform {

namespace {
constexpr const char* kHeader = "qor font files 2";
// A run asks for a handful of families in a few styles each; anything much larger is not ours.
constexpr size_t kMaxBytes = 64 * 1024;
constexpr size_t kMaxEntries = 256;
constexpr size_t kMaxFamily = 255;
constexpr size_t kMaxPath = PATH_MAX;
// A configuration folder holds some dozens of files; the stamp reads no more of a larger one.
constexpr size_t kMaxConfigurationFiles = 1024;

long long nanoseconds(const timespec& time) { return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec; }

// A field that a line of the stored text can carry whole.
bool storable(const std::string& field, size_t limit) {
  return !field.empty() && field.size() <= limit &&
         std::none_of(field.begin(), field.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\0'; });
}

template <typename Number>
bool parseNumber(const std::string& field, Number low, Number high, Number& value) {
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value);
  return error == std::errc() && stop == end && !field.empty() && value >= low && value <= high;
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

bool nonEmpty(const char* value) { return value != nullptr && *value != '\0'; }

// FNV-1a over what is added: a change anywhere changes the value.
class Digest {
 public:
  void add(const void* data, size_t size) {
    for (const unsigned char* byte = static_cast<const unsigned char*>(data); size > 0; --size, ++byte) {
      value_ ^= *byte;
      value_ *= 1099511628211ULL;
    }
  }
  // With its terminating NUL, so that two strings cannot run into each other.
  void add(const std::string& text) { add(text.c_str(), text.size() + 1); }
  void add(long long number) { add(&number, sizeof number); }
  unsigned long long value() const { return value_; }

 private:
  unsigned long long value_ = 14695981039346656037ULL;
};

// A file or folder as stat sees it, which a configuration rewritten, replaced, added or removed
// changes; false where there is none.
bool addStat(Digest& digest, const std::string& path, struct stat& info) {
  digest.add(path);
  if (stat(path.c_str(), &info) != 0) {
    digest.add(-1LL);
    return false;
  }
  digest.add(static_cast<long long>(info.st_ino));
  digest.add(static_cast<long long>(info.st_size));
  digest.add(nanoseconds(info.st_ctim));
  return true;
}

// The file, or the folder with the configuration files in it.
void addConfiguration(Digest& digest, const std::string& path) {
  struct stat info {};
  if (!addStat(digest, path, info) || !S_ISDIR(info.st_mode)) return;
  std::vector<std::string> names;
  if (DIR* folder = opendir(path.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string name = entry->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0) names.push_back(name);
      if (names.size() == kMaxConfigurationFiles) break;
    }
    closedir(folder);
  }
  // The order of a folder's listing is the file system's, not the configuration's.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) addStat(digest, path + "/" + name, info);
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

std::tuple<const std::string&, int, bool> FaceFileCache::keyOf(const Entry& entry) {
  return {entry.family, entry.weight, entry.italic};
}

bool FaceFileCache::Stamp::operator==(const Stamp& other) const {
  return inode == other.inode && size == other.size && changed == other.changed && folderChanged == other.folderChanged;
}

unsigned long long FaceFileCache::configurationStamp() {
  // The system's folders by themselves: their entries are links and files that packages add,
  // remove or replace whole, and a stat of each would cost a start more than the list saves it.
  const std::vector<std::string> systemFolders = {"/etc/fonts/conf.d", "/usr/share/fontconfig/conf.avail"};
  std::vector<std::string> paths = {"/etc/fonts/fonts.conf", "/etc/fonts/local.conf"};
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const bool hasHome = nonEmpty(home) && home[0] == '/';
  const std::string user = nonEmpty(config) && config[0] == '/' ? std::string(config) : hasHome ? std::string(home) + "/.config" : "";
  if (!user.empty()) {
    paths.push_back(user + "/fontconfig/fonts.conf");
    paths.push_back(user + "/fontconfig/conf.d");
  }
  if (hasHome) {
    paths.push_back(std::string(home) + "/.fonts.conf");
    paths.push_back(std::string(home) + "/.fonts.conf.d");
  }
  return configurationStamp(paths, systemFolders);
}

unsigned long long FaceFileCache::configurationStamp(const std::vector<std::string>& paths,
                                                     const std::vector<std::string>& foldersAlone) {
  Digest digest;
  for (const std::string& path : paths) addConfiguration(digest, path);
  struct stat info {};
  for (const std::string& folder : foldersAlone) addStat(digest, folder, info);
  return digest.value();
}

std::string FaceFileCache::defaultPath() {
  // Another configuration may map a family to other files than the user's own does.
  if (nonEmpty(std::getenv("FONTCONFIG_FILE")) || nonEmpty(std::getenv("FONTCONFIG_PATH")) ||
      nonEmpty(std::getenv("FONTCONFIG_SYSROOT")))
    return "";
  const std::string folder = userCacheFolder();
  return folder.empty() ? folder : folder + "/font-files";
}

FaceFileCache FaceFileCache::read(const std::string& path, unsigned long long configuration) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return FaceFileCache(configuration);
  const std::optional<std::string> folder = privateFolder(path.substr(0, slash));
  if (!folder) return FaceFileCache(configuration);
  // Never waits on a FIFO planted under the name, nor reads a file another user could have written.
  const int fd = open((*folder + path.substr(slash)).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FaceFileCache(configuration);
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 022) == 0 &&
      static_cast<unsigned long long>(info.st_size) <= kMaxBytes) {
    // One byte more than its size tells a file that grew while it was read.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, &text[got], text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    text.resize(got);
  }
  close(fd);
  if (text.size() > static_cast<size_t>(info.st_size)) return FaceFileCache(configuration);
  return parse(text, configuration);
}

FaceFileCache FaceFileCache::parse(const std::string& text, unsigned long long configuration) {
  const FaceFileCache none(configuration);
  FaceFileCache cache(configuration);
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    // Every line, the last too, ends in a newline: a cut-off file is no cache.
    if (newline == std::string::npos) return none;
    const std::string line = text.substr(start, newline - start);
    start = newline + 1;
    if (first) {
      // Made under another configuration, which may map a family elsewhere.
      if (line != cache.headerLine()) return none;
      first = false;
      continue;
    }
    std::optional<Entry> entry = parseEntry(line);
    // Stored sorted, each style once.
    if (!entry || cache.entries_.size() == kMaxEntries ||
        (!cache.entries_.empty() && !(keyOf(cache.entries_.back()) < keyOf(*entry))))
      return none;
    cache.entries_.push_back(std::move(*entry));
  }
  return cache;
}

std::optional<FaceFileCache::Entry> FaceFileCache::parseEntry(const std::string& line) {
  const std::vector<std::string> fields = splitFields(line);
  if (fields.size() != 9) return std::nullopt;
  Entry entry;
  entry.family = fields[0];
  entry.file.path = fields[8];
  int italic = 0;
  if (!storable(entry.family, kMaxFamily) || !storable(entry.file.path, kMaxPath) || entry.file.path[0] != '/' ||
      !parseNumber(fields[1], 0, 1000, entry.weight) || !parseNumber(fields[2], 0, 1, italic) ||
      !parseNumber(fields[3], 0, INT_MAX, entry.file.index) ||
      !parseNumber(fields[4], 0ULL, ULLONG_MAX, entry.stamp.inode) ||
      !parseNumber(fields[5], 0LL, LLONG_MAX, entry.stamp.size) ||
      !parseNumber(fields[6], LLONG_MIN, LLONG_MAX, entry.stamp.changed) ||
      !parseNumber(fields[7], LLONG_MIN, LLONG_MAX, entry.stamp.folderChanged))
    return std::nullopt;
  entry.italic = italic != 0;
  return entry;
}

std::optional<FaceFileCache::Stamp> FaceFileCache::stampOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return std::nullopt;
  struct stat file {};
  struct stat folder {};
  if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  if (stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
    return std::nullopt;
  return Stamp{static_cast<unsigned long long>(file.st_ino), static_cast<long long>(file.st_size),
               nanoseconds(file.st_ctim), nanoseconds(folder.st_ctim)};
}

std::optional<FaceFile> FaceFileCache::find(const std::string& family, int weight, bool italic) const {
  for (const Entry& entry : entries_) {
    if (entry.family != family || entry.weight != weight || entry.italic != italic) continue;
    const std::optional<Stamp> now = stampOf(entry.file.path);
    if (now && *now == entry.stamp) return entry.file;
    return std::nullopt;
  }
  return std::nullopt;
}

bool FaceFileCache::keep(const std::string& family, int weight, bool italic, const FaceFile& file) {
  if (!storable(family, kMaxFamily) || !storable(file.path, kMaxPath) || weight < 0 || weight > 1000 || file.index < 0)
    return false;
  const std::optional<Stamp> stamp = stampOf(file.path);
  if (!stamp) return false;
  Entry entry{family, weight, italic, file, *stamp};
  // Sorted, so that the stored text does not depend on the order the faces were asked for.
  auto place = std::lower_bound(entries_.begin(), entries_.end(), entry,
                                [](const Entry& a, const Entry& b) { return keyOf(a) < keyOf(b); });
  if (place != entries_.end() && keyOf(*place) == keyOf(entry)) {
    *place = std::move(entry);
  } else {
    if (entries_.size() == kMaxEntries) return false;
    entries_.insert(place, std::move(entry));
  }
  return true;
}

std::string FaceFileCache::headerLine() const { return std::string(kHeader) + "\t" + std::to_string(configuration_); }

std::string FaceFileCache::text() const {
  std::string text = headerLine() + "\n";
  for (const Entry& e : entries_) {
    text += e.family + "\t" + std::to_string(e.weight) + "\t" + (e.italic ? "1" : "0") + "\t" +
            std::to_string(e.file.index) + "\t" + std::to_string(e.stamp.inode) + "\t" + std::to_string(e.stamp.size) +
            "\t" + std::to_string(e.stamp.changed) + "\t" + std::to_string(e.stamp.folderChanged) + "\t" +
            e.file.path + "\n";
  }
  return text;
}

bool FaceFileCache::write(const std::string& path) const {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return false;
  if (!makePrivateFolder(path.substr(0, slash))) return false;
  const std::optional<std::string> folder = privateFolder(path.substr(0, slash));
  if (!folder) return false;
  // Replaced whole: two runs storing at once each leave a complete list, and a link under the
  // name is replaced, not written through.
  ReplacingFile file(*folder + path.substr(slash));
  return file.fd() >= 0 && ::fchmod(file.fd(), 0600) == 0 && writeAll(file.fd(), text()) && file.commit();
}

}  // namespace platform
