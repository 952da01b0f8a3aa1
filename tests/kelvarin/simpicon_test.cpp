// Drawing objects with one shared context: which context each constructor gives, copies sharing
// it, attribute changes and highlighting through the shared contexts, erasing through a driver,
// and the stored forms (the text form reads the context back as the shared one; the binary form
// carries none and the object read draws with the default).
#include "kelvarin/simpicon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawline.h"
#include "recording_drawer.h"
#include "stored_forms.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace {

// Checks drawing objects that draw through shared graphics contexts, from construction through
// changes and erasing to storing and reading back. Equal contexts are one object, so the tests
// compare context pointers to tell whether a change replaced a context or a read found the
// existing one. Shared contexts and their reference counts outlast a single object, so counts are
// compared with one noted earlier in the same test. The stored forms are compared with literal
// text and bytes, so any change of format shows up here.
CppGC* defaultGC() { return CppGC::defaultContext(); }

std::string storedText(const Object& ob) {
  std::ostringstream out;
  storeObject(out, ob);
  return out.str();
}

// The loop variable is unsigned so that a byte of 0x80 or more cannot become a negative index.
// 0x4f gives the digits at 4 and 15, "4f".
std::string hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

// Errors are thrown as pointers, so the handler has to delete the object, and it copies the text
// out first. Exceptions of other types pass through; when none is thrown, the fixed answer makes
// the caller's comparison fail legibly.
std::string raisedMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (QorException* e) {
    const std::string text = e->text();
    delete e;
    return text;
  }
  return "nothing raised";
}

TEST(SimpleIcon, ConstructorsChooseTheirContext) {
  const int defaultHolders = defaultGC()->references();
  const SimpleIcon plain(1, 2);
  EXPECT_EQ(plain.context(), defaultGC());
  EXPECT_EQ(defaultGC()->references(), defaultHolders) << "the default context is used without a reference";
  EXPECT_EQ(plain.foreground(), "defaultIconForeground");
  EXPECT_EQ(plain.savedForeground(), "");

  const SimpleIcon named(1, 2, "DarkGreen");
  EXPECT_EQ(named.foreground(), "DarkGreen") << "the name is kept as written";
  EXPECT_EQ(named.context()->colors()->foregroundRgb, RGB(0, 100, 0));
  EXPECT_EQ(named.background(), "defaultIconBackground");
  EXPECT_EQ(named.x(), 1);
  EXPECT_EQ(named.y(), 2);

  const SimpleIcon mixed(0, 0, 1.0, 0.5, 0.0);
  // The parts are scaled to 255 and cut, not rounded: 0.5 gives 127.5, which becomes 127, or 7F.
  EXPECT_EQ(mixed.foreground(), "#FF7F00");
}

TEST(SimpleIcon, CopiesShareTheContextAndDestructionNeverReleasesIt) {
  SimpleIcon original(3, 4, "blue");
  original.highLight("red");
  CppGC* shared = original.context();
  // Counted after the highlight, because highLight moves the object to another context.
  const int holders = shared->references();

  auto* copy = new SimpleIcon(original);
  EXPECT_EQ(copy->context(), shared);
  EXPECT_EQ(shared->references(), holders + 1);
  EXPECT_EQ(copy->savedForeground(), "blue");
  EXPECT_NE(&copy->savedForeground(), &original.savedForeground());
  delete copy;
  // A copy adds a reference that its destructor does not give back, so the counts below only
  // climb: one for the copy, two after copyShallow, three after shareContext, although both copies
  // are deleted by then.
  EXPECT_EQ(shared->references(), holders + 1) << "destruction leaves the count alone";

  auto* shallow = static_cast<SimpleIcon*>(original.copyShallow());
  EXPECT_EQ(shallow->context(), shared);
  EXPECT_EQ(shared->references(), holders + 2);
  // Different addresses matter because each object deletes its own saved colour; a shared one
  // would be deleted twice.
  EXPECT_NE(&shallow->savedForeground(), &original.savedForeground()) << "the copy owns its saved colour";
  EXPECT_EQ(shallow->savedForeground(), "blue");
  delete shallow;

  SimpleIcon other(0, 0);
  other.shareContext(original);
  EXPECT_EQ(other.context(), shared);
  EXPECT_EQ(shared->references(), holders + 3);
}

