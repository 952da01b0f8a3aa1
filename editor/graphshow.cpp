// GraphShower: the read-only diagram editor and the process-wide choice of how its children end.
#include "editor/graphshow.h"

#include "editor/graphgui.h"
#include "editor/semantic.h"
#include "editor/textedit.h"
#include "kelvarin/form.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/lookupkey.h"
#include "zun/orderedc.h"

// Keeps a diagram viewer's child windows in one of two ways, chosen by a flag that all viewers in
// the process share. With the flag set, reloading and most child requests go to GraphEditor.
// Otherwise a child is looked up by title in childEditors(), built on the first request and reused
// afterwards, while openChildren() tracks those now shown. Set the flag before children are
// opened, since each request reads it afresh.
QOR_DEFINE_CLASS(GraphShower, GraphEditor, 1, QOR_READERS(GraphShower), nullptr)

namespace {

int deleteChildrenOnClose = 0;

// Each new child window stands a step further right and down than the last one opened.
constexpr int kFirstChildOffset = 100;
constexpr int kChildOffsetStep = 30;

}  // namespace

GraphShower::GraphShower(CppWidget* parent, Class* semanticClass, const String& name, int flag, int isFile,
                         const String& contents)
    : GraphEditor(parent, semanticClass, name, flag, 1, 1, isFile, contents) {
  semantic()->setEditorSize();
}

GraphShower::GraphShower() : GraphEditor() {}
GraphShower::GraphShower(std::istream& in, GraphShower& where) : GraphEditor(in, where) {}
GraphShower::GraphShower(int* fd, GraphShower& where) : GraphEditor(fd, where) {}
void GraphShower::storer(std::ostream& out) const { GraphEditor::storer(out); }
void GraphShower::storer(int* fd) const { GraphEditor::storer(fd); }

void GraphShower::setDeleteOnClose(int value) { deleteChildrenOnClose = value; }
int GraphShower::deleteOnClose() { return deleteChildrenOnClose; }

void GraphShower::reLoad() {
  if (deleteChildrenOnClose) GraphEditor::reLoad();
}

// With isFile set, contents is the diagram's file name and title serves only as the window's title
// and lookup key.
Editor* GraphShower::openChildEditor(Class* editorClass, const String& contents, const String& title,
                                     Object* userData, int show, int isFile) {
  // Plain text requests stay here even when the flag is set, so they still become a TextShower
  // kept by title.
  if (deleteChildrenOnClose && editorClass != &class_TextEditor)
    return GraphEditor::openChildEditor(editorClass, contents, title, userData, show, isFile);

  Dictionary& children = *childEditors();
  OrderedCltn& open = *openChildren();
  Editor* child = nullptr;
  // Title alone decides a match: a known diagram child comes back with its first contents, and a
  // different editorClass is ignored.
  if (Object* known = children.assocAt(title); known != nil) {
    child = QOR_CAST(Editor, static_cast<Assoc*>(known)->value());
    if (child->isKindOf(class_TextShower)) static_cast<TextShower*>(child)->setText(contents);
    // Returning here keeps a child already on show from being listed and given its callback twice.
    if (open.findSame(*child) != nil) {
      if (show) QOR_CAST(CppTopLevel, child->topLevel())->restore();
      return child;
    }
  } else {
    // Only children on show count, so with two open the new window stands at 100 + 30 * 2 = 160
    // both ways.
    const int n = static_cast<int>(open.size());
    CppTopLevel* top = new CppTopLevel(title.chars());
    top->moveTo(kFirstChildOffset + kChildOffsetStep * n, kFirstChildOffset + kChildOffsetStep * n);
    // A text is always shown read-only.
    if (editorClass == &class_TextEditor || editorClass == &class_TextShower)
      child = new TextShower(top, contents, title, "TextShower", 1);
    else if (isFile)
      child = new GraphShower(top, editorClass, contents, 1, 1, String());
    else
      child = new GraphShower(top, editorClass, title, 1, 0, contents);
    children.addAssoc(new String(title), child);
    if (!show && form()->isManaged()) top->realize();
  }
  // A child requested without show stays out of openChildren(), so a later request with show still
  // reaches this step.
  if (show) {
    open.add(child);
    QOR_CAST(CppTopLevel, child->topLevel())->show();
    if (child->isKindOf(class_TextShower))
      addCallbackOn(child, CloseEditor, &GraphEditor::childShowerClosed, userData);
    else
      addCallbackOn(child, AnyCback, &GraphEditor::childGraphEvent, userData);
  }
  return child;
}
