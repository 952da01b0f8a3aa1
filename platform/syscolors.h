// The system colour and metric table: one scheme that tests can change and reset.
#pragma once

#include "platform/win32/types.h"

namespace platform {

constexpr int kSysColorCount = 31;
constexpr int kSystemMetricCount = 100;

// Puts back the classic scheme (white window, black text, 192-grey button face, 128-grey shadow,
// white highlight) and the layer's metrics (1024 x 768 screen, caption 19, menu bar 19, frame 4).
void resetSystemTables();
void setSysColor(int index, COLORREF colour);
void setSystemMetric(int index, int value);

// Called after a colour changed, so that cached system brushes follow.
void onSysColorsChanged();

}  // namespace platform
