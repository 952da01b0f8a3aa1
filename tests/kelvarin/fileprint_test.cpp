// Printing a view from the File menu: the "Print Parameters" dialog with its fields, kinds and
// kept sizes, and the view printed as a PostScript page, a GIF picture and on a printer.
#include <cmath>
#include <functional>
#include <string>

#include "drawarea_fixture.h"
#include "file_service_helpers.h"
#include "filemenu_fixture.h"
#include "kelvarin/command.h"
#include "kelvarin/drawline.h"
#include "kelvarin/formdial.h"
#include "kelvarin/graphic.h"
#include "kelvarin/label.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "picture_readers.h"
#include "platform/dialogs/print_dialog.h"
#include "zun/fileutil.h"

namespace kt {
namespace {

void clickOn(CppWidget* w) { wintest::click(w->getHWnd(), 3, 3); }

// The values printParameters takes and answers.
struct Choice {
  int postScript = 1;
  String fileName = "out";
  float width = 0, height = 0;
  int portrait = 1, blackWhite = 0, fill = 0;
  String device;
};

class Printing : public FileMenuTest {
 protected:
  void SetUp() override {
    FileMenuTest::SetUp();
    make("drawing.qor", ".qor");
    top_->show();
  }
  void TearDown() override {
    delete view_;
    for (class FillRect* r : rects_) delete r;
    platform::setPrintDialogResponder(nullptr);
    FileMenuTest::TearDown();
  }

  // Runs the dialog; each step runs once the dialog waits for the user, the last presses the
  // button given (Ok unless another is).
  int choose(Choice& c, std::vector<std::function<void(PrintDialogParts&)>> steps, bool ok = true,
             const String& extension = "") {
    std::vector<std::function<void()>> idle;
    for (auto& step : steps) idle.push_back([this, step] { step(*menu_->printParts()); });
    idle.push_back([this, ok] {
      clickOn(ok ? menu_->printDialog()->okButton() : menu_->printDialog()->cancelButton());
    });
    wintest::whenIdle(idle);
    return menu_->printParameters(c.postScript, c.fileName, c.width, c.height, c.portrait, c.blackWhite, c.fill,
                                  c.device, extension);
  }

  // Runs the dialog through the steps and presses Ok; a refusal shows its box and asks again,
  // which is cancelled.
  void okThenCancel(std::vector<std::function<void()>> steps) {
    steps.push_back([this] { clickOn(menu_->printDialog()->okButton()); });
    steps.push_back([this] { clickOn(menu_->printDialog()->cancelButton()); });
    answers_ = {IDOK};
    wintest::whenIdle(steps);
    Choice c;
    EXPECT_EQ(menu_->printParameters(c.postScript, c.fileName, c.width, c.height, c.portrait, c.blackWhite, c.fill,
                                     c.device, ""),
              0);
  }

  // A 200 x 100 world, all of it visible: a red rectangle inside, a blue one half outside on the
  // right once the view shows only the left half.
  CppGraphic* view() {
    view_ = new CppGraphic(top_, "graphic", 1, 1, 1);
    view_->resize(300, 200);
    view_->world(0, 0, 200, 100);
    rects_.push_back(new class FillRect(20, 20, 40, 30, String("red")));
    rects_.push_back(new class FillRect(80, 20, 40, 30, String("blue")));
    for (class FillRect* r : rects_) view_->addIcon(r);
    view_->setHorizontalScroll(0, 1, 0);
    view_->setVerticalScroll(0, 1, 0);
    return view_;
  }

