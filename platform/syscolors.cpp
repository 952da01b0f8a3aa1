// GetSysColor, SetSysColors and GetSystemMetrics over the layer's one table.
#include "platform/syscolors.h"

#include <array>

#include "platform/runtime/module_reset.h"
#include "platform/win32/user.h"

namespace platform {
namespace {

// Keeps the system colours and metrics in one in-memory table, filled with a fixed scheme on first
// use. The Win32 readers look values up by index, and the setters, both the Win32 one and those in
// the platform namespace, write into that same table. Code that changes colours stores them first
// and then calls onSysColorsChanged, so that whatever follows the colours sees the new values. A
// registered reset refills the table in place, which undoes earlier changes.
struct Tables {
  std::array<COLORREF, kSysColorCount> colours{};
  std::array<int, kSystemMetricCount> metrics{};
  Tables() { fill(); }
  void fill();
};

void Tables::fill() {
  // Both arrays are overwritten completely, so the constructor and a later reset give the same
  // result. This grey remains only in index 25, which has no row: COLOR_INFOBK is 24 and
  // COLOR_HOTLIGHT is 26.
  colours.fill(RGB(192, 192, 192));
  const std::pair<int, COLORREF> colourRows[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192)},
      {COLOR_BACKGROUND, RGB(0, 128, 128)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
      {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
      {COLOR_MENU, RGB(192, 192, 192)},
      {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
      {COLOR_ACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_INACTIVEBORDER, RGB(192, 192, 192)},
      {COLOR_APPWORKSPACE, RGB(128, 128, 128)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(192, 192, 192)},
      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
      {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
      {COLOR_3DLIGHT, RGB(223, 223, 223)},
      {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
      {COLOR_HOTLIGHT, RGB(0, 0, 255)},
      {COLOR_GRADIENTACTIVECAPTION, RGB(16, 132, 208)},
      {COLOR_GRADIENTINACTIVECAPTION, RGB(181, 181, 181)},
      {COLOR_MENUHILIGHT, RGB(0, 0, 128)},
      {COLOR_MENUBAR, RGB(192, 192, 192)},
  };
  // operator[] checks no bounds here, so a new row needs an index below kSysColorCount.
  for (const auto& row : colourRows) colours[static_cast<size_t>(row.first)] = row.second;

  // Metrics without a row read as 0. Some rows depend on others and must change with them: the
  // full-screen height 749 is 768 less the caption 19, and the maximized 1032 x 776 is the screen
  // plus a frame of 4 on both sides.
  metrics.fill(0);
  // Caption 19 + frame 4 + 4 + menu bar 19 makes the 8 x 46 frame of an overlapped window with a
  // menu; the menu height 19 gives the toolkit's default control font height 15.
  const std::pair<int, int> metricRows[] = {
      {SM_CXSCREEN, 1024},     {SM_CYSCREEN, 768},       {SM_CXVSCROLL, 16},      {SM_CYHSCROLL, 16},
      {SM_CYCAPTION, 19},      {SM_CXBORDER, 1},         {SM_CYBORDER, 1},        {SM_CXDLGFRAME, 3},
      {SM_CYDLGFRAME, 3},      {SM_CYVTHUMB, 16},        {SM_CXHTHUMB, 16},       {SM_CXICON, 32},
      {SM_CYICON, 32},         {SM_CXCURSOR, 32},        {SM_CYCURSOR, 32},       {SM_CYMENU, 19},
      {SM_CXFULLSCREEN, 1024}, {SM_CYFULLSCREEN, 749},   {SM_MOUSEPRESENT, 1},    {SM_CYVSCROLL, 16},
      {SM_CXHSCROLL, 16},      {SM_CXMIN, 112},          {SM_CYMIN, 27},          {SM_CXSIZE, 18},
      {SM_CYSIZE, 18},         {SM_CXFRAME, 4},          {SM_CYFRAME, 4},         {SM_CXMINTRACK, 112},
      {SM_CYMINTRACK, 27},     {SM_CXDOUBLECLK, 4},      {SM_CYDOUBLECLK, 4},     {SM_CXICONSPACING, 75},
      {SM_CYICONSPACING, 75},  {SM_CMOUSEBUTTONS, 3},    {SM_CXEDGE, 2},          {SM_CYEDGE, 2},
      {SM_CXSMICON, 16},       {SM_CYSMICON, 16},        {SM_CYSMCAPTION, 15},    {SM_CXMENUSIZE, 18},
      {SM_CYMENUSIZE, 18},     {SM_CXMINIMIZED, 160},    {SM_CYMINIMIZED, 24},    {SM_CXMAXTRACK, 1032},
      {SM_CYMAXTRACK, 776},    {SM_CXMAXIMIZED, 1032},   {SM_CYMAXIMIZED, 776},   {SM_CXDRAG, 4},
      {SM_CYDRAG, 4},          {SM_CXMENUCHECK, 13},     {SM_CYMENUCHECK, 13},    {SM_CXVIRTUALSCREEN, 1024},
      {SM_CYVIRTUALSCREEN, 768}, {SM_CMONITORS, 1},
  };
  for (const auto& row : metricRows) metrics[static_cast<size_t>(row.first)] = row.second;
}

// Built on the first call, so a caller that runs during static initialisation still finds a filled
// table.
Tables& tables() {
  static Tables t;
  return t;
}

}  // namespace

void resetSystemTables() {
  tables().fill();
  onSysColorsChanged();
}

const ModuleReset systemTablesReset(ResetStage::ModuleState, resetSystemTables);

void setSysColor(int index, COLORREF colour) {
  if (index < 0 || index >= kSysColorCount) return;
  // Only the three colour bytes are kept: 0x02FF8000 is stored as 0x00FF8000.
  tables().colours[static_cast<size_t>(index)] = colour & 0x00FFFFFFu;
  onSysColorsChanged();
}

void setSystemMetric(int index, int value) {
  if (index < 0 || index >= kSystemMetricCount) return;
  tables().metrics[static_cast<size_t>(index)] = value;
}

}  // namespace platform

DWORD GetSysColor(int index) {
  // The 0 for an index out of range is also the value of black, so a caller cannot tell the two
  // apart.
  if (index < 0 || index >= platform::kSysColorCount) return 0;
  return platform::tables().colours[static_cast<size_t>(index)];
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colours) {
  if (count < 0 || (count > 0 && (!indexes || !colours))) return FALSE;
  for (int i = 0; i < count; ++i) {
    const int index = indexes[i];
    // A bad index is skipped while the rest of the batch is applied, and the call still answers
    // TRUE.
    if (index >= 0 && index < platform::kSysColorCount)
      platform::tables().colours[static_cast<size_t>(index)] = colours[i] & 0x00FFFFFFu;
  }
  // Called once for the whole batch, and before the broadcast, so that windows repainting on
  // WM_SYSCOLORCHANGE do not meet brushes of the old colours.
  platform::onSysColorsChanged();
  SendMessageA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

int GetSystemMetrics(int index) {
  if (index < 0 || index >= platform::kSystemMetricCount) return 0;
  return platform::tables().metrics[static_cast<size_t>(index)];
}
