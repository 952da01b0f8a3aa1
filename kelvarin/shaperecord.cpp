// ShapeRecord: keeping and putting back a drawing's shape as a flat list of 32-bit words.
#include "kelvarin/shaperecord.h"

#include <cstring>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawicon.h"

QOR_DEFINE_CLASS(ShapeRecord, Object, 1, QOR_READERS(ShapeRecord), nullptr)

ShapeRecord::ShapeRecord() : words_(new std::vector<uint32_t>()) {}

ShapeRecord::ShapeRecord(const class DrawIcon& icon, bool withPens, const ShapeRecord* likeThis)
    : words_(new std::vector<uint32_t>()), pens_(withPens ? new std::vector<CppGC*>() : nullptr), withPens_(withPens) {
  // Else room for a group of rectangles, which most large drawings are near.
  words_->reserve(likeThis != nullptr ? likeThis->words_->size() : 8 + 6 * size_t{icon.size()});
  icon.keepShape(*this);
}

ShapeRecord::ShapeRecord(std::istream&, ShapeRecord&) : words_(nullptr) { illegalStreamConstructor(); }
ShapeRecord::ShapeRecord(int*, ShapeRecord&) : words_(nullptr) { illegalBinaryConstructor(); }
void ShapeRecord::storer(std::ostream&) const { illegalStreamStorer(); }
void ShapeRecord::storer(int*) const { illegalBinaryStorer(); }

ShapeRecord::~ShapeRecord() {
  releasePens();
  delete words_;
}

void ShapeRecord::releasePens() {
  if (!pens_) return;
  for (CppGC* pen : *pens_) pen->release();
  delete pens_;
}

// The byte copy shares the words and pens; the copy takes its own, and its own references.
void ShapeRecord::resetCopy() {
  Object::resetCopy();
  words_ = new std::vector<uint32_t>(*words_);
  if (!pens_) return;
  pens_ = new std::vector<CppGC*>(*pens_);
  for (CppGC* pen : *pens_) pen->addReference();
}

bool ShapeRecord::restore(class DrawIcon& icon) const {
  Reader reader(*this);
  icon.takeShape(reader);
  return reader.fits() && reader.atEnd();
}

// The words name pens by their places in the list, so the lists must match as well.
bool ShapeRecord::sameAs(const ShapeRecord& other) const {
  if (withPens_ != other.withPens_ || *words_ != *other.words_) return false;
  return pens_ == nullptr || other.pens_ == nullptr ? pens_ == other.pens_ : *pens_ == *other.pens_;
}

size_t ShapeRecord::bytes() const {
  const size_t penBytes = pens_ ? sizeof *pens_ + pens_->capacity() * sizeof(CppGC*) : 0;
  return sizeof *this + sizeof *words_ + words_->capacity() * sizeof(uint32_t) + penBytes;
}

void ShapeRecord::put(double value) {
  uint32_t bits[2];
  std::memcpy(bits, &value, sizeof bits);
  words_->insert(words_->end(), bits, bits + 2);
}

// Members drawn alike follow each other, so one reference serves a run of them; the words name
// the pen by its place in the list.
void ShapeRecord::putPen(CppGC* pen) {
  if (pens_->empty() || pens_->back() != pen) pens_->push_back(pen->addReference());
  put(static_cast<int>(pens_->size() - 1));
}

uint32_t ShapeRecord::Reader::next() {
  if (at_ >= record_.words_->size()) {
    fits_ = false;
    return 0;
  }
  return (*record_.words_)[at_++];
}

float ShapeRecord::Reader::takeFloat() {
  const uint32_t bits = next();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double ShapeRecord::Reader::takeDouble() {
  const uint32_t bits[2] = {next(), next()};
  double value;
  std::memcpy(&value, bits, sizeof value);
  return value;
}

CppGC* ShapeRecord::Reader::takePen() {
  const uint32_t place = next();
  if (!record_.pens_ || place >= record_.pens_->size()) {
    fits_ = false;
    return nullptr;
  }
  return (*record_.pens_)[place];
}