TEST(SimpleIcon, EachAttributeChangeReplacesTheSharedContext) {
  // One attribute to try: how to set it, how to read it, and a value that must differ from the
  // initial one, or the check that the context was replaced would fail.
  struct Case {
    const char* name;
    std::function<void(SimpleIcon&, int)> set;
    std::function<int(const SimpleIcon&)> get;
    int value;
  };
  const Case cases[] = {
      {"function", [](SimpleIcon& i, int v) { i.drawFunction(v); }, [](const SimpleIcon& i) { return i.drawFunction(); }, 6},
      {"lineWidth", [](SimpleIcon& i, int v) { i.setLineWidth(v); }, [](const SimpleIcon& i) { return i.lineWidth(); }, 4},
      {"lineStyle", [](SimpleIcon& i, int v) { i.setLineStyle(v); }, [](const SimpleIcon& i) { return i.lineStyle(); }, 2},
      {"capStyle", [](SimpleIcon& i, int v) { i.setCapStyle(v); }, [](const SimpleIcon& i) { return i.capStyle(); }, 3},
      {"joinStyle", [](SimpleIcon& i, int v) { i.setJoinStyle(v); }, [](const SimpleIcon& i) { return i.joinStyle(); }, 2},
      {"fillStyle", [](SimpleIcon& i, int v) { i.setFillStyle(v); }, [](const SimpleIcon& i) { return i.fillStyle(); }, 2},
      {"arcMode", [](SimpleIcon& i, int v) { i.setArcMode(v); }, [](const SimpleIcon& i) { return i.arcMode(); }, 0},
  };
  for (const Case& c : cases) {
    SimpleIcon icon(0, 0, "magenta");
    CppGC* before = icon.context();
    // Writing back the current value must keep the very same context, not merely an equal one.
    c.set(icon, c.get(icon));
    EXPECT_EQ(icon.context(), before) << c.name << ": the value it has changes nothing";
    c.set(icon, c.value);
    EXPECT_EQ(c.get(icon), c.value) << c.name;
    EXPECT_NE(icon.context(), before) << c.name;
    EXPECT_EQ(icon.foreground(), "magenta") << c.name << ": the other attributes stay";
    // A second object taken through the same steps must arrive at the same pointer, which shows
    // that a changed context is looked up among the shared ones and not made anew.
    SimpleIcon twin(0, 0, "magenta");
    c.set(twin, c.value);
    EXPECT_EQ(twin.context(), icon.context()) << c.name << ": equal contexts are one";
  }

  SimpleIcon text(0, 0);
  EXPECT_EQ(text.font(), "defaultIconFont");
  text.font(kFixedFontType);
  EXPECT_EQ(text.font(), kFixedFontType);
  // Setting the same font name again must find this context, as with the attributes above.
  CppGC* fixed = text.context();
  text.font(kFixedFontType);
  EXPECT_EQ(text.context(), fixed);
  text.background("yellow");
  EXPECT_EQ(text.background(), "yellow");
  text.setForeground(0, 0, 1);
  EXPECT_EQ(text.foreground(), "#0000FF");
  EXPECT_EQ(text.font(), kFixedFontType);
}

TEST(SimpleIcon, HighlightKeepsTheFirstSavedColour) {
  SimpleIcon icon(0, 0, "orange");
  icon.unhighLight();
  EXPECT_EQ(icon.foreground(), "orange") << "without a highlight there is nothing to undo";

  icon.highLight("red");
  // The second highlight must not save "red", the first highlight's colour, or unhighLight would
  // restore that and "orange" would be lost.
  icon.highLight("blue");
  EXPECT_EQ(icon.foreground(), "blue");
  EXPECT_EQ(icon.savedForeground(), "orange");
  icon.unhighLight();
  EXPECT_EQ(icon.foreground(), "orange");
  EXPECT_EQ(icon.savedForeground(), "");
  CppGC* restored = icon.context();
  // The saved colour is empty by now, so a repeated unhighLight has nothing to restore and must
  // leave the context alone.
  icon.unhighLight();
  EXPECT_EQ(icon.context(), restored);
}

TEST(SimpleIcon, EraseHandsItsContextToTheDriverWhichMayReplaceIt) {
  SimpleIcon icon(0, 0, "green");
  CppGC* own = icon.context();
  // setLineWidth on a context answers another context and leaves this one as it was, so own and
  // widened can be told apart below.
  CppGC* widened = own->setLineWidth(7);
  kt::RecordingDrawer drawer;
  drawer.replacement = widened;
  icon.erase(&drawer);
  // Stops the test here on a mismatch, since the lines below index the first recorded call.
  ASSERT_EQ(drawer.calls, std::vector<std::string>{"erase"});
  EXPECT_EQ(drawer.contexts[0], own);
  EXPECT_EQ(drawer.erased[0], &icon);
  EXPECT_EQ(icon.context(), widened) << "the driver's context stays with the object";
  EXPECT_EQ(icon.lineWidth(), 7);

  // The base class has no shape, so drawing it or asking for its bounding box raises an error
  // instead of doing nothing.
  EXPECT_EQ(raisedMessage([&] { icon.draw(&drawer); }),
            "[ILLEGALMETHOD] Should not implement method SimpleIcon::draw()");
  double x, y, w, h;
  EXPECT_EQ(raisedMessage([&] { icon.getBoundingBox(x, y, w, h); }),
            "[DRVDCLASSRSP] Derived class responsability method SimpleIcon::getBoundingBox()");
}

