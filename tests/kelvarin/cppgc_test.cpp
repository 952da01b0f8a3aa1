// Graphics contexts: colour names, sharing and copy-on-write, dropping unheld contexts, reading
// stored contexts back as shared ones, recolouring, and the palette's slots.
#include "kelvarin/cppgc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kelvarin_fixture.h"
#include "zun/dictionary.h"
#include "zun/graphtables.h"
#include "zun/storetext.h"
#include "zun/zunmisc.h"

namespace {

using kt::OutCapture;

std::string addressOf(const CppGC* gc) {
  std::ostringstream out;
  out << static_cast<const void*>(gc);
  return out.str();
}

std::string storedText(const CppGC& gc) {
  std::ostringstream out;
  gc.storeText(out);
  return out.str();
}

CppGC* fromDefault() { return CppGC::defaultContext(); }

// Makes the set hold more than the few contexts that are kept while unheld.
void fillSharedSet() {
  for (int width = 200; CppGC::registeredCount() <= 12; ++width) fromDefault()->setLineWidth(width);
}

// A line width that no context of the process had before, nor the width after it: the shared set
// outlives each test, and a repeated test must start from contexts of its own.
int freshLineWidth() {
  static int next = 1000;
  next += 2;
  return next;
}

TEST(ColourDatabase, NamesResolveToTheirValues) {
  struct Case {
    const char* name;
    int red, green, blue;
    const char* printed;
  };
  const Case cases[] = {
      {"red", 255, 0, 0, ""},
      {"Red", 255, 0, 0, ""},
      {"RED", 255, 0, 0, ""},
      {"drawEditorColor3", 0, 255, 255, ""},
      {"defaultIconHighLight", 255, 0, 0, ""},
      {"EditorDefaultStringColor", 0, 0, 0, ""},
      {"midnightBlue", 25, 25, 112, ""},
      {"drawEditorColor17", 255, 255, 224, ""},
      {"trendUnderboundColor", 0, 0, 255, ""},
      {"rgb 10,20,30", 10, 20, 30, ""},
      {"RGB 10,20,30", 10, 20, 30, ""},
      {"rgb 10", 10, 0, 0, ""},
      {"#0A141E", 10, 20, 30, ""},
      {"#0a141e", 10, 20, 30, ""},
      {"#FFF", 255, 15, 0, ""},
      {"#", 0, 0, 0, ""},
      // The system colours of the window, its text and the button edges, fixed in tests.
      {"background", 255, 255, 255, ""},
      {"defaultIconBackground", 255, 255, 255, ""},
      {"drawEditorColor14", 255, 255, 255, ""},
      {"foreground", 0, 0, 0, ""},
      {"topShadowColor", 255, 255, 255, ""},
      {"bottomShadowColor", 128, 128, 128, ""},
      {"armColor", 192, 192, 192, ""},
      {"disableColor", 255, 255, 255, ""},
      // A mixed-case name is looked up again lower-cased, and that lookup is the one that warns.
      {"EditorDefaultIconColor", 0, 0, 0, "Color editordefaulticoncolorNot present in color database\n"},
      {"nosuchcolour", 0, 0, 0, "Color nosuchcolourNot present in color database\n"},
      {"", 0, 0, 0, "Empty color name "},
  };
  for (const Case& c : cases) {
    OutCapture out;
    EXPECT_EQ(CppGC::resolveColor(Symbol(c.name)), RGB(c.red, c.green, c.blue)) << c.name;
    EXPECT_EQ(out.text(), c.printed) << c.name;
  }
}

TEST(ColourDatabase, AddRefusesAPresentNameAndSetOverwritesIt) {
  // The database outlives the test: a repeated run adds a name of its own.
  static int run = 0;
  const String name(("testSeaFoam" + std::to_string(++run)).c_str());
  CppGC::addColor(name, 0x1FF, 2, 3);  // components masked to 8 bits
  EXPECT_EQ(CppGC::resolveColor(Symbol(name.toLower())), RGB(255, 2, 3));
  EXPECT_EQ(kt::raisedCode([&] { CppGC::addColor(name.toUpper(), 1, 1, 1); }), DUPKEY);

  CppGC* gc = fromDefault()->setForeground(Symbol(name));
  CppGC::setColor(name, 4, 5, 6);
  EXPECT_EQ(CppGC::resolveColor(Symbol(name)), RGB(4, 5, 6));
  EXPECT_EQ(gc->colors()->foregroundRgb, RGB(255, 2, 3)) << "registered contexts keep their cached value";
  EXPECT_EQ(CppGC::recolorContexts(Symbol(name), RGB(4, 5, 6)), 1);
  EXPECT_EQ(gc->colors()->foregroundRgb, RGB(4, 5, 6));

  CppGC::setSystemColor("testWindowShade", COLOR_BTNSHADOW);
  double red = -1, green = -1, blue = -1;
  EXPECT_EQ(CppGC::colorFractions("testWindowShade", red, green, blue), 1);
  EXPECT_DOUBLE_EQ(red, 128 / 255.0);
  EXPECT_DOUBLE_EQ(blue, 128 / 255.0);
}

TEST(CppGC, DefaultsAndEveryAttributeChangeGiveASharedContext) {
  CppGC* base = fromDefault();
  EXPECT_EQ(base->foreground(), Symbol("defaultIconForeground"));
  EXPECT_EQ(base->background(), Symbol("defaultIconBackground"));
  EXPECT_EQ(base->font(), Symbol("defaultIconFont"));
  EXPECT_EQ(base->function(), 3);
  EXPECT_EQ(base->arcMode(), 1);
  EXPECT_EQ(base->capStyle(), 1);
  ASSERT_NE(base->colors(), nullptr);
  EXPECT_EQ(base->colors()->foregroundRgb, RGB(0, 0, 0));
  EXPECT_EQ(base->colors()->backgroundRgb, RGB(255, 255, 255));

  CppGC* changed = base->setFunction(6)->setLineWidth(3)->setLineStyle(2)->setCapStyle(2)->setJoinStyle(1)
                       ->setFillStyle(2)->setArcMode(0)->setForeground(Symbol("blue"))
                       ->setBackground(Symbol("yellow"))->setFont(Symbol(kFixedFontType));
  EXPECT_EQ(changed->function(), 6);
  EXPECT_EQ(changed->lineWidth(), 3);
  EXPECT_EQ(changed->lineStyle(), 2);
  EXPECT_EQ(changed->capStyle(), 2);
  EXPECT_EQ(changed->joinStyle(), 1);
  EXPECT_EQ(changed->fillStyle(), 2);
  EXPECT_EQ(changed->arcMode(), 0);
  EXPECT_EQ(changed->colors()->foregroundRgb, RGB(0, 0, 255));
  EXPECT_EQ(changed->colors()->backgroundRgb, RGB(255, 255, 0));
  EXPECT_EQ(base->function(), 3) << "a change never alters the context it starts from";

  // The same attributes set in another order reach the same shared context.
  CppGC* again = base->setFont(Symbol(kFixedFontType))->setBackground(Symbol("yellow"))->setForeground(Symbol("blue"))
                     ->setArcMode(0)->setFillStyle(2)->setJoinStyle(1)->setCapStyle(2)->setLineStyle(2)
                     ->setLineWidth(3)->setFunction(6);
  EXPECT_EQ(again, changed);
  std::ostringstream printed;
  changed->printTo(printed);
  EXPECT_EQ(printed.str(), "blueyellowFixedFontType 6 3 2 2 1 2 0");

  EXPECT_EQ(base->setForeground(1.0, 0.5, 0.0)->foreground(), Symbol("#FF7F00"));
  EXPECT_EQ(base->setForeground(1.0, 0.5, 0.0)->colors()->foregroundRgb, RGB(255, 127, 0));
}

TEST(CppGC, ChangingTheDefaultTwiceCountsHoldersOfTheSharedContext) {
  CppGC* base = fromDefault();
  const int baseCount = base->references();
  CppGC* first = base->setLineWidth(2);
  const int firstCount = first->references();
  CppGC* second = base->setLineWidth(2);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->references(), firstCount + 1);
  EXPECT_EQ(base->references(), baseCount);
  EXPECT_EQ(first->addReference(), first);
  EXPECT_EQ(first->references(), firstCount + 2);
  // Setting what a context already has answers the context itself, counts untouched.
  EXPECT_EQ(first->setLineWidth(2), first);
  EXPECT_EQ(first->references(), firstCount + 2);
}

