// TranslCoord: one linear map per axis between world coordinates and absolute (pixel) ones.
#pragma once

#include "zun/floatrect.h"

extern Class class_TranslCoord;

class TranslCoord : public Object {
  QOR_CLASS_MEMBERS(TranslCoord)
 public:
  TranslCoord();
  explicit TranslCoord(const FloatRect& absolute);
  TranslCoord(const FloatRect& absolute, const FloatRect& world);
  TranslCoord(const TranslCoord& t);
  // Mappings are never stored: the readers refuse.
  TranslCoord(std::istream& in, TranslCoord& where);
  TranslCoord(int* fd, TranslCoord& where);
  TranslCoord& operator=(const TranslCoord& t);

  FloatRect absolute() const;
  void absolute(const FloatRect& r);
  TranslCoord& moveAbsolute(double dx, double dy);
  TranslCoord& absoluteOrigin(double x, double y);
  TranslCoord& absoluteX(double x, double w);
  TranslCoord& absoluteY(double y, double h);

  FloatRect world() const;
  void world(const FloatRect& r);
  TranslCoord& moveWorld(double dx, double dy);
  TranslCoord& worldOrigin(double x, double y);
  TranslCoord& worldX(double x, double w);
  TranslCoord& worldY(double y, double h);
  TranslCoord& worldX(double x);
  TranslCoord& worldY(double y);
  TranslCoord& worldWidth(double w);
  TranslCoord& worldHeight(double h);

  // World to absolute, rounded half up (toward zero below zero).
  int absX(double wx) const;
  int absY(double wy) const;
  int absDX(double d) const;
  int absDY(double d) const;
  // Absolute to world; 0 when the axis has no extent.
  double worldXOf(double a) const;
  double worldYOf(double a) const;
  double worldDXOf(double d) const;
  double worldDYOf(double d) const;

  int absXOfUnit(double u) const;
  int absYOfUnit(double u) const;
  int absDXOfUnit(double u) const;
  int absDYOfUnit(double u) const;
  double worldXOfUnit(double u) const;
  double worldYOfUnit(double u) const;
  double worldDXOfUnit(double u) const;
  double worldDYOfUnit(double u) const;
  double unitOfAbsX(double a) const;
  double unitOfAbsY(double a) const;
  double unitOfAbsDX(double d) const;
  double unitOfAbsDY(double d) const;
  double unitOfWorldX(double w) const;
  double unitOfWorldY(double w) const;
  double unitOfWorldDX(double d) const;
  double unitOfWorldDY(double d) const;

  double ax() const { return ax_; }
  double bx() const { return bx_; }
  double ay() const { return ay_; }
  double by() const { return by_; }

  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void computeX();
  void computeY();
  void setAbsolute(const FloatRect& r);
  void setWorld(const FloatRect& r);

  // The eight rectangle floats stay together: equality and hashing read them as 32 bytes.
  float rect_[8];  // absX, absY, absW, absH, worldX, worldY, worldW, worldH
  float ax_ = 1, bx_ = 0, ay_ = 1, by_ = 0;
};
