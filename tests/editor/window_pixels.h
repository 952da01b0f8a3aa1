// Every pixel of a window's client area, for comparing what two ways of painting it left.
#pragma once

#include <vector>

#include "platform/testing.h"
#include "platform/win32.h"

namespace editortest {

// Row by row, as drawn so far.
inline std::vector<COLORREF> clientPixels(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  std::vector<COLORREF> all;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) all.push_back(wintest::pixel(window, x, y));
  return all;
}

}  // namespace editortest
