// The text editor and viewer: search, replace and go-to-line on "\r\n" text, the File menu's
// choices as editor callbacks with the save question, the Edit menu, the read-only viewer and its
// appended output.
#include "editor/textedit.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/pulldown.h"
#include "kelvarin/text.h"
#include "platform/dialogs/message_box.h"
#include "tests/kelvarin/kelvarin_fixture.h"
#include "zun/calldata.h"
#include "zun/error.h"

namespace {

using kt::firedReasons;
using kt::raisedCode;
using kt::recordReason;
using Fired = std::vector<std::string>;

const Symbol* const kEditorCallbacks[] = {&NewEditor,   &LoadEditor,  &SaveEditor, &SaveAsEditor,
                                          &StartEditor, &CloseEditor, &PrintEditor};

class TextEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    firedReasons().clear();
    platform::setMessageBoxResponder([this](const std::string& text, const std::string&, UINT) {
      questions_.push_back(text);
      const int answer = answers_.empty() ? IDCANCEL : answers_.front();
      if (!answers_.empty()) answers_.erase(answers_.begin());
      return answer;
    });
  }
  void TearDown() override {
    delete editor_;
    delete top_;
    platform::setMessageBoxResponder(nullptr);
    firedReasons().clear();
  }

  // A child text window as a diagram editor opens one, every editor callback recorded.
  template <typename E = TextEditor, typename... Args>
  E* make(Args... args) {
    E* e = new E(top_, args...);
    editor_ = e;
    for (const Symbol* reason : kEditorCallbacks) editor_->addCallback(*reason, recordReason, nullptr);
    return e;
  }
  TextEditor* makeEditor(const char* text) { return make(String(text), String("notes"), "TextEditor", 0, 1); }

  static void choose(PulldownMenu* menu, const char* text) {
    String item(text);
    const int index = menu->indexOfChoice(&item);
    ASSERT_GE(index, 0) << text;
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(index + 1)));
  }
  void chooseFile(const char* text) { choose(editor_->fileMenu()->menu(), text); }
  void press(CppCommand* button) { button->notifyCallbacks(CommandPress, nil); }
  // The selection as (raw start, length).
  std::pair<int, int> selection() {
    int start = 0, length = 0;
    editor_->textWidget()->getSelection(start, length);
    return {start, length};
  }
  std::string title() const { return top_->getTitle().chars(); }

  CppTopLevel* top_ = new CppTopLevel("text");
  TextEditor* editor_ = nullptr;
  std::vector<int> answers_;  // the boxes' answers in order; Cancel when none is left
  std::vector<std::string> questions_;
};

TEST_F(TextEditorTest, SearchGoesOnAfterEachMatchWithoutWrapping) {
  TextEditor* e = makeEditor("alpha beta\nalpha gamma\nalpha");
  EXPECT_EQ(std::string(e->textWidget()->getRawText().chars()), "alpha beta\r\nalpha gamma\r\nalpha");
  e->searchField()->setText(String("alpha"), 1, 0);
  // Raw positions: the line ends count two.
  const std::pair<int, int> expected[] = {{0, 5}, {12, 5}, {25, 5}, {25, 5}};
  for (const auto& match : expected) {
    press(e->searchButton());
    EXPECT_EQ(selection(), match);
  }
  // A new pattern starts at the selection itself, so a match at the caret is found.
  e->searchField()->setText(String("alp"), 1, 0);
  e->searchField()->notifyCallbacks(TextActivate, nil);
  EXPECT_EQ(selection(), (std::pair<int, int>{25, 3}));
  // A pattern longer than the text changes nothing and forgets the last match: searching the
  // old pattern again starts at the selection instead of after it.
  e->searchField()->setText(String(std::string(40, 'x').c_str()), 1, 0);
  press(e->searchButton());
  EXPECT_EQ(selection(), (std::pair<int, int>{25, 3}));
  e->searchField()->setText(String("alp"), 1, 0);
  press(e->searchButton());
  EXPECT_EQ(selection(), (std::pair<int, int>{25, 3}));
  // An empty field does nothing.
  e->searchField()->setText(String(), 1, 0);
  press(e->searchButton());
  EXPECT_EQ(selection(), (std::pair<int, int>{25, 3}));
}

