// Store and read tables of object graphs, and the building of each object read.
#include "zun/graphtables.h"

#include <algorithm>
#include <istream>

#include "zun/myalloc.h"
#include "zun/nil.h"

namespace {
StoreTables* storeTables = nullptr;
ReadTables* readTables = nullptr;
}  // namespace

bool StoreTables::open() {
  if (storeTables) return false;
  storeTables = new StoreTables();
  storeTables->numbers.emplace(nil, 0);
  return true;
}

void StoreTables::close() {
  for (const Class* cls : storeTables->classes) cls->setStoreIndex(0);
  delete storeTables;
  storeTables = nullptr;
}

StoreTables* StoreTables::current() { return storeTables; }

int StoreTables::numberOf(const Object* ob) const {
  auto found = numbers.find(ob);
  return found == numbers.end() ? -1 : found->second;
}

int StoreTables::enter(const Object* ob) {
  const int number = static_cast<int>(numbers.size());
  numbers.emplace(ob, number);
  return number;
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
  readTables->objects.push_back(nil);
  readTables->classes.push_back(nullptr);
  return true;
}

void ReadTables::close() {
  ReadTables* tables = readTables;
  readTables = nullptr;
  for (Object* ob : tables->trash) delete ob;
  delete tables;
}

ReadTables* ReadTables::current() { return readTables; }

Object* ReadTables::objectAt(long n) const {
  if (n < 0 || n >= static_cast<long>(objects.size()))
    ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "OrderedCltn", "at", static_cast<int>(n));
  return objects[static_cast<size_t>(n)];
}

const Class* ReadTables::classAt(long n) const {
  if (n <= 0 || n >= static_cast<long>(classes.size()))
    ExceptionAction(INDEXRANGE, ERROR_SEVERITY, "OrderedCltn", "at", static_cast<int>(n));
  return classes[static_cast<size_t>(n)];
}

void clearReadTables() {
  if (readTables) ReadTables::close();
}

void replaceReadObject(Object* old, Object* replacement) {
  QOR_ASSERT_TEXT(readTables != nullptr, "validObject(readObjTable)");
  QOR_ASSERT_TEXT(old->isA() == replacement->isA(), "oldOb->isA() == newOb->isA()");
  std::replace(readTables->objects.begin(), readTables->objects.end(), old, replacement);
}

void addToReadObjTrash(Object* ob) {
  QOR_ASSERT_TEXT(readTables != nullptr, "validObject(readObjTrash)");
  auto& trash = readTables->trash;
  if (std::find(trash.begin(), trash.end(), ob) == trash.end()) trash.push_back(ob);
}

Object* buildReadObject(const Class* cls, Object* into, const std::function<void(Object*)>& reader) {
  ReadTables* tables = ReadTables::current();
  const bool fresh = into == nullptr || into == nil;
  Object* ob;
  if (fresh) {
    ob = new (myalloc(cls->size())) Object();
  } else {
    cls->destroy(into);
    ob = new (into) Object();
  }
  const size_t entry = tables->objects.size();
  tables->objects.push_back(ob);
  try {
    reader(ob);
  } catch (...) {
    // A reader that failed before it started leaves the Object part alive; one that failed
    // inside its constructor has already destroyed what it built.
    if (validObject(ob)) ob->Object::~Object();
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