TEST(CppGC, AnUnheldContextLeavesTheFullSetAndReportsLaterUse) {
  fillSharedSet();
  const int width = freshLineWidth();
  CppGC* held = fromDefault()->setLineWidth(width);
  ASSERT_EQ(held->references(), 1);
  const int registered = CppGC::registeredCount();
  CppGC* next = held->setLineWidth(width + 1);
  EXPECT_EQ(held->references(), 0);
  EXPECT_EQ(held->colors(), nullptr);
  EXPECT_EQ(CppGC::registeredCount(), registered) << "the new context in, the unheld one out";

  OutCapture out;
  CppGC* later = held->setFunction(6);
  const std::string printed =
      "defaultIconForegrounddefaultIconBackgrounddefaultIconFont 3 " + std::to_string(width) + " 0 1 0 0 1\n";
  const std::string address = addressOf(held);
  EXPECT_EQ(out.text(), "Use Deleted CppGC: " + address + " refer = 0 " + printed + "Use QorGC: " + address +
                            " refer = 0 " + printed + "Delete CppGC: " + address + " refer = -1 " + printed);
  EXPECT_EQ(later->function(), 6) << "the change still happens";
  EXPECT_EQ(later->lineWidth(), width);
  EXPECT_NE(later, next);
  // An equal change finds the shared context anew rather than the dropped one.
  EXPECT_EQ(fromDefault()->setLineWidth(width)->colors() != nullptr, true);
  EXPECT_NE(fromDefault()->setLineWidth(width), held);
}

