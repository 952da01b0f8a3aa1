// WinOstream: the console window that shows the standard output and error streams, with Pause,
// Resume and Exit.
#pragma once

#include <ostream>

#include "zun/class.h"
#include "zun/str.h"

extern Class class_WinOstream;
class ConsoleBuffer;
class CppCommand;
class CppText;
class CppTopLevel;
class CppWidget;

class WinOstream : public Object {
  QOR_CLASS_MEMBERS(WinOstream)
 public:
  // Without a given top level the console makes its own, whose close box acts as Exit. The
  // window, with its controls and fonts, is made for the first output or the first call that
  // needs one of its widgets, and shows at the first output.
  WinOstream(const String& title, CppWidget* topLevel);
  WinOstream(CppWidget* topLevel, const String& title);
  WinOstream();
  WinOstream(const WinOstream&) = delete;
  WinOstream& operator=(const WinOstream&) = delete;
  // Releases the stream and its buffer; the widgets go with their top level.
  ~WinOstream() override;

  std::ostream& getStream() { return *stream_; }
  std::streambuf* buffer();
  // Whether the window was made; getTopLevel and the button accessors make it.
  bool hasWindow() const { return text_ != nullptr; }
  CppTopLevel* getTopLevel() { return made().topLevel_; }
  // "Exit" becomes "Quit" and the title "Program Terminated"; 0 when the button read otherwise.
  int setTerminated();
  // An OK/Cancel question over the console; 1 for OK.
  int ask(const String& text, int defaultFlag);
  String exitLabel();
  CppCommand* exitButton() { return made().exit_; }
  CppCommand* pauseButton() { return made().pause_; }
  CppCommand* resumeButton() { return made().resume_; }
  // The text the console shows; empty while it has no window.
  String text();

 private:
  // This console, its window made first when it has none.
  WinOstream& made() {
    if (!hasWindow()) makeWindow();
    return *this;
  }
  void makeWindow();
  static void showWindow(void* console);
  int onPause(Cback& cb);
  int onResume(Cback& cb);
  int onExit(Cback& cb);
  int onClose(Cback& cb);
  void exitAction();

  String title_;
  CppTopLevel* topLevel_ = nullptr;  // the given one, else made with the window
  CppText* text_ = nullptr;
  ConsoleBuffer* buffer_ = nullptr;  // owned
  std::ostream* stream_ = nullptr;   // owned
  CppCommand* pause_ = nullptr;
  CppCommand* resume_ = nullptr;
  CppCommand* exit_ = nullptr;
};
