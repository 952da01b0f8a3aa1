// The console's stream buffer: everything written to the standard streams lands in the console
// window's text, which keeps the last 1000 lines.
#pragma once

#include <streambuf>

#include "platform/win32.h"

class ConsoleBuffer : public std::streambuf {
 public:
  // show(owner) shows the console window, making it first when it does not exist yet; that window
  // then attaches its controls.
  ConsoleBuffer(void (*show)(void*), void* owner);
  ConsoleBuffer(const ConsoleBuffer&) = delete;
  ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

  // text: the read-only edit control; the other windows' messages are pumped after each write
  // so that the user can press Pause or Exit while a program floods the console.
  void attach(HWND text, HWND exitButton, HWND pauseButton, HWND topWindow);
  int lineCount() const { return lineCount_; }
  // 0 never shown, 1 hidden by the user, 2 shown.
  int visibility() const { return visibility_; }
  void setVisibility(int visibility) { visibility_ = visibility; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  static constexpr int kArea = 1024;
  static constexpr int kMaxLines = 1000;

  void trimTo(int keptLines);
  void append(const char* text, size_t length);
  void pumpMessages();

  char area_[kArea + 2];
  HWND text_ = nullptr, exitButton_ = nullptr, pauseButton_ = nullptr, topWindow_ = nullptr;
  void (*show_)(void*);  // shows the console window; owner_ is its argument
  void* owner_;
  int lineCount_ = 0;
  int visibility_ = 0;
};
