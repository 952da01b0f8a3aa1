// CallData: construction, reference counting, the typed reads with their mismatch report,
// equality and copying.
#include "zun/calldata.h"

#include <cstdint>
#include <cstring>
#include <iostream>

#include "zun/cback.h"
#include "zun/graphtables.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/storetext.h"
#include "zun/str.h"
#include "zun/traversal.h"

QOR_DEFINE_CLASS(CallData, Object, 1, QOR_READERS(CallData), nullptr)

namespace {

const char* const kKindNames[] = {"None",   "Object", "ObjectNotOwn", "char", "Uchar", "short",  "Ushort",
                                  "int",    "Uint",   "long",         "Ulong", "float", "double"};
constexpr int kKindCount = sizeof(kKindNames) / sizeof(kKindNames[0]);

unsigned widthOf(int kind) {
  switch (kind) {
    case CallData::KindChar:
    case CallData::KindUchar: return 1;
    case CallData::KindShort:
    case CallData::KindUshort: return 2;
    case CallData::KindLong:
    case CallData::KindUlong:
    case CallData::KindDouble: return 8;
    default: return 4;
  }
}

bool isValueKind(int kind) { return kind >= CallData::KindChar && kind <= CallData::KindDouble; }

CallData& callDataOf(const Cback& cb) { return *QOR_CAST(CallData, cb.callData()); }

template <typename T>
T readNumber(std::istream& in) {
  T v{};
  in >> v;
  checkReadState(in);
  return v;
}

}  // namespace

const char* kindName(int kind) { return kind >= 0 && kind < kKindCount ? kKindNames[kind] : "Unknown"; }

template <typename T>
void CallData::holdValue(Kind kind, T v) {
  kind_ = kind;
  data_ = myalloc(sizeof v);
  std::memcpy(data_, &v, sizeof v);
}

CallData::CallData() : kind_(KindNone), data_(nullptr), refCount_(0) {}
CallData::CallData(int v) : CallData() { holdValue(KindInt, static_cast<int32_t>(v)); }
CallData::CallData(long v) : CallData() { holdValue(KindLong, static_cast<int64_t>(v)); }
CallData::CallData(float v) : CallData() { holdValue(KindFloat, v); }
CallData::CallData(double v) : CallData() { holdValue(KindDouble, v); }

CallData::CallData(const char* s) : CallData() {
  if (s) takeObject(new String(s), 1);
}

CallData::CallData(const Object& ob) : CallData() {
  QOR_ASSERT_TEXT(validObject(&ob), "validObject(&val)");
  takeObject(const_cast<Object*>(&ob), 0);
}

CallData::CallData(Object* ob, int take) : CallData() {
  QOR_ASSERT_TEXT(validObject(ob), "validObject(val)");
  takeObject(ob, take);
}

void CallData::takeObject(Object* ob, int take) {
  kind_ = KindObject;
  data_ = take || ob == nil ? ob : ob->copyShallow();
}

CallData::CallData(const CallData& other) : Object(other), kind_(other.kind_), data_(other.data_), refCount_(0) {
  makeOwnValue();
}

// The Object part and the references stay this object's own: holders of a reference still hold it.
CallData& CallData::operator=(const CallData& other) {
  if (&other == this) return *this;
  release();
  kind_ = other.kind_;
  data_ = other.data_;
  makeOwnValue();
  return *this;
}

CallData::~CallData() { release(); }

// The fields are cleared first: a held graph that leads back to this CallData finds it empty.
void CallData::release() {
  const int kind = kind_;
  void* data = data_;
  kind_ = KindNone;
  data_ = nullptr;
  if (kind == KindObject && data != this)
    static_cast<Object*>(data)->destroyDeep();
  else if (isValueKind(kind))
    myfree(data);
}

// Inside a deep destruction the held object is one of the objects collected, each deleted once.
void CallData::destroyContents() {
  if (kind_ == KindObject) {
    Object* held = heldObject();
    kind_ = KindObjectNotOwn;
    held->destroyDeep();
  }
  Object::destroyContents();
}

