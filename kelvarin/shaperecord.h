// ShapeRecord: what a change of box, a flip or a new pen leaves in a drawing object and in its
// members, kept flat so that it can be put back into the very same objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <vector>

#include "zun/class.h"

class CppGC;
class DrawIcon;

extern Class class_ShapeRecord;

// A drawing's undo record: positions, sizes, vertices and, when asked, pens, of the object and of
// every member in drawing order, far smaller than a copy of the objects. Putting it back needs the
// objects it was kept from with the same members and vertices; only classes that answer
// keepsWholeShape are kept whole by it. The record holds a reference on each pen it keeps, so that
// a pen its objects let go meanwhile is still a shared context when Undo gives it back. Records are
// never stored.
class ShapeRecord : public Object {
  QOR_CLASS_MEMBERS(ShapeRecord)
 public:
  // The class creator: an empty record.
  ShapeRecord();
  // The object's shape as it is now; with pens, also each simple object's drawing context. The
  // shape of another record of the object tells how much room it takes.
  ShapeRecord(const class DrawIcon& icon, bool withPens, const ShapeRecord* likeThis = nullptr);
  // The readers: refused.
  ShapeRecord(std::istream& in, ShapeRecord& where);
  ShapeRecord(int* fd, ShapeRecord& where);
  ShapeRecord(const ShapeRecord&) = delete;
  ShapeRecord& operator=(const ShapeRecord&) = delete;
  ~ShapeRecord() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  void resetCopy() override;

  // Puts the shape back into the object it was kept from. False when the object no longer fits
  // it (other members or vertices); the object may then be partly set.
  bool restore(class DrawIcon& icon) const;
  // What the record holds, in bytes.
  size_t bytes() const;
  // Whether the other record holds the very same shape (and pens, both kept with them or not).
  bool sameAs(const ShapeRecord& other) const;
  bool withPens() const { return withPens_; }

  // The drawing classes' side: each keeps its part in turn and takes it back in the same order.
  void put(float value) { words_->push_back(bitsOf(value)); }
  void put(float first, float second) {
    words_->push_back(bitsOf(first));
    words_->push_back(bitsOf(second));
  }
  void put(double value);
  void put(int value) { words_->push_back(static_cast<uint32_t>(value)); }
  // A pen, held by the record until it goes.
  void putPen(CppGC* pen);

  class Reader {
   public:
    explicit Reader(const ShapeRecord& record) : record_(record) {}
    float takeFloat();
    double takeDouble();
    int takeInt() { return static_cast<int>(next()); }
    // Null, and the record misfit, where no pen was kept.
    CppGC* takePen();
    bool withPens() const { return record_.withPens_; }
    // False once a class found the object other than it was kept, or read past the end.
    bool fits() const { return fits_; }
    void misfit() { fits_ = false; }
    bool atEnd() const { return at_ == record_.words_->size(); }

   private:
    uint32_t next();
    const ShapeRecord& record_;
    size_t at_ = 0;
    bool fits_ = true;
  };

 private:
  static uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }

  void releasePens();

  std::vector<uint32_t>* words_;  // owned
  // Owned; each pen kept once for each run of members drawing with it, one reference each. Null
  // for a record without pens.
  std::vector<CppGC*>* pens_ = nullptr;
  bool withPens_ = false;
};
