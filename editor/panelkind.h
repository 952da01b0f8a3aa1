// PanelEditorKind: how the command panel makes an editor of a kind it cannot name from this layer
// (the text-file editor and the drawing editor belong to the application) and how such an editor
// asks to be closed. The application fills one per kind; tests put doubles in their place.
#pragma once

#include <functional>

#include "zun/str.h"
#include "zun/symbol.h"

class Class;
class CppTopLevel;
class Object;

struct PanelEditorKind {
  // The class the closing editor is checked against.
  const Class* editorClass = nullptr;
  // Fired by the editor on itself, without call data, when it is to be closed.
  Symbol closeReason;
  // A new editor on fileName ("" for a new file) inside top; the panel owns it from then on.
  std::function<Object*(CppTopLevel* top, const String& fileName)> make;
  // Whether the editor holds unsaved work, and under which file name.
  std::function<bool(Object* editor, String& fileName)> unsaved;

  bool available() const { return editorClass != nullptr && static_cast<bool>(make); }
};