TEST(CppGC, ExtraDefaultContextsWarnAndStayUnregistered) {
  kt::ErrCapture err;
  const int registered = CppGC::registeredCount();
  CppGC extra;
  Object* created = class_CppGC.create();
  EXPECT_EQ(err.text(), "Warning more then one defaultCppGC is declaredWarning more then one defaultCppGC is declared");
  EXPECT_EQ(extra.colors(), nullptr);
  EXPECT_EQ(CppGC::registeredCount(), registered);
  // A change through it reaches the shared default-valued contexts.
  OutCapture out;
  EXPECT_EQ(extra.setLineWidth(0), fromDefault());
  EXPECT_NE(out.text().find("Use Deleted CppGC: "), std::string::npos);
  delete created;
}

TEST(CppGC, ReadingAStoredContextAnswersTheSharedOne) {
  fillSharedSet();
  CppGC* shared = fromDefault()->setLineWidth(7)->setForeground(Symbol("red"));
  const int count = shared->references();
  std::istringstream in(storedText(*shared) + storedText(*shared));
  EXPECT_EQ(CppGC::readUnique(in), shared);
  EXPECT_EQ(CppGC::readUnique(in), shared);
  EXPECT_EQ(shared->references(), count + 2);

  // A context no longer in the set is registered as read, once.
  const int width = freshLineWidth();
  CppGC* dropped = fromDefault()->setLineWidth(width);
  const std::string text = storedText(*dropped);
  dropped->setLineWidth(width + 1);
  ASSERT_EQ(dropped->colors(), nullptr);
  std::istringstream twice(text + text);
  CppGC* first = CppGC::readUnique(twice);
  EXPECT_NE(first, dropped);
  EXPECT_EQ(first->lineWidth(), width);
  ASSERT_NE(first->colors(), nullptr);
  EXPECT_EQ(first->references(), 1);
  EXPECT_EQ(CppGC::readUnique(twice), first);
  EXPECT_EQ(first->references(), 2);
}

// A stored drawing's contexts that differ only where their own hash value does not look (the line
// style) crowd one home: each is still read as one shared context, which a change reaches too.
TEST(CppGC, StoredContextsOfOneHashValueAreEachSharedOnce) {
  constexpr int kStyles = 600;
  std::string stored;
  for (int style = 1000; style < 1000 + kStyles; ++style) {
    CppGC* gc = fromDefault()->setLineWidth(91)->setLineStyle(style);
    stored += storedText(*gc);
    gc->release();
  }
  std::istringstream firstRead(stored), secondRead(stored);
  std::vector<CppGC*> read;
  for (int k = 0; k < kStyles; ++k) read.push_back(CppGC::readUnique(firstRead));
  for (int k = 0; k < kStyles; ++k) {
    ASSERT_EQ(read[k]->lineStyle(), 1000 + k);
    EXPECT_EQ(CppGC::readUnique(secondRead), read[k]);
    EXPECT_EQ(fromDefault()->setLineWidth(91)->setLineStyle(1000 + k), read[k]);
  }
}

