// Editor: the form an editor window lives in, and its callbacks to the owner.
#include "editor/editorbase.h"

#include "kelvarin/form.h"
#include "kelvarin/toplevel.h"
#include "zun/symbol.h"

// Ties an editor object to one form widget: construction makes the form, and the parent and
// top-level queries are answered by it. Reading or storing an editor goes to the illegal-operation
// handlers instead.
QOR_DEFINE_CLASS(Editor, Object, 1, QOR_READERS(Editor), nullptr)

const Symbol NewEditor("NewEditor");
const Symbol LoadEditor("LoadEditor");
const Symbol SaveEditor("SaveEditor");
const Symbol SaveAsEditor("SaveAsEditor");
const Symbol StartEditor("StartEditor");
const Symbol CloseEditor("CloseEditor");
const Symbol PrintEditor("PrintEditor");

Editor::Editor(CppWidget* parent, const char* name, int flag)
    : form_(new CppForm(parent != nullptr ? parent : topLevelWidget, name, flag)) {}

// Delegates with a null parent, so topLevelWidget must be set before this runs.
Editor::Editor() : Editor(nullptr, "Editor", 1) {}
// The form pointer keeps its null default here, as no form is made.
Editor::Editor(std::istream& in, Editor& where) : Object(in, where) { illegalStreamConstructor(); }
Editor::Editor(int* fd, Editor& where) : Object(fd, where) { illegalBinaryConstructor(); }
Editor::~Editor() = default;
void Editor::storer(std::ostream&) const { illegalStreamStorer(); }
void Editor::storer(int*) const { illegalBinaryStorer(); }

// Needs an editor whose form was made: the pointer is used unchecked.
CppWidget* Editor::parentWidget() const { return form_->getParent(); }

CppWidget* Editor::topLevel() const { return form_->topLevelOf(); }

void Editor::reLoad() { derivedClassResponsibility("reLoad"); }
