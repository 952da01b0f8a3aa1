// The multi-line edit control with a long text, as the console and the text editor use it:
// appending 100,000 lines one by one, typing at the end and at the start of a 100,000-line text,
// EM_LINEINDEX, a full repaint of a 1000 x 800 control, and scrolling through the whole text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

constexpr int kLines = 100000;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOHSCROLL |
                             ES_AUTOVSCROLL | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL;

// A shown top level holding one big edit control in the console's font; the layer is reset first.
struct Console {
  Console() {
    wintest::resetLayer();
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    c.lpszClassName = "BenchTop";
    RegisterClassA(&c);
    top = CreateWindowExA(0, "BenchTop", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1020, 860, nullptr, nullptr,
                          nullptr, nullptr);
    font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, 0x0F, PROOF_QUALITY,
                       FIXED_PITCH, "Courier New");
    edit = CreateWindowExA(0, "edit", "", kEditStyle, 0, 0, 1000, 800, top, nullptr, nullptr, nullptr);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SetFocus(edit);
    wintest::runUntilIdle();
  }
  ~Console() {
    DestroyWindow(top);
    DeleteObject(font);
  }
  // What CppText::appendText does for one line: deselect (the caret is at the end) and insert.
  void append(const std::string& line) {
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  void fill(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of the console's output, as it comes\r\n";
    SetWindowTextA(edit, text.c_str());
  }
  HWND top = nullptr;
  HWND edit = nullptr;
  HFONT font = nullptr;
};

// 100,000 lines appended one by one, the loop pumped (and the control repainted) every 1,000.
void BM_Append100kLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Console console;
      state.ResumeTiming();
      for (int i = 0; i < kLines; ++i) {
        console.append("line " + std::to_string(i) + " of the console's output, as it comes\r\n");
        if (i % 1000 == 999) wintest::runUntilIdle();
      }
      wintest::runUntilIdle();
      benchmark::DoNotOptimize(SendMessageA(console.edit, EM_GETLINECOUNT, 0, 0));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_Append100kLines)->Unit(benchmark::kMillisecond);

// A character typed (WM_CHAR) and taken back (Backspace) at one place of a 100,000-line text,
// the control repainted after each.
void typeAt(benchmark::State& state, bool atStart) {
  Console console;
  console.fill(kLines);
  const int length = GetWindowTextLengthA(console.edit);
  const int position = atStart ? 0 : length;
  SendMessageA(console.edit, EM_SETSEL, static_cast<WPARAM>(position), position);
  SendMessageA(console.edit, EM_SCROLLCARET, 0, 0);
  wintest::runUntilIdle();
  for (auto _ : state) {
    SendMessageA(console.edit, WM_CHAR, 'x', 1);
    UpdateWindow(console.edit);
    SendMessageA(console.edit, WM_CHAR, VK_BACK, 1);
    UpdateWindow(console.edit);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
void BM_TypeAtEndOf100kLines(benchmark::State& state) { typeAt(state, false); }
void BM_TypeAtStartOf100kLines(benchmark::State& state) { typeAt(state, true); }
BENCHMARK(BM_TypeAtEndOf100kLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAtStartOf100kLines)->Unit(benchmark::kMicrosecond);

void BM_LineIndexIn100kLines(benchmark::State& state) {
  Console console;
  console.fill(kLines);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> line(0, kLines - 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(SendMessageA(console.edit, EM_LINEINDEX, static_cast<WPARAM>(line(random)), 0));
}
BENCHMARK(BM_LineIndexIn100kLines)->Unit(benchmark::kNanosecond);

// The caret moved down a line (WM_KEYDOWN) and the control repainted.
void BM_CaretDownIn100kLines(benchmark::State& state) {
  Console console;
  console.fill(kLines);
  wintest::runUntilIdle();
  for (auto _ : state) {
    if (SendMessageA(console.edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0) >= kLines - 1)
      SendMessageA(console.edit, EM_SETSEL, 0, 0);
    SendMessageA(console.edit, WM_KEYDOWN, VK_DOWN, 0);
    UpdateWindow(console.edit);
  }
}
BENCHMARK(BM_CaretDownIn100kLines)->Unit(benchmark::kMicrosecond);

// The whole 1000 x 800 control repainted, the view in the middle of a 100,000-line text.
void BM_FullRepaintOf100kLines(benchmark::State& state) {
  Console console;
  console.fill(kLines);
  SendMessageA(console.edit, EM_LINESCROLL, 0, kLines / 2);
  wintest::runUntilIdle();
  for (auto _ : state) {
    InvalidateRect(console.edit, nullptr, TRUE);
    UpdateWindow(console.edit);
  }
}
BENCHMARK(BM_FullRepaintOf100kLines)->Unit(benchmark::kMicrosecond);

// From the top to the bottom of a 100,000-line text a page at a time (EM_SCROLL), each page painted.
void BM_ScrollThrough100kLines(benchmark::State& state) {
  Console console;
  console.fill(kLines);
  wintest::runUntilIdle();
  int64_t pages = 0;
  for (auto _ : state) {
    SendMessageA(console.edit, EM_LINESCROLL, 0, -kLines);
    UpdateWindow(console.edit);
    while (LOWORD(SendMessageA(console.edit, EM_SCROLL, SB_PAGEDOWN, 0)) > 0) {
      UpdateWindow(console.edit);
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollThrough100kLines)->Unit(benchmark::kMillisecond);

}  // namespace
