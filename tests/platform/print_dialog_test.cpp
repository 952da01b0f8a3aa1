// The print dialog: a printer DC for the chosen output, device names, cancel.
#include <gtest/gtest.h>

#include <cstring>

#include "dialog_test_support.h"
#include "platform/dialogs/print_dialog.h"
#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// Runs PrintDlgA with a key pressed at idle, then with a responder that answers in place of a
// user, and checks the printer DC and device names left in the request. Each test starts from a
// reset layer and a fresh request asking for a DC. The handler and responder are cleared
// afterwards so neither reaches the next test. A separate table checks how an output path takes
// its extension.
class PrintDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    wintest::resetLayer();
    request_ = PRINTDLGA{};
    request_.lStructSize = PRINTDLG_SIZE_PACKED;
    request_.Flags = PD_RETURNDC;
  }
  void TearDown() override {
    wintest::setIdleHandler(nullptr);
    platform::setPrintDialogResponder(nullptr);
  }
  PRINTDLGA request_;
};

TEST_F(PrintDialogTest, OkGivesAPrinterDcAndDeviceNames) {
  pressWhenIdle(VK_RETURN);
  ASSERT_TRUE(PrintDlgA(&request_));
  ASSERT_NE(request_.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(request_.hDC, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(request_.hDC, HORZRES), 2480);
  const char* names = static_cast<const char*>(GlobalLock(request_.hDevNames));
  // The block begins with four WORD offsets, counted from its own start: driver, device, output
  // and default flag. Index 1 is therefore the device name and index 2 the output.
  WORD offsets[4];
  std::memcpy(offsets, names, sizeof offsets);
  EXPECT_STREQ(names + offsets[1], "PostScript file");
  EXPECT_STREQ(names + offsets[2], "print.ps");
  GlobalUnlock(request_.hDevNames);
  GlobalFree(request_.hDevNames);
  DeleteDC(request_.hDC);
  EXPECT_EQ(wintest::liveWindowCount(), 0);
}

TEST_F(PrintDialogTest, CancelAndScriptedAnswers) {
  pressWhenIdle(VK_ESCAPE);
  EXPECT_FALSE(PrintDlgA(&request_));

  platform::setPrintDialogResponder([](const PRINTDLGA&) {
    platform::PrinterSettings settings;
    settings.output = platform::PrintOutput::PngFiles;
    settings.path = "page.png";
    settings.pixelsPerInch = 100;
    return std::optional<platform::PrinterSettings>(settings);
  });
  ASSERT_TRUE(PrintDlgA(&request_));
  EXPECT_EQ(GetDeviceCaps(request_.hDC, LOGPIXELSX), 100);
  GlobalFree(request_.hDevNames);
  DeleteDC(request_.hDC);

  // The responder is still installed and would answer, so the refusal can only come from the
  // structure size.
  request_.lStructSize = 3;
  EXPECT_FALSE(PrintDlgA(&request_));
}

TEST_F(PrintDialogTest, TheOutputsNameTakesItsKindsExtension) {
  using platform::PrintOutput;
  struct Case {
    const char* path;
    PrintOutput output;
    const char* named;
  };
  // Only a dot inside the last path component, past its first character, begins an extension:
  // "/doc.d/plant" gains ".png" and ".hidden" gains ".ps". Names without a last component stay as
  // they are, and so does a line printer's.
  const Case cases[] = {
      {"print.ps", PrintOutput::PngFiles, "print.png"},
      {"/doc/plant.png", PrintOutput::PostScriptFile, "/doc/plant.ps"},
      {"/doc.d/plant", PrintOutput::PngFiles, "/doc.d/plant.png"},
      {"/doc/.hidden", PrintOutput::PostScriptFile, "/doc/.hidden.ps"},
      {"/doc/", PrintOutput::PngFiles, "/doc/"},
      {"", PrintOutput::PngFiles, ""},
      {"plant.png", PrintOutput::LinePrinter, "plant.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::withOutputExtension(c.path, c.output), c.named) << c.path;
}

}  // namespace
