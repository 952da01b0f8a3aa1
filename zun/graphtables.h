// The tables of one store or one read of an object graph, shared by the text and binary forms.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "zun/class.h"
#include "zun/objectnumbers.h"

// Exists while an outermost store runs: every object written so far with its number (the nil
// object is 0), and the classes met, whose numbers are kept in their descriptors' store index.
struct StoreTables {
  ObjectNumbers numbers;
  std::vector<const Class*> classes;

  // Opens the tables when none exist; the opener is the outermost store and must close them.
  static bool open();
  static void close();
  static StoreTables* current();

  // The object's number, or -1 when it has not been written.
  int numberOf(const Object* ob) const;
  int enter(const Object* ob);
  // The object written is a temporary: a later object at its address is written in full.
  void forget(const Object* ob) { numbers.forget(ob); }
  // While a DroppedRecordStore lives, the objects entered.
  std::vector<const Object*>* noted = nullptr;
  // The class's number, 0 when it is new in this graph (it then gets the next number).
  int classNumber(const Class* cls, bool& isNew);
};

// A table of a read's entries that grows by whole chunks and never moves what it holds: a read of
// millions of records would otherwise copy its table at each doubling, into fresh pages.
template <typename T>
class ReadEntries {
 public:
  size_t size() const { return size_; }
  T& operator[](size_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  void push_back(T value) {
    if (size_ % kChunk == 0) chunks_.emplace_back(new T[kChunk]);
    chunks_[size_ / kChunk][size_ % kChunk] = value;
    ++size_;
  }

 private:
  static constexpr size_t kChunk = 4096;
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

// Exists while an outermost read runs: the objects read in record order (entry 0 the nil
// object), the classes met (entry 0 none) and the objects to delete when the read ends.
struct ReadTables {
  // What an entry of the object table is to the read.
  enum Origin : unsigned char {
    kBuilt,     // a block this read built: deleted when the read fails
    kEmbedded,  // a member inside another object read: never the target of a reference
    kForeign,   // nil, the caller's object, or an object the read gave up
    kAdopted,   // taken over by a global table (a Symbol's text): no other object may hold it
  };
  // Records nest at most this deep (far beyond any real file), and only while the stack has room.
  static constexpr unsigned kNestingLimit = 10000;

  ReadEntries<Object*> objects;
  ReadEntries<Origin> origins;
  // Each entry's class as read: a refused reference names it without touching the object, which
  // may be gone (a member read into a temporary, an object of a dropped record).
  ReadEntries<const Class*> entryClasses;
  std::vector<const Class*> classes;
  std::vector<Object*> trash;
  unsigned depth = 0;
  // Set while a Symbol reads its text: the one reference an adopted entry may be the target of.
  bool adoptedReferable = false;
  // The records of objects a reader dropped (a set member equal to one read before), with the
  // object kept in the dropped one's place, if any; by entry, none inside another (a record
  // dropped around earlier ones takes their place). Nothing read holds a dropped record: a later
  // reference to its object names the kept one, any other reference into it is refused (but to
  // an object a global table adopted, which the record never owned), and the read deletes it when
  // it succeeds.
  struct Dropped {
    size_t first;
    size_t end;
    Object* kept;
  };
  std::vector<Dropped> dropped;

  static bool open();
  // Forgets the tables (not the objects read) and deletes the trash.
  static void close();
  // The read failed: deletes every object it built that is still alive, then closes.
  static void discard();
  static ReadTables* current();

  void enter(Object* ob, Origin origin, const Class* cls);
  // Entry n as the target of a back reference: INDEXRANGE beyond the table, RDREFERR for a
  // member embedded in another object or, outside a Symbol's text, an object a global table
  // adopted (deep destruction would free either while its owner still holds it), and for an
  // object inside a dropped record that no global table adopted.
  Object* objectAt(long n) const;
  // A class number 0 names no class and is refused like a number beyond the table.
  const Class* classAt(long n) const;
};

// Runs `body` as one read: the outermost read opens the tables and closes them however it
// ends, so that a failed read never leaves stale tables behind for the next one.
template <typename Body>
auto withReadTables(Body body) -> decltype(body()) {
  const bool outermost = ReadTables::open();
  try {
    auto result = body();
    if (outermost) ReadTables::close();
    return result;
  } catch (...) {
    if (outermost) ReadTables::discard();
    throw;
  }
}

// Around the store of a record that its reader drops (reads, then deletes with all it holds when
// the read ends): the objects the record enters are forgotten when it ends, so that a later record
// writes them in full again rather than refer into the dropped one, which readers refuse (for an
// object a global table adopted, readers before this one did).
class DroppedRecordStore {
 public:
  DroppedRecordStore();
  ~DroppedRecordStore();
  DroppedRecordStore(const DroppedRecordStore&) = delete;
  DroppedRecordStore& operator=(const DroppedRecordStore&) = delete;

 private:
  StoreTables* tables_;
  std::vector<const Object*>* outer_;
  std::vector<const Object*> entered_;
};

// The same for a store.
template <typename Body>
void withStoreTables(Body body) {
  const bool outermost = StoreTables::open();
  try {
    body();
  } catch (...) {
    if (outermost) StoreTables::close();
    throw;
  }
  if (outermost) StoreTables::close();
}

// Builds the object of a record: a new block of the class's size, or `into` emptied in place,
// its Object part entered in the read table before `reader` reads its fields (so references in
// its own fields find it). When the reader fails, a new block is released and `into` is given a
// freshly created object, so that its owner still holds a sound object.
Object* buildReadObject(const Class* cls, Object* into, const std::function<void(Object*)>& reader);

// The entry that the next record read takes.
size_t nextReadEntry();
// Whether ob is the object of a record read from entry `first` on, built by this read (not a
// back reference, nor the caller's object).
bool isBuiltFrom(const Object* ob, size_t first);
// A reader dropped ob, read from entry `first` on; when ob was built by that record, the read
// deletes the record's objects at its end. A later reference to ob names `kept`, the object
// kept in its place (refused when there is none); one to an object inside the record is refused.
void dropReadObject(const Object* ob, size_t first, Object* kept = nullptr);

void clearReadTables();
// Both look for the object's entries from entry `first` on: a reader that knows where the read of
// the object began passes it, so that each of many such objects costs no walk of all the entries.
void replaceReadObject(Object* old, Object* replacement, size_t first = 0);
void addToReadObjTrash(Object* ob);
// The object read now belongs to a global table: a failed read must not delete it, and only the
// readers that look it up there may refer to it.
void keepReadObject(Object* ob, size_t first = 0);

// While it lives, back references may reach objects that a global table adopted.
class AdoptedReferences {
 public:
  AdoptedReferences();
  ~AdoptedReferences();
  AdoptedReferences(const AdoptedReferences&) = delete;
  AdoptedReferences& operator=(const AdoptedReferences&) = delete;

 private:
  bool before_;
};
