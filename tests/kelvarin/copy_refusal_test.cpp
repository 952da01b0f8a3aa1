// Windows and drawing contexts refuse to be copied before anything is made: a byte copy would
// share the window and free what the original owns.
#include <functional>
#include <string>

#include "kelvarin/cppgc.h"
#include "kelvarin/dialog.h"
#include "menu_fixture.h"
#include "tests/zun/raised.h"
#include "zun/error.h"
#include "zun/object.h"

namespace kt {
namespace {

using CopyRefusals = MenuWindow;

TEST_F(CopyRefusals, WindowsAndContextsRefuseEveryCopyAndMakeNothing) {
  CppDialog* dialog = new CppDialog(top, "dialog");
  const struct {
    const char* name;
    const Object* original;
  } kinds[] = {
      {"CppShell", top},   {"CppComposite", bar},          {"MotifMenu", file},
      {"CppDialog", dialog}, {"CppPrimitive", pane},        {"CppGC", CppGC::defaultContext()},
  };
  for (const auto& kind : kinds) {
    const std::function<void()> copies[] = {
        [&] { delete kind.original->copyShallow(); },
        [&] { delete kind.original->deepCopy(); },
    };
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(std::string(kind.name) + (i == 0 ? " shallow copy" : " deep copy"));
      const size_t live = liveObjectPages.markers();
      const Raised r = raisedBy(copies[i]);
      EXPECT_EQ(ILLEGALMETHOD, r.code) << r.message;
      EXPECT_EQ(live, liveObjectPages.markers());
    }
  }
  delete dialog;
}

}  // namespace
}  // namespace kt
