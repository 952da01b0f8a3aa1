// The kept program arguments and the option functions that consume them.
#define QOR_MODULE_NAME "zun/zunmisc"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "zun/error.h"
#include "zun/library.h"
#include "zun/str.h"

namespace {

int keptCount = 0;
char** keptValues = nullptr;

String& keptDirectory() {
  static String directory;
  return directory;
}

void removeEntry(int* argc, char** argv, int index) {
  for (int i = index; i + 1 < *argc; ++i) argv[i] = argv[i + 1];
  --*argc;
}

}  // namespace

void setArguments(int argc, char** argv) {
  keptCount = argc;
  keptValues = argv;
  // A directory removed under the program has no name, and one deeper than PATH_MAX none that a
  // file's name joined from it may hold for the system: names then stay relative to ".".
  char directory[PATH_MAX + 1];
  const bool known = ::getcwd(directory, sizeof directory) != nullptr;
  keptDirectory() = !known ? "." : std::strcmp(directory, "/") == 0 ? "" : directory;
}

const String& argumentDirectory() { return keptDirectory(); }

int& argCount() { return keptCount; }
char** argValues() { return keptValues; }

char* argument(int args) {
  const int Argc = keptCount;
  QOR_ASSERT(args < Argc);
  QOR_ASSERT(args >= 0);
  return keptValues[args];
}

int extractOption(int* argc, char** argv, const char* option, int withValue, char** value) {
  if (option == nullptr) return 0;
  int found = -1;
  for (int i = 1; i < *argc; ++i)
    if (std::strcmp(argv[i], option) == 0) {
      found = i;
      break;
    }
  if (found < 0) return 0;
  removeEntry(argc, argv, found);
  if (!withValue) return 1;
  static char emptyValue[] = "";
  if (found < *argc) {
    *value = argv[found];
    removeEntry(argc, argv, found);
  } else {
    *value = emptyValue;
  }
  return 1;
}

int hasOption(const char* option) { return extractOption(&keptCount, keptValues, option, 0, nullptr); }

int getOption(const char* option, String& value) {
  char* text = nullptr;
  if (!extractOption(&keptCount, keptValues, option, 1, &text)) return 0;
  value = text;
  return 1;
}
