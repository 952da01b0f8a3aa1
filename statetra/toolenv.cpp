// The tool environment: options, reference expansion, tool paths and the launcher directory.
#include "statetra/toolenv.h"

#include <cstdlib>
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
  candidates.push_back(argCount() > 0 ? dirName(String(argument(0))) : String());
  candidates.push_back(root);
  for (const String& d : candidates)
    if (d.length() != 0 && exists(d + "/make.pif")) return d;
  if (exists(String("make.pif"))) return String(currentDirectory());
  return String();
}

int notWindowsNT() { return environmentValue("OS").toLower().indexOf(String("nt")) < 0 ? 1 : 0; }

}  // namespace toolenv
