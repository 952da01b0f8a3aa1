// DrawArea: the widget every screen drawing is shown on. It maps world coordinates to window pixels,
// turns the window's pointer, key, focus, paint and size messages into named callbacks with one
// shared event record, and offers the drawing primitives the screen output driver forwards to.
// Drawing passes compose in an off-screen bitmap that endDraw copies to the window.
#pragma once

#include <string>
#include <vector>

#include "kelvarin/primitiv.h"
#include "zun/floatpoint.h"

extern Class class_DrawArea;

class CppGC;
class DrawIcon;
class Drawer;
class OrderedCltn;
class String;
class TranslCoord;

// The callback names of every drawing area.
extern const Symbol DrawExpose;
extern const Symbol DrawResize;
extern const Symbol DrawButtonDown;
extern const Symbol DrawButtonUp;
extern const Symbol DrawButtonDblClk;
extern const Symbol DrawMoveDown;
extern const Symbol DrawMouseMove;
extern const Symbol DrawKeyDown;
extern const Symbol DrawKeyUp;
// Focus events use the text fields' "FocusInCback" and "FocusOutCback".

// The call data of every event of every drawing area: one record in the process, whose fields keep
// their values between events. A callback that keeps them copies them.
class DrawAreaEventData : public Object {
 public:
  int x = 0;
  int y = 0;
  // Presses, releases, double clicks: 1 left, 2 middle, 3 right; moves: the held set (1 left,
  // 2 middle, 4 right); keys: the key code.
  int button = 0;
  // 4 Shift, 8 Control, 2 Alt.
  int modifiers = 0;
};

// A font the area made, kept for the next text of its face and size: a page printed from a view
// measures every text, and making a font costs far more than measuring with it.
struct CachedFont {
  int height = 0;  // as asked for: 0 for the height the width gives
  int width = 0;
  std::string face;
  HFONT font = nullptr;
  unsigned long lastUse = 0;
};

// The device context of a drawing pass and the GDI objects selected into it. The objects a pass
// replaces are remembered the first time only, so that the pass ends with the DC's own objects.
struct DrawContextRecord {
  HDC hdc = nullptr;        // the pass in progress; null between passes
  HDC memoryDc = nullptr;   // the off-screen DC, kept between passes
  HBITMAP memoryBitmap = nullptr;
  HGDIOBJ memoryOldBitmap = nullptr;
  HPALETTE memoryOldPalette = nullptr;
  HPALETTE hdcDefaultPal = nullptr;  // an outside DC's palette before the pass
  COLORREF currentColor = 0;         // palette-relative colour of the foreground selected
  COLORREF penRgb = 0;               // the foreground RGB the pen and brush were made for
  int fontHeight = 0;
  int fontWidth = 0;
  std::string fontName;
  bool fontSelected = false;
  HPEN hPen = nullptr;
  HGDIOBJ oldPen = nullptr;
  HBRUSH hBrush = nullptr;
  HGDIOBJ oldBrush = nullptr;
  HFONT hFont = nullptr;  // one of fonts
  HGDIOBJ oldFont = nullptr;
  // The fonts made, the least recently used given up first; kept between passes and deleted with
  // the area.
  std::vector<CachedFont> fonts;
  unsigned long fontUses = 0;
};

class DrawArea : public CppPrimitive {
  QOR_CLASS_MEMBERS(DrawArea)
 public:
  // A visible child window of class "QorWindow", titled name, at 0, 0 and 103 x 103 pixels.
  DrawArea(CppWidget* parent, const char* name, int managed);
  // The class creator: refused, a drawing area needs a parent.
  DrawArea();
  KELVARIN_READERS(DrawArea, CppPrimitive)
  ~DrawArea() override;

  TranslCoord* translCoord() const { return mapping_; }
  // The mapping's absolute rectangle becomes 0, 0, width - 2, height - 2 of the widget.
  void updateMapping();
  // Repaints the whole window without erasing; the repaint arrives as "DrawExpose".
  void invalidate();
  // While printing, opaque text is painted on white.
  void setPrinting(int printing) { printing_ = printing; }
  int printing() const { return printing_; }
  void realizePalette();
  int heldButtons() const { return heldButtons_; }
  // The shared event record; null until a drawing area first received a message.
  static DrawAreaEventData* eventData();
  // Run when the class library ends.
  static void releaseEventData();

  virtual void handleResize();
  // Opens a drawing pass: into the off-screen bitmap (hdc null) or into an outside DC (a printer).
  // Answers 1 when it opened one.
  virtual int beginDraw(HDC hdc, int erase);
  virtual void endDraw(int release);
  // Opens a pass limited to area (device pixels) with that area erased, for repainting one part
  // of the view; answers 1 when it opened one, which endDraw closes. Nothing here: a
  // double-buffered view redraws everything.
  virtual int beginAreaDraw(const RECT& area);

