// Help for a keyword: finding help documents beside the program or under the help paths, opening
// them with the platform's viewers, and the topics of help text files.
#pragma once

#include "platform/win32.h"
#include "zun/str.h"

class MessageSink;

namespace helptext {

// 1 when a file of the user's was read as given, beside the program, under QOR_HELP_PATH or under
// QOR_PATH's help directory; name then holds the path found. 0 leaves name unchanged. Each is
// judged on what its name opened, as readOwnFile judges it.
int findHelpFile(String& name);
// The text of the keyword's topic in the help text file (helpfile.qor when empty), as given, under
// QOR_HELP_PATH or in QOR_PATH's bin directory, the first of them read; "No Help Present" when it
// has none, and a placeholder topic for the keyword is then added to that file, or to a new one in
// the last place looked in. A file passed over as readOwnFile passes it over is not written; a
// name that another user may rename, or a folder or link on its way, is neither read nor made: it
// may hold another file of the user's.
String findHelpText(const String& keyword, const String& helpFile);
// The text for an answer of ShellExecuteA; empty for success and for codes without a text.
String shellExecuteError(int code, const String& fileName);
// Opens the first help document found for the keyword; errors go to sink.showError.
void showHelp(const String& keyword, const String& helpFile, HWND owner, MessageSink& sink);

}  // namespace helptext
