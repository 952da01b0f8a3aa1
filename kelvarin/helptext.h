// Help for a keyword: finding help documents beside the program or under the help paths, opening
// them with the platform's viewers, and the topics of the plain help text file.
#pragma once

#include "platform/win32.h"
#include "zun/str.h"

class MessageSink;

namespace helptext {

// 1 when a readable file was found as given, beside the program, under QOR_HELP_PATH or under
// QOR_PATH's help directory; name then holds the path found. 0 leaves name unchanged.
int findHelpFile(String& name);
// The keyword's topic text from the help text file ("helpfile.qor" when empty); a missing topic
// is added to the file as a placeholder and answers "No Help Present".
String findHelpText(const String& keyword, const String& helpFile);
// The text for an answer of ShellExecuteA; empty for success and for codes without a text.
String shellExecuteError(int code, const String& fileName);
// Opens the first help document found for the keyword; errors go to sink.showError.
void showHelp(const String& keyword, const String& helpFile, HWND owner, MessageSink& sink);

}  // namespace helptext
