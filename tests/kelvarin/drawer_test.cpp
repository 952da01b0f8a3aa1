// The driver interface: what the base answers for the operations a driver must provide, and
// that drivers are never stored or read.
#include "kelvarin/drawer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>

#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"
#include "zun/str.h"

namespace {

// Runs the call and turns a raised QorException into its text. Exceptions are thrown as pointers,
// so the catcher owns and deletes them; another kind of exception passes through and fails the
// test. A call that returns normally yields a phrase that matches none of the expected messages.
std::string raisedMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (QorException* e) {
    // The text is copied out first, as the exception is gone after the delete.
    const std::string text = e->text();
    delete e;
    return text;
  }
  return "nothing raised";
}

TEST(Drawer, OperationsADriverMustProvideRaiseInTheBase) {
  Drawer drawer;
  CppGC* gc = nullptr;
  OrderedCltn offsets(1);
  struct Case {
    std::function<void()> call;
    const char* operation;
  };
  // The lambdas capture by reference and run later in this same test, while the drawer, context
  // and offsets are still alive. The two drawLine rows reach different overloads, one taking end
  // coordinates and one a collection of offsets, yet both report the same operation name.
  const Case cases[] = {
      {[&] { drawer.drawLine(&gc, 1, 2, 3, 4); }, "drawLine"},
      {[&] { drawer.drawArc(&gc, 1, 2, 3, 4, 0, 23040, 1); }, "drawArc"},
      {[&] { drawer.drawRect(&gc, 1, 2, 3, 4, 0); }, "drawRect"},
      {[&] { drawer.drawThickArc(&gc, 2, 1, 2, 3, 4, 0, 5760); }, "drawThickArc"},
      {[&] { drawer.drawLine(&gc, 1, 2, offsets, 2); }, "drawLine"},
      {[&] { drawer.drawString(&gc, "text", "", 1, 2, 3, 4, 0, 0x12); }, "drawString"},
      {[&] { drawer.erase(&gc, nullptr); }, "erase"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(raisedMessage(c.call),
              std::string("[DRVDCLASSRSP] Derived class responsability method Drawer::") + c.operation + "()");

  // Unlike the operations in the table, this one returns normally, handing back 12.5 and -3 with
  // the negative sign kept.
  EXPECT_EQ(drawer.textExtent(&gc, "text", "", 12.5, -3), FloatPoint(12.5, -3))
      << "a driver that cannot measure answers the box it was given";
}

TEST(Drawer, IsNeverStoredOrRead) {
  Drawer drawer;
  std::ostringstream out;
  EXPECT_EQ(raisedMessage([&] { drawer.storeText(out); }),
            "[ILLEGALMETHOD] Should not implement method Drawer::stream storer()");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(raisedMessage([&] { drawer.storeBinary(&fds[1]); }),
            "[ILLEGALMETHOD] Should not implement method Drawer::binary storer()");
  close(fds[1]);
  close(fds[0]);

  // The signature comes from the class itself, so the header stays valid if it changes and the
  // read gets as far as Drawer's own constructor.
  const std::string record = ":Drawer." + std::to_string(class_Drawer.signature()) + "{}\n";
  std::istringstream in(record);
  EXPECT_EQ(raisedMessage([&] { readText(in, "Drawer"); }),
            "[ILLEGALMETHOD] Should not implement method Drawer::stream constructor()");

  // The binary record of a Drawer: the header another class's record starts with, renamed.
  ASSERT_EQ(pipe(fds), 0);
  // A String is stored only to obtain the first byte of its record, which is reused below as the
  // opening byte of the Drawer record.
  storeBinary(&fds[1], String("x"));
  unsigned char newClass = 0;
  ASSERT_EQ(read(fds[0], &newClass, 1), 1);
  close(fds[0]);
  close(fds[1]);
  // A new pipe is needed because the old one still held the rest of the String's record.
  ASSERT_EQ(pipe(fds), 0);
  writeBin(&fds[1], newClass);
  // The name is written as its length and then exactly that many bytes, with no terminator, so the
  // 6 must match "Drawer" here and in the next line.
  writeBin(&fds[1], static_cast<unsigned char>(6));
  writeBinBytes(&fds[1], "Drawer", 6);
  writeBin(&fds[1], class_Drawer.signature());
  // Closing the write end before reading means a reader that wants more bytes meets end of file
  // and does not block.
  close(fds[1]);
  EXPECT_EQ(raisedMessage([&] { readBinary(&fds[0], "Drawer"); }),
            "[ILLEGALMETHOD] Should not implement method Drawer::binary constructor()");
  close(fds[0]);
}

}  // namespace