// The stored text of drawings, panels and diagrams: position, context record, saved colour.
TEST(SimpleIcon, StoredTextHoldsPositionContextAndSavedColour) {
  SimpleIcon icon(0.1, 1234567, "Blue");
  icon.setLineWidth(2);
  icon.highLight("red");
  const std::string text = storedText(icon);
  // A class is named in full the first time and by its number after that: SimpleIcon, CppGC,
  // Symbol and String are 1 to 4, so #4 is a String. A string record holds its length, its room
  // with one more for the end, and its characters, as in 4 5 "Blue". The context holds the
  // highlight colour "red", and the saved colour follows it.
  EXPECT_EQ(text,
            ":SimpleIcon.273{0.1 1.23457e+06 :CppGC.17{3 2 0 1 0 0 1 :Symbol.17{:String.17{3 4 \"red\"}\n}\n"
            "#3{#4{21 22 \"defaultIconBackground\"}\n}\n#3{#4{15 16 \"defaultIconFont\"}\n}\n}\n"
            "#4{4 5 \"Blue\"}\n}\n");

  const int holders = icon.context()->references();
  String error;
  std::unique_ptr<Object> back(tryReadText(error, text.c_str(), "SimpleIcon"));
  ASSERT_EQ(error, "");
  const SimpleIcon& read = static_cast<SimpleIcon&>(*back);
  // The position is read back as a float, so the expected value goes through 0.1f; the double 0.1
  // would differ.
  EXPECT_EQ(read.x(), static_cast<double>(0.1f));
  EXPECT_EQ(read.y(), 1234570.0) << "six significant digits";
  EXPECT_EQ(read.context(), icon.context()) << "the equal shared context";
  EXPECT_EQ(icon.context()->references(), holders + 1);
  EXPECT_EQ(read.savedForeground(), "Blue");
}

TEST(SimpleIcon, ObjectsSharingAContextReadBackSharingIt) {
  SimpleIcon first(1, 1, "cyan"), second(first);
  // Moving changes the position but not the context, so the two objects still share one when they
  // are stored.
  second.moveTo(2, 2);
  OrderedCltn drawing(2);
  drawing.add(&first);
  drawing.add(&second);
  String error;
  Object* back = tryReadText(error, storedText(drawing).c_str(), "OrderedCltn");
  ASSERT_EQ(error, "");
  OrderedCltn& read = *static_cast<OrderedCltn*>(back);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(static_cast<SimpleIcon*>(read[0])->context(), first.context());
  EXPECT_EQ(static_cast<SimpleIcon*>(read[1])->context(), first.context());
  EXPECT_EQ(static_cast<SimpleIcon*>(read[1])->x(), 2);
  // The collection does not delete its elements by itself, so they go first and the collection
  // after them.
  read.deleteContents();
  delete back;
}

TEST(SimpleIcon, BinaryFormDropsTheContextAndReadsWithTheDefault) {
  SimpleIcon icon(0.1, -7.5, "Blue");
  icon.highLight("red");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  storeBinary(&fds[1], icon);
  // The write end has to be closed before the check for leftover bytes: with it open, read() on
  // the empty pipe would wait instead of answering 0.
  close(fds[1]);
  std::unique_ptr<Object> back(readBinary(&fds[0], "SimpleIcon"));
  char extra;
  EXPECT_EQ(read(fds[0], &extra, 1), 0) << "nothing but the position was written";
  close(fds[0]);
  // From here on the name read means this object and hides the POSIX function, so the check for
  // the end of the pipe has to come before it.
  SimpleIcon& read = static_cast<SimpleIcon&>(*back);
  EXPECT_EQ(read.x(), icon.x());
  EXPECT_EQ(read.y(), -7.5);
  EXPECT_EQ(read.context(), defaultGC()) << "a read object always has a context to draw with";
  EXPECT_EQ(read.savedForeground(), "");
  kt::RecordingDrawer drawer;
  read.erase(&drawer);
  EXPECT_EQ(drawer.contexts[0], defaultGC());
}

