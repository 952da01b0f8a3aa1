// Help documents and help text topics: the search paths, the files judged and read as they are
// opened, the placeholder topics and the viewers.
#include "kelvarin/helptext.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kelvarin/objfiles.h"
#include "zun/descriptor.h"
#include "zun/fileutil.h"
#include "zun/library.h"

namespace {

// The keyword command of the help viewer; the keyword is its data.
constexpr UINT kHelpKeyword = 0x103;

// The variable's value, or empty when it is not set.
String environment(const char* variable) {
  const char* value = std::getenv(variable);
  return String(value ? value : "");
}

String withSlash(const String& dir) {
  return dir.length() > 0 && dir[dir.length() - 1] == '/' ? dir : dir + "/";
}

// A help document holds pages of text; anything under its name far larger is not the program's.
constexpr size_t kMostHelpBytes = size_t{16} << 20;
constexpr char kHelpKind[] = "help document";

// A help document as found: the name it was read under, what was read, and whether that name
// still leads to it for a viewer that opens it again.
struct HelpDocument {
  String path;
  std::string text;
  bool nameStays = false;
};

// Each place is judged on what its name opened, and read from that open: the first place looked
// in is the work folder, where another user may put a page, or swap the user's own for theirs.
bool findDocument(const String& name, HelpDocument& found) {
  String candidates[4] = {name, dirName(String(argument(0))) + "/" + name};
  int count = 2;
  const String helpPath = environment("QOR_HELP_PATH");
  if (helpPath.length() > 0) candidates[count++] = withSlash(helpPath) + name;
  if (std::getenv("QOR_PATH")) candidates[count++] = withSlash(environment("QOR_PATH")) + "help/" + name;
  for (int i = 0; i < count; ++i) {
    if (readOwnFile(candidates[i], kHelpKind, kMostHelpBytes, found.text, found.nameStays)) {
      found.path = candidates[i];
      return true;
    }
  }
  return false;
}

// A help text file holds topics of text; anything under its name far larger is not the program's.
constexpr size_t kMostHelpTextBytes = size_t{16} << 20;
constexpr char kHelpTextKind[] = "help text file";
constexpr char kNoHelp[] = "No Help Present";

bool isTopicLine(const String& line) { return line.length() >= 2 && line[0] == '#'; }

// Tabs become 8 blanks, and one indentation of 8 blanks is not part of the text.
String topicLine(String line) {
  line.replaceAll("\t", "        ");
  return line.first(8) == "        " ? line.part(8) : line;
}

// The topic after its "#" line; blank lines between text lines are kept, others dropped.
String readTopic(std::istream& in) {
  String text;
  int pending = 0;
  String line;
  for (;;) {
    line.scanFrom(in);
    if ((in.fail() && line.length() == 0) || isTopicLine(line)) break;
    line = topicLine(line);
    if (line.strip().length() == 0) {
      if (text.length() > 0) ++pending;
    } else {
      for (; pending > 0; --pending) text += "\n";
      if (text.length() > 0) text += "\n";
      text += line;
    }
    if (!in.good()) break;
  }
  return text;
}

// Whether the file's text holds the keyword's topic: the first whose line begins with "#" and
// the keyword. Its text goes into topic.
bool readTopicOf(const String& keyword, const std::string& file, String& topic) {
  const String heading = "#" + keyword;
  std::istringstream in(file);
  String line;
  while (in.good()) {
    line.scanFrom(in);
    if (std::strncmp(line.chars(), heading.chars(), heading.length()) == 0) {
      topic = readTopic(in);
      return true;
    }
  }
  return false;
}

// Copies of help documents for the viewer, of ones whose names another user could point
// elsewhere before the viewer opens them: a folder of the user's own, made afresh by the first
// copy, holds them until the program ends (a viewer may open a copy long after its opener ends).
// The viewer is handed the copies by name: the folder lies only where no other user may rename it
// or anything on its way, and is written through the descriptor it was made as.
class PrivateCopies {
 public:
  PrivateCopies() = default;
  PrivateCopies(const PrivateCopies&) = delete;
  PrivateCopies& operator=(const PrivateCopies&) = delete;
  ~PrivateCopies() {
    for (const std::string& name : names_) ::unlinkat(folder_.get(), name.c_str(), 0);
    if (folder_.valid()) ::rmdir(path_.c_str());
  }

