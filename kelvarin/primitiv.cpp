// CppPrimitive: control fonts, sized from the menu-bar height and the font-size options.
#include "kelvarin/primitiv.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "zun/error.h"
#include "zun/library.h"

namespace {

// Gives controls their fonts. The start-up options choose this step, fontHeightForStep subtracts
// it from the menu-bar height, and the default, small, medium and large setters all pass the
// result to setFont. No field remembers the font: the window is asked for it with WM_GETFONT
// whenever it is to be replaced or deleted.
int sizeStep = 4;

// Run by the class start-up; when several options are given the last test wins.
void readFontOptions(Class*) {
  if (hasOption("-qorLargeFont")) sizeStep = 0;
  if (hasOption("-qorMediumFont")) sizeStep = 2;
  if (hasOption("-qorSmallFont")) sizeStep = 4;
}

HFONT createFont(int height, int fixedPitch, const char* face, BYTE pitch) {
  LOGFONTA font{};
  // A positive lfHeight asks for the height of the whole character cell, not of the glyphs alone.
  font.lfHeight = std::max(4, height);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = 0x0F;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = fixedPitch ? FIXED_PITCH : pitch;
  // The structure starts zeroed and its last byte is never written, so a long face name still ends
  // in a terminator.
  std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&font);
}

HFONT windowFont(HWND hWnd) { return reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)); }

}  // namespace

QOR_DEFINE_CLASS(CppPrimitive, CppWidget, 1, QOR_READERS(CppPrimitive), readFontOptions)

int fontSizeStep() { return sizeStep; }
// A menu bar of 20 with step 2 gives 18.
int fontHeightForStep(int step) { return std::max(4, GetSystemMetrics(SM_CYMENU) - step); }

CppPrimitive::CppPrimitive(CppWidget* parent, const char* name, int flag) : CppWidget(parent, name, flag) {}
CppPrimitive::CppPrimitive() : CppWidget(nullptr, "Primitive", 1) {}

void CppPrimitive::setSensitive(int sensitive) { EnableWindow(getHWnd(), sensitive); }

void CppPrimitive::setDefaultFont(int fixedPitch) { setFont(fontHeightForStep(sizeStep), fixedPitch); }
void CppPrimitive::setSmallFont(int fixedPitch) { setFont(fontHeightForStep(4), fixedPitch); }
void CppPrimitive::setMediumFont(int fixedPitch) { setFont(fontHeightForStep(2), fixedPitch); }
void CppPrimitive::setLargeFont(int fixedPitch) { setFont(fontHeightForStep(0), fixedPitch); }

void CppPrimitive::setFont(int height, int fixedPitch) {
  HFONT font = createFont(height, fixedPitch, fixedPitch ? "Courier New" : "MS Sans Serif", 0);
  // The second try asks for variable pitch unless fixed pitch was requested.
  if (!font) font = createFont(height, fixedPitch, "", VARIABLE_PITCH);
  if (!font) std::cerr << "Warning: font creation failed for widget " << getName() << std::endl;
  // Fetched before WM_SETFONT replaces it, or the handle to delete would be lost.
  HFONT old = windowFont(getHWnd());
  SendMessageA(getHWnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  QOR_ASSERT_TEXT(windowFont(getHWnd()) == font,
                  "(HGDIOBJ)SendMessageA( hWnd, 0x0031, (WPARAM)0, (LPARAM)0 ) == hFont");
  // Deleted once the control has let go of it. A font given to a control must therefore not be
  // shared with another one.
  if (old && !DeleteObject(old))
    std::cerr << "Warning: font delete failed for widget " << getName() << " " << this << std::endl;
}

void CppPrimitive::deleteFont() {
  HFONT font = windowFont(getHWnd());
  if (!font) return;
  // The control goes back to the system font before its own is deleted.
  SendMessageA(getHWnd(), WM_SETFONT, 0, 0);
  if (!DeleteObject(font))
    std::cerr << "Warning: font delete failed for widget " << getName() << " " << this << std::endl;
}
