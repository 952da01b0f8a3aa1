// QorDrawEditor: the drawing editor as the system uses it for animated operator panels: panel
// icons as insertable kinds, DXF drawings and GIF pictures imported as new objects, and the
// drawing tried out as a running panel in a Kernel window.
#pragma once

#include "guiEdt/drawedt.h"

extern Class class_QorDrawEditor;

class CppTopLevel;
class DynamicIcon;
class GraphicKernel;

class QorDrawEditor : public DrawEditor {
  QOR_CLASS_MEMBERS(QorDrawEditor)
 public:
  // The drawing editor, with the panel kinds in the Insert menus and "Run Kernel", "Inport DXF"
  // and "Inport GIF" in the Command menu.
  QorDrawEditor(CppWidget* parent, const String& fileName, int withOpenEntry);
  // The class creator: no parent, no file name, no "Open..." entry.
  QorDrawEditor();
  // The readers: refused, an editor is never stored.
  QorDrawEditor(std::istream& in, QorDrawEditor& where);
  QorDrawEditor(int* fd, QorDrawEditor& where);
  QorDrawEditor(const QorDrawEditor&) = delete;
  QorDrawEditor& operator=(const QorDrawEditor&) = delete;
  // Deletes the Kernel window first when it is open.
  ~QorDrawEditor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // "Inport DXF", "Inport GIF" and "Run Kernel": run and answer 1; anything else is the plain
  // editor's.
  int commandMenuPressed(const String& label) override;
  // A new panel icon of the kind last chosen; a kind other than "Active Icons" is chosen first.
  ActiveIcon* newActiveIcon(const String& kind) override;

  // The commands, each asking for its file first.
  void importDxf();
  void importGif();
  void runKernel();
  // The import of a file already chosen: a DXF drawing fitted into the middle of the world, a GIF
  // picture at the visible part's top left, each inserted as one object.
  void importDxfFile(const String& fileName);
  void importGifFile(const String& fileName);
  // The Kernel window's close box: the kernel and its window are deleted.
  int kernelClosed(Cback& cb);

  const String& currentKind() const { return currentKind_; }
  // The panel of the Kernel window, or null when it is not open.
  GraphicKernel* kernel() const { return kernel_; }
  CppTopLevel* kernelWindow() const { return kernelTop_; }

 private:
  void fitIntoWorld(DynamicIcon* drawing);
  void deleteKernel();

  String currentKind_{"Label"};
  GraphicKernel* kernel_ = nullptr;   // owned, with kernelTop_
  CppTopLevel* kernelTop_ = nullptr;  // owned
};
