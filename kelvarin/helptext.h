// Help for a keyword: finding help documents beside the program or under the help paths, and
// opening them with the platform's viewers.
#pragma once

#include "platform/win32.h"
#include "zun/str.h"

class MessageSink;

namespace helptext {

// 1 when a file of the user's was read as given, beside the program, under QOR_HELP_PATH or under
// QOR_PATH's help directory; name then holds the path found. 0 leaves name unchanged. Each is
// judged on what its name opened, as readOwnFile judges it.
int findHelpFile(String& name);
// The text for an answer of ShellExecuteA; empty for success and for codes without a text.
String shellExecuteError(int code, const String& fileName);
// Opens the first help document found for the keyword; errors go to sink.showError.
void showHelp(const String& keyword, const String& helpFile, HWND owner, MessageSink& sink);

}  // namespace helptext
