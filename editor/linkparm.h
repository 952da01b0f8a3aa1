// LinkParamEdt: the parameter window of labelled links: a "Name" row for a plain ClassArc and a
// multi-line text area holding the label lines, one per line.
#pragma once

#include "editor/parmedit.h"

class CppText;
class CppViewport;

extern Class class_LinkParamEdt;

class LinkParamEdt : public ParamEditor {
  QOR_CLASS_MEMBERS(LinkParamEdt)
 public:
  LinkParamEdt();
  LinkParamEdt(IconNode* icon, const OrderedCltn& labels, const OrderedCltn& values);
  // icon must be a kind of ClassArc. A plain ClassArc without texts gets the name "generic".
  LinkParamEdt(CppWidget* parent, IconNode* icon, OrderedCltn& labels, OrderedCltn& values, const String& title);
  LinkParamEdt(std::istream& in, LinkParamEdt& where);
  LinkParamEdt(int* fd, LinkParamEdt& where);

  // The name field into the name, then one value per non-blank line of the text area: the
  // value Strings are overwritten, more lines append new Strings, fewer leave empty ones that the
  // link drops.
  void okPressed() override;
  void load(IconNode* icon, Collection& labels, Collection& values) override;
  void resetCopy() override;

  CppText* labelsText() const { return labelsText_; }

 private:
  // The index of the first label line among the values: after the name of a plain ClassArc.
  int firstLabelLine() const;
  void showLabelLines();

  CppText* labelsText_ = nullptr;
};
