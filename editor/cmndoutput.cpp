// BaseCmndPanel: the output window. The standard output and error write into the panel's stream;
// each flush only keeps the text and arms one timer, so that no window work (and no other handler)
// runs inside a write, however much a program writes at once. The update comes from the message
// loop, after the input and paint work waiting there.
#include <iostream>

#include "editor/cmndpanel.h"
#include "editor/textedit.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/xtimeout.h"
#include "platform/runtime/command_line.h"
#include "platform/shell/program_output.h"
#include "platform/win32.h"
#include "zun/cback.h"

namespace {

// As many lines as the output window keeps.
constexpr int kKeptLines = 1000;
// How often the output of running tools is read: often enough to show it as it comes.
constexpr int kToolReadMs = 50;
// At most this much of one tool's output is taken per reading, so that a tool writing without
// pause does not hold the panel.
constexpr size_t kToolReadBytes = 256 * 1024;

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
  // The update's timer is the stream's, not the window's: a write never builds a window.
  addCallbackOn(&outputStream_, XTimeOut, &BaseCmndPanel::outputPending, nil);
}

void BaseCmndPanel::restoreStreams() {
  if (!streamsRedirected_) return;
  std::cout.flush();
  std::cout.rdbuf(savedCout_);
  std::cerr.rdbuf(savedCerr_);
  streamsRedirected_ = false;
  removeCallbackOn(&outputStream_, Flushed, &BaseCmndPanel::outputFlushed, nil);
  removeCallbackOn(&outputStream_, XTimeOut, &BaseCmndPanel::outputPending, nil);
}

void BaseCmndPanel::buildOutputWindow() {
  outputTop_ = new CppTopLevel("cout / cerr");
  outputWindow_ = new TextShower(outputTop_, String(), String("Panel cout / cerr"), "TextShower", 1);
  addCallbackOn(outputWindow_, CloseEditor, &BaseCmndPanel::outputClosed, nil);
  outputTop_->realize();
}

TextShower* BaseCmndPanel::outputWindow() {
  if (outputWindow_ == nullptr) buildOutputWindow();
  return outputWindow_;
}

CppTopLevel* BaseCmndPanel::outputTop() {
  if (outputTop_ == nullptr) buildOutputWindow();
  return outputTop_;
}

int BaseCmndPanel::outputFlushed(Cback&) {
  const String text = outputStream_.contents();
  if (text.length() == 0) return 0;
  if (form_ == nullptr) {
    std::ostream(savedCout_) << text.chars() << std::flush;
    return 0;
  }
  appendOutput(text.chars());
  return 0;
}

void BaseCmndPanel::appendOutput(const std::string& text) {
  pendingOutput_ += text;
  pendingLines_ += countLines(text.c_str());
  // Trimmed in batches, so that a flood of short writes costs a constant amount each.
  if (pendingLines_ > 2 * kKeptLines) keepNewestLines(pendingOutput_, pendingLines_, kKeptLines);
  if (outputTimer_ == 0) outputTimer_ = addXTimeOut(0, &outputStream_);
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
  outputWindow()->appendText(text, kKeptLines);
  // Shown when hidden or minimised, but without taking the keyboard from the window or dialog the
  // user works in: output comes whenever a program writes.
  const HWND top = outputTop()->getHWnd();
  if (!IsWindowVisible(top) || IsIconic(top)) ShowWindow(top, SW_SHOWNOACTIVATE);
}

int BaseCmndPanel::outputClosed(Cback&) {
  outputTop_->hide();
  return 0;
}

void BaseCmndPanel::showOutput() {
  outputTop()->restore();
}

int BaseCmndPanel::startShowingOutput(const String& commandLine) {
  UINT result = 0;
  const HANDLE program = WinExecWithOutput(commandLine.chars(), &result);
  return watchTool(program, result, commandLine.chars());
}

int BaseCmndPanel::startShowingOutput(const std::vector<std::string>& arguments) {
  UINT result = 0;
  const HANDLE program = platform::startWithOutput(arguments, &result);
  return watchTool(program, result, platform::joinCommandLine(arguments));
}

int BaseCmndPanel::watchTool(HANDLE program, UINT result, const std::string& commandLine) {
  if (result < 32) return result == 0 ? ERROR_NOT_ENOUGH_MEMORY : static_cast<int>(result);
  if (program == nullptr) return 0;
  tools_.push_back(StartedTool{program, commandLine, false});
  if (toolTimer_ == 0) {
    addCallbackOn(this, XTimeOut, &BaseCmndPanel::toolsPending, nil);
    toolTimer_ = addXTimeOut(kToolReadMs, this);
  }
  return 0;
}

int BaseCmndPanel::toolsPending(Cback&) {
  toolTimer_ = 0;
  readTools();
  if (!tools_.empty()) {
    toolTimer_ = addXTimeOut(kToolReadMs, this);
  } else {
    removeCallbackOn(this, XTimeOut, &BaseCmndPanel::toolsPending, nil);
  }
  return 0;
}

void BaseCmndPanel::readTools() {
  std::vector<char> buffer(64 * 1024);
  for (size_t i = 0; i < tools_.size();) {
    StartedTool& tool = tools_[i];
    DWORD exitCode = STILL_ACTIVE;
    // The status first: once the program has ended, everything it wrote is in the pipe.
    GetExitCodeProcess(tool.program, &exitCode);
    std::string text;
    const size_t limit = exitCode == STILL_ACTIVE ? kToolReadBytes : static_cast<size_t>(-1);
    while (text.size() < limit) {
      const DWORD got = ReadProgramOutput(tool.program, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (got == 0) break;
      text.append(buffer.data(), got);
    }
    if (!text.empty()) tool.midLine = text.back() != '\n';
    if (exitCode != STILL_ACTIVE) {
      if (tool.midLine) text += '\n';
      text += tool.commandLine + ": exit status " + std::to_string(exitCode) + "\n";
    }
    if (!text.empty()) appendOutput(text);
    if (exitCode == STILL_ACTIVE) {
      ++i;
      continue;
    }
    CloseHandle(tool.program);
    tools_.erase(tools_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void BaseCmndPanel::forgetTools() {
  if (toolTimer_ != 0) {
    removeXTimeOut(toolTimer_);
    toolTimer_ = 0;
    removeCallbackOn(this, XTimeOut, &BaseCmndPanel::toolsPending, nil);
  }
  // The tools go on running; only their output is no longer shown.
  for (const StartedTool& tool : tools_) CloseHandle(tool.program);
  tools_.clear();
}
