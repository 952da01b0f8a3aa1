// WinOstream: building the console, showing it on output, and its Pause, Resume and Exit actions.
#include "kelvarin/winostrm.h"

#include <cstdlib>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/consolebuf.h"
#include "kelvarin/form.h"
#include "kelvarin/loop.h"
#include "kelvarin/msgdialo.h"
#include "kelvarin/primitiv.h"
#include "kelvarin/text.h"
#include "kelvarin/toplevel.h"
#include "kelvarin/viewport.h"
#include "zun/cback.h"
#include "zun/library.h"
#include "zun/orderedc.h"

QOR_DEFINE_CLASS(WinOstream, Object, 1, QOR_NO_READERS, nullptr)

namespace {

constexpr int kResumeValue = 77;
constexpr char kDefaultTitle[] = "WinOstream";
// The font-size step before the class start-up reads the options: the small font's.
constexpr int kStartFontStep = 4;

}  // namespace

WinOstream::WinOstream(const String& title, CppWidget* topLevel) : title_(title) {
  if (topLevel) topLevel_ = QOR_CAST(CppTopLevel, topLevel);
  buffer_ = new ConsoleBuffer(showWindow, this);
  stream_ = new std::ostream(buffer_);
}

WinOstream::WinOstream(CppWidget* topLevel, const String& title) : WinOstream(title, topLevel) {}
WinOstream::WinOstream() : WinOstream(String(), nullptr) {}

WinOstream::~WinOstream() {
  delete stream_;
  delete buffer_;
}

// Most programs never write to the console: its window, controls and fonts would cost every start.
void WinOstream::makeWindow() {
  if (!topLevel_) {
    topLevel_ = new CppTopLevel(kDefaultTitle);
    addCallbackOn(topLevel_, WindowManagerCloseRequest, &WinOstream::onClose, nil);
  }
  const String shown = title_.length() > 0 ? title_ : String(kDefaultTitle);
  topLevel_->setTitle(shown);
  topLevel_->setIconName(shown);
  CppForm* form = new CppForm(topLevel_, "WinOstreamForm", 0);
  pause_ = new CppCommand(form, "Pause", 0);
  resume_ = new CppCommand(form, "Resume", 0);
  exit_ = new CppCommand(form, "Exit", 0);
  addCallbackOn(pause_, CommandPress, &WinOstream::onPause, nil);
  addCallbackOn(resume_, CommandPress, &WinOstream::onResume, nil);
  addCallbackOn(exit_, CommandPress, &WinOstream::onExit, nil);
  CppViewport* view = new CppViewport(form, "WinOstreamView", 0);
  text_ = new CppText(view, "Text", 0);
  // Made at start-up, before the font options were read, the console had the start-up size; it
  // keeps it.
  if (fontSizeStep() != kStartFontStep) text_->setSmallFont(1);
  text_->setText(String(), 0, 0);
  form->attachHoriz(form, pause_, 2);
  form->attachHoriz(pause_, resume_, 10);
  form->attachLeftOpposite(exit_, exit_->width() + 2);
  for (CppWidget* button : {static_cast<CppWidget*>(pause_), static_cast<CppWidget*>(resume_),
                            static_cast<CppWidget*>(exit_)})
    form->attachVert(form, button, 2);
  form->attachHoriz(form, view, 2);
  form->attachHoriz(view, form, 2);
  form->attachVert(pause_, view, 2);
  form->attachVert(view, form, 2);
  text_->resize(500, 300);
  form->resize(504, 304);
  resume_->setSensitive(0);
  buffer_->attach(text_->getHWnd(), exit_->getHWnd(), pause_->getHWnd(), topLevel_->getHWnd());
}

std::streambuf* WinOstream::buffer() { return buffer_; }

void WinOstream::showWindow(void* console) {
  WinOstream* self = static_cast<WinOstream*>(console);
  CppTopLevel* top = self->getTopLevel();
  if (self->buffer_->visibility() == 0) top->realize();
  top->show();
}

int WinOstream::setTerminated() {
  if (exitLabel() != "Exit") return 0;
  exit_->setLabel(String("Quit"));
  topLevel_->setTitle(String("Program Terminated"));
  return 1;
}

int WinOstream::ask(const String& text, int defaultFlag) {
  CppTopLevel* top = getTopLevel();
  if (!top->isVisible()) top->show();
  MessageDialog* dialog = new MessageDialog(2, top, "MessageDialog");
  dialog->hideButton(CppDialog::HelpButton);
  dialog->setTitle(String("Question"));
  dialog->setMessage(text);
  dialog->setDefaultButton(defaultFlag != 0);
  const int answer = dialog->runModal();
  delete dialog;
  return answer;
}

String WinOstream::exitLabel() { return exitButton()->getLabel(); }

String WinOstream::text() {
  if (!hasWindow()) return String();
  const int length = GetWindowTextLengthA(text_->getHWnd());
  std::vector<char> contents(static_cast<size_t>(length) + 1);
  GetWindowTextA(text_->getHWnd(), contents.data(), length + 1);
  return String(contents.data());
}

int WinOstream::onPause(Cback&) {
  pause_->setSensitive(0);
  resume_->setSensitive(1);
  // The code that was writing waits in here until Resume; the rest of the program keeps working.
  // An end asked meanwhile of a loop outside the pause (the program's last window closed, a
  // dialog answered) ends the pause too and goes on to that loop: swallowed here, it would leave
  // the program running with no window.
  const int ended = mainLoop();
  pause_->setSensitive(1);
  resume_->setSensitive(0);
  if (ended != kResumeValue) exitMainLoop(ended);
  return 0;
}

int WinOstream::onResume(Cback&) {
  exitMainLoop(kResumeValue);
  return 0;
}

int WinOstream::onExit(Cback&) {
  exitAction();
  return 0;
}

int WinOstream::onClose(Cback&) {
  exitAction();
  return 0;
}

void WinOstream::exitAction() {
  const String label = exitLabel();
  if (label == "Exit") {
    const bool mainShown = topLevelWidget && topLevelWidget->isManaged();
    if (mainShown || topLevels().size() != 2) {
      topLevel_->hide();
      buffer_->setVisibility(1);
    } else if (ask(String("The Program isn't terminated yet.\n Do you want quit anyway"), 1)) {
      topLevel_->setTitle(String("Program Killed"));
      exit_->setLabel(String("Quit"));
      exitProgram(0);
    }
  } else if (label == "Quit") {
    exit_->setLabel(String("Kill"));
    exitMainLoop(0);
  } else {
    std::exit(0);
  }
}