// Within one stream a later record may refer back to a context read before; that reference must
// reach the shared context, not the read copy that was deleted, whether the shared one existed
// before the read or was registered by it.
TEST(CppGC, BackReferencesInOneStreamReachTheSharedContext) {
  fillSharedSet();
  CppGC* shared = fromDefault()->setLineStyle(1)->setForeground(Symbol("green"));
  const int width = freshLineWidth();
  CppGC* dropped = fromDefault()->setLineWidth(width);
  dropped->setLineWidth(width + 1);
  ASSERT_EQ(dropped->colors(), nullptr);
  for (CppGC* stored : {shared, dropped}) {
    std::ostringstream out;
    withStoreTables([&] {
      stored->storeText(out);
      stored->storeText(out);
    });
    std::istringstream in(out.str());
    CppGC* first = nullptr;
    CppGC* second = nullptr;
    const int count = stored->references();
    withReadTables([&] {
      first = CppGC::readUnique(in);
      second = CppGC::readUnique(in);
      return 0;
    });
    EXPECT_EQ(second, first);
    ASSERT_NE(first->colors(), nullptr);
    if (stored == shared) {
      EXPECT_EQ(first, shared);
      EXPECT_EQ(shared->references(), count + 2);
    } else {
      EXPECT_NE(first, dropped);
      EXPECT_EQ(first->references(), 2);
    }
  }
}

// A later record that refers back to a context the same read registered, after a change through it
// let it go, is refused as a read error: the context stays in the set while the read runs, as an
// unheld one, whatever the set's size.
TEST(CppGC, ABackReferenceToAContextLetGoSinceIsRefused) {
  fillSharedSet();
  CppGC* stored = fromDefault()->setLineWidth(83);
  std::ostringstream out;
  withStoreTables([&] {
    stored->storeText(out);
    stored->storeText(out);
  });
  stored->setLineWidth(84);
  ASSERT_EQ(stored->colors(), nullptr);
  std::istringstream in(out.str());
  std::string message;
  try {
    withReadTables([&] {
      CppGC* first = CppGC::readUnique(in);
      first->setLineWidth(85);
      EXPECT_NE(first->colors(), nullptr);
      return CppGC::readUnique(in);
    });
  } catch (QorException* e) {
    message = e->text();
    delete e;
  }
  EXPECT_EQ(message, "[RDFAIL] Input stream read failed ... a drawing context named again after its drawings let it go ...");
}

// A context owns its names: a stored name that refers back to another name of the stream is
// refused, and the failed read frees what it built.
TEST(CppGC, AStoredNameSharedWithAnotherIsRefused) {
  std::string text = storedText(*fromDefault()->setLineWidth(5));
  const std::string background = "#2{#3{21 22 \"defaultIconBackground\"}\n}\n";
  const size_t at = text.find(background);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, background.size(), "@2 ");
  String error;
  EXPECT_EQ(tryReadText(error, text.c_str(), "CppGC"), nil);
  EXPECT_NE(std::string(error.chars()).find("RDREFERR"), std::string::npos) << error.chars();
  std::istringstream in(text);
  EXPECT_EQ(kt::raisedCode([&] { CppGC::readUnique(in); }), RDREFERR);
}

TEST(CppGC, BackgroundColourRecoloursBothBackgroundNames) {
  // Each context here has a holder of its own, as drawing objects would.
  CppGC* iconBackground = fromDefault()->setLineWidth(9)->addReference();
  CppGC* windowBackground = iconBackground->setBackground(Symbol("background"));
  iconBackground->colors()->backgroundIndex = 5;
  windowBackground->colors()->backgroundIndex = 6;

  CppGC::setBackgroundColor("grey50");
  for (CppGC* gc : {iconBackground, windowBackground}) {
    EXPECT_EQ(gc->colors()->backgroundRgb, RGB(127, 127, 127));
    EXPECT_EQ(gc->colors()->backgroundIndex, -1);
  }
  EXPECT_EQ(CppGC::resolveColor(Symbol("background")), RGB(255, 255, 255)) << "the database is not changed";
  CppGC::setBackgroundColor("background");
  for (CppGC* gc : {iconBackground, windowBackground}) EXPECT_EQ(gc->colors()->backgroundRgb, RGB(255, 255, 255));

  COLORREF savedRgb = 0;
  int savedIndex = 0;
  CppGC* blue = iconBackground->setForeground(Symbol("blue"));
  blue->colors()->foregroundIndex = 3;
  blue->useBackgroundAsForeground(savedRgb, savedIndex);
  EXPECT_EQ(blue->colors()->foregroundRgb, RGB(255, 255, 255));
  EXPECT_EQ(blue->colors()->foregroundIndex, -1);
  blue->restoreForeground(savedRgb, savedIndex);
  EXPECT_EQ(blue->colors()->foregroundRgb, RGB(0, 0, 255));
  EXPECT_EQ(blue->colors()->foregroundIndex, 3);
  blue->colors()->foregroundIndex = -1;
}

