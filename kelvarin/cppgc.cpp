// CppGC: the shared contexts, their stored forms, the colour database and the palette.
#include "kelvarin/cppgc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "zun/dictionary.h"
#include "zun/graphtables.h"
#include "zun/integer.h"
#include "zun/iterator.h"
#include "zun/keyedhash.h"
#include "zun/lazykeyedset.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"
#include "zun/set.h"
#include "zun/storetext.h"
#include "zun/zunmisc.h"

// Shares drawing contexts by value: equal attribute sets are held once in a set and counted by
// reference. A setter copies its context into the one scratch context, changes an attribute there
// and commits, which finds or registers the matching context and moves one reference to it; the
// caller must go on with the pointer returned. Colour names become RGB values when a context is
// registered, and the palette gives RGB values slots on request. startContexts builds this state
// before contexts are used, and readUnique brings stored contexts into the same set.
void startContexts(Class* cls);

QOR_DEFINE_CLASS(CppGC, Object, 1, QOR_READERS(CppGC), startContexts)

namespace {

// Process-wide state, made by the class initialiser. Everything runs on the one thread, so the
// set, the counts and the scratch context need no lock.
Dictionary* colorDatabase = nullptr;  // lower-cased name Symbol -> Integer COLORREF
Set* sharedContexts = nullptr;        // every registered context
CppGC* defaultCppGC = nullptr;
CppGC* scratchCppGC = nullptr;
ContextPalette* contextPalette = nullptr;
// Contexts dropped from the set: holders may still point at them, so they live on.
std::vector<CppGC*>* droppedContexts = nullptr;

constexpr unsigned kDatabaseCapacity = 120;
constexpr unsigned kSharedCapacity = 200;
constexpr int kInitialPaletteSlots = 16;
constexpr WORD kPaletteVersion = 0x300;
// A context whose count reaches 0 stays findable while the set is this small.
constexpr int kKeepUnheldUpTo = 10;
// The count of a context just built from a record. It tells readUnique a fresh context from one
// reached by a back reference, whose count is that of its holders.
constexpr int kReadMark = -1000;

// The built-in names in the order they are entered; a row with a system index reads the system
// colour once, when the database is filled.
struct DatabaseRow {
  const char* name;
  int red, green, blue;
  int systemIndex;  // -1 for a fixed value
};
constexpr int kFixed = -1;
// enterColour lower-cases these names, so "topShadowColor" is stored under "topshadowcolor" and
// lookUpColor reaches it through its lower-case retry.
const DatabaseRow kBuiltInColours[] = {
    {"black", 0, 0, 0, kFixed},
    {"white", 255, 255, 255, kFixed},
    {"red", 255, 0, 0, kFixed},
    {"green", 0, 255, 0, kFixed},
    {"blue", 0, 0, 255, kFixed},
    {"yellow", 255, 255, 0, kFixed},
    {"cyan", 0, 255, 255, kFixed},
    {"magenta", 255, 0, 255, kFixed},
    {"background", 0, 0, 0, COLOR_WINDOW},
    {"foreground", 0, 0, 0, COLOR_WINDOWTEXT},
    {"topShadowColor", 0, 0, 0, COLOR_BTNHIGHLIGHT},
    {"bottomShadowColor", 0, 0, 0, COLOR_BTNSHADOW},
    {"armColor", 0, 0, 0, COLOR_BTNFACE},
    {"selectColor", 255, 255, 255, kFixed},
    {"disableColor", 0, 0, 0, COLOR_BTNHIGHLIGHT},
    {"printBackground", 255, 255, 255, kFixed},
    {"defaultIconBackground", 0, 0, 0, COLOR_WINDOW},
    {"defaultIconForeground", 0, 0, 0, COLOR_WINDOWTEXT},
    {"defaultIconHighlight", 255, 0, 0, kFixed},
    {"sdlAnimationColor", 0, 255, 0, kFixed},
    {"sdlStatusAnimationColor", 255, 0, 0, kFixed},
    {"editorDefaultStringColor", 0, 0, 0, kFixed},
    {"grey30", 77, 77, 77, kFixed},
    {"grey40", 102, 102, 102, kFixed},
    {"grey50", 127, 127, 127, kFixed},
    {"grey60", 153, 153, 153, kFixed},
    {"grey70", 179, 179, 179, kFixed},
    {"grey90", 229, 229, 229, kFixed},
    // Plain "grey" is the conventional X value; panel icons name it.
    {"grey", 190, 190, 190, kFixed},
    {"darkGreen", 0, 100, 0, kFixed},
    {"mediumSeaGreen", 60, 179, 113, kFixed},
    {"midnightBlue", 25, 25, 112, kFixed},
    {"lightBlue", 173, 216, 230, kFixed},
    {"pink", 255, 192, 203, kFixed},
    {"orange", 255, 165, 0, kFixed},
    {"brown", 165, 42, 42, kFixed},
    {"drawEditorColor1", 25, 25, 112, kFixed},
    {"drawEditorColor2", 0, 0, 255, kFixed},
    {"drawEditorColor3", 0, 255, 255, kFixed},
    {"drawEditorColor4", 0, 100, 0, kFixed},
    {"drawEditorColor5", 60, 179, 113, kFixed},
    {"drawEditorColor6", 0, 255, 0, kFixed},
    {"drawEditorColor7", 255, 0, 255, kFixed},
    {"drawEditorColor8", 255, 0, 0, kFixed},
    {"drawEditorColor9", 255, 192, 203, kFixed},
    {"drawEditorColor10", 255, 165, 0, kFixed},
    {"drawEditorColor11", 255, 255, 0, kFixed},
    {"drawEditorColor12", 255, 255, 255, kFixed},
    {"drawEditorColor13", 229, 229, 229, kFixed},
    {"drawEditorColor14", 0, 0, 0, COLOR_WINDOW},
    {"drawEditorColor15", 127, 127, 127, kFixed},
    {"drawEditorColor16", 0, 0, 0, kFixed},
    {"drawEditorColor17", 255, 255, 224, kFixed},
    {"drawEditorSensitivePointColor", 255, 255, 255, kFixed},
    {"drawEditorHighlightColor", 255, 255, 0, kFixed},
    {"drawEditorScaleRectColor", 255, 255, 255, kFixed},
    {"drawEditorGridColor", 229, 229, 229, kFixed},
    {"trendGridColor", 229, 229, 229, kFixed},
    {"trendLineColor", 255, 255, 0, kFixed},
    {"trendOverboundColor", 255, 0, 0, kFixed},
    {"trendUnderboundColor", 0, 0, 255, kFixed},
};

// A COLORREF holds red in the lowest byte. Orange, 255, 165, 0, gives 0x0000A5FF. Each component
// is cut to its low 8 bits, so 256 would count as 0.
COLORREF rgbOf(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

Integer* entryOf(const String& name) {
  Object* assoc = colorDatabase->assocAt(Symbol(name.toLower()));
  // A missing key is answered with the nil object, not a null pointer; callers get nullptr for it.
  return assoc == nil ? nullptr : static_cast<Integer*>(static_cast<Assoc*>(assoc)->value());
}

void enterColour(const String& name, COLORREF value) {
  Symbol* key = new Symbol(name.toLower());
  Integer* entry = new Integer(static_cast<int>(value));
  // Until addAssoc has returned, the key and the entry belong to this function and must be deleted
  // if it throws.
  try {
    colorDatabase->addAssoc(key, entry);
  } catch (...) {
    delete key;
    delete entry;
    throw;
  }
}

// An existing entry is changed in place. Registered contexts hold their own RGB copies and do not
// follow; recolorContexts changes those.
void overwriteColour(const String& name, COLORREF value) {
  if (Integer* entry = entryOf(name))
    entry->value(static_cast<int>(value));
  else
    enterColour(name, value);
}

// Reads up to three numbers with `format`; those that cannot be read stay 0.
COLORREF scanComponents(const char* text, const char* format) {
  int parts[3] = {0, 0, 0};
  std::sscanf(text, format, &parts[0], &parts[1], &parts[2]);
  return rgbOf(parts[0], parts[1], parts[2]);
}

// A stored name must be a Symbol built by this record: one reached by a back reference belongs to
// another object of the graph, and a context owns its names.
Symbol* readOwnName(std::istream& in) {
  // A newly built object takes the next place in the read table, which is this index. A back
  // reference answers an object from an earlier place, so the test below catches it.
  const size_t entries = ReadTables::current()->objects.size();
  Object* read = readText(in, "Symbol");
  const auto& objects = ReadTables::current()->objects;
  if (objects.size() <= entries || objects[entries] != read)
    ExceptionAction(RDREFERR, ERROR_SEVERITY, "CppGC", static_cast<int>(entries));
  return QOR_CAST(Symbol, read);
}

void terminateContexts(Class*) {
  // The palette wraps a GDI handle, which its destructor gives back. The contexts, the set and the
  // colour database are left in place.
  delete contextPalette;
  contextPalette = nullptr;
}

}  // namespace

// ---- ContextPalette ----

ContextPalette::ContextPalette(COLORREF windowColour, HeldSlots markHeld)
    : colours_(kInitialPaletteSlots, 0), inUse_(kInitialPaletteSlots, 0), markHeld_(std::move(markHeld)) {
  // LOGPALETTE already contains one PALETTEENTRY, so room for 15 more makes 16.
  std::vector<unsigned char> block(sizeof(LOGPALETTE) + (kInitialPaletteSlots - 1) * sizeof(PALETTEENTRY), 0);
  auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
  logical->palVersion = kPaletteVersion;
  logical->palNumEntries = kInitialPaletteSlots;
  logical->palPalEntry[0] = PALETTEENTRY{GetRValue(windowColour), GetGValue(windowColour), GetBValue(windowColour), 0};
  palette_ = CreatePalette(logical);
  // Slot 0 holds the window colour; compact marks it as in use again after clearing the marks.
  colours_[0] = windowColour;
  inUse_[0] = 1;
}

ContextPalette::~ContextPalette() { DeleteObject(palette_); }

// Answers the slot that holds rgb, or stores rgb in a free one. The scan runs to the end because
// the colour may lie beyond a free slot; of several free slots the last one seen is taken.
int ContextPalette::indexOf(COLORREF rgb, HDC dc) {
  int freeSlot = count_;
  bool sawFree = false;
  for (int slot = 0; slot < count_; ++slot) {
    if (colours_[static_cast<size_t>(slot)] == rgb) {
      inUse_[static_cast<size_t>(slot)] = 1;
      return slot;
    }
    if (!inUse_[static_cast<size_t>(slot)]) {
      freeSlot = slot;
      sawFree = true;
    }
  }
  // Marks are recomputed when the palette is full and no free slot was seen. If compact finds
  // nothing to free it answers count_, which leads to the growth below.
  if (!sawFree && count_ == capacity()) freeSlot = compact();
  // The count grows whenever there is room, even when a freed slot below it is taken: slot
  // numbers handed out before stay where they are.
  if (freeSlot >= count_ || count_ < capacity()) {
    // With all 16 slots held, freeSlot is 16: the palette doubles to 32, the count becomes 17 and
    // the new colour goes into slot 16.
    if (count_ == capacity()) {
      const size_t doubled = colours_.size() * 2;
      ResizePalette(palette_, static_cast<UINT>(doubled));
      colours_.resize(doubled, 0);
      inUse_.resize(doubled, 0);
    }
    ++count_;
  }
  inUse_[static_cast<size_t>(freeSlot)] = 1;
  colours_[static_cast<size_t>(freeSlot)] = rgb;
  const PALETTEENTRY entry{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
  SetPaletteEntries(palette_, static_cast<UINT>(freeSlot), 1, &entry);
  // Realizing maps the logical palette selected into dc to the device, so the caller should have
  // selected this palette there.
  RealizePalette(dc);
  return freeSlot;
}

// Only slot 0 and the slots still held stay in use; answers the first free slot, else the count.
int ContextPalette::compact() {
  // Marks are set when a colour is asked for but not cleared when a context goes, so they are
  // rebuilt here from what the registered contexts hold.
  std::fill(inUse_.begin(), inUse_.end(), 0);
  inUse_[0] = 1;
  if (markHeld_) markHeld_(inUse_);
  for (int slot = 0; slot < count_; ++slot)
    if (!inUse_[static_cast<size_t>(slot)]) return slot;
  return count_;
}

// ---- the class's process-wide state ----

void startContexts(Class* cls) {
  // The order matters. Making the default context registers it, which needs the set and resolves
  // its names in the database. The scratch context comes after defaultCppGC is set, and so stays
  // out of the set.
  colorDatabase = new Dictionary(kDatabaseCapacity);
  for (const DatabaseRow& row : kBuiltInColours) {
    if (row.systemIndex == kFixed)
      CppGC::addColor(row.name, row.red, row.green, row.blue);
    else
      CppGC::addSystemColor(row.name, row.systemIndex);
  }
  // Contexts a stored drawing made share a hash value make the set keyed, so that they are not
  // compared each with the others; the pens of everyday drawings are found by their own hash values.
  sharedContexts = new LazyKeyedSet(kSharedCapacity);
  droppedContexts = new std::vector<CppGC*>;
  contextPalette = new ContextPalette(GetSysColor(COLOR_WINDOW), CppGC::markHeldSlots);
  defaultCppGC = new CppGC;
  scratchCppGC = new CppGC;
  cls->setTerminator(terminateContexts);
}

void CppGC::addColor(const String& name, int red, int green, int blue) { enterColour(name, rgbOf(red, green, blue)); }

void CppGC::addSystemColor(const String& name, int systemIndex) { enterColour(name, GetSysColor(systemIndex)); }

void CppGC::setColor(const String& name, int red, int green, int blue) {
  overwriteColour(name, rgbOf(red, green, blue));
}

void CppGC::setSystemColor(const String& name, int systemIndex) { overwriteColour(name, GetSysColor(systemIndex)); }

// Tries the name as spelled, then "#RRGGBB", then "rgb r,g,b", then the lower-case spelling. rgb
// is left untouched when the answer is false.
bool CppGC::lookUpColor(const Symbol& name, COLORREF& rgb) {
  Object* assoc = colorDatabase->assocAt(name);
  if (assoc != nil) {
    rgb = static_cast<COLORREF>(static_cast<Integer*>(static_cast<Assoc*>(assoc)->value())->value());
    return true;
  }
  const char* text = name.chars();
  if (text[0] == '\0') return false;
  if (text[0] == '#') {
    // "#FF8000" gives 255, 128, 0.
    rgb = scanComponents(text + 1, "%2X%2X%2X");
    return true;
  }
  if (text[0] == 'r' && std::strncmp(text, "rgb ", 4) == 0) {
    rgb = scanComponents(text + 4, "%d,%d,%d");
    return true;
  }
  const String lowered = name.string()->toLower();
  // Recurses when lower-casing changed something, so at most once: "Red" misses, then "red" is
  // found. "RGB 1,2,3" reaches the parser above in the same way.
  return std::strcmp(lowered.chars(), text) != 0 && lookUpColor(Symbol(lowered), rgb);
}

// An unknown name is reported on standard output and becomes black, so callers have no error to
// handle. Where the difference matters, ask lookUpColor or isColorName.
COLORREF CppGC::resolveColor(const Symbol& name) {
  COLORREF rgb = 0;
  if (lookUpColor(name, rgb)) return rgb;
  if (name.chars()[0] == '\0')
    std::cout << "Empty color name ";
  else
    std::cout << "Color " << name.string()->toLower().chars() << "Not present in color database" << std::endl;
  return 0;
}

bool CppGC::isColorName(const String& name) {
  COLORREF rgb;
  return lookUpColor(Symbol(name), rgb);
}

// Answers 1 for unknown names too; their fractions are all 0, as resolveColor gives black.
int CppGC::colorFractions(const String& name, double& red, double& green, double& blue) {
  const COLORREF rgb = resolveColor(Symbol(name));
  red = GetRValue(rgb) / 255.0;
  green = GetGValue(rgb) / 255.0;
  blue = GetBValue(rgb) / 255.0;
  return 1;
}

int CppGC::recolorContexts(const Symbol& name, COLORREF rgb) {
  Iterator it(*sharedContexts);
  while (Object* member = it.next()) {
    CppGC* gc = static_cast<CppGC*>(member);
    CppGCColors* colors = gc->colors_;
    if (!colors) continue;
    if (gc->foreground_->isEqual(name)) {
      if (colors->foregroundRgb == rgb) return 0;
      colors->foregroundRgb = rgb;
      // The old slot belongs to the old colour. An index of -1 claims no slot, so markHeldSlots no
      // longer keeps the old one for this context.
      colors->foregroundIndex = -1;
    }
    if (gc->background_->isEqual(name)) {
      if (colors->backgroundRgb == rgb) return 0;
      colors->backgroundRgb = rgb;
      colors->backgroundIndex = -1;
    }
  }
  return 1;
}

void CppGC::setBackgroundColor(const String& name) {
  const COLORREF rgb = resolveColor(Symbol(name));
  if (recolorContexts(Symbol("background"), rgb) == 1) recolorContexts(Symbol("defaultIconBackground"), rgb);
}

ContextPalette& CppGC::palette() { return *contextPalette; }

HPALETTE CppGC::getPalette() { return contextPalette->handle(); }

int CppGC::paletteIndex(COLORREF rgb, HDC dc) { return contextPalette->indexOf(rgb, dc); }

// The callback through which compact learns which slots are held. An index of -1 means no slot
// yet, and slot 0 is marked by compact itself.
void CppGC::markHeldSlots(std::vector<int>& inUse) {
  Iterator it(*sharedContexts);
  while (Object* member = it.next()) {
    const CppGCColors* colors = static_cast<CppGC*>(member)->colors_;
    if (!colors) continue;
    for (int slot : {colors->foregroundIndex, colors->backgroundIndex})
      if (slot > 0 && static_cast<size_t>(slot) < inUse.size()) inUse[static_cast<size_t>(slot)] = 1;
  }
}

CppGC* CppGC::defaultContext() { return defaultCppGC; }

int CppGC::registeredCount() { return static_cast<int>(sharedContexts->size()); }
int CppGC::droppedCount() { return static_cast<int>(droppedContexts->size()); }

// ---- contexts ----

CppGC::CppGC()
    : font_(new Symbol("defaultIconFont")),
      foreground_(new Symbol("defaultIconForeground")),
      background_(new Symbol("defaultIconBackground")) {
  // Both startup contexts come through here. The first finds no default and is registered; the
  // second finds the default but no scratch context, and does neither branch. One made later sets
  // off the warning and is not registered.
  if (!defaultCppGC) {
    registerContext();
  } else if (scratchCppGC) {
    std::cerr << "Warning more then one defaultCppGC is declared";
  }
}

// The names are copied as new Symbols because each context deletes its own. The copy holds no
// resolved colours and no references: it stays outside the set until registerContext.
CppGC::CppGC(const CppGC& other)
    : Object(other),
      font_(new Symbol(*other.font_)),
      foreground_(new Symbol(*other.foreground_)),
      background_(new Symbol(*other.background_)),
      arcMode_(other.arcMode_),
      lineStyle_(other.lineStyle_),
      capStyle_(other.capStyle_),
      function_(other.function_),
      fillStyle_(other.fillStyle_),
      lineWidth_(other.lineWidth_),
      joinStyle_(other.joinStyle_),
      reference_(0) {}

CppGC::CppGC(std::istream& in, CppGC& where)
    : Object(in, where), font_(nullptr), foreground_(nullptr), background_(nullptr), reference_(kReadMark) {
  in >> function_ >> lineWidth_ >> lineStyle_ >> capStyle_ >> joinStyle_ >> fillStyle_ >> arcMode_;
  // The order must match storer(std::ostream&): seven numbers, then foreground, background and
  // font. Changing one side alone makes stored contexts unreadable.
  foreground_ = readOwnName(in);
  background_ = readOwnName(in);
  font_ = readOwnName(in);
}

// The descriptor form carries no attributes, as the matching storer writes the Object part alone,
// so the names are the default ones.
CppGC::CppGC(int* fd, CppGC& where)
    : Object(fd, where),
      font_(new Symbol("defaultIconFont")),
      foreground_(new Symbol("defaultIconForeground")),
      background_(new Symbol("defaultIconBackground")),
      reference_(kReadMark) {}

// sharedContexts is not told, so a context must not be deleted while it is in the set.
CppGC::~CppGC() {
  delete colors_;
  delete font_;
  delete foreground_;
  delete background_;
}

// From here on a non-null colors_ marks the context as a member of the set. Its names and numbers
// must no longer change, because the set finds it by their hash and equality; that is why setters
// work on the scratch context.
void CppGC::registerContext() {
  sharedContexts->add(this);
  colors_ = new CppGCColors;
  colors_->backgroundRgb = resolveColor(*background_);
  colors_->foregroundRgb = resolveColor(*foreground_);
}

void CppGC::report(const char* what) const {
  std::cout << what << static_cast<const void*>(this) << " refer = " << reference_ << " ";
  printTo(std::cout);
  std::cout << std::endl;
}

// Copies this context into the scratch one. The two reports are warnings and the change goes on.
// As there is a single scratch context, commitChange must follow before another change begins.
CppGC* CppGC::beginChange() {
  if (!colors_) report("Use Deleted CppGC: ");
  if (reference_ <= 0 && this != defaultCppGC) report("Use QorGC: ");
  *scratchCppGC->font_ = *font_;
  *scratchCppGC->foreground_ = *foreground_;
  *scratchCppGC->background_ = *background_;
  scratchCppGC->arcMode_ = arcMode_;
  scratchCppGC->lineStyle_ = lineStyle_;
  scratchCppGC->capStyle_ = capStyle_;
  scratchCppGC->function_ = function_;
  scratchCppGC->fillStyle_ = fillStyle_;
  scratchCppGC->lineWidth_ = lineWidth_;
  scratchCppGC->joinStyle_ = joinStyle_;
  return scratchCppGC;
}

// Looks for a context equal to the scratch one, and registers a copy when there is none. If a
// context has two holders and one sets a new line width, the new context starts with count 1 and
// the old one falls from 2 to 1.
CppGC* CppGC::commitChange() {
  Object* member = sharedContexts->find(*scratchCppGC);
  CppGC* found;
  if (member == nil) {
    found = new CppGC(*scratchCppGC);
    found->registerContext();
  } else {
    found = static_cast<CppGC*>(member);
  }
  // The change altered nothing, so the caller keeps the reference it already has.
  if (found == this) return found;
  ++found->reference_;
  release();
  return found;
}

// The default context is held without counting, so it is never let go.
void CppGC::release() {
  // The default context is held without counting, so its count says nothing about its use.
  if (this == defaultCppGC) return;
  --reference_;
  // While a read runs, a context let go stays in the set, so that a later record of the read that
  // names it finds it unheld and is refused, whatever the set's size.
  if (reference_ > 0 || static_cast<int>(sharedContexts->size()) <= kKeepUnheldUpTo || ReadTables::current() != nullptr)
    return;
  // A count below 0 means more releases than references were made.
  if (reference_ < 0) report("Delete CppGC: ");
  // Only a registered context leaves the set; one already dropped, or never registered, has
  // nothing there to remove.
  if (!colors_) return;
  // The set removes by equality, so the assertion checks that the member taken out was this very
  // object and not an equal one.
  Object* removed = sharedContexts->remove(*this);
  QOR_ASSERT_TEXT(removed == this, "ob == this");
  // Without colours the context counts as dropped: a later release stops at the test above, and
  // beginChange reports its use.
  delete colors_;
  colors_ = nullptr;
  droppedContexts->push_back(this);
}

// The member pointer picks which number to change, so the integer setters share one path. The
// holder must replace its pointer by the answer, since its reference may have moved to another
// context.
CppGC* CppGC::withAttribute(int CppGC::*attribute, int value) {
  beginChange()->*attribute = value;
  return commitChange();
}

CppGC* CppGC::setFunction(int value) { return withAttribute(&CppGC::function_, value); }
CppGC* CppGC::setLineWidth(int value) { return withAttribute(&CppGC::lineWidth_, value); }
CppGC* CppGC::setLineStyle(int value) { return withAttribute(&CppGC::lineStyle_, value); }
CppGC* CppGC::setCapStyle(int value) { return withAttribute(&CppGC::capStyle_, value); }
CppGC* CppGC::setJoinStyle(int value) { return withAttribute(&CppGC::joinStyle_, value); }
CppGC* CppGC::setFillStyle(int value) { return withAttribute(&CppGC::fillStyle_, value); }
CppGC* CppGC::setArcMode(int value) { return withAttribute(&CppGC::arcMode_, value); }

CppGC* CppGC::setForeground(const Symbol& name) {
  *beginChange()->foreground_ = name;
  return commitChange();
}

CppGC* CppGC::setBackground(const Symbol& name) {
  *beginChange()->background_ = name;
  return commitChange();
}

CppGC* CppGC::setFont(const Symbol& name) {
  *beginChange()->font_ = name;
  return commitChange();
}

// Fractions are clamped and then truncated: 1.0, 0.5, 0.0 gives 255, 127, 0 and the name
// "#FF7F00", which lookUpColor turns back into RGB. Colours that round to the same text can share
// a context.
CppGC* CppGC::setForeground(double red, double green, double blue) {
  auto component = [](double fraction) { return static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 255); };
  return setForeground(Symbol(formatRing("#%02X%02X%02X", component(red), component(green), component(blue))));
}

// Each call needs a matching release.
CppGC* CppGC::addReference() {
  ++reference_;
  return this;
}

// Alters the resolved colours of a shared context, so its other holders see the change until
// restoreForeground is called with the saved pair. The names stay as they are, so the set can
// still find the context meanwhile.
void CppGC::useBackgroundAsForeground(COLORREF& savedRgb, int& savedIndex) {
  QOR_ASSERT(colors_ != nullptr);
  savedRgb = colors_->foregroundRgb;
  savedIndex = colors_->foregroundIndex;
  colors_->foregroundRgb = colors_->backgroundRgb;
  colors_->foregroundIndex = colors_->backgroundIndex;
}

void CppGC::restoreForeground(COLORREF rgb, int index) {
  QOR_ASSERT(colors_ != nullptr);
  colors_->foregroundRgb = rgb;
  colors_->foregroundIndex = index;
}

// Answers a registered context with one reference added for the caller. A fresh record without an
// equal is registered with count 1; a fresh record with an equal is replaced by it; a back
// reference to a context still held just adds a holder.
CppGC* CppGC::readUnique(std::istream& in) {
  return withReadTables([&in]() -> CppGC* {
    CppGC* read = nullptr;
    // Marks where this record's objects begin in the read table, for the calls below that keep or
    // replace entries.
    const size_t entries = ReadTables::current()->objects.size();
    {
      // A later record of the stream may refer back to a context that an earlier one gave to
      // the shared set: this is the reader that looks such contexts up there.
      AdoptedReferences sharedContext;
      read = QOR_CAST(CppGC, readText(in, "CppGC"));
    }
    // Searches by value, so it may answer read itself, another equal context or nil.
    Object* member = sharedContexts->find(*read);
    // A back reference may name a context of this read that its drawings have let go since (a
    // caret given the select colour): it is no drawing's to share.
    if (read->reference_ != kReadMark && read != defaultCppGC && (member != read || read->reference_ <= 0))
      ExceptionAction(RDFAIL, ERROR_SEVERITY, "a drawing context named again after its drawings let it go");
    if (member == nil) {
      read->reference_ = 1;
      read->registerContext();
      // The set owns it now: a read that fails later must not delete it or its names.
      for (Object* ob : {static_cast<Object*>(read), static_cast<Object*>(read->font_),
                         static_cast<Object*>(read->foreground_), static_cast<Object*>(read->background_)})
        keepReadObject(ob, entries);
      return read;
    }
    CppGC* found = static_cast<CppGC*>(member);
    if (found != read) {
      // The table entries are redirected before the duplicate is deleted, names included, so that
      // later back references reach the shared objects and not deleted ones.
      replaceReadObject(read, found, entries);
      replaceReadObject(read->font_, found->font_, entries);
      replaceReadObject(read->foreground_, found->foreground_, entries);
      replaceReadObject(read->background_, found->background_, entries);
      delete read;
    }
    ++found->reference_;
    return found;
  });
}

// Compares names, not resolved colours: "red" and "#FF0000" make two contexts although both draw
// the same red. The count and colors_ play no part.
int CppGC::isEqual(const Object& ob) const {
  if (ob.isA() != &class_CppGC) return 0;
  const CppGC& other = static_cast<const CppGC&>(ob);
  return font_->isEqual(*other.font_) && foreground_->isEqual(*other.foreground_) &&
         background_->isEqual(*other.background_) && function_ == other.function_ &&
         lineWidth_ == other.lineWidth_ && lineStyle_ == other.lineStyle_ && capStyle_ == other.capStyle_ &&
         joinStyle_ == other.joinStyle_ && fillStyle_ == other.fillStyle_ && arcMode_ == other.arcMode_;
}

// Covers the ten attributes isEqual compares and nothing else, so equal contexts hash alike. An
// attribute added to one must be considered in the other.
uint64_t CppGC::strongHash() const {
  // Going through uint32_t keeps a negative b from spreading its sign into the upper half: pair(1,
  // -1) is 0x00000001FFFFFFFF.
  const auto pair = [](int a, int b) { return uint64_t{static_cast<uint32_t>(a)} << 32 | static_cast<uint32_t>(b); };
  uint64_t h = keyedWords(font_->strongHash(), foreground_->strongHash());
  h = keyedWords(h, background_->strongHash());
  h = keyedWords(h, pair(function_, lineWidth_));
  h = keyedWords(h, pair(lineStyle_, capStyle_));
  h = keyedWords(h, pair(joinStyle_, fillStyle_));
  return keyedWords(h, static_cast<uint32_t>(arcMode_));
}

// Uses some of the attributes isEqual compares, which keeps equal contexts equal here. Different
// ones may collide, such as function 1 with width 2 and function 2 with width 1, and isEqual then
// decides.
unsigned CppGC::hashValue() const {
  return font_->hashValue() ^ foreground_->hashValue() ^ background_->hashValue() ^ static_cast<unsigned>(function_) ^
         static_cast<unsigned>(lineWidth_);
}

// For reports: the three names run together without separators, so this text is not a form to read
// back.
void CppGC::printTo(std::ostream& out) const {
  out << foreground_->chars() << background_->chars() << font_->chars();
  for (int value : {function_, lineWidth_, lineStyle_, capStyle_, joinStyle_, fillStyle_, arcMode_}) out << " " << value;
}

// The trailing spaces keep the numbers apart for the reading constructor. The count and the
// resolved colours are not stored; registerContext resolves the names anew after a read.
void CppGC::storer(std::ostream& out) const {
  Object::storer(out);
  for (int value : {function_, lineWidth_, lineStyle_, capStyle_, joinStyle_, fillStyle_, arcMode_}) out << value << " ";
  foreground_->storeText(out);
  background_->storeText(out);
  font_->storeText(out);
}

void CppGC::storer(int* fd) const { Object::storer(fd); }
// New contexts come from commitChange, which uses the copy constructor directly and registers the
// result.
void CppGC::refuseCopyIfIllegal() const { illegalMethod("copy"); }