// An object holds a saved colour only while it has had one, but every object still writes one
// record of its own: several plain objects in one drawing store, in both forms, exactly as they
// did when each held an empty colour (no object's colour is written as a reference to another's,
// and an emptied colour keeps the room of the name it held).
TEST(SimpleIcon, PlainObjectsStoreAnEmptySavedColourEach) {
  SimpleIcon plain(1, 2), coloured(3, 4, "red"), copied(plain), highlighted(5, 6, "red"), undone(7, 8);
  highlighted.highLight("blue");
  undone.highLight("green");
  undone.unhighLight();
  DrawLine line(0, 0, 10, 5);
  OrderedCltn drawing(8);
  // The order is part of the expected text: the first object writes the default context in full
  // and later ones refer back to it as @3. The indexes 3 and 4 used at the end are the highlighted
  // and the undone object.
  for (Object* ob : {static_cast<Object*>(&plain), static_cast<Object*>(&coloured), static_cast<Object*>(&copied),
                     static_cast<Object*>(&highlighted), static_cast<Object*>(&undone), static_cast<Object*>(&line)})
    drawing.add(ob);
  // Objects are numbered as they are written, so @3 is the default context and @7 and @9 are the
  // background and font names. The undone object's saved colour reads 0 22: it is empty, but keeps
  // the room of "defaultIconForeground", 21 characters and the end.
  const std::string text =
      ":OrderedCltn.4369{8 6:SimpleIcon.273{1 2 :CppGC.17{3 0 0 1 0 0 1 :Symbol.17{:String.17{21 22 \"defaultIconForeground\"}\n"
      "}\n"
      "#4{#5{21 22 \"defaultIconBackground\"}\n"
      "}\n"
      "#4{#5{15 16 \"defaultIconFont\"}\n"
      "}\n"
      "}\n"
      "#5{0 1 \"\"}\n"
      "}\n"
      "#2{3 4 #3{3 0 0 1 0 0 1 #4{#5{3 4 \"red\"}\n"
      "}\n"
      "#4{@7 }\n"
      "#4{@9 }\n"
      "}\n"
      "#5{0 1 \"\"}\n"
      "}\n"
      "#2{1 2 @3 #5{0 1 \"\"}\n"
      "}\n"
      "#2{5 6 #3{3 0 0 1 0 0 1 #4{#5{4 5 \"blue\"}\n"
      "}\n"
      "#4{@7 }\n"
      "#4{@9 }\n"
      "}\n"
      "#5{3 4 \"red\"}\n"
      "}\n"
      "#2{7 8 @3 #5{0 22 \"\"}\n"
      "}\n"
      ":DrawLine.4369{0 0 @3 #5{0 1 \"\"}\n"
      "10 5 }\n"
      "}\n";
  const std::string bytes =
      "010b4f726465726564436c746e111100000800000006000000010a53696d706c6549636f6e110100000000803f000000"
      "4000020000004040000080400002000000803f000000400002000000a0400000c0400002000000e04000000041010844"
      "7261774c696e65111100000000000000000000000020410000a040";
  EXPECT_EQ(storedText(drawing), text);
  EXPECT_EQ(hex(kt::storedBytes(drawing)), bytes);

  std::unique_ptr<Object> back = kt::readBackText(text);
  ASSERT_NE(back, nullptr);
  OrderedCltn& read = static_cast<OrderedCltn&>(*back);
  // Storing what was read must give the same text again, including the room of 22 kept by the
  // emptied colour.
  EXPECT_EQ(storedText(read), text) << "read back, the drawing stores the same";
  EXPECT_EQ(static_cast<SimpleIcon*>(read[3])->savedForeground(), "red");
  EXPECT_EQ(static_cast<SimpleIcon*>(read[4])->savedForeground(), "");
  read.deleteContents();
}

// Whatever a damaged record holds, the read fails with a message and frees what it built.
TEST(SimpleIcon, DamagedRecordsAreRefused) {
  SimpleIcon icon(5, 6, "pink");
  icon.highLight("red");
  const std::string text = storedText(icon);
  // Cuts the text at each length from one character up to the one that loses the closing brace and
  // the newline. A cut that drops just the final newline is left out, as every brace would still
  // be closed.
  for (size_t cut = 1; cut + 1 < text.size(); ++cut) {
    String error;
    EXPECT_EQ(tryReadText(error, text.substr(0, cut).c_str(), "SimpleIcon"), nil) << cut;
    EXPECT_NE(error, "") << cut;
  }

  // A saved colour that refers back to another object's string would have two owners.
  OrderedCltn pair(2);
  String name("pink");
  SimpleIcon plain(0, 0);
  // The string goes in before the icon, so that it is object 2, after the collection, and @2 below
  // refers to it.
  pair.add(&name);
  pair.add(&plain);
  std::string shared = storedText(pair);
  // String is class 2 in this text, and the icon's empty saved colour is the last such record, so
  // searching from the end finds it. The replacement covers the record up to and including its
  // newline.
  const size_t at = shared.rfind("#2{0 ");
  ASSERT_NE(at, std::string::npos) << shared;
  shared.replace(at, shared.find('\n', at) + 1 - at, "@2 ");
  String error;
  EXPECT_EQ(tryReadText(error, shared.c_str(), "OrderedCltn"), nil);
  EXPECT_NE(std::string(error.chars()).find("RDREFERR"), std::string::npos) << error.chars() << "\n" << shared;
}

}  // namespace
