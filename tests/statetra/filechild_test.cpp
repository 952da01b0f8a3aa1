// A diagram editor's text-file child: the application's file editor, reading its file at once and
// closed through its parent.
#include <gtest/gtest.h>

#include "editor/graphedt.h"
#include "editor/semantic.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "statetra/fileedt.h"
#include "tests/zun/temp_dir.h"
#include "zun/dictionary.h"

namespace {

TEST(FileChild, DiagramOpensATextFileInTheFileEditorAndClosesIt) {
  TempDir dir;
  TempDir::write("notes.txt", "first line\n");
  platform::setMessageBoxResponder([](const std::string&, const std::string&, UINT) { return IDOK; });
  CppTopLevel top("diagram");
  GraphEditor* editor = new GraphEditor(&top, &class_Semantic, String("plan"), 1, 0, 1, 0, String());
  Editor* child = editor->openChildEditor(&class_FileEditor, String("notes.txt"), String("notes"), nil, 1, 0);
  ASSERT_TRUE(child->isMemberOf(class_FileEditor));
  EXPECT_EQ(static_cast<FileEditor*>(child)->text(), String("first line\n"));
  EXPECT_EQ(child->topLevel()->x(), 100);
  child->notifyCallbacks(CloseEditor, nil);
  EXPECT_EQ(editor->childEditors()->size(), 0u);
  delete editor;
  platform::setMessageBoxResponder(nullptr);
}

// A file child made hidden and shown later keeps its file's text, not the name it was given.
TEST(FileChild, AHiddenFileChildShownLaterKeepsItsText) {
  TempDir dir;
  TempDir::write("notes.txt", "first line\n");
  CppTopLevel top("diagram");
  GraphEditor* editor = new GraphEditor(&top, &class_Semantic, String("plan"), 1, 0, 1, 0, String());
  Editor* child = editor->openChildEditor(&class_FileEditor, String("notes.txt"), String("notes"), nil, 0, 0);
  EXPECT_EQ(editor->openChildEditor(&class_FileEditor, String("notes.txt"), String("notes"), nil, 1, 0), child);
  EXPECT_EQ(static_cast<FileEditor*>(child)->text(), String("first line\n"));
  delete editor;
}

}  // namespace
