// The tool environment: options, reference expansion, tool paths and the launcher directory.
#include "statetra/toolenv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "zun/fileutil.h"
#include "zun/library.h"

namespace toolenv {

namespace {

int environmentApplied = 0;

String& chosenCompiler() {
  static String directory;
  return directory;
}

void setVariable(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

// An empty old list adds no separator: an empty entry in PATH would stand for the current directory.
std::string inFront(const std::string& directories, const String& old) {
  return old.length() == 0 ? directories.substr(0, directories.size() - 1) : directories + old.chars();
}

bool exists(const String& path) { return fileAccess(path, 0); }

// The directory's full name, a relative one taken from where the program was started.
String fullDirectory(const String& directory) {
  const std::string full = absolutePath(directory + "/", argumentDirectory()).chars();
  return String(full.size() > 1 ? full.substr(0, full.size() - 1).c_str() : full.c_str());
}

// The start directory has no full name when it was longer than the system gives or was removed.
bool startDirectoryKnown() {
  const String& start = argumentDirectory();
  return start.length() == 0 || start.chars()[0] == '/';
}

void sayPassedOver(const std::string& launcher, const std::string& why) {
  std::cerr << "The launcher " << launcher << " is passed over: " << why << std::endl;
}

// Where the running program lies. A bare name in argument 0 was found through PATH and says
// nothing of the directory; the system knows the file it runs.
String programDirectory() {
  if (argCount() == 0) return String();
  if (std::strpbrk(argument(0), "/\\") != nullptr) return dirName(String(argument(0)));
  char program[PATH_MAX + 1];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  // A name that fills the buffer may have been cut short: its folder would be another one.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof program - 1) return String();
  program[length] = '\0';
  return dirName(String(program));
}

// Why what the status describes could hold another user's program: "" when it belongs to the
// user or root and nobody else can write it. In a sticky directory only an entry's owner may rename
// it: that is enough for the directories above the launcher's.
std::string notOwnOnly(const struct stat& status, const std::string& what, bool stickyWillDo) {
  if (status.st_uid != 0 && status.st_uid != ::geteuid())
    return what + " belongs to another user (" + userNameOf(status.st_uid).chars() + ")";
  if ((status.st_mode & 022) != 0 && !(stickyWillDo && (status.st_mode & S_ISVTX) != 0))
    return what + " can be written by other users";
  return std::string();
}

// Why the launcher file in the directory (a full name) is not to be run: "" when the file, the
// directory and every directory above are the user's or root's alone. Anyone else could otherwise
// put their program under the launcher names.
std::string whyNotTrusted(const std::string& directory, const std::string& file) {
  struct stat status;
  if (::stat(file.c_str(), &status) != 0) return file + " cannot be read";
  std::string reason = notOwnOnly(status, "it", false);
  std::string path = directory.empty() ? "/" : directory;
  // Each step drops the last name: the walk ends at "/", and at once on a name without one.
  for (bool nearest = true; reason.empty(); nearest = false) {
    if (::lstat(path.c_str(), &status) != 0) return path + " cannot be read";
    reason = notOwnOnly(status, "the folder " + path, !nearest);
    const size_t slash = path.rfind('/');
    if (path == "/" || slash == std::string::npos) break;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return reason;
}

// Relative names have no full name without the start directory's, and the tools start in other
// directories, where they would name other launchers: the first launcher so named is passed over
// with a line saying why, and "" is the answer.
String passOverRelativeLaunchers(std::vector<String> candidates) {
  candidates.push_back(String("."));
  for (const String& d : candidates) {
    const std::string launcher = std::string(d.chars()) + "/make.pif";
    if (d.length() == 0 || d.chars()[0] == '/' || !exists(String(launcher.c_str()))) continue;
    sayPassedOver(launcher, "the full name of the folder the program started in cannot be read: it is longer than "
                            "the system allows, or the folder was removed");
    break;
  }
  return String();
}

}  // namespace

String environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return String(value != nullptr ? value : "");
}

void setEnvironmentFromOptions() {
  if (environmentApplied) return;
  environmentApplied = 1;
  applyToolOptions();
}

void applyToolOptions() {
  String value;
  while (getOption("-env", value)) putEnvironmentExpanded(value);
  String jv, cc, ds, ide;
  getOption("-JV_PATH", jv);
  getOption("-CC_PATH", cc);
  getOption("-DS_PATH", ds);
  getOption("-IDE_PATH", ide);
  setToolPaths(cc, jv, ds, ide);
}

String expandEnvironment(const String& text) {
  const std::string in = text.chars();
  std::string out;
  size_t at = 0;
  while (at < in.size()) {
    const size_t open = in.find('%', at);
    const size_t close = open == std::string::npos ? open : in.find('%', open + 1);
    if (close == std::string::npos) break;
    const std::string name = in.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    out += in.substr(at, open - at);
    if (value == nullptr) {
      // Not a reference: the first "%" stays and the second may open one.
      out += '%';
      at = open + 1;
      continue;
    }
    out += value;
    at = close + 1;
  }
  return String((out + in.substr(at < in.size() ? at : in.size())).c_str());
}

void putEnvironmentExpanded(const String& assignment) {
  const std::string expanded = expandEnvironment(assignment).chars();
  const size_t equals = expanded.find('=');
  if (equals == std::string::npos || equals == 0) return;
  const std::string name = expanded.substr(0, equals);
  const std::string value = expanded.substr(equals + 1);
  if (value.empty()) unsetenv(name.c_str());
  else setVariable(name, value);
}

void setToolPaths(const String& ccGiven, const String& jv, const String& ds, const String& ide) {
  if (ccGiven.length() == 0) {
    chosenCompiler() = "";
    if (jv.length() == 0) return;
    setVariable("JV_PATH", jv.chars());
    setVariable("PATH", inFront(std::string(jv.chars()) + ":", environmentValue("PATH")));
    return;
  }
  std::string cc = ccGiven.chars();
  if (!exists(String((cc + "/bin/nmake.exe").c_str())) && exists(String((cc + "/vc/bin/nmake.exe").c_str())))
    cc += "/vc";
  std::string idepart;
  const String lower = String(cc.c_str()).toLower();
  if (lower.length() >= 2 && lower.part(lower.length() - 2) == "vc")
    idepart = cc.substr(0, cc.size() - 2) + "sharedIde/bin:";
  else if (ds.length() != 0)
    idepart = std::string(ds.chars()) + "/sharedIde/bin:";
  else if (ide.length() != 0)
    idepart = std::string(ide.chars()) + ":";
  const String oldPath = environmentValue("PATH");
  const String oldLib = environmentValue("LIB");
  const String oldInclude = environmentValue("INCLUDE");
  std::string jvpart;
  if (jv.length() != 0) {
    setVariable("JV_PATH", jv.chars());
    jvpart = std::string(jv.chars()) + ":";
  }
  setVariable("PATH", inFront(cc + "/bin:" + idepart + jvpart, oldPath));
  setVariable("LIB", inFront(cc + "/lib:", oldLib));
  setVariable("INCLUDE", inFront(cc + "/include:", oldInclude));
  chosenCompiler() = cc.c_str();
  setVariable("CC_PATH", cc);
}

const String& compilerDirectory() { return chosenCompiler(); }

String findBinDirectory(const String& envName) {
  std::vector<String> candidates = {environmentValue("BIN_PATH")};
  if (envName == "QOR_PATH") candidates.push_back(environmentValue("QOR_BIN"));
  const String root = environmentValue(envName.chars());
  candidates.push_back(root.length() != 0 ? root + "/bin" : String());
  candidates.push_back(programDirectory());
  candidates.push_back(root);
  // Full names: the tools start in other directories, and every child inherits PATH.
  for (const String& d : candidates) {
    const bool named = d.length() != 0 && (d.chars()[0] == '/' || startDirectoryKnown());
    const String full = named ? fullDirectory(d) : String();
    if (full.length() != 0 && exists(full + "/make.pif")) return full;
  }
  if (!startDirectoryKnown()) return passOverRelativeLaunchers(candidates);
  const String start = fullDirectory(String("."));
  const std::string launcher = std::string(start.chars()) + "/make.pif";
  if (!exists(String(launcher.c_str()))) return String();
  const std::string distrust = whyNotTrusted(start.chars(), launcher);
  if (distrust.empty()) return start;
  sayPassedOver(launcher, distrust);
  return String();
}

int notWindowsNT() { return environmentValue("OS").toLower().indexOf(String("nt")) < 0 ? 1 : 0; }

}  // namespace toolenv
