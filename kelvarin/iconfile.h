// Icon files of one 32 x 32 16-colour image, read without the resource machinery.
#pragma once

#include "platform/win32.h"

// 0 when the file cannot be read or is shorter than one such icon.
HICON loadIconFile(HINSTANCE instance, const char* fileName);
int winPolygon(HDC dc, const POINT* points, int count);
int winDrawIcon(HDC dc, int x, int y, HICON icon);