  // The full name of a copy holding text under the document's own name, which tells the viewer
  // its kind; empty when it cannot be written, and why then says why.
  std::string copy(const String& document, const std::string& text, std::string& why) {
    if (!folder_.valid() && !makeFolder(why)) return {};
    const std::string name = baseName(document).chars();
    // Nobody else writes in the folder: an older copy under the name is the program's own.
    ::unlinkat(folder_.get(), name.c_str(), 0);
    Descriptor out(::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.valid() && writeAll(out.get(), text) && ::close(out.release()) == 0) {
      names_.insert(name);
      return path_ + "/" + name;
    }
    why = std::strerror(errno);
    ::unlinkat(folder_.get(), name.c_str(), 0);
    return {};
  }

 private:
  // In the first place, $TMPDIR or /tmp, where the names the user makes stay hers; a place passed
  // over is said in a line.
  bool makeFolder(std::string& why) {
    std::vector<std::string> places;
    const char* temporary = std::getenv("TMPDIR");
    // The viewer is handed a full name.
    if (temporary && *temporary == '/') places.push_back(temporary);
    if (places.empty() || places[0] != "/tmp") places.push_back("/tmp");
    why = "no folder where no other user may rename it: " + places[0] + (places.size() > 1 ? ", " + places[1] : "");
    for (const std::string& place : places) {
      const Descriptor at(openFolderOfOwnNames(place.c_str()));
      if (!at.valid()) {
        std::cerr << place << " is passed over for copies of help pages: another user may rename what is made there"
                  << std::endl;
        continue;
      }
      std::string pattern = place + "/qor-help-XXXXXX";
      if (::mkdtemp(&pattern[0]) == nullptr) {
        why = std::strerror(errno);
        continue;
      }
      folder_.reset(::openat(at.get(), baseName(pattern.c_str()).chars(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      path_ = pattern;
      return folder_.valid();
    }
    return false;
  }

  Descriptor folder_{-1};
  std::string path_;
  std::set<std::string> names_;
};

PrivateCopies& privateCopies() {
  static PrivateCopies copies;
  return copies;
}

// The opener of help documents runs on its own: whether a viewer came up is known only when it
// ends. Each started opener is watched until then, and one that failed is said in a box naming
// the document, with the opener's last words, instead of leaving its lines on a terminal.
constexpr UINT kOpenerCheckMs = 100;

struct Opener {
  HANDLE program;
  String document;
  HWND owner;
  std::string output;
};

std::map<UINT_PTR, Opener>& openers() {
  static std::map<UINT_PTR, Opener>* running = new std::map<UINT_PTR, Opener>;
  return *running;
}

// The last line the opener wrote that is not blank.
std::string lastLine(const std::string& text) {
  const size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  const size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

void CALLBACK checkOpener(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto found = openers().find(timer);
  if (found == openers().end()) return;
  Opener& opener = found->second;
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(opener.program, &exitCode);
  char buffer[4096];
  for (DWORD got; (got = ReadProgramOutput(opener.program, buffer, sizeof buffer)) > 0;) {
    opener.output.append(buffer, got);
    // Only the end is shown: what came before is dropped as it comes.
    if (opener.output.size() > 2 * sizeof buffer) opener.output.erase(0, opener.output.size() - sizeof buffer);
  }
  if (exitCode == STILL_ACTIVE) return;
  KillTimer(nullptr, timer);
  CloseHandle(opener.program);
  const Opener ended = opener;
  openers().erase(found);
  if (exitCode == 0) return;
  std::string text = std::string("No viewer could show the help file\n") + ended.document.chars();
  const std::string said = lastLine(ended.output);
  if (!said.empty()) text += "\n\n" + said;
  MessageBoxA(IsWindow(ended.owner) ? ended.owner : nullptr, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
}

// One argument of a command line as the launcher splits it.
String quotedArgument(const String& argument) {
  std::string out = "\"";
  for (const char* c = argument.chars(); *c; ++c) {
    if (*c == '"') out += '\\';
    out += *c;
  }
  return String((out + "\"").c_str());
}

// Starts the desktop's opener on the file shown, given by its full path, and watches it; false when
// there is no opener. A box on its failure names the document, of which the file may be a copy.
bool startOpener(const String& shown, const String& document, HWND owner) {
  UINT result = 0;
  const HANDLE program = WinExecWithOutput((String("xdg-open ") + quotedArgument(shown)).chars(), &result);
  if (result < 32) return false;
  if (program == nullptr) return true;
  const UINT_PTR timer = SetTimer(nullptr, 0, kOpenerCheckMs, checkOpener);
  if (timer == 0) {
    CloseHandle(program);
    return true;
  }
  openers()[timer] = Opener{program, document, owner, {}};
  return true;
}

}  // namespace

namespace helptext {

int findHelpFile(String& name) {
  HelpDocument found;
  if (!findDocument(name, found)) return 0;
  name = found.path;
  return 1;
}

String findHelpText(const String& keyword, const String& helpFile) {
  // A keyword holding a line end can head no topic line: its placeholder, never found, would be
  // added again at every call.
  if (std::strpbrk(keyword.chars(), "\r\n") != nullptr) return String(kNoHelp);
  const String given = helpFile.length() > 0 ? helpFile : String("helpfile.qor");
  std::vector<String> places{given};
  const String helpPath = environment("QOR_HELP_PATH");
  if (helpPath.length() > 0) places.push_back(withSlash(helpPath) + given);
  // The installation's bin directory is tried with the name as given, not the help path's.
  if (std::getenv("QOR_PATH")) places.push_back(withSlash(environment("QOR_PATH")) + "bin/" + given);
  // One open per place serves the reading and the placeholder both: what is added goes into the
  // file read, or is made anew where nothing was; a file passed over is not written, and a name
  // others may rename is passed over too, with a line.
  OwnFileAppender file;
  std::string text;
  OwnFileAppender::Found found = OwnFileAppender::Found::NotTaken;
  for (const String& place : places)
    if ((found = file.open(place, kHelpTextKind, kMostHelpTextBytes, text)) == OwnFileAppender::Found::Read) break;
  String topic;
  if (found == OwnFileAppender::Found::Read && readTopicOf(keyword, text, topic)) return topic;
  if (found != OwnFileAppender::Found::NotTaken)
    file.append(std::string("\n#") + keyword.chars() + "\n\t" + kNoHelp + "\n");
  return String(kNoHelp);
}

String shellExecuteError(int code, const String& fileName) {
  switch (code) {
    case 0: return "The operating system is out of memory or resources";
    case 2: return formatToString("The file %s was not found", fileName.chars());
    case 3: return "The specified path (NULL) was not found";
    case 5: return "The operating system denied access to the specified file";
    case 8: return "There was not enough memory to complete the operation";
    case 11: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image";
    case 26: return "A sharing violation occurred";
    case 27: return "The filename association is incomplete or invalid";
    case 28: return "The DDE transaction could not be completed because the request timed out";
    case 29: return "The DDE transaction failed";
    case 30: return "The DDE transaction could not be completed because\n other DDE transactions were being processed";
    case 31: return "There is no application associated with the given filename extension";
    case 32: return "The specified dynamic-link library was not found";
    default: return "";
  }
}

void showHelp(const String& keyword, const String& helpFile, HWND owner, MessageSink& sink) {
  String k = keyword;
  k.replaceAll(" ", "_");
  k.replaceAll("/", "_");
  const String candidates[] = {helpFile + "_" + k + ".htm", helpFile + "_" + k + ".html", helpFile + ".hlp", helpFile};
  HelpDocument found;
  if (std::none_of(std::begin(candidates), std::end(candidates),
                   [&found](const String& candidate) { return findDocument(candidate, found); })) {
    sink.showError("Help file not found\n" + baseName(helpFile) + "\n Keyword = " + k);
    return;
  }
  const String& document = found.path;
  if (fileExtension(document) == ".hlp") {
    const BOOL shown = keyword.toLower() == "contents"
                           ? WinHelpA(owner, document, HELP_CONTENTS, 0)
                           : WinHelpA(owner, document, kHelpKeyword, reinterpret_cast<ULONG_PTR>(keyword.chars()));
    // This platform has no viewer for help files and WinHelpA says nothing itself.
    if (!shown) sink.showError("Error showing help: " + shellExecuteError(SE_ERR_NOASSOC, document));
    return;
  }
  // The full path, which the user can open from anywhere, also names it in a message; it cannot
  // be taken for an option either. The viewer opens the name again: where another user could
  // point it elsewhere meanwhile, it is handed a copy of what was judged and read instead.
  const String page = absolutePath(document);
  std::string why;
  const String shown = found.nameStays ? page : String(privateCopies().copy(page, found.text, why).c_str());
  if (shown.length() == 0)
    sink.showError(String("Error showing help: the copy of the page for the viewer cannot be written (") +
                   why.c_str() + ")\n" + page);
  else if (!startOpener(shown, page, owner))
    sink.showError("Error showing help: " + shellExecuteError(SE_ERR_NOASSOC, page) + "\n" + page);
}

}  // namespace helptext