COLORREF paletteEntry(HPALETTE palette, int slot) {
  PALETTEENTRY entry{};
  GetPaletteEntries(palette, static_cast<UINT>(slot), 1, &entry);
  return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

TEST(ContextPalette, SameColourSameSlotAndSlotZeroKeepsTheWindowColour) {
  HDC dc = CreateCompatibleDC(nullptr);
  ContextPalette palette(RGB(255, 255, 255), nullptr);
  EXPECT_EQ(palette.indexOf(RGB(255, 255, 255), dc), 0);
  EXPECT_EQ(palette.indexOf(RGB(1, 2, 3), dc), 1);
  EXPECT_EQ(palette.indexOf(RGB(4, 5, 6), dc), 2);
  EXPECT_EQ(palette.indexOf(RGB(1, 2, 3), dc), 1);
  EXPECT_EQ(palette.count(), 3);
  EXPECT_EQ(paletteEntry(palette.handle(), 2), RGB(4, 5, 6));
  DeleteDC(dc);
}

// With every slot after 0 in use, a new colour compacts the palette: slots that registered
// contexts hold stay; when they hold all of them the palette doubles.
TEST(ContextPalette, AFullPaletteKeepsHeldSlotsAndElseDoubles) {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<CppGC*> holders;
  for (int i = 1; i <= 15; ++i)
    holders.push_back(fromDefault()->setLineWidth(60)->setForeground(Symbol(formatRing("rgb %d,7,7", i))));
  // Contexts that other drawing left holding slots of the process palette count as holders too;
  // without ours, the first slot none of them holds is the one reused.
  for (CppGC* gc : holders) gc->colors()->foregroundIndex = -1;
  std::vector<int> heldElsewhere(16, 0);
  CppGC::markHeldSlots(heldElsewhere);
  const auto free = std::find(heldElsewhere.begin() + 1, heldElsewhere.end(), 0);
  const int firstFree = static_cast<int>(free - heldElsewhere.begin());
  ASSERT_LT(firstFree, 16);
  struct Case {
    bool held;
    int newSlot, capacity;
  };
  for (const Case& c : {Case{false, firstFree, 16}, Case{true, 16, 32}}) {
    ContextPalette palette(RGB(255, 255, 255), CppGC::markHeldSlots);
    for (CppGC* gc : holders) {
      const int slot = palette.indexOf(gc->colors()->foregroundRgb, dc);
      gc->colors()->foregroundIndex = c.held ? slot : -1;
    }
    ASSERT_EQ(palette.count(), 16);
    EXPECT_EQ(palette.indexOf(RGB(9, 9, 9), dc), c.newSlot) << c.held;
    EXPECT_EQ(palette.capacity(), c.capacity) << c.held;
    EXPECT_EQ(paletteEntry(palette.handle(), c.newSlot), RGB(9, 9, 9));
    EXPECT_EQ(paletteEntry(palette.handle(), 0), RGB(255, 255, 255));
    EXPECT_EQ(palette.colourAt(0), RGB(255, 255, 255));
  }
  for (CppGC* gc : holders) gc->colors()->foregroundIndex = -1;
  DeleteDC(dc);
}

TEST(ContextPalette, TheProcessPaletteStartsWithTheWindowColour) {
  EXPECT_NE(CppGC::getPalette(), nullptr);
  EXPECT_EQ(CppGC::palette().colourAt(0), GetSysColor(COLOR_WINDOW));
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(CppGC::paletteIndex(GetSysColor(COLOR_WINDOW), dc), 0);
  DeleteDC(dc);
}

}  // namespace
