// Diagram editors open text files as child windows through the application's text-file editor,
// which the editor framework cannot name itself.
#include "editor/graphedt.h"
#include "statetra/fileedt.h"

namespace {

Editor* makeFileEditor(CppWidget* topLevel, const String& fileName) {
  return new FileEditor(topLevel, "TextEditor", fileName, String());
}

const bool fileEditorMakerSet = (GraphEditor::setFileEditorMaker(makeFileEditor), true);

}  // namespace
