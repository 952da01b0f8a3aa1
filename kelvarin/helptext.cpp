// Help documents and help text topics: the search paths, the viewers and the placeholder topics.
#include "kelvarin/helptext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <map>
#include <ostream>
#include <string>

#include "kelvarin/objfiles.h"
#include "zun/filestream.h"
#include "zun/fileutil.h"
#include "zun/library.h"
#include "zun/qorexcep.h"

namespace {

constexpr const char kNoHelp[] = "No Help Present";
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

// Only a regular file counts: a FIFO or a device named like a help file would block when opened.
// The first place looked in is the work folder: a file there that another user may have put in a
// folder others write is not the program's help.
bool readable(const String& path) {
  return isRegularFile(path) && fileAccess(path, 4) && !passedOverAsPlanted(path);
}

// Tabs become 8 blanks, and one indentation of 8 blanks is not part of the text.
String topicLine(String line) {
  line.replaceAll("\t", "        ");
  return line.first(8) == "        " ? line.part(8) : line;
}

bool isTopicLine(const String& line) { return line.length() >= 2 && line[0] == '#'; }

// Reads the topic after its "#" line; blank lines between text lines are kept, others dropped.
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

// Whether the file holds the keyword's topic; the text is read into text.
bool readTopicOf(const String& keyword, const String& file, String& text) {
  const String heading = "#" + keyword;
  try {
    Istream in(toNativePath(file));
    String line;
    while (in.stream().good()) {
      line.scanFrom(in.stream());
      if (std::strncmp(line.chars(), heading.chars(), heading.length()) == 0) {
        text = readTopic(in.stream());
        return true;
      }
    }
  } catch (QorException* e) {
    // Deleting the exception ends the library's error state; the topic is then missing.
    delete e;
  }
  return false;
}

// Appends the placeholder topic when the file is writable or can be made.
void addPlaceholder(const String& keyword, const String& file) {
  const bool usable = fileAccess(file, 0) ? isRegularFile(file) && fileAccess(file, 2) : canOpenFile(file, "w");
  if (!usable) return;
  try {
    Ostream out(toNativePath(file), String("a"));
    out.stream() << "\n" << "#" << keyword.chars() << "\n" << "\t" << kNoHelp << "\n";
  } catch (QorException* e) {
    delete e;
  }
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

// Starts the desktop's opener on the document, given by its full path, and watches it; false when
// there is no opener.
bool startOpener(const String& document, HWND owner) {
  UINT result = 0;
  const HANDLE program = WinExecWithOutput((String("xdg-open ") + quotedArgument(document)).chars(), &result);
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
  String candidates[4] = {name, dirName(String(argument(0))) + "/" + name};
  int count = 2;
  const String helpPath = environment("QOR_HELP_PATH");
  if (helpPath.length() > 0) candidates[count++] = withSlash(helpPath) + name;
  if (std::getenv("QOR_PATH")) candidates[count++] = withSlash(environment("QOR_PATH")) + "help/" + name;
  for (int i = 0; i < count; ++i) {
    if (readable(candidates[i])) {
      name = candidates[i];
      return 1;
    }
  }
  return 0;
}

String findHelpText(const String& keyword, const String& helpFile) {
  const String given = helpFile.length() > 0 ? helpFile : String("helpfile.qor");
  String file = given;
  bool found = readable(file);
  const String helpPath = environment("QOR_HELP_PATH");
  if (!found && helpPath.length() > 0) found = readable(file = withSlash(helpPath) + given);
  // The installation's bin directory is tried with the name as given, not the help path's.
  if (!found && std::getenv("QOR_PATH")) found = readable(file = withSlash(environment("QOR_PATH")) + "bin/" + given);
  String text;
  if (found && readTopicOf(keyword, file, text)) return text;
  // Another user's file passed over is not written into either.
  if (placedByAnother(file).length() == 0) addPlaceholder(keyword, file);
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
  String document;
  for (const String& candidate :
       {helpFile + "_" + k + ".htm", helpFile + "_" + k + ".html", helpFile + ".hlp", helpFile}) {
    document = candidate;
    if (findHelpFile(document)) break;
    document = "";
  }
  if (document.length() == 0) {
    sink.showError("Help file not found\n" + baseName(helpFile) + "\n Keyword = " + k);
    return;
  }
  if (fileExtension(document) == ".hlp") {
    const BOOL shown = keyword.toLower() == "contents"
                           ? WinHelpA(owner, document, HELP_CONTENTS, 0)
                           : WinHelpA(owner, document, kHelpKeyword, reinterpret_cast<ULONG_PTR>(keyword.chars()));
    // This platform has no viewer for help files and WinHelpA says nothing itself.
    if (!shown) sink.showError("Error showing help: " + shellExecuteError(SE_ERR_NOASSOC, document));
    return;
  }
  // The full path, which the user can open from anywhere, also names it in a message; it cannot
  // be taken for an option either.
  const String page = absolutePath(document);
  if (!startOpener(page, owner))
    sink.showError("Error showing help: " + shellExecuteError(SE_ERR_NOASSOC, page) + "\n" + page);
}

}  // namespace helptext
