// Small helpers for the GDI tests: a surface with a DC over it, and pixel lookups in COLORREF.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/surface_dc.h"
#include "platform/win32.h"

using platform::createSurfaceDC;
using platform::releaseSurfaceDC;
using platform::Surface;

// A tiny surface filled with one colour and a DC covering all of it.
struct SurfaceFixture {
  explicit SurfaceFixture(int w = 12, int h = 10, COLORREF fill = RGB(255, 255, 255), POINT origin = {0, 0})
      : surface(w, h, pixel(fill)), dc(createSurfaceDC(&surface, origin, RECT{0, 0, w, h}, nullptr)) {}
  ~SurfaceFixture() { releaseSurfaceDC(dc); }
  SurfaceFixture(const SurfaceFixture&) = delete;
  SurfaceFixture& operator=(const SurfaceFixture&) = delete;

  static uint32_t pixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
  COLORREF at(int x, int y) const {
    const uint32_t p = surface.at(x, y);
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  }
  // The surface as rows of characters: '.' for `background`, '#' for anything else.
  std::string picture(COLORREF background = RGB(255, 255, 255)) const {
    std::string s;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) s += at(x, y) == background ? '.' : '#';
      s += '\n';
    }
    return s;
  }

  Surface surface;
  HDC dc;
};
