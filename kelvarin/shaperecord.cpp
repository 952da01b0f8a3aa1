// ShapeRecord: keeping and putting back a drawing's shape as a flat list of 32-bit words.
#include "kelvarin/shaperecord.h"

#include <cstring>

#include "kelvarin/drawicon.h"

QOR_DEFINE_CLASS(ShapeRecord, Object, 1, QOR_READERS(ShapeRecord), nullptr)

ShapeRecord::ShapeRecord() : words_(new std::vector<uint32_t>()) {}

ShapeRecord::ShapeRecord(const class DrawIcon& icon, bool withPens, const ShapeRecord* likeThis)
    : words_(new std::vector<uint32_t>()), withPens_(withPens) {
  // Else room for a group of rectangles, which most large drawings are near.
  words_->reserve(likeThis != nullptr ? likeThis->words_->size() : 8 + 6 * size_t{icon.size()});
  icon.keepShape(*this);
}

ShapeRecord::ShapeRecord(std::istream&, ShapeRecord&) : words_(nullptr) { illegalStreamConstructor(); }
ShapeRecord::ShapeRecord(int*, ShapeRecord&) : words_(nullptr) { illegalBinaryConstructor(); }
void ShapeRecord::storer(std::ostream&) const { illegalStreamStorer(); }
void ShapeRecord::storer(int*) const { illegalBinaryStorer(); }

ShapeRecord::~ShapeRecord() { delete words_; }

// The byte copy shares the words; the copy takes its own.
void ShapeRecord::resetCopy() {
  Object::resetCopy();
  words_ = new std::vector<uint32_t>(*words_);
}

bool ShapeRecord::restore(class DrawIcon& icon) const {
  Reader reader(*this);
  icon.takeShape(reader);
  return reader.fits() && reader.atEnd();
}

size_t ShapeRecord::bytes() const { return sizeof *this + sizeof *words_ + words_->capacity() * sizeof(uint32_t); }

void ShapeRecord::put(double value) {
  uint32_t bits[2];
  std::memcpy(bits, &value, sizeof bits);
  words_->insert(words_->end(), bits, bits + 2);
}

void ShapeRecord::put(const void* pointer) {
  uint32_t bits[sizeof pointer / sizeof(uint32_t)];
  std::memcpy(bits, &pointer, sizeof bits);
  words_->insert(words_->end(), bits, bits + sizeof bits / sizeof bits[0]);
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

const void* ShapeRecord::Reader::takePointer() {
  uint32_t bits[sizeof(const void*) / sizeof(uint32_t)];
  for (uint32_t& word : bits) word = next();
  const void* pointer;
  std::memcpy(&pointer, bits, sizeof pointer);
  return pointer;
}
