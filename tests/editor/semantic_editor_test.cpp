// The rules object on a real diagram editor: the export writes a picture that independent readers
// accept at the size the format asks for, and a comment window goes through the editor's children.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "docgen/document.h"
#include "editor/iconmdat.h"
#include "editor/textedit.h"
#include "kelvarin/pulldown.h"
#include "platform/dialogs/message_box.h"
#include "editor_support.h"
#include "graphedt_support.h"
#include "tests/kelvarin/picture_readers.h"
#include "tests/zun/temp_dir.h"
#include "zun/iterator.h"

using namespace editortest;

namespace {

class RulesOnEditor : public GraphEditorTest {
 protected:
  // An entry of the node made of text fields and a class.
  IconMetaData* describe(IconNode* n, const char* cls, std::initializer_list<std::pair<CategoryFn, const char*>> fields) {
    IconMetaData* md = new IconMetaData();
    n->metaData().add(md);
    for (const auto& f : fields) md->addField(&texts.emplace_back(f.second), f.first, defaultFieldEdt());
    md->addField(CLASS, cls);
    return md;
  }

  TempDir dir;
  std::deque<String> texts;  // the field values, which the metadata does not own
};

}  // namespace

TEST_F(RulesOnEditor, ExportWritesTheDiagramPictureAtTenPixelsPerCentimetre) {
  ASSERT_EQ(1, editor().setFileName(String("plant"), 0));
  describe(node(2, 2), "System", {{ID, "Plant"}, {COMMENT, "The plant."}})->addField(IS_TITLE, "yes");
  describe(node(6, 4), "State", {{ID, "Heating"}});
  Semantic& rules = *editor().semantic();

  ASSERT_EQ(nullptr, rules.createDocument(NewDocument::Html));
  const kt::Picture small = kt::decodeGif(dir.path() + "/plant_edt.gif");
  EXPECT_EQ(600, small.width);
  EXPECT_EQ(400, small.height);
  const std::string html = TempDir::read("plant_edt.html");
  EXPECT_NE(std::string::npos, html.find("Heating"));
  EXPECT_NE(std::string::npos, html.find("SRC=\"plant_edt.gif\""));
  EXPECT_LE(kt::runShell("tidy -errors -q plant_edt.html >/dev/null 2>&1"), 1) << "tidy reads the document";

  ASSERT_EQ(nullptr, rules.createDocument(NewDocument::Rtf));
  const kt::Picture large = kt::decodeGif(dir.path() + "/plant_edt.gif");
  EXPECT_EQ(1000, large.width);
  EXPECT_EQ(750, large.height);
}

// A picture that leaves part of the diagram out was written all the same, but its message was
// taken for a failure: the export said the picture was not written.
TEST_F(RulesOnEditor, APictureThatLeavesNodesOutIsWrittenAndSaysSo) {
  std::vector<std::string> boxes;
  platform::setMessageBoxResponder([&boxes](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  ASSERT_EQ(1, editor().setFileName(String("plant"), 0));
  describe(node(2, 2), "State", {{ID, "Heating"}});
  describe(node(140, 100), "State", {{ID, "Cooling"}});
  // The window shows the top left quarter of the world, without the second node.
  panel().setHorizontalScroll(0, 0.5, 0);
  panel().setVerticalScroll(0, 0.5, 0);
  EXPECT_EQ(nullptr, editor().semantic()->createDocument(NewDocument::Html));
  platform::setMessageBoxResponder(nullptr);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(0u, boxes[0].rfind("1 of the view's 2 objects is left out of the picture written to " + dir.path() +
                                   "/plant_edt.gif or cut at its edge",
                               0))
      << boxes[0];
  EXPECT_EQ(600, kt::decodeGif(dir.path() + "/plant_edt.gif").width);
}

TEST_F(RulesOnEditor, CommentWindowIsAChildOfTheEditor) {
  IconNode* n = node(3, 3);
  n->comment() = "keeps the temperature";
  EXPECT_EQ(nullptr, editor().semantic()->editComment(n));
  ASSERT_EQ(1u, editor().childEditors()->size());
  Iterator it(*editor().openChildren());
  TextEditor* child = QOR_CAST(TextEditor, it.next());
  child->notifyCallbacks(LoadEditor, nil);
  EXPECT_EQ(String("keeps the temperature"), child->text());
  child->setText(String("keeps it warm"));
  child->notifyCallbacks(SaveEditor, nil);
  EXPECT_EQ(String("keeps it warm"), n->comment());
  child->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(0u, editor().childEditors()->size());
}

TEST_F(RulesOnEditor, DocumentCommandsAreGreyedAndEnabledTogether) {
  const HMENU commands = reinterpret_cast<HMENU>(editor().window()->optionMenu()->getHWnd());
  const auto greyedEntries = [&] {
    int greyed = 0;
    for (UINT position = 0; position < static_cast<UINT>(GetMenuItemCount(commands)); ++position)
      if (GetMenuState(commands, position, MF_BYPOSITION) & MF_GRAYED) ++greyed;
    return greyed;
  };
  ASSERT_EQ(0, greyedEntries());
  editor().semantic()->enableDocumentCommands(0);
  EXPECT_EQ(5, greyedEntries()) << "four exports and the view; the separator is no entry";
  editor().semantic()->enableDocumentCommands(1);
  EXPECT_EQ(0, greyedEntries());
}