void CallData::makeOwnValue() {
  if (isValueKind(kind_)) {
    void* copy = myalloc(widthOf(kind_));
    std::memcpy(copy, data_, widthOf(kind_));
    data_ = copy;
  } else if (holdsObject()) {
    // Within a deep copy, an object whose copy is under way (the graph leads back to it from
    // here) is held without owning it, as a read CallData holds a back reference.
    Object* madeBefore = heldObject() == nil ? nullptr : copyMadeByDeepCopy(heldObject());
    if (heldObject() != nil) data_ = madeBefore ? madeBefore : heldObject()->deepCopy();
    kind_ = madeBefore ? KindObjectNotOwn : KindObject;
  }
}

void CallData::resetCopy() {
  Object::resetCopy();
  refCount_ = 0;
  makeOwnValue();
}

int CallData::unref() {
  const int count = --refCount_;
  if (count < 1) delete this;
  return count;
}

void CallData::disown() {
  if (kind_ == KindObject) kind_ = KindObjectNotOwn;
}

bool CallData::expect(bool matches, const char* expected, const char* actual) const {
  if (!matches) std::cerr << "Bad arg, expected " << expected << ": was " << (actual ? actual : kindName(kind_)) << std::endl;
  return matches;
}

CallData::operator int() const { return expect(kind_ == KindInt, "int") ? valueAs<int32_t>() : 0; }
CallData::operator long() const { return expect(kind_ == KindLong, "long") ? static_cast<long>(valueAs<int64_t>()) : 0; }
CallData::operator float() const { return expect(kind_ == KindFloat, "float") ? valueAs<float>() : 0; }
CallData::operator double() const { return expect(kind_ == KindDouble, "double") ? valueAs<double>() : 0; }

const char* CallData::charPt() const {
  if (kind_ == KindNone) return nullptr;
  if (!holdsObject()) return expect(false, "charPt"), nullptr;
  if (!expect(heldObject()->isMemberOf(class_String), "charPt", heldObject()->className())) return nullptr;
  return static_cast<String*>(heldObject())->chars();
}

Object& CallData::asObject() const {
  if (!expect(holdsObject(), "Object")) return *nil;
  return *QOR_CAST(Object, heldObject());
}

CallData::operator Object*() const {
  if (holdsObject()) return heldObject();
  if (kind_ == KindNone) return nullptr;
  if (kind_ == KindLong) return reinterpret_cast<Object*>(static_cast<intptr_t>(valueAs<int64_t>()));
  expect(false, "Object*");
  return nil;
}

CallData::operator String&() const {
  Object* held = nullptr;
  if (expect(holdsObject(), "String")) {
    held = heldObject();
    expect(held->isKindOf(class_String), "String", held->className());
  }
  return *QOR_CAST(String, held);
}

int CallData::isEqual(const Object& ob) const {
  if (&ob == this) return 1;
  if (!ob.isMemberOf(class_CallData)) return 0;
  const CallData& x = static_cast<const CallData&>(ob);
  if (holdsObject() && x.holdsObject()) {
    // A held graph that leads back to this pair is not followed round again.
    TraversalGuard guard(Traversal::Equality, this, &ob);
    return guard.reentered() ? 0 : heldObject()->isEqual(*x.heldObject());
  }
  if (kind_ != x.kind_) return 0;
  if (kind_ == KindNone) return 1;
  switch (widthOf(kind_)) {
    case 1: return valueAs<int8_t>() == x.valueAs<int8_t>();
    case 2: return valueAs<int16_t>() == x.valueAs<int16_t>();
    case 8: return kind_ == KindDouble ? valueAs<double>() == x.valueAs<double>() : valueAs<int64_t>() == x.valueAs<int64_t>();
    default: return kind_ == KindFloat ? valueAs<float>() == x.valueAs<float>() : valueAs<int32_t>() == x.valueAs<int32_t>();
  }
}

void refCallData(Object* callData) {
  if (validObject(callData) && callData->isMemberOf(class_CallData)) static_cast<CallData*>(callData)->ref();
}

