// CmndPanel: the application's command panel. Besides the text editor it opens state-transition
// diagrams (".str") and drawings (".tvx"), and it carries the application's title, help and About.
#pragma once

#include "editor/cmndpanel.h"

extern Class class_CmndPanel;

class CmndPanel : public BaseCmndPanel {
  QOR_CLASS_MEMBERS(CmndPanel)
 public:
  CmndPanel();
  CmndPanel(std::istream& in, CmndPanel& where);
  CmndPanel(int* fd, CmndPanel& where);
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The drawing editor the panel opens ".tvx" files in; until one is set, opening a drawing says
  // that no drawing editor is available.
  static void setDrawingEditorKind(const PanelEditorKind& kind);
  // The text-file editor's kind.
  static PanelEditorKind fileEditorKind();

  void setPanelTitle() override;
  String& helpFile(String& file, String& keyword) override;
  String& aboutText(String& text) override;
  // ".str" and ".tvx" open their editors when no key is held; everything else as the base panel.
  void openByKind(const String& name, int& handled, int shift, int ctrl) override;
  void openByChoice(const String& entry, const String& fileName, const String& extension) override;
  Object* openDrawingEditor(const String& fileName);

 protected:
  const EditItem* editItems(int& count) const override;
  const PanelEditorKind* drawingKind() const override;
};