TEST_F(TextEditorTest, ReplaceOnlyFindsFirstThenReplacesAndFindsTheNext) {
  TextEditor* e = makeEditor("one cat\ntwo cat\n");
  e->searchField()->setText(String("cat"), 1, 0);
  e->replaceField()->setText(String("dog"), 1, 0);
  press(e->replaceButton());
  EXPECT_EQ(std::string(e->text().chars()), "one cat\ntwo cat\n");
  EXPECT_EQ(selection(), (std::pair<int, int>{4, 3}));
  EXPECT_EQ(e->fileMenu()->isChanged(), 0);
  press(e->replaceButton());
  EXPECT_EQ(std::string(e->text().chars()), "one dog\ntwo cat\n");
  EXPECT_EQ(selection(), (std::pair<int, int>{13, 3}));
  EXPECT_EQ(e->fileMenu()->isChanged(), 1);
  e->replaceField()->notifyCallbacks(TextActivate, nil);
  EXPECT_EQ(std::string(e->text().chars()), "one dog\ntwo dog\n");
}

TEST_F(TextEditorTest, GoToLineSelectsTheLineWithItsEnd) {
  TextEditor* e = makeEditor("first\nsecond\nlast");
  const int end = 5 + 2 + 6 + 2 + 4;
  const struct {
    const char* typed;
    std::pair<int, int> selected;
  } cases[] = {
      {"1", {0, 7}}, {"2.9", {7, 8}}, {"3", {15, 4}}, {"2 lines", {7, 8}},
      {"0", {end, 0}}, {"-1", {end, 0}}, {"4", {end, 0}}, {"", {end, 0}}, {"x", {end, 0}},
  };
  for (const auto& c : cases) {
    e->gotoField()->setText(String(c.typed), 1, 0);
    press(e->gotoButton());
    EXPECT_EQ(selection(), c.selected) << "'" << c.typed << "'";
  }
}

// The restricted File menu of a child text window: what each choice fires, with the save question
// asked for edits the File menu does not know of.
TEST_F(TextEditorTest, FileChoicesBecomeEditorCallbacks) {
  struct Case {
    const char* choice;
    bool typed;          // the text differs from the saved one, the changed flag clear
    int answer;          // the save question's answer, 0 when none is asked
    bool ownerSaves;     // the owner clears the changed flag on "SaveEditor"
    Fired fired;
  };
  const Case cases[] = {
      {"Quit", false, 0, false, {"CloseEditor"}},
      {"Quit", true, IDCANCEL, false, {}},
      {"Quit", true, IDNO, false, {"CloseEditor"}},
      {"Quit", true, IDYES, true, {"SaveEditor", "CloseEditor"}},
      {"Quit", true, IDYES, false, {"SaveEditor"}},
      {"Restore", false, 0, false, {"LoadEditor"}},
      {"Restore", true, IDNO, false, {"LoadEditor"}},
      {"Save", true, 0, false, {"SaveEditor"}},
      {"Exit", true, 0, true, {"SaveEditor", "CloseEditor"}},
      {"Exit", true, 0, false, {"SaveEditor"}},
  };
  for (const Case& c : cases) {
    TextEditor* e = makeEditor("saved");
    if (c.ownerSaves) e->addCallback(SaveEditor, [](Cback& cb) {
        static_cast<TextEditor*>(cb.owner())->setModified(0);
        return 0;
      }, nullptr);
    if (c.typed) e->textWidget()->replaceFrom(0, String("typed"));
    questions_.clear();
    if (c.answer) answers_ = {c.answer};
    firedReasons().clear();
    chooseFile(c.choice);
    EXPECT_EQ(firedReasons(), c.fired) << c.choice << " " << c.answer;
    EXPECT_EQ(questions_, c.answer ? std::vector<std::string>{"Save work before exit ?"} : std::vector<std::string>{})
        << c.choice << " " << c.answer;
    // The owner's part: the editor, then the window holding its form.
    delete editor_;
    editor_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("text");
  }
}

