// MessageDialog: answers of the modal box by type, and the modeless information window.
#include <string>

#include "kelvarin/msgdialo.h"
#include "kelvarin_fixture.h"
#include "platform/dialogs/message_box.h"
#include "zun/str.h"

namespace kt {
namespace {

// The modal tests install a responder that answers in the user's place, and the dialogs use top_
// as their parent.
class MessageBoxes : public ::testing::Test {
 protected:
  void TearDown() override {
    // The responder is global and the last one refers to locals of a finished loop round, so it
    // must not outlive the test.
    platform::setMessageBoxResponder(nullptr);
    delete top_;
  }
  CppTopLevel* top_ = new CppTopLevel("dialog tests");
};

// Type 5 maps No to -1, Cancel to 0 and Yes to 1. The other types are answered with OK, which
// gives 1, and differ in their buttons or icon.
TEST_F(MessageBoxes, AnswersMapByType) {
  struct Case {
    int type;
    int answer;
    UINT flags;
    int result;
  };
  for (const Case& c : {Case{5, IDNO, MB_YESNOCANCEL | MB_ICONQUESTION, -1},
                        Case{5, IDCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION, 0},
                        Case{5, IDYES, MB_YESNOCANCEL | MB_ICONQUESTION, 1},
                        Case{2, IDOK, MB_OKCANCEL | MB_ICONQUESTION, 1}, Case{0, IDOK, MB_OK | MB_ICONHAND, 1},
                        Case{3, IDOK, MB_OK | MB_ICONEXCLAMATION, 1}, Case{1, IDOK, MB_OK | MB_ICONINFORMATION, 1}}) {
    UINT seenFlags = 0;
    std::string seen;
    // Notes what the box was asked to show and returns the case's answer at once, so runModal()
    // does not wait for input.
    platform::setMessageBoxResponder([&](const std::string& text, const std::string& caption, UINT type) {
      seenFlags = type;
      seen = caption + "|" + text;
      return c.answer;
    });
    MessageDialog dialog(c.type, top_, "MessageDialog");
    dialog.setTitle(String("Question"));
    dialog.setMessage(String("Go on?"));
    // The flags are compared exactly, so neither the hidden Help button nor the default button 1
    // may add a bit to them.
    dialog.hideButton(CppDialog::HelpButton);
    dialog.setDefaultButton(1);
    EXPECT_EQ(dialog.runModal(), c.result) << c.type << " " << c.answer;
    EXPECT_EQ(seenFlags, c.flags) << c.type;
    EXPECT_EQ(seen, "Question|Go on?");
  }
}

// The native window exists only between popupDialog and popdownDialog; the dialog object outlives
// it and is deleted by the test.
TEST_F(MessageBoxes, InformationWindowStaysUntilPoppedDown) {
  MessageDialog* dialog = new MessageDialog(top_, "working");
  dialog->setTitle(String("Working Message"));
  dialog->setMessage(String("0123456789"));
  dialog->popupDialog(0);
  CppComposite* popup = dialog->popup();
  ASSERT_NE(popup, nullptr);
  char caption[64] = "";
  // Set while the window is up, the title must reach its caption at once.
  dialog->setTitle(String("Still working"));
  GetWindowTextA(popup->getHWnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Still working");
  RECT client{};
  GetClientRect(popup->getHWnd(), &client);
  int w = 0, h = 0;
  // The width follows the text, so it is measured the same way here instead of fixed; the height
  // is always 62 for this one line.
  top_->textExtent(String("0123456789"), w, h, 0, 4);
  EXPECT_EQ(client.right, w + 62);
  EXPECT_EQ(client.bottom, 50 + 12);
  EXPECT_TRUE(IsWindowVisible(popup->getHWnd()));
  drain();
  // Counts pixels that differ from the window background in the 32 by 32 square at (16, 16). More
  // than 100 of 1024 proves that an icon is drawn without depending on its exact image.
  int iconPixels = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) iconPixels += wintest::pixel(popup->getHWnd(), x, y) != GetSysColor(COLOR_WINDOW);
  EXPECT_GT(iconPixels, 100) << "the information icon shows";
  // Taken as a difference because the top level's own windows count too: popping down must destroy
  // exactly two.
  const int windows = wintest::liveWindowCount();
  dialog->popdownDialog(0);
  EXPECT_EQ(dialog->popup(), nullptr);
  EXPECT_EQ(wintest::liveWindowCount(), windows - 2);
  delete dialog;
}

}  // namespace
}  // namespace kt
