// CppGC: graphics contexts shared by reference count and changed copy-on-write, the colour
// database that turns colour names into RGB values, and the palette the drawing areas realise
// those colours in.
#pragma once

#include <functional>
#include <iosfwd>
#include <vector>

#include "platform/win32.h"
#include "zun/symbol.h"

extern Class class_CppGC;

// The font name that asks for the fixed-pitch face; the empty name asks for the proportional one.
constexpr const char kFixedFontType[] = "FixedFontType";

// The cached values of a registered context's two colours: drawing reads colours only here, never
// by name. A slot of -1 is not yet allocated in the palette.
struct CppGCColors {
  COLORREF backgroundRgb = 0;
  COLORREF foregroundRgb = 0;
  int foregroundIndex = -1;
  int backgroundIndex = -1;
};

// A logical palette whose slots are handed out by colour. Slot 0 holds the window colour and is
// never given away. When every slot is in use it is compacted (only the slots that `markHeld`
// marks stay taken) and, when that frees none, doubled.
class ContextPalette {
 public:
  using HeldSlots = std::function<void(std::vector<int>& inUse)>;

  ContextPalette(COLORREF windowColour, HeldSlots markHeld);
  ~ContextPalette();
  ContextPalette(const ContextPalette&) = delete;
  ContextPalette& operator=(const ContextPalette&) = delete;

  // The slot holding rgb, allocated (and realised on dc) when none does.
  int indexOf(COLORREF rgb, HDC dc);
  HPALETTE handle() const { return palette_; }
  int count() const { return count_; }
  int capacity() const { return static_cast<int>(colours_.size()); }
  COLORREF colourAt(int slot) const { return colours_.at(static_cast<size_t>(slot)); }

 private:
  int compact();

  HPALETTE palette_;
  std::vector<COLORREF> colours_;
  std::vector<int> inUse_;
  int count_ = 1;
  HeldSlots markHeld_;
};

class CppGC : public Object {
  QOR_CLASS_MEMBERS(CppGC)
 public:
  // The first default context is registered and shared; later ones (but the scratch context)
  // warn on the error stream and stay unregistered.
  CppGC();
  // Copies the names and attributes: not registered, no holder.
  CppGC(const CppGC& other);
  CppGC(std::istream& in, CppGC& where);
  // The binary form carries no attributes: the context read holds the defaults.
  CppGC(int* fd, CppGC& where);
  CppGC& operator=(const CppGC&) = delete;
  ~CppGC() override;

  const Symbol& foreground() const { return *foreground_; }
  const Symbol& background() const { return *background_; }
  const Symbol& font() const { return *font_; }
  int function() const { return function_; }
  int lineWidth() const { return lineWidth_; }
  int lineStyle() const { return lineStyle_; }
  int capStyle() const { return capStyle_; }
  int joinStyle() const { return joinStyle_; }
  int fillStyle() const { return fillStyle_; }
  int arcMode() const { return arcMode_; }
  // Holders; -1000 while a read context is not yet made unique.
  int references() const { return reference_; }
  // Null for a context that is not (or no longer) registered.
  CppGCColors* colors() { return colors_; }
  const CppGCColors* colors() const { return colors_; }

  // Each answers the shared context equal to this one but for the one attribute; the caller
  // replaces its pointer with the answer. This context is not changed.
  CppGC* setFunction(int value);
  CppGC* setLineWidth(int value);
  CppGC* setLineStyle(int value);
  CppGC* setCapStyle(int value);
  CppGC* setJoinStyle(int value);
  CppGC* setFillStyle(int value);
  CppGC* setArcMode(int value);
  CppGC* setForeground(const Symbol& name);
  CppGC* setBackground(const Symbol& name);
  CppGC* setFont(const Symbol& name);
  // The foreground named "#RRGGBB" from fractions of 255 (truncated; clamped to 0..1).
  CppGC* setForeground(double red, double green, double blue);

  // One holder more; holders that copy a context pointer call it.
  CppGC* addReference();
  // One holder fewer. A context left without holders leaves the set once it holds more than a
  // few; it lives on, no longer registered, for pointers that were never counted.
  void release();
  // Erasing by redrawing: the foreground's cached value and slot become the background's until
  // restoreForeground puts the saved ones back.
  void useBackgroundAsForeground(COLORREF& savedRgb, int& savedIndex);
  void restoreForeground(COLORREF rgb, int index);

  // Reads one stored context and answers the shared context equal to it; the reader's table
  // then refers to the shared one, so later back references in the stream reach it.
  static CppGC* readUnique(std::istream& in);

  // The colour database. Names are kept lower-cased; addColor of a present name raises DUPKEY,
  // setColor overwrites it (registered contexts keep their cached values until recolorContexts).
  static void addColor(const String& name, int red, int green, int blue);
  static void addSystemColor(const String& name, int systemIndex);
  static void setColor(const String& name, int red, int green, int blue);
  static void setSystemColor(const String& name, int systemIndex);
  // The name's value; "#RRGGBB" and "rgb r,g,b" are read as written; an empty or unknown name
  // gives black and says so on the standard output.
  static COLORREF resolveColor(const Symbol& name);
  // Whether resolveColor takes the name without a word.
  static bool isColorName(const String& name);
  static int colorFractions(const String& name, double& red, double& green, double& blue);
  // Gives every registered context drawing with `name` the value rgb and a fresh palette slot.
  // Answers 0 at once when a context already has it.
  static int recolorContexts(const Symbol& name, COLORREF rgb);
  // Recolours "background" (and then "defaultIconBackground") with the named colour.
  static void setBackgroundColor(const String& name);

  static HPALETTE getPalette();
  // The palette slot of rgb; drawing uses PALETTEINDEX of it.
  static int paletteIndex(COLORREF rgb, HDC dc);
  static ContextPalette& palette();
  // Marks the slots held by the colour records of the registered contexts.
  static void markHeldSlots(std::vector<int>& inUse);

  static CppGC* defaultContext();
  static int registeredCount();
  // Contexts taken out of the set that live on for the holders that may still point at them.
  static int droppedCount();

  int isEqual(const Object& ob) const override;
  unsigned hashValue() const override;
  uint64_t strongHash() const override;
  // The three names back to back, then the seven attributes each after a blank.
  void printTo(std::ostream& out) const override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A byte copy would free the names and colours the original owns: the copy constructor copies.
  void refuseCopyIfIllegal() const override;

 private:
  friend void startContexts(Class* cls);

  // A change copies this context into the scratch one, which commitChange looks up in the set.
  CppGC* beginChange();
  CppGC* commitChange();
  CppGC* withAttribute(int CppGC::*attribute, int value);
  void registerContext();
  void report(const char* what) const;
  // The name's value, silently; false for an empty or unknown name.
  static bool lookUpColor(const Symbol& name, COLORREF& rgb);

  CppGCColors* colors_ = nullptr;  // owned
  Symbol* font_;                   // owned
  Symbol* foreground_;             // owned
  Symbol* background_;             // owned
  int arcMode_ = 1;
  int lineStyle_ = 0;
  int capStyle_ = 1;
  int function_ = 3;
  int fillStyle_ = 0;
  int lineWidth_ = 0;
  int joinStyle_ = 0;
  int reference_ = 1;
};
