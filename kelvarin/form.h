// CppForm: the composite that places each child by tying its four sides to the form, to a
// percentage of the form's size or to a sibling.
#pragma once

#include "kelvarin/composit.h"

extern Class class_FormPosData;
extern Class class_CppForm;

// What one child's sides are tied to. An attachment is the form (its own edge), the child itself
// (the form's opposite edge, offset stored negated), positionAttach() (percent of the form's
// size), a sibling (its adjacent side) or null (the side is free).
class FormPosData : public Object {
  QOR_CLASS_MEMBERS(FormPosData)
 public:
  FormPosData() = default;
  FormPosData(std::istream& in, FormPosData& where);
  FormPosData(int* fd, FormPosData& where);
  // Layout records are never stored.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  CppWidget* leftAttach = nullptr;
  CppWidget* rightAttach = nullptr;
  CppWidget* topAttach = nullptr;
  CppWidget* bottomAttach = nullptr;
  int leftOffset = 0;
  int rightOffset = 0;
  int topOffset = 0;
  int bottomOffset = 0;
};

struct FormDirection;

// The marker of a side given in percent of the form's width or height.
CppWidget* positionAttach();

class CppForm : public CppComposite {
  QOR_CLASS_MEMBERS(CppForm)
 public:
  CppForm(CppWidget* parent, const char* name, int flag);
  // The class creator: refused, a form needs a parent.
  CppForm();
  KELVARIN_READERS(CppForm, CppComposite)
  // Each child's record goes before the child itself.
  ~CppForm() override;

  // Lays the children out inside-out and grows the form to hold them.
  void manage() override;
  void raiseChild(CppWidget* child) override;
  // Once managed, places every child against the new size; the form does not grow here.
  void resize(int width, int height) override;
  // The children list holds one Assoc per child: the child and its FormPosData.
  void addChild(CppWidget* child) override;
  void removeChild(CppWidget* child) override;
  CppWidget* child(int index) override;

  // right == the form: left's right side keeps offset from the form's right edge. Otherwise
  // right's left side is tied to left (the form, a sibling or null) and right moves there at once.
  void attachHoriz(CppWidget* left, CppWidget* right, int offset);
  void attachVert(CppWidget* top, CppWidget* bottom, int offset);
  void attachTopLeft(CppWidget* w, int x, int y);
  // The side keeps offset pixels from the form's opposite edge.
  void attachLeftOpposite(CppWidget* w, int offset);
  void attachRightOpposite(CppWidget* w, int offset);
  void attachTopOpposite(CppWidget* w, int offset);
  void attachBottomOpposite(CppWidget* w, int offset);
  // The side sits at percent of the form's width or height.
  void attachLeftPosition(CppWidget* w, int percent);
  void attachRightPosition(CppWidget* w, int percent);
  void attachTopPosition(CppWidget* w, int percent);
  void attachBottomPosition(CppWidget* w, int percent);
  // Every child may be resized; kept for the builders that ask.
  void setResizable(CppWidget*, int) {}

  // The record of a child; CASTBADCL for a widget that is not one.
  FormPosData* posData(CppWidget* child);

 protected:
  // The class creators' instances of the subclasses: no parent and no window, so that each
  // refuses in its own name.
  struct Unrealized {};
  explicit CppForm(Unrealized) {}

 private:
  void attachAlong(const FormDirection& direction, CppWidget* nearWidget, CppWidget* farWidget, int offset);
  void setSide(CppWidget* w, CppWidget* FormPosData::*attach, int FormPosData::*offset, CppWidget* to, int value);
  void orderBySiblings();
  // One pass of the first layout over every child; grows formWidth and formHeight.
  void placeForManage(int& formWidth, int& formHeight);
};