TEST_F(TextEditorTest, TheFileEditorsMenuFiresNewAndSaveAs) {
  TextEditor* e = new TextEditor("TextEditor", top_, String("a.txt"), String(".txt"), 0, 1, 1);
  editor_ = e;
  for (const Symbol* reason : kEditorCallbacks) e->addCallback(*reason, recordReason, nullptr);
  EXPECT_NE(title().find("a.txt"), std::string::npos) << title();
  chooseFile("New");
  chooseFile("Save As...");
  chooseFile("Open...");
  EXPECT_EQ(firedReasons(), (Fired{"NewEditor", "SaveAsEditor", "LoadEditor"}));
}

// Closing a text file window with typed text: Yes saves a named file under its name, but an
// unnamed one only after a name was chosen, as the File menu's own question does; a Save of no
// name would write to the directory.
TEST_F(TextEditorTest, YesToTheClosingQuestionAsksAnUnnamedFileForItsName) {
  const struct {
    const char* name;
    Fired fired;
  } rows[] = {{"", {"SaveAsEditor"}}, {"a.txt", {"SaveEditor"}}};
  for (const auto& row : rows) {
    TextEditor* e = new TextEditor("TextEditor", top_, String(row.name), String(".txt"), 0, 1, 1);
    editor_ = e;
    for (const Symbol* reason : kEditorCallbacks) e->addCallback(*reason, recordReason, nullptr);
    e->textWidget()->replaceFrom(0, String("typed"));
    answers_ = {IDYES};
    firedReasons().clear();
    e->fileMenu()->notifyCallbacks(FileMenuKill, nil);
    EXPECT_EQ(firedReasons(), row.fired) << "name " << row.name;
    delete editor_;
    editor_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("text");
  }
}

TEST_F(TextEditorTest, SavedStateChangedFlagAndReload) {
  TextEditor* e = makeEditor("a\nb");
  EXPECT_EQ(e->isModified(), 0);
  e->textWidget()->replaceFrom(0, String("edited"));
  EXPECT_EQ(e->fileMenu()->isChanged(), 0);  // typing alone does not mark it
  EXPECT_EQ(e->isModified(), 1);
  EXPECT_EQ(e->fileMenu()->isChanged(), 1);
  EXPECT_EQ(title().rfind("(changed)  ", 0), 0u) << title();
  e->reLoad();
  EXPECT_EQ(std::string(e->text().chars()), "a\nb");
  EXPECT_EQ(e->fileMenu()->isChanged(), 1);
  e->setText(String("new\ntext"));
  EXPECT_EQ(e->fileMenu()->isChanged(), 0);
  EXPECT_EQ(e->isModified(), 0);
  // A text the control holds only up to a NUL is saved as the control holds it.
  String cut("new\r\n?rest");
  cut[5] = '\0';
  e->setText(cut);
  EXPECT_EQ(e->isModified(), 0);
  e->setText(String("a\r\nb"));
  EXPECT_EQ(e->isModified(), 0);
  e->textWidget()->replaceFrom(0, String("more"));
  e->setModified(0);
  e->reLoad();
  EXPECT_EQ(std::string(e->text().chars()), "more");
}

TEST_F(TextEditorTest, EditMenuCutsCopiesAndPastesWithoutMarkingChanges) {
  TextEditor* e = makeEditor("hello world");
  EXPECT_EQ(e->editMenu()->buttonName(0), String("Cut"));
  e->textWidget()->setSelection(0, 5);
  choose(e->editMenu(), "Cut");
  EXPECT_EQ(std::string(e->text().chars()), " world");
  e->textWidget()->setSelection(6, 0);
  choose(e->editMenu(), "Paste");
  EXPECT_EQ(std::string(e->text().chars()), " worldhello");
  e->textWidget()->setSelection(1, 5);
  choose(e->editMenu(), "Copy");
  EXPECT_EQ(std::string(e->textWidget()->getClipboardText().chars()), "world");
  EXPECT_EQ(e->fileMenu()->isChanged(), 0);
}

