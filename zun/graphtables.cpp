// Store and read tables of object graphs, and the building of each object read.
#include "zun/graphtables.h"

#include <algorithm>
#include <istream>

#include "zun/calldata.h"
#include "zun/myalloc.h"
#include "zun/nil.h"
#include "zun/stackroom.h"

namespace {
StoreTables* storeTables = nullptr;
ReadTables* readTables = nullptr;
}  // namespace

bool StoreTables::open() {
  if (storeTables) return false;
  storeTables = new StoreTables();
  storeTables->numbers.enter(nil, 0);
  return true;
}

void StoreTables::close() {
  for (const Class* cls : storeTables->classes) cls->setStoreIndex(0);
  delete storeTables;
  storeTables = nullptr;
}

StoreTables* StoreTables::current() { return storeTables; }

int StoreTables::numberOf(const Object* ob) const {
  return numbers.find(ob);
}

int StoreTables::enter(const Object* ob) {
  const int number = static_cast<int>(numbers.size());
  numbers.enter(ob, number);
  if (noted) noted->push_back(ob);
  return number;
}

DroppedRecordStore::DroppedRecordStore() : tables_(StoreTables::current()), outer_(tables_ ? tables_->noted : nullptr) {
  if (tables_) tables_->noted = &entered_;
}

// An enclosing dropped record forgets these too.
DroppedRecordStore::~DroppedRecordStore() {
  if (!tables_) return;
  tables_->noted = outer_;
  for (const Object* ob : entered_) {
    tables_->forget(ob);
    if (outer_) outer_->push_back(ob);
  }
}

int StoreTables::classNumber(const Class* cls, bool& isNew) {
  isNew = cls->storeIndex() == 0;
  if (isNew) {
    classes.push_back(cls);
    cls->setStoreIndex(static_cast<int>(classes.size()));
  }
  return cls->storeIndex();
}

bool ReadTables::open() {
  if (readTables) return false;
  readTables = new ReadTables();
  readTables->enter(nil, kForeign, nullptr);
  readTables->classes.push_back(nullptr);
  return true;
}

void ReadTables::enter(Object* ob, Origin origin, const Class* cls) {
  objects.push_back(ob);
  origins.push_back(origin);
  entryClasses.push_back(cls);
}

namespace {

// Deletes the objects that entries first .. end - 1 built, where nothing outside them holds one.
// It may run while the read's error is in flight, where a second error would be fatal: only
// objects still registered as live are touched. Record order deletes an owner before what it
// holds, so an owner that deletes its parts in its destructor leaves them invalid here rather
// than freed twice. A CallData's held object is deleted as an entry of its own.
void deleteBuilt(ReadTables& tables, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i)
    if (tables.origins[i] == ReadTables::kBuilt && validObject(tables.objects[i]) &&
        tables.objects[i]->isMemberOf(class_CallData))
      static_cast<CallData*>(tables.objects[i])->disown();
  for (size_t i = first; i < end; ++i) {
    Object* ob = tables.objects[i];
    if (tables.origins[i] != ReadTables::kBuilt || !validObject(ob)) continue;
    tables.origins[i] = ReadTables::kForeign;
    delete ob;
  }
}

}  // namespace

void ReadTables::close() {
  ReadTables* tables = readTables;
  readTables = nullptr;
  for (Object* ob : tables->trash) delete ob;
  for (const Dropped& record : tables->dropped) deleteBuilt(*tables, record.first, record.end);
  delete tables;
}

void ReadTables::discard() {
  ReadTables* tables = readTables;
  deleteBuilt(*tables, 0, tables->objects.size());
  close();
}

ReadTables* ReadTables::current() { return readTables; }

Object* ReadTables::objectAt(long n) const {
  if (n < 0 || n >= static_cast<long>(objects.size()))
    ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "OrderedCltn", "at", static_cast<int>(n));
  const size_t entry = static_cast<size_t>(n);
  Object* ob = objects[entry];
  const Origin origin = origins[entry];
  const char* className = entryClasses[entry] ? entryClasses[entry]->name() : "Object";
  if (origin == kEmbedded || (origin == kAdopted && !adoptedReferable))
    ExceptionAction(RDREFERR, ERROR_SEVERITY, className, static_cast<int>(n));
  if (dropped.empty() || entry < dropped.front().first) return ob;
  const auto after = std::upper_bound(dropped.begin(), dropped.end(), entry,
                                      [](size_t e, const Dropped& record) { return e < record.first; });
  const Dropped& record = *(after - 1);
  if (entry >= record.end) return ob;
  if (entry == record.first && record.kept) return record.kept;
  // Whatever holds an object inside the dropped record would outlive it; only an object a global
  // table adopted (a shared context, a Symbol's text) does not go with the record.
  if (origin != kAdopted) ExceptionAction(RDREFERR, ERROR_SEVERITY, className, static_cast<int>(n));
  return ob;
}

