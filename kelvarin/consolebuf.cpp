// The console's stream buffer: "\n" becomes "\r\n" in the text; old lines go past 1000.
#include "kelvarin/consolebuf.h"

#include <algorithm>
#include <string>
#include <vector>

// Gathers characters written to the stream in a small area and moves them into an edit control.
// The work is done in overflow, reached when the area is full or through sync on a flush: it shows
// the window if needed, counts the new lines, trims old text, appends the new and then pumps
// messages. The show callback must lead to attach, because the text control is used right after it
// returns.
ConsoleBuffer::ConsoleBuffer(void (*show)(void*), void* owner) : show_(show), owner_(owner) {
  setp(area_, area_ + kArea);
}

void ConsoleBuffer::attach(HWND text, HWND exitButton, HWND pauseButton, HWND topWindow) {
  text_ = text;
  exitButton_ = exitButton;
  pauseButton_ = pauseButton;
  topWindow_ = topWindow;
}

int ConsoleBuffer::sync() { return overflow(traits_type::eof()) == traits_type::eof() ? -1 : 0; }

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
  const bool nothing = pptr() == pbase() && traits_type::eq_int_type(c, traits_type::eof());
  // A flush before anything was written is no output: it neither makes nor shows the window.
  if (nothing && visibility_ == 0) return traits_type::not_eof(c);
  if (visibility_ != 2) show_(owner_);
  visibility_ = 2;
  std::string pending(pbase(), static_cast<size_t>(pptr() - pbase()));
  if (!traits_type::eq_int_type(c, traits_type::eof())) pending += traits_type::to_char_type(c);
  // The area is emptied before the window is touched, so output written by a handler that
  // pumpMessages runs starts afresh and no text appears twice.
  setp(area_, area_ + kArea);
  lineCount_ += static_cast<int>(std::count(pending.begin(), pending.end(), '\n'));
  // lineCount_ already includes the pending lines, which are not in the control yet. With 995
  // lines shown and 10 pending it is 1005, so 5 old lines go and 1000 remain after the append.
  if (lineCount_ > kMaxLines) trimTo(kMaxLines);
  std::string converted;
  for (char ch : pending) {
    if (ch == '\n') converted += '\r';
    converted += ch;
  }
  append(converted.c_str(), converted.size());
  pumpMessages();
  return traits_type::not_eof(c);
}

void ConsoleBuffer::trimTo(int keptLines) {
  const int length = GetWindowTextLengthA(text_);
  std::vector<char> contents(static_cast<size_t>(length) + 1);
  GetWindowTextA(text_, contents.data(), length + 1);
  int excess = lineCount_ - keptLines, cut = 0, removed = 0;
  // Stops at the end of the text as well: when the pending text alone exceeds the limit, all
  // complete lines shown are removed and the count stays above it.
  while (cut < length && removed < excess) {
    if (contents[static_cast<size_t>(cut++)] == '\n') ++removed;
  }
  SendMessageA(text_, EM_SETSEL, 0, cut);
  SendMessageA(text_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
  lineCount_ -= removed;
}

void ConsoleBuffer::append(const char* text, size_t) {
  const int end = GetWindowTextLengthA(text_);
  // An empty selection at the end makes EM_REPLACESEL insert there, wherever the user had put the
  // caret or a selection.
  SendMessageA(text_, EM_SETSEL, end, end);
  SendMessageA(text_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void ConsoleBuffer::pumpMessages() {
  MSG msg{};
  for (HWND window : {pauseButton_, exitButton_, topWindow_}) {
    while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}
