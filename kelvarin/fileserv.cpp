// FileMenu file and help services: each forwards to the service, which shows its errors in this
// FileMenu's boxes exactly when the caller passed the interactive message.
#include "kelvarin/filemenu.h"
#include "kelvarin/helptext.h"
#include "kelvarin/widget.h"

// Passes file and help requests on to the objfiles and helptext functions and returns their
// results unchanged. The file requests carry a message reference whose identity decides whether
// errors may appear in boxes: sinkFor turns it into either this menu's Sink or null. The Sink in
// turn routes errors, warnings and questions back to the menu's own message methods, so a service
// needs no knowledge of FileMenu.
void FileMenu::Sink::showError(const String& text) { menu_.errorMessage(text); }
void FileMenu::Sink::showWarning(const String& text) { menu_.warningMessage(text); }
int FileMenu::Sink::askQuestion(const String& text) { return menu_.questionMessage(text); }

// The comparison is by address, not by text. Passing the interactiveMessage object itself selects
// the sink; a copy of it, or another String with equal text, gives null. Methods here must
// therefore take message by reference, since a by-value parameter would never match.
MessageSink* FileMenu::sinkFor(const String& message) { return &message == &interactiveMessage ? &sink_ : nullptr; }

Object* FileMenu::readObjectFile(const String& name, const char* className, Object* into, String& message,
                                 objfiles::FilePlace* faultAt) {
  return objfiles::readObjectFile(name, className, into, message, sinkFor(message), faultAt);
}

Object* FileMenu::readObjectString(const String& text, const char* className, Object* into, String& message) {
  return objfiles::readObjectString(text, className, into, message, sinkFor(message));
}

int FileMenu::saveObjectFile(const String& name, Object* object, String& message) {
  return objfiles::saveObjectFile(name, object, message, sinkFor(message));
}

int FileMenu::writeObjectString(String& text, Object* object, String& message) {
  return objfiles::writeObjectString(text, object, message, sinkFor(message));
}

String FileMenu::readTextFile(const String& name, String& message) {
  return objfiles::readTextFile(name, message, sinkFor(message));
}

int FileMenu::saveTextFile(const String& name, const String& text, String& message) {
  return objfiles::saveTextFile(name, text, message, sinkFor(message));
}

int FileMenu::checkFileExists(const String& name, String& message) {
  return objfiles::checkFileExists(name, message, sinkFor(message));
}

int FileMenu::checkFileReadable(const String& name, String& message) {
  return objfiles::checkFileReadable(name, message, sinkFor(message));
}

int FileMenu::checkFileWritable(const String& name, String& message, int withBackups) {
  return objfiles::checkFileWritable(name, message, withBackups, sinkFor(message));
}

int FileMenu::confirmOverwrite(const String& newName, const String& currentName, String& message) {
  // A question the service asks through the sink reaches questionMessage, whose answer goes back
  // to the service as an int.
  return objfiles::confirmOverwrite(newName, currentName, message, sinkFor(message));
}

void FileMenu::showHelp(const String& keyword, const String& helpFile, CppWidget* owner) {
  // There is no message parameter here, so the sink is passed unconditionally. Without an owner
  // the top level supplies the window handle, so one of the two must exist.
  helptext::showHelp(keyword, helpFile, (owner ? owner : topLevel_)->getHWnd(), sink_);
}

int FileMenu::findHelpFile(String& name) { return helptext::findHelpFile(name); }

String FileMenu::findHelpText(const String& keyword, const String& helpFile) {
  return helptext::findHelpText(keyword, helpFile);
}

String FileMenu::shellExecuteError(int code, const String& fileName) {
  return helptext::shellExecuteError(code, fileName);
}
