// Strong hashes within a class: the value keyed together with the class.
#include "zun/classhash.h"

#include "zun/keyedhash.h"
#include "zun/object.h"

// The class's descriptor is one object for the process, as the key is.
uint64_t strongHashInClass(const Object& ob, uint64_t value) {
  return keyedWords(value, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(ob.isA())));
}