void unrefCallData(Object* callData) {
  if (validObject(callData) && callData->isMemberOf(class_CallData)) static_cast<CallData*>(callData)->unref();
}

CallData* newCallData(int v) { return new CallData(v); }
CallData* newCallData(long v) { return new CallData(v); }
CallData* newCallData(double v) { return new CallData(v); }
CallData* newCallData(const Object& ob) { return new CallData(ob); }
CallData* newCallData(Object* ob, int take) { return new CallData(ob, take); }

int callDataInt(const Cback& cb) { return callDataOf(cb); }
long callDataLong(const Cback& cb) { return callDataOf(cb); }
double callDataDouble(const Cback& cb) { return callDataOf(cb); }
String& callDataString(const Cback& cb) { return callDataOf(cb); }

Object* callDataObject(const Cback& cb, int take) {
  CallData& data = callDataOf(cb);
  if (take) data.disown();
  return data;
}

// Values are written as numbers of the stream, the narrow ones sign-extended; a held object
// as a nested record.
void CallData::storer(std::ostream& out) const {
  Object::storer(out);
  out << kind_ << " ";
  switch (kind_) {
    case KindNone: break;
    case KindObject:
    case KindObjectNotOwn: heldObject()->storeText(out); break;
    case KindChar:
    case KindUchar: out << static_cast<int>(valueAs<int8_t>()); break;
    case KindShort:
    case KindUshort: out << valueAs<int16_t>(); break;
    case KindLong:
    case KindUlong: out << static_cast<long long>(valueAs<int64_t>()); break;
    case KindFloat: out << static_cast<double>(valueAs<float>()); break;
    case KindDouble: out << valueAs<double>(); break;
    default: out << valueAs<int32_t>(); break;
  }
}

// The binary form carries the Object part only.
void CallData::storer(int* fd) const { Object::storer(fd); }

CallData::CallData(std::istream& in, CallData& where) : Object(in, where), kind_(KindNone), data_(nullptr), refCount_(0) {
  readTextValue(in, readNumber<int>(in));
}

namespace {

// Whether the nested read that began with `entries` objects in the read table built `read`
// (a back reference answers an object entered before, which another object may hold).
bool builtByRead(size_t entries, const Object* read) {
  const ReadTables* tables = ReadTables::current();
  return tables->objects.size() > entries && tables->objects[entries] == read;
}

}  // namespace

CallData::CallData(int* fd, CallData& where) : Object(fd, where), kind_(KindNone), data_(nullptr), refCount_(0) {}

void CallData::readTextValue(std::istream& in, int kind) {
  switch (kind) {
    case KindNone: return;
    case KindObject:
    case KindObjectNotOwn: {
      // Only an object this record built is owned: one reached by a back reference belongs to
      // the object that holds it already, or is this CallData itself.
      const size_t entries = ReadTables::current()->objects.size();
      Object* read = readText(in, "");
      // A CallData carrying itself could be neither compared nor destroyed.
      if (read == this) ExceptionAction(RDREFERR, ERROR_SEVERITY, className(), static_cast<int>(entries) - 1);
      data_ = read;
      kind_ = builtByRead(entries, read) ? KindObject : KindObjectNotOwn;
      return;
    }
    case KindChar:
    case KindUchar: return holdValue(Kind(kind), static_cast<int8_t>(readNumber<int>(in)));
    case KindShort:
    case KindUshort: return holdValue(Kind(kind), static_cast<int16_t>(readNumber<int>(in)));
    case KindInt:
    case KindUint: return holdValue(Kind(kind), static_cast<int32_t>(readNumber<int>(in)));
    case KindLong:
    case KindUlong: return holdValue(Kind(kind), static_cast<int64_t>(readNumber<long long>(in)));
    case KindFloat: return holdValue(KindFloat, readNumber<float>(in));
    case KindDouble: return holdValue(KindDouble, readNumber<double>(in));
    default:
      // An unknown kind carries no value we could read; the CallData stays "None".
      std::cerr << "Bad kind in storer" << std::endl;
  }
}
