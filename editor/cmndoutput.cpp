// BaseCmndPanel: the output window. The standard output and error write into the panel's stream;
// each flush only keeps the text and arms one timer, so that no window work (and no other handler)
// runs inside a write, however much a program writes at once. The update comes from the message
// loop, after the input and paint work waiting there.
#include <iostream>

#include "editor/cmndpanel.h"
#include "editor/textedit.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/win32.h"
#include "zun/cback.h"

namespace {

// As many lines as the output window keeps.
constexpr int kKeptLines = 1000;

// Drops the oldest lines of text until `keep` remain; lines is their count before and after.
void keepNewestLines(std::string& text, int& lines, int keep) {
  size_t cut = 0;
  for (; lines > keep; --lines) cut = text.find('\n', cut) + 1;
  text.erase(0, cut);
}

int countLines(const char* text) {
  int lines = 0;
  for (; *text != '\0'; ++text)
    if (*text == '\n') ++lines;
  return lines;
}

}  // namespace

void BaseCmndPanel::redirectStreams() {
  savedCout_ = std::cout.rdbuf(outputStream_.stream()->rdbuf());
  savedCerr_ = std::cerr.rdbuf(outputStream_.stream()->rdbuf());
  streamsRedirected_ = true;
  addCallbackOn(&outputStream_, Flushed, &BaseCmndPanel::outputFlushed, nil);
}

void BaseCmndPanel::restoreStreams() {
  if (!streamsRedirected_) return;
  std::cout.flush();
  std::cout.rdbuf(savedCout_);
  std::cerr.rdbuf(savedCerr_);
  streamsRedirected_ = false;
  removeCallbackOn(&outputStream_, Flushed, &BaseCmndPanel::outputFlushed, nil);
}

void BaseCmndPanel::buildOutputWindow() {
  outputTop_ = new CppTopLevel("cout / cerr");
  outputWindow_ = new TextShower(outputTop_, String(), String("Panel cout / cerr"), "TextShower", 1);
  addCallbackOn(outputWindow_, CloseEditor, &BaseCmndPanel::outputClosed, nil);
  addCallbackOn(outputTop_, XTimeOut, &BaseCmndPanel::outputPending, nil);
  outputTop_->realize();
}

int BaseCmndPanel::outputFlushed(Cback&) {
  const String text = outputStream_.contents();
  if (text.length() == 0) return 0;
  if (form_ == nullptr) {
    std::ostream(savedCout_) << text.chars() << std::flush;
    return 0;
  }
  pendingOutput_ += text.chars();
  pendingLines_ += countLines(text.chars());
  // Trimmed in batches, so that a flood of short writes costs a constant amount each.
  if (pendingLines_ > 2 * kKeptLines) keepNewestLines(pendingOutput_, pendingLines_, kKeptLines);
  if (outputTimer_ == 0) outputTimer_ = addXTimeOut(0, outputTop_);
  return 0;
}

int BaseCmndPanel::outputPending(Cback&) {
  outputTimer_ = 0;
  updateOutput();
  return 0;
}

void BaseCmndPanel::updateOutput() {
  if (outputTimer_ != 0) {
    removeXTimeOut(outputTimer_);
    outputTimer_ = 0;
  }
  if (pendingOutput_.empty()) return;
  const String text(pendingOutput_.c_str());
  pendingOutput_.clear();
  pendingLines_ = 0;
  outputWindow_->appendText(text, kKeptLines);
  // Shown when hidden or minimised, but without taking the keyboard from the window or dialog the
  // user works in: output comes whenever a program writes.
  const HWND top = outputTop_->getHWnd();
  if (!IsWindowVisible(top) || IsIconic(top)) ShowWindow(top, SW_SHOWNOACTIVATE);
}

int BaseCmndPanel::outputClosed(Cback&) {
  outputTop_->hide();
  return 0;
}

void BaseCmndPanel::showOutput() {
  if (outputTop_ != nullptr) outputTop_->restore();
}