const Class* ReadTables::classAt(long n) const {
  if (n <= 0 || n >= static_cast<long>(classes.size()))
    ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "OrderedCltn", "at", static_cast<int>(n));
  return classes[static_cast<size_t>(n)];
}

size_t nextReadEntry() { return readTables ? readTables->objects.size() : 0; }

bool isBuiltFrom(const Object* ob, size_t first) {
  return readTables && first < readTables->objects.size() && readTables->objects[first] == ob &&
         readTables->origins[first] == ReadTables::kBuilt;
}

void dropReadObject(const Object* ob, size_t first, Object* kept) {
  if (!isBuiltFrom(ob, first)) return;
  // Records are dropped as they end, so the ones this record holds are the last ones noted.
  auto& dropped = readTables->dropped;
  while (!dropped.empty() && dropped.back().first >= first) dropped.pop_back();
  dropped.push_back({first, readTables->objects.size(), kept});
}

void clearReadTables() {
  if (readTables) ReadTables::discard();
}

void replaceReadObject(Object* old, Object* replacement, size_t first) {
  QOR_ASSERT_TEXT(readTables != nullptr, "validObject(readObjTable)");
  QOR_ASSERT_TEXT(old->isA() == replacement->isA(), "oldOb->isA() == newOb->isA()");
  for (size_t i = first; i < readTables->objects.size(); ++i)
    if (readTables->objects[i] == old) {
      readTables->objects[i] = replacement;
      readTables->origins[i] = ReadTables::kAdopted;
    }
}

void keepReadObject(Object* ob, size_t first) {
  QOR_ASSERT_TEXT(readTables != nullptr, "validObject(readObjTable)");
  for (size_t i = first; i < readTables->objects.size(); ++i)
    if (readTables->objects[i] == ob) readTables->origins[i] = ReadTables::kAdopted;
}

AdoptedReferences::AdoptedReferences() : before_(ReadTables::current()->adoptedReferable) {
  ReadTables::current()->adoptedReferable = true;
}

AdoptedReferences::~AdoptedReferences() { ReadTables::current()->adoptedReferable = before_; }

void addToReadObjTrash(Object* ob) {
  QOR_ASSERT_TEXT(readTables != nullptr, "validObject(readObjTrash)");
  auto& trash = readTables->trash;
  if (std::find(trash.begin(), trash.end(), ob) == trash.end()) trash.push_back(ob);
}

namespace {

// Counts the nesting of records while one is being built.
class NestingLevel {
 public:
  explicit NestingLevel(ReadTables* tables) : tables_(tables) {
    if (tables_->depth >= ReadTables::kNestingLimit || (tables_->depth >= kStackCheckDepth && stackNearlyFull()))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "records nested too deep");
    ++tables_->depth;
  }
  ~NestingLevel() { --tables_->depth; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  ReadTables* tables_;
};

}  // namespace

Object* buildReadObject(const Class* cls, Object* into, const std::function<void(Object*)>& reader) {
  ReadTables* tables = ReadTables::current();
  NestingLevel level(tables);
  const bool fresh = into == nullptr || into == nil;
  Object* ob;
  if (fresh) {
    ob = new (myalloc(cls->size())) Object();
  } else {
    cls->destroy(into);
    ob = new (into) Object();
  }
  const size_t entry = tables->objects.size();
  // The record read into the caller's object is the caller's; one read into a member of an
  // object being read is embedded in it.
  tables->enter(ob, fresh ? ReadTables::kBuilt : entry == 1 ? ReadTables::kForeign : ReadTables::kEmbedded, cls);
  try {
    reader(ob);
  } catch (...) {
    // A reader that failed before it started leaves the Object part alive; one that failed
    // inside its constructor has already destroyed what it built.
    if (validObject(ob)) ob->Object::~Object();
    tables->origins[entry] = ReadTables::kForeign;
    if (fresh) {
      tables->objects[entry] = nil;
      releaseBlockQuietly(ob);
    } else if (Object* replacement = cls->create()) {
      Object::moveInto(into, replacement, cls->size());
    } else {
      new (into) Object();
    }
    throw;
  }
  return ob;
}
