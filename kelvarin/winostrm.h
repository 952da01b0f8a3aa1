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
  // window shows at the first output.
  WinOstream(const String& title, CppWidget* topLevel);
  WinOstream(CppWidget* topLevel, const String& title);
  WinOstream();
  WinOstream(const WinOstream&) = delete;
  WinOstream& operator=(const WinOstream&) = delete;
  // Releases the stream and its buffer; the widgets go with their top level.
  ~WinOstream() override;

  std::ostream& getStream() { return *stream_; }
  std::streambuf* buffer();
  CppTopLevel* getTopLevel() const { return topLevel_; }
  // "Exit" becomes "Quit" and the title "Program Terminated"; 0 when the button read otherwise.
  int setTerminated();
  // An OK/Cancel question over the console; 1 for OK.
  int ask(const String& text, int defaultFlag);
  String exitLabel();
  CppCommand* exitButton() const { return exit_; }
  CppCommand* pauseButton() const { return pause_; }
  CppCommand* resumeButton() const { return resume_; }
  // The text the console shows.
  String text();

 private:
  void build(const String& title, CppWidget* topLevel);
  static void showWindow(void* console);
  int onPause(Cback& cb);
  int onResume(Cback& cb);
  int onExit(Cback& cb);
  int onClose(Cback& cb);
  void exitAction();

  CppTopLevel* topLevel_ = nullptr;
  CppText* text_ = nullptr;
  ConsoleBuffer* buffer_ = nullptr;  // owned
  std::ostream* stream_ = nullptr;   // owned
  CppCommand* pause_ = nullptr;
  CppCommand* resume_ = nullptr;
  CppCommand* exit_ = nullptr;
};
