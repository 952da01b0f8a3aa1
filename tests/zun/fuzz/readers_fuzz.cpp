// Fuzz target: any bytes given to the text or the binary reader end in an object or a read error,
// never in a crash, a hang or memory misuse. The first byte chooses the form.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "zun/collection.h"
#include "zun/iterator.h"
#include "zun/library.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  libraryStart(*argc, *argv, 0);
  return 0;
}

namespace {

// An iterator does not own its collection: the graph read under it is the reader's to delete.
void destroyRead(Object* ob) {
  if (ob->isMemberOf(class_Iterator)) const_cast<Collection&>(static_cast<Iterator*>(ob)->collection()).destroyDeep();
  ob->destroyDeep();
}

void readAsText(const uint8_t* data, size_t size) {
  String error;
  destroyRead(tryReadText(error, reinterpret_cast<const char*>(data), static_cast<int>(size), ""));
}

void readAsBinary(const uint8_t* data, size_t size) {
  int fd = memfd_create("fuzz", 0);
  if (fd < 0) return;
  if (write(fd, data, size) == static_cast<ssize_t>(size) && lseek(fd, 0, SEEK_SET) == 0) {
    try {
      destroyRead(readBinary(&fd, ""));
    } catch (QorException* e) {
      delete e;
    }
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    readAsBinary(data + 1, size - 1);
  else
    readAsText(data + 1, size - 1);
  return 0;
}
