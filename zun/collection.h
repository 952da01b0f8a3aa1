// Collection: the abstract root of every container; the operations that all of them answer and
// the equality, hash, printed form and copying that they share, defined through the elements.
#pragma once

#include "zun/class.h"

class Iterator;

extern Class class_Collection;

// Run-time error codes, registered by Collection's class initialiser; any module may raise them.
extern int CLTNEMPTY;
extern int OBNOTFOUND;
extern int REMOVEERR;
extern int ITEREMOVE;

// No collection owns its elements: only deleteContents and deep destruction delete them.
class Collection : public Object {
  QOR_CLASS_MEMBERS(Collection)
 public:
  Collection() = default;
  // Build the Object part only: the contents are read by the concrete class.
  Collection(std::istream& in, Collection& where) : Object(in, where) {}
  Collection(int* fd, Collection& where) : Object(fd, where) {}

  // The element now in the collection.
  virtual Object* add(Object* ob);
  // The element removed: one equal to ob (remove) or ob itself (removeSame).
  virtual Object* remove(const Object& ob);
  virtual Object* removeSame(const Object& ob);
  // Which of old and ob is answered depends on the class.
  virtual Object* replace(const Object& old, Object* ob);
  virtual Object* replaceSame(const Object& old, Object* ob);
  // The first element equal to ob (find) or ob itself (findSame); nil when there is none.
  virtual Object* find(const Object& ob) const;
  virtual Object* findSame(const Object& ob) const;
  virtual void addAll(const Collection& c);
  virtual void removeAll(const Collection& c);
  // Removes every element, deleting none.
  virtual void empty();
  // Removes every element and deletes each distinct non-nil one once.
  virtual void deleteContents();
  // The walking contract of Iterator: the next element, or a null pointer at the end.
  virtual Object* doNext(Iterator& it) const;
  virtual void doReset(Iterator& it) const;
  virtual bool includes(const Object& ob) const;
  virtual unsigned occurrencesOf(const Object& ob) const;
  virtual void reSize(unsigned n);

  void validate(const char* where) const override;
  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  unsigned capacity() const override;
  unsigned size() const override;
  void printTo(std::ostream& out) const override;
  void deepenCopy() override;
  void destroyContents() override;
  // Capacity, size, then every element's record in iteration order.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // A new collection of class cls holding this one's elements; the caller owns it.
  Collection* asCollection(const Class& cls) const;

  // Each raises its error naming this collection's class, and throws.
  void indexRangeError(int index, const char* op) const;
  void emptyError(const char* op) const;
  void notFoundError(const char* op, const Object& ob) const;
  void removeError(const char* op, const Object& ob) const;
  void iterRemoveError() const;

 protected:
  // strongHash for a class whose equality takes no order: members that are keyed hashes each,
  // summed, give a sum no stored file can choose.
  uint64_t unorderedStrongHash() const;
  // The strong hash of a collection met again inside itself.
  uint64_t strongHashAsItself() const;
  // Reads what the storers wrote: the capacity (taken as a bounded hint for reSize), the count,
  // then that many objects, each added as it is read.
  void readContents(std::istream& in);
  void readContents(int* fd);
};
