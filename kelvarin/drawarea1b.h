// DrawArea1Buffer: the drawing area that draws straight into its window, for views that draw and
// erase single objects all the time and draw feedback with exclusive or, which a second drawing
// removes.
#pragma once

#include "kelvarin/drawarea.h"

extern Class class_DrawArea1Buffer;

class DrawArea1Buffer : public DrawArea {
  QOR_CLASS_MEMBERS(DrawArea1Buffer)
 public:
  DrawArea1Buffer(CppWidget* parent, const char* name, int managed);
  // The class creator: refused, a drawing area needs a parent.
  DrawArea1Buffer();
  KELVARIN_READERS(DrawArea1Buffer, DrawArea)
  ~DrawArea1Buffer() override;

  // Nothing: there is no bitmap to resize, and "DrawResize" is never fired.
  void handleResize() override;
  // Without an outside DC, a pass already open answers 0 and the caller draws into it; otherwise
  // the window's own DC is fetched. An outside DC (a printer) turns "background" white.
  int beginDraw(HDC hdc, int erase) override;
  // release gives a fetched DC back to the window.
  void endDraw(int release) override;
  // Not inside another pass. An area outside the window opens nothing.
  int beginAreaDraw(const RECT& area) override;
  // Exclusive-or text goes through a bitmap, so that drawing it twice restores the window.
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override;
  using DrawArea::drawString;
  // Draw or erase one object now, in the pass open or in one of their own.
  void drawIcon(class DrawIcon* icon, Drawer* drawer) override;
  void eraseIcon(class DrawIcon* icon, Drawer* drawer) override;
  // The object drawn in its context's background colour; the context's colours are unchanged
  // afterwards.
  void erase(CppGC** gc, class DrawIcon* icon, Drawer* drawer) override;

 private:
  void drawExclusiveOrText(const String& text, const TextLayout& layout, int image, int alignment);
  // Runs draw inside a pass, opening (and then closing) one when none is open.
  template <typename Draw>
  void inPass(Draw draw);
};
