// Every class of the toolkit is registered at start-up and found by its name, whatever the
// linker kept.
#include <gtest/gtest.h>

#include <string>

#include "zun/class.h"

namespace {

// The classes are named as strings, so the test itself refers to none of them and gives the linker
// no reason to keep them. ASSERT stops at the first missing name because the next line reads
// through the pointer; that line catches a class filed under another's name.
TEST(ToolkitClasses, EveryClassIsFoundByName) {
  const char* const names[] = {
      "CppWidget",   "CppComposite", "CppPrimitive", "CppShell",     "CppTopLevel",  "CppDialog",
      "MessageDialog", "CppPixmap",  "FrameBox",     "WinOstream",   "FormPosData",  "CppForm",
      "CppViewport", "CppLabel",     "CppCommand",   "ToggleButton", "CppBox",       "ButtonBox",
      "RadioBox",    "CppText",      "LineText",     "CppList",      "CppScrollbar", "MotifMenu",
      "PulldownMenu", "MenuBar",     "PopupMenu",    "ButtonMenu",   "FormDialog",   "ParamDialog",
      "ListDialog",  "FileMenu",     "FileSelectDialog", "CppGraphic", "ZoomMenu",
      "GifDrawer",   "PostscriptDrawer", "Gif2Icons",
  };
  for (const char* name : names) {
    const Class* found = findClass(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(std::string(found->name()), name);
  }
}

}  // namespace
