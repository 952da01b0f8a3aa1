// A state diagram printed from its File menu as a GIF picture, a PostScript page and PNG pages:
// the diagram as it is, without the editor's marks.
#include <gtest/gtest.h>

#include <string>

#include "editor/graphgui.h"
#include "kelvarin/command.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/formdial.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "kelvarin/graphic.h"
#include "kelvarin/compicon.h"
#include "platform/dialogs/print_dialog.h"
#include "kelvarin/simpicon.h"
#include "statetra/stsem.h"
#include "statetra_support.h"
#include "tests/kelvarin/picture_readers.h"
#include "tests/zun/temp_dir.h"

using namespace sttest;

namespace {

struct Printed : PlantEditor {
  Printed() {
    setenv("QOR_HEADER_PS", QOR_PROGRAM_DIR, 1);
    p = placeIcon<ProcessIcon>(editor, "P", 2, 5, "Event e;");
    a = placeIcon<StateIcon>(editor, "A", 12, 5);
    joinIcons(editor, p, a, FloatPoint(6, 5.5f), FloatPoint(12, 5.5f), "e", "");
    // The corner where the icons stand fills the page.
    editor->window()->graphic()->setHorizontalScroll(0, 0.2, 0);
    editor->window()->graphic()->setVerticalScroll(0, 0.2, 0);
  }
  ~Printed() { unsetenv("QOR_HEADER_PS"); }
  void fire(const Symbol& reason, double x, double y) { firePointer(editor, reason, x, y); }
  // File > Print with the kind chosen (1 PostScript, 0 GIF) and the name typed; "" names the
  // printer, whose own dialog answers PNG pages of 20 pixels an inch.
  std::string print(int postScript, const std::string& name) {
    FileMenu* menu = editor->window()->fileMenu();
    const auto click = [](CppWidget* w) { wintest::click(w->getHWnd(), 3, 3); };
    // The dialog is built when first run; the printer is chosen under "Postscript".
    const auto kind = [&](int index) { click(static_cast<CppWidget*>(menu->printParts()->kindBox->button(index))); };
    wintest::whenIdle({[&] { kind(0); },
                       [&] {
                         if (menu->printParts()->printerToggle->isSet() != name.empty())
                           click(menu->printParts()->printerToggle);
                       },
                       [&] { kind(postScript ? 0 : 1); },
                       [&] {
                         if (!name.empty()) menu->printParts()->fileField->setText(String(name.c_str()), 1, 0);
                       },
                       [&] { click(menu->printDialog()->okButton()); }});
    const std::string png = dir.path() + "/page.png";
    platform::setPrintDialogResponder([&png](const PRINTDLGA&) {
      platform::PrinterSettings settings;
      settings.output = platform::PrintOutput::PngFiles;
      settings.path = png;
      settings.pixelsPerInch = 20;
      return std::optional<platform::PrinterSettings>(settings);
    });
    editor->window()->notifyCallbacks(GraphEdtGuiPrint, nil);
    platform::setPrintDialogResponder(nullptr);
    std::string bytes = kt::fileBytes(name.empty() ? png : name);
    // A page tells the day it was printed.
    const size_t date = bytes.find("%%CreationDate:");
    if (date != std::string::npos) bytes.erase(date, bytes.find('\n', date) - date);
    return bytes;
  }

  ProcessIcon* p;
  StateIcon* a;
};

// The selection's red, the marks a simulation and the session leave came out red on paper.
TEST(Printout, TheDiagramIsPrintedWithoutTheMarksOfTheSession) {
  Printed d;
  const std::vector<std::pair<int, std::string>> outputs = {{0, "out.gif"}, {1, "out.ps"}, {1, ""}};
  std::vector<std::string> plain;
  for (const auto& [postScript, name] : outputs) {
    plain.push_back(d.print(postScript, name));
    ASSERT_GT(plain.back().size(), 100u) << name;
    EXPECT_EQ(plain.back().substr(0, 4), name.empty() ? "\x89PNG" : postScript ? "%!PS" : "GIF8") << name;
  }
  d.fire(DownGraphic, 12.5, 5.5);
  d.fire(UpGraphic, 12.5, 5.5);
  ASSERT_EQ(d.editor->selection().size(), 1u);
  ASSERT_EQ(d.rules->startSimulation(1), 1);
  FloatPoint where;
  d.rules->title()->highLight(d.rules->title()->position(where));  // as opening the event queue left it
  const auto marked = [&d] {
    std::vector<std::string> colours;
    for (IconNode* icon : std::vector<IconNode*>{d.a, d.p, d.rules->title()})
      colours.push_back(static_cast<SimpleIcon*>(icon->compositeIcon()->atIndex(0))->foreground().chars());
    return colours;
  };
  const std::vector<std::string> shown = marked();
  ASSERT_NE(shown, (std::vector<std::string>{"black", "black", "black"}));
  for (size_t i = 0; i < outputs.size(); ++i)
    EXPECT_EQ(d.print(outputs[i].first, outputs[i].second), plain[i]) << "output " << i;
  EXPECT_EQ(marked(), shown) << "the marks are back on the screen";
}

}  // namespace
