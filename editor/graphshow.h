// GraphShower: a diagram editor that only shows its diagram. It is made read-only and hidden, and
// every text or diagram it opens from the diagram is shown read-only as well. A process-wide flag
// chooses how child windows end: deleted when closed, as the editor's own are, or kept by title and
// only hidden, so that asking for the same title again shows the same window.
#pragma once

#include "editor/graphedt.h"

extern Class class_GraphShower;

class GraphShower : public GraphEditor {
  QOR_CLASS_MEMBERS(GraphShower)
 public:
  // isFile set: name is the diagram file to read; otherwise contents holds the stored diagram.
  GraphShower(CppWidget* parent, Class* semanticClass, const String& name, int flag, int isFile,
              const String& contents);
  // The class creator and the readers: refused, as the editor's.
  GraphShower();
  GraphShower(std::istream& in, GraphShower& where);
  GraphShower(int* fd, GraphShower& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // Clear at start-up; the programs that own their windows set it.
  static void setDeleteOnClose(int value);
  static int deleteOnClose();

  // Reads the diagram again only when children are deleted on close; a kept viewer stays as shown.
  void reLoad() override;
  Editor* openChildEditor(Class* editorClass, const String& contents, const String& title, Object* userData,
                          int show, int isFile) override;
};
