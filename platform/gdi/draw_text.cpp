// DrawTextA: lines, word breaks, alignment in a rectangle, mnemonic prefixes and measuring.
#include <algorithm>
#include <cstring>

#include "platform/gdi/system_text.h"
#include "platform/gdi/text_painter.h"

using namespace platform;

namespace {
struct Line {
  int start;
  int length;
};

// Breaks a run at line ends and, with DT_WORDBREAK, before words that would pass `width`.
std::vector<Line> breakLines(const FontInstance& font, const std::string& text, UINT format, int width,
                             const TabStops* tabs) {
  std::vector<Line> lines;
  if (format & DT_SINGLELINE) return {Line{0, int(text.size())}};
  const int n = int(text.size());
  int start = 0;
  while (start <= n) {
    int end = start;
    while (end < n && text[size_t(end)] != '\n' && text[size_t(end)] != '\r') ++end;
    int lineStart = start;
    while (format & DT_WORDBREAK) {
      int fit = lineStart, lastBreak = -1;
      while (fit < end) {
        const int next = int(nextCharStart(text, size_t(fit)));
        if (runWidth(font, text.data() + lineStart, next - lineStart, 0, tabs) > width) break;
        if (text[size_t(fit)] == ' ') lastBreak = fit;
        fit = next;
      }
      if (fit >= end) break;
      // A space where the line overflows ends it there: a line's last space is not drawn, so the
      // words before it fit, and a width measured from those lines breaks them the same again.
      // A word longer than the line stays whole on its own line, as on Win32.
      int cut = text[size_t(fit)] == ' ' ? fit : lastBreak > lineStart ? lastBreak : fit;
      if (cut == fit) {
        while (cut < end && text[size_t(cut)] != ' ') ++cut;
        if (cut >= end) break;
      }
      lines.push_back(Line{lineStart, cut - lineStart});
      lineStart = cut + 1;
    }
    lines.push_back(Line{lineStart, end - lineStart});
    if (end >= n) break;
    start = end + ((text[size_t(end)] == '\r' && end + 1 < n && text[size_t(end) + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// The part of `run` that one line shows, its underlines renumbered.
TextRun lineRun(const TextRun& run, const Line& line) {
  TextRun part{run.text.substr(size_t(line.start), size_t(line.length)), {}};
  for (int u : run.underlined)
    if (u >= line.start && u < line.start + line.length) part.underlined.push_back(u - line.start);
  return part;
}
}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  const DeviceContext* context = findDC(dc);
  const FontInstance* font = context ? context->fontInstance() : nullptr;
  if (!font || !text || !rect) return 0;
  if (count < 0) count = int(std::strlen(text));
  const TextRun run = (format & DT_NOPREFIX) ? TextRun{std::string(text, size_t(count)), {}} : stripPrefixes(text, count);
  const TabStops tabStops{};
  const TabStops* tabs = (format & DT_EXPANDTABS) ? &tabStops : nullptr;
  const std::vector<Line> lines = breakLines(*font, run.text, format, rect->right - rect->left, tabs);
  const int lineHeight = font->metrics().tmHeight;
  const int total = lineHeight * int(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, runWidth(*font, run.text.data() + l.start, l.length, 0, tabs));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int top = rect->top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = rect->bottom - lineHeight;
  const RECT area = context->toDevice(*rect);
  RECT clip = context->clip;
  if (!(format & DT_NOCLIP))
    clip = RECT{std::max(clip.left, area.left), std::max(clip.top, area.top), std::min(clip.right, area.right),
                std::min(clip.bottom, area.bottom)};
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextRun part = lineRun(run, lines[i]);
    const int width = runWidth(*font, part.text.data(), int(part.text.size()), 0, tabs);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    const POINT at = context->toDevice(x, top + int(i) * lineHeight);
    paintRun(*context, *font, at, part, clip, tabs);
  }
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + total : total;
}