  // The primitives: world coordinates; the context as the address of its holder's pointer, which
  // drawThickArc may replace; angles in 1/64 degree counter-clockwise from three o'clock.
  virtual void drawLine(CppGC** gc, double x, double y, double dx, double dy);
  virtual void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                       int filled);
  virtual void drawRect(CppGC** gc, double x, double y, double width, double height, int filled);
  virtual void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height,
                            int start, int extent);
  // points holds FloatPoint steps, each from the previous vertex; mode 0 open, 1 closed, 2 filled.
  virtual void drawLine(CppGC** gc, double x, double y, const OrderedCltn& points, int mode);
  // font: empty (proportional face), "FixedFontType" or a face name; alignment: horizontal in
  // bits 4 to 7 (0 left, 1 centre, 2 right), vertical in bits 0 to 3 (0 baseline, 1 centre,
  // 2 top, 3 bottom); image asks for an opaque background.
  virtual void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                          double height, int image, int alignment);
  // The text's width and height in world units.
  virtual FloatPoint textExtent(CppGC** gc, const String& text, const String& font, double width, double height);
  using CppWidget::textExtent;
  // Nothing here: a double-buffered view redraws everything. (The class is named with its
  // keyword: the platform has a function of that name, which hides it wherever both are seen.)
  virtual void eraseIcon(class DrawIcon* icon, Drawer* drawer);
  virtual void erase(CppGC** gc, class DrawIcon* icon, Drawer* drawer);
  virtual void drawIcon(class DrawIcon* icon, Drawer* drawer);

 protected:
  LRESULT handleMessage(const WidgetMessage& m) override;

  // A device rectangle, normalised so that left <= right and top <= bottom.
  struct DeviceRect {
    int left, top, right, bottom;
  };
  // The text box of drawString: anchor, middle across, character and box sizes in pixels.
  struct TextLayout {
    int anchorX, anchorY;
    int middleX;
    int charWidth;
    int boxWidth, boxHeight;
  };
  // The rectangle and end points of an arc, or false when it draws nothing.
  struct ArcGeometry {
    DeviceRect rect;
    POINT start, end;
  };

  DrawContextRecord& wdc() { return *wdc_; }
  void setCurrentContext(CppGC* gc) { currentContext_ = gc; }
  // Selects the context's raster operation, background mode, pen and brush unless selected already.
  void selectContext(CppGC* gc);
  void selectFont(int width, int height, const std::string& fontName);
  DeviceRect deviceRect(double x, double y, double width, double height) const;
  bool arcGeometry(double x, double y, double width, double height, int start, int extent,
                   ArcGeometry& arc) const;
  // False for an empty text or a character width of 0.
  bool textLayout(const String& text, double x, double y, double width, double height, TextLayout& layout) const;
  // Sends WM_ERASEBKGND with dc to the window procedure the widget replaced.
  void eraseBackground(HDC dc);
  // Draws into dc from now on, with nothing of the pass selected yet.
  void startPass(HDC dc);
  // Selects the DC's own pen, brush and font back and deletes those of the pass.
  void restoreDcObjects();
  // Forgets the context, pen colour and font selected in the pass.
  void clearSelections();

 private:
  LRESULT onKey(const WidgetMessage& m);
  LRESULT onChar(const WidgetMessage& m);
  LRESULT onButtonDown(const WidgetMessage& m, int button);
  LRESULT onButtonUp(const WidgetMessage& m, int button);
  LRESULT onDoubleClick(const WidgetMessage& m, int button);
  LRESULT onMouseMove(const WidgetMessage& m);
  void releasePointerWhenNoneHeld();
  void fire(const Symbol& reason);
  // World to device pixels through the mapping, bounded so that no size overflows (see the source).
  int deviceX(double x) const;
  int deviceY(double y) const;
  int deviceDX(double d) const;
  int deviceDY(double d) const;
  void drawText(CppGC* gc, const String& text, const TextLayout& layout, int image, int alignment);
  void makePenAndBrush(CppGC* gc);
  // The font of that size and face, made unless kept from before; null when none can be made.
  HFONT cachedFont(int height, int width, const std::string& face);
  void ensureMemoryDc();

  CppGC* currentContext_ = nullptr;  // not owned
  int heldButtons_ = 0;
  int doubleClickButton_ = 0;
  int printing_ = 0;
  DrawContextRecord* wdc_;  // owned
  TranslCoord* mapping_;    // owned
  POINT* points_;           // owned; capacity + 2 points
  int pointCapacity_ = 100;
};