TEST_F(TextEditorTest, TheViewerIsReadOnly) {
  TextShower* s = make<TextShower>(String("listing\n"), String("out"), "TextShower", 1);
  EXPECT_EQ(s->replaceField(), nullptr);
  EXPECT_EQ(s->replaceButton(), nullptr);
  EXPECT_EQ(s->editMenu()->buttonName(0), String("Copy"));
  EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(s->editMenu()->getHWnd())), 1);
  EXPECT_TRUE(GetWindowLongA(s->textWidget()->getHWnd(), GWL_STYLE) & ES_READONLY);
  s->setText(String("other"));
  EXPECT_EQ(s->isModified(), 0);
  s->reLoad();
  EXPECT_EQ(std::string(s->text().chars()), "other");
  chooseFile("Quit");
  EXPECT_EQ(firedReasons(), Fired{"CloseEditor"});
  EXPECT_TRUE(questions_.empty());
}

TEST_F(TextEditorTest, AppendedOutputKeepsTheNewestLines) {
  TextShower* s = make<TextShower>(String(), String("output"), "TextShower", 1);
  std::string all;
  for (int i = 1; i <= 1000; ++i) all += (i > 1 ? "\nline " : "line ") + std::to_string(i);
  s->appendText(String(all.c_str()), 1000);
  EXPECT_EQ(std::string(s->text().chars()).rfind("line 1\n", 0), 0u);
  s->appendText(String("\nline 1001"), 1000);
  EXPECT_EQ(std::string(s->text().chars()).rfind("line 2\n", 0), 0u);
  s->appendText(String("\nline 1002\nline 1003"), 1000);
  const std::string text = s->text().chars();
  EXPECT_EQ(text.rfind("line 4\n", 0), 0u) << text.substr(0, 20);
  EXPECT_EQ(text.substr(text.size() - 10), "\nline 1003");
  // Without a limit nothing is dropped.
  s->appendText(String("\ntail"), 0);
  EXPECT_EQ(std::string(s->text().chars()).rfind("line 4\n", 0), 0u);
}

TEST_F(TextEditorTest, ClassesRefuseStoringAndTheBaseReload) {
  TextEditor* e = makeEditor("x");
  std::ostringstream out;
  EXPECT_EQ(raisedCode([&] { e->storeText(out); }), ILLEGALMETHOD);
  const unsigned widgets = topLevelWidget->size();
  EXPECT_EQ(raisedCode([&] { class_TextEditor.create(); }), ILLEGALMETHOD);
  EXPECT_EQ(topLevelWidget->size(), widgets) << "the refused creator left a widget in the application's window";
  Editor base(top_, "Editor", 1);
  EXPECT_EQ(base.parentWidget(), top_);
  EXPECT_EQ(base.topLevel(), top_);
  EXPECT_EQ(raisedCode([&] { base.reLoad(); }), DRVDCLASSRSP);
}

// The window opens wide enough for its bar: the go-to group at the right edge stays clear of the
// replace field, in the editor and in the viewer.
TEST_F(TextEditorTest, TheGoToGroupDoesNotCoverTheReplaceFieldAtTheOpeningSize) {
  for (int readOnly : {0, 1}) {
    TextEditor* e = make(String("text"), String("notes"), "TextEditor", readOnly, 1);
    e->form()->manage();
    top_->show();
    wintest::runUntilIdle();
    LineText* left = readOnly ? e->searchField() : e->replaceField();
    EXPECT_LT(left->x() + left->width(), e->gotoButton()->x()) << "read-only " << readOnly;
    EXPECT_LE(e->gotoField()->x() + e->gotoField()->width(), e->form()->width()) << "read-only " << readOnly;
    delete editor_;
    editor_ = nullptr;
    delete top_;
    top_ = new CppTopLevel("text");
  }
}

TEST_F(TextEditorTest, Screenshot) {
  TextEditor* e = makeEditor("A text editor on a text\nwith CR LF line ends.\n\nSearch, Replace and GoToLine above.");
  e->form()->manage();
  top_->show();
  wintest::resizeWindow(top_->getHWnd(), 720, 400);
  wintest::runUntilIdle();
  // The window's activation hands the keyboard to the text area.
  SetFocus(e->searchField()->getHWnd());
  top_->notifyCallbacks(TopLevelFocusIn, nil);
  EXPECT_EQ(GetFocus(), e->textWidget()->getHWnd());
  const char* dir = std::getenv("QOR_SCREENSHOT_DIR");
  const std::string path = std::string(dir ? dir : ".") + "/text_editor.png";
  ASSERT_TRUE(wintest::writeWindowPng(top_->getHWnd(), path.c_str()));
}

}  // namespace