  CppGraphic* view_ = nullptr;
  std::vector<class FillRect*> rects_;
};

std::string text(LineText* field) { return field->getText().chars(); }
std::string text(CppLabel* label) { return label->getLabel().chars(); }

TEST_F(Printing, TheDialogShowsItsKindsAndTheA4DefaultsAndAnswersTheChoices) {
  Choice c;
  ASSERT_EQ(choose(c, {[](PrintDialogParts& p) {
              EXPECT_EQ(text(p.widthLabel), "Page width  (cm.)");
              EXPECT_EQ(text(p.heightLabel), "Page height (cm.)");
              EXPECT_EQ(text(p.widthField), "21.0");
              EXPECT_EQ(text(p.heightField), "29.7");
              EXPECT_EQ(text(p.fileField), "out");
              EXPECT_EQ(std::string(p.kindBox->selectedLabel().chars()), "Postscript");
              EXPECT_EQ(std::string(p.orientationBox->selectedLabel().chars()), "Portrait");
              EXPECT_EQ(std::string(p.colourBox->selectedLabel().chars()), "Color print");
              EXPECT_FALSE(p.fillToggle->isSet());
              EXPECT_FALSE(p.printerToggle->isSet());
              EXPECT_TRUE(IsWindowEnabled(p.printerToggle->getHWnd()));
              EXPECT_TRUE(IsWindowEnabled(p.fileField->getHWnd()));
            }}),
            1);
  EXPECT_EQ(std::string(menu_->printDialog()->getTitle().chars()), "Print Parameters");
  EXPECT_EQ(std::string(c.fileName.chars()), "out.ps");
  EXPECT_FLOAT_EQ(c.width, 21.0f);
  EXPECT_FLOAT_EQ(c.height, 29.7f);
  EXPECT_EQ(c.portrait, 1);
  EXPECT_EQ(c.blackWhite, 0);
  EXPECT_EQ(c.fill, 0);
  EXPECT_EQ(std::string(c.device.chars()), "");

  Choice cancelled;
  EXPECT_EQ(choose(cancelled, {}, false), 0);
  EXPECT_EQ(std::string(cancelled.fileName.chars()), "out") << "nothing is updated on Cancel";
}

TEST_F(Printing, SizesAcceptedAreKeptForTheNextPrint) {
  Choice first;
  ASSERT_EQ(choose(first, {[](PrintDialogParts& p) {
              p.widthField->setText(String("9.5"), 1, 0);
              p.heightField->setText(String("20"), 1, 0);
            }}),
            1);
  Choice second;
  second.portrait = -1;
  ASSERT_EQ(choose(second, {[](PrintDialogParts& p) {
              EXPECT_EQ(text(p.widthField), " 9.5");
              EXPECT_EQ(text(p.heightField), "20.0");
              EXPECT_EQ(std::string(p.orientationBox->selectedLabel().chars()), "Portrait") << "left unchanged";
            }}),
            1);
  EXPECT_FLOAT_EQ(second.width, 9.5f);
  EXPECT_FLOAT_EQ(second.height, 20.0f);
}

TEST_F(Printing, KindAndColourChoicesChangeTheLabelsAndWhatMayBeChosen) {
  Choice c;
  // A click is taken in the loop: each step looks at what the one before it did.
  ASSERT_EQ(choose(c, {[](PrintDialogParts& p) { clickOn(p.printerToggle); },
                       [](PrintDialogParts& p) {
                         EXPECT_FALSE(IsWindowEnabled(p.fileField->getHWnd())) << "the printer takes the output";
                         clickOn(static_cast<CppWidget*>(p.kindBox->button(1)));
                       },
                       [](PrintDialogParts& p) {
                         EXPECT_EQ(text(p.widthLabel), "Gif width  (10 pixel)");
                         EXPECT_EQ(text(p.heightLabel), "Gif height (10 pixel)");
                         EXPECT_FALSE(IsWindowEnabled(p.printerToggle->getHWnd()));
                         EXPECT_TRUE(p.printerToggle->isSet()) << "kept, though it cannot be changed";
                         EXPECT_TRUE(IsWindowEnabled(p.fileField->getHWnd()));
                         clickOn(static_cast<CppWidget*>(p.colourBox->button(0)));
                       },
                       [](PrintDialogParts& p) {
                         EXPECT_FALSE(IsWindowEnabled(p.fillToggle->getHWnd())) << "Black & White";
                         clickOn(static_cast<CppWidget*>(p.colourBox->button(1)));
                       },
                       [](PrintDialogParts& p) {
                         EXPECT_TRUE(IsWindowEnabled(p.fillToggle->getHWnd())) << "Color print";
                         p.fileField->setText(String("picture"), 1, 0);
                       }}),
            1);
  EXPECT_EQ(c.postScript, 0);
  EXPECT_EQ(std::string(c.fileName.chars()), "picture.gif");
  EXPECT_EQ(std::string(c.device.chars()), "") << "a GIF picture goes to its file, the printer left ticked";
}

TEST_F(Printing, AnEmptyFileNameMeansThePrinterOrIsAskedAgain) {
  Choice toPrinter;
  ASSERT_EQ(choose(toPrinter, {[](PrintDialogParts& p) {
              p.fileField->setText(String(""), 1, 0);
              clickOn(p.printerToggle);
            }}),
            1);
  EXPECT_EQ(std::string(toPrinter.fileName.chars()), "_printer_.ps");
  EXPECT_EQ(std::string(toPrinter.device.chars()), "__HDC__");

  Choice none;
  none.fileName = "";
  const auto clear = [](PrintDialogParts& p) {
    if (p.printerToggle->isSet()) clickOn(p.printerToggle);
    p.fileField->setText(String(""), 1, 0);
  };
  // Ok with no name shows the error and the dialog again, which the second step cancels.
  std::vector<std::function<void()>> idle{[this, clear] { clear(*menu_->printParts()); },
                                          [this] { clickOn(menu_->printDialog()->okButton()); },
                                          [this] { clickOn(menu_->printDialog()->cancelButton()); }};
  answers_ = {IDOK};
  wintest::whenIdle(idle);
  EXPECT_EQ(menu_->printParameters(none.postScript, none.fileName, none.width, none.height, none.portrait,
                                   none.blackWhite, none.fill, none.device, ""),
            0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "File for print on, not specified");
}

// A GIF size must be a number and, like a picture imported, hold at most the import's pixels.
TEST_F(Printing, AGifSizeThatIsNoNumberOrBeyondTheImportLimitIsRefused) {
  CppGraphic* graphic = view();
  String message;
  EXPECT_EQ(menu_->print(graphic, 0, "big.gif", 0, 410, 410, 1, 0, 0, "", message), 0);
  EXPECT_EQ(std::string(message.chars()), "Gif of 4100 x 4100 pixels is too large, at most 16777216 pixels");
  EXPECT_EQ(fileBytes("big.gif"), "") << "nothing written";
  ASSERT_EQ(menu_->print(graphic, 0, "edge.gif", 0, 409.6, 409.6, 1, 0, 0, "", message), 1) << message.chars();
  EXPECT_EQ(decodeGif("edge.gif").width, 4096);

  okThenCancel({[this] { clickOn(static_cast<CppWidget*>(menu_->printParts()->kindBox->button(1))); },
                [this] { menu_->printParts()->widthField->setText(String("nan"), 1, 0); }});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Gif width and height must be numbers of at least 0.1");
}

// A page size that is no number, not positive or beyond any sheet used to write a page drawn to a
// point, or a bounding box past an int, without a word.
TEST_F(Printing, APostScriptPageSizeThatIsNoNumberOrOutOfRangeIsRefused) {
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  CppGraphic* graphic = view();
  const std::string refusal = "Page width and height must be numbers from 0.1 to 10000";
  String message;
  for (double size : {0.0, -5.0, std::nan(""), 1e12}) {
    EXPECT_EQ(menu_->print(graphic, 1, "odd.ps", 0, size, 10, 1, 0, 0, "", message), 0) << size;
    EXPECT_EQ(std::string(message.chars()), refusal) << size;
  }
  EXPECT_EQ(fileBytes("odd.ps"), "") << "nothing written";
  ASSERT_EQ(menu_->print(graphic, 1, "edge.ps", 0, 10000, 0.1, 1, 0, 0, "", message), 1) << message.chars();

  okThenCancel({[this] { menu_->printParts()->heightField->setText(String("abc"), 1, 0); }});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, refusal);
}

TEST_F(Printing, AViewPrintsAsAPageAPictureOrOnThePrinter) {
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  CppGraphic* graphic = view();
  String message = "unchanged";
  // The view shows the left half of its world: x 0 to 100.
  graphic->setHorizontalScroll(0, 0.5, 0);

  ASSERT_EQ(menu_->print(graphic, 1, "out.txt", 1, 10, 5, 1, 0, 0, "", message), 1) << message.chars();
  const std::string page = fileBytes("out.ps");
  EXPECT_NE(page.find("c0 fillRect"), std::string::npos) << "the rectangle wholly inside";
  EXPECT_EQ(page.find("c1 fillRect"), std::string::npos) << "the one half outside is left out";
  EXPECT_EQ(renderPostScript("out.ps", 20).width > 0, true);

  ASSERT_EQ(menu_->print(graphic, 0, "out.txt", 1, 10, 5, 1, 0, 0, "", message), 1) << message.chars();
  const Picture picture = decodeGif("out.gif");
  EXPECT_EQ(picture.width, 100);
  EXPECT_EQ(picture.height, 50);
  EXPECT_EQ(picture.at(40, 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.at(95, 20), (Rgb{0, 0, 255})) << "cut at the picture's edge";

  platform::setPrintDialogResponder([this](const PRINTDLGA&) {
    platform::PrinterSettings settings;
    settings.output = platform::PrintOutput::PngFiles;
    settings.path = dir_.path() + "/printed.png";
    settings.pixelsPerInch = 20;
    return std::optional<platform::PrinterSettings>(settings);
  });
  const FloatRect device = graphic->deviceRect();
  EXPECT_EQ(menu_->print(graphic, 1, "_printer_.ps", 0, 0, 0, 1, 0, 1, "__HDC__", message), 1);
  EXPECT_EQ(runShell("pngtopnm printed.png > printed.ppm"), 0);
  Picture printed;
  ASSERT_TRUE(readNetpbm("printed.ppm", printed, false));
  EXPECT_NE(printed.boxOf(Rgb{255, 0, 0})[0], -1) << "the view drawn on the page";
  EXPECT_EQ(std::string(message.chars()).rfind("1 of the view's 2 objects is left out of the printed page or cut at "
                                               "its edge, as only the window's visible part is printed.\n",
                                               0),
            0u)
      << message.chars();
  EXPECT_EQ(graphic->deviceRect(), device) << "the view's mapping given back";

  platform::setPrintDialogResponder([](const PRINTDLGA&) { return std::optional<platform::PrinterSettings>(); });
  EXPECT_EQ(menu_->print(graphic, 1, "_printer_.ps", 0, 0, 0, 1, 0, 1, "__HDC__", message), 0) << "cancelled";
}

// An imported drawing fills more than the window shows at the default zoom: its page came out
// empty, and its picture cut, without a word. A print still holds only the visible part, and says
// what it leaves out and how to take it in: in a warning box when interactive, else in the message.
TEST_F(Printing, APrintThatLeavesObjectsOutSaysHowManyAndHowToTakeThemIn) {
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  CppGraphic* graphic = view();
  const std::string hint =
      "\nTo print the whole drawing, zoom out (in the View menu: Zoom Out, or Zoom at, Zoom 10:10) and scroll until "
      "it lies wholly in the window, then print again.";
  const struct Case {
    const char* shows;
    double position, fraction;  // the horizontal scroll: red lies at x 20 to 60, blue at 80 to 120
    std::string page, picture;  // what the print says, "" for nothing
    bool red, blue;             // on the page, as Ghostscript draws it
  } cases[] = {
      {"all", 0, 1, "", "", true, true},
      {"the left half, blue across its edge", 0, 0.5,
       "1 of the view's 2 objects is left out of the page written to out.ps, as only what lies wholly in the "
       "window's visible part is printed." + hint,
       "1 of the view's 2 objects is left out of the picture written to out.gif or cut at its edge, as only the "
       "window's visible part is printed." + hint,
       true, false},
      {"the right half, blue across its edge", 0.5, 0.5,
       "The page written to out.ps is empty: all 2 of the view's objects are left out, as only what lies wholly in "
       "the window's visible part is printed." + hint,
       "All 2 of the view's objects are left out of the picture written to out.gif or cut at its edge, as only the "
       "window's visible part is printed." + hint,
       false, false},
      {"the right end, beyond both", 0.7, 0.3,
       "The page written to out.ps is empty: all 2 of the view's objects are left out, as only what lies wholly in "
       "the window's visible part is printed." + hint,
       "The picture written to out.gif is empty: all 2 of the view's objects are left out, as only the window's "
       "visible part is printed." + hint,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    graphic->setHorizontalScroll(c.position, c.fraction, 0);
    for (const int postScript : {1, 0}) {
      const std::string said = postScript ? c.page : c.picture;
      const char* name = postScript ? "out.ps" : "out.gif";
      String message;
      boxes_.clear();
      ASSERT_EQ(menu_->print(graphic, postScript, name, 0, 10, 5, 1, 0, 0, "", message), 1) << message.chars();
      EXPECT_EQ(std::string(message.chars()), said) << "without a box";
      EXPECT_TRUE(boxes_.empty());
      if (postScript) {
        const Picture page = renderPostScript(name, 20);
        EXPECT_EQ(page.boxOf(Rgb{255, 0, 0})[0] != -1, c.red);
        EXPECT_EQ(page.boxOf(Rgb{0, 0, 255})[0] != -1, c.blue);
      }
      ASSERT_EQ(menu_->print(graphic, postScript, name, 0, 10, 5, 1, 0, 0, "", FileMenu::interactiveMessage), 1);
      if (said.empty()) {
        EXPECT_TRUE(boxes_.empty());
        continue;
      }
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].caption, "Warning");
      EXPECT_EQ(boxes_[0].text, said);
    }
  }

  // A view without objects prints an empty page, which is said too.
  for (class FillRect* r : rects_) graphic->removeIcon(r);
  String message;
  ASSERT_EQ(menu_->print(graphic, 1, "out.ps", 0, 10, 5, 1, 0, 0, "", message), 1);
  EXPECT_EQ(std::string(message.chars()), "The page written to out.ps is empty: the view holds no objects.");
}

// The printer's own dialog, once it waits for the user: the child of the given class whose text
// starts as given.
HWND printerDialogChild(const char* className, const std::string& text) {
  for (HWND child = GetWindow(GetActiveWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char kind[32] = "", shown[1024] = "";
    GetClassNameA(child, kind, sizeof kind);
    GetWindowTextA(child, shown, sizeof shown);
    if (std::string(kind) == className && std::string(shown).compare(0, text.size(), text) == 0) return child;
  }
  ADD_FAILURE() << "no " << className << " " << text;
  return nullptr;
}

std::string shownIn(HWND window) {
  char shown[1024] = "";
  GetWindowTextA(window, shown, sizeof shown);
  return shown;
}

// "Print to PNG files" wrote a PNG named print.ps in the working directory, whatever the document.
TEST_F(Printing, ThePrintersFileIsNamedAfterTheDocumentInItsFolderWithItsKindsExtension) {
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  CppGraphic* graphic = view();
  const std::string folder = dir_.path() + "/doc";
  ASSERT_EQ(makeDirectory(String(folder.c_str())), 0);
  menu_->setFileName(String((folder + "/plant.qor").c_str()), String(".qor"));

  // A name typed without a folder lies in the document's, for a file as for the printer.
  Choice typed;
  typed.fileName = (folder + "/plant").c_str();
  ASSERT_EQ(choose(typed, {[](PrintDialogParts& p) { p.fileField->setText(String("copy"), 1, 0); }}), 1);
  EXPECT_EQ(std::string(typed.fileName.chars()), folder + "/copy.ps");

  struct Case {
    std::string printName;  // as the Print Parameters dialog answered it
    bool png;               // "Print to PNG files" chosen, else the PostScript file
    std::string typed;      // typed into the printer dialog's File field, or "" to keep it
    std::string proposed, written;
  };
  const std::vector<Case> cases = {
      {folder + "/plant.ps", true, "", folder + "/plant.ps", folder + "/plant.png"},
      {folder + "/plant.ps", false, "", folder + "/plant.ps", folder + "/plant.ps"},
      {"_printer_.ps", true, "", folder + "/plant.ps", folder + "/plant.png"},
      {folder + "/plant.ps", false, "sheet.png", folder + "/plant.ps", folder + "/sheet.ps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printName + " " + c.typed);
    std::remove(c.written.c_str());
    std::string proposed, afterKind;
    wintest::whenIdle({[&] {
                         proposed = shownIn(printerDialogChild("edit", ""));
                         if (c.png) wintest::click(printerDialogChild("button", "Print to P&NG"), 3, 3);
                       },
                       [&] {
                         HWND field = printerDialogChild("edit", "");
                         afterKind = shownIn(field);
                         if (!c.typed.empty()) SetWindowTextA(field, c.typed.c_str());
                         wintest::pressKey(VK_RETURN);
                       }});
    String message;
    ASSERT_EQ(menu_->print(graphic, 1, String(c.printName.c_str()), 0, 0, 0, 1, 0, 1, "__HDC__", message), 1)
        << message.chars();
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(afterKind, c.png ? folder + "/plant.png" : c.proposed) << "the name follows the kind";
    const std::string bytes = fileBytes(c.written);
    if (c.png)
      EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    else
      EXPECT_NE(renderPostScript(c.written, 10).boxOf(Rgb{255, 0, 0})[0], -1) << "the page read back by gs";
  }
  EXPECT_EQ(fileBytes("print.ps"), "") << "nothing in the working directory";
}

// A printer whose output cannot be written used to print nothing without a word.
TEST_F(Printing, APrinterThatCannotWriteItsOutputIsSaidAndNothingCountsAsPrinted) {
  CppGraphic* graphic = view();
  for (platform::PrintOutput output : {platform::PrintOutput::PostScriptFile, platform::PrintOutput::PngFiles}) {
    platform::setPrintDialogResponder([this, output](const PRINTDLGA&) {
      platform::PrinterSettings settings;
      settings.output = output;
      settings.path = dir_.path() + "/missing/printed.out";
      settings.pixelsPerInch = 20;
      return std::optional<platform::PrinterSettings>(settings);
    });
    boxes_.clear();
    EXPECT_EQ(menu_->print(graphic, 1, "_printer_.ps", 0, 0, 0, 1, 0, 1, "__HDC__", FileMenu::interactiveMessage), 0);
    ASSERT_EQ(boxes_.size(), 1u) << static_cast<int>(output);
    EXPECT_EQ(boxes_[0].text, "The printer did not take the page");
  }
}

TEST_F(Printing, APageWithoutItsPrologueOrAFullDiskFailsAndKeepsThePreviousFile) {
  CppGraphic* graphic = view();
  TempDir::write("kept.ps", "previous");
  {
    ScopedEnv prologue("QOR_HEADER_PS", nullptr), installed("QOR_PATH", "/nowhere");
    String message;
    ErrCapture err;
    EXPECT_EQ(menu_->print(graphic, 1, "kept.ps", 0, 10, 5, 1, 0, 0, "", message), 0);
    EXPECT_EQ(std::string(message.chars()), "PostScript header file does not exist\n/nowhere/bin/header.ps");
  }
  ScopedEnv prologue("QOR_HEADER_PS", QOR_PROLOGUE_DIR);
  String message;
  {
    FileSizeLimit full(100);
    EXPECT_EQ(menu_->print(graphic, 1, "kept.ps", 0, 10, 5, 1, 0, 0, "", message), 0);
    EXPECT_EQ(menu_->print(graphic, 0, "kept.ps", 0, 10, 5, 1, 0, 0, "", message), 0);
  }
  EXPECT_NE(std::string(message.chars()).find("Write error"), std::string::npos) << message.chars();
  EXPECT_EQ(fileBytes("kept.ps"), "previous");
}

}  // namespace
}  // namespace kt
