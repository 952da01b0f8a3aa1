// MessageBoxA: a popup window of the layer's own with push buttons, painted text and icon.
#include "platform/dialogs/message_box.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "platform/dialogs/modal_dialog.h"
#include "platform/win32.h"

namespace platform {

namespace {

// Asks the user a question in a modal popup, or hands it to the responder when one is set. The
// text is measured first, since the window, the text rectangle and the button row are all laid out
// from its size. A BoxState on MessageBoxA's stack joins the parts: the window finds it through
// GWLP_USERDATA, and clicks, closing and dialog keys each end the box by writing a non-zero
// answer, which the modal loop tests. The window is destroyed after the loop, not by its own
// procedure.
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
const char* const kClassName = "QorMessageBox";

MessageBoxResponder responder;

// Must outlive the window, which keeps a bare pointer to it. An answer of 0 means still open,
// which works because no button has 0 as its result.
struct BoxState {
  UINT type = 0;
  std::string text;
  RECT textRect{};
  int answer = 0;
  // Parallel to results: the same index names one button in both, so the two grow together.
  std::vector<HWND> buttons;
  std::vector<int> results;  // the result of each button

  // Answers 0, the value for "no answer yet", when the window is not one of the buttons.
  int resultOf(HWND button) const {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == button) return results[i];
    return 0;
  }
};

// Null until createBox stores the pointer; messages sent while the window is being created arrive
// before that, so the window procedure tests for it.
BoxState* stateOf(HWND box) { return reinterpret_cast<BoxState*>(GetWindowLongPtrA(box, GWLP_USERDATA)); }

// An icon kind not tested for here keeps the blue disc with "i"; a question keeps the blue and
// changes just the mark.
void paintIcon(HDC dc, UINT icon) {
  const RECT r{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
  COLORREF fill = RGB(0, 90, 200);
  const char* mark = "i";
  if (icon == MB_ICONHAND) {
    fill = RGB(200, 30, 30);
    mark = "x";
  } else if (icon == MB_ICONQUESTION) {
    mark = "?";
  } else if (icon == MB_ICONEXCLAMATION) {
    fill = RGB(230, 180, 0);
    mark = "!";
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // Without a pen the shape is filled but gets no outline.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  if (icon == MB_ICONEXCLAMATION) {
    // With the margin at 12 and the size at 32 the corners are (28,12), (44,44) and (12,44).
    const POINT triangle[] = {{r.left + kIconSize / 2, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  // The old objects go back first, because a brush still selected into a device context must not
  // be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  RECT markRect = r;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  DrawTextA(dc, mark, 1, &markRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void onPaint(HWND box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  const BoxState* state = stateOf(box);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  if (state->type & MB_ICONMASK) paintIcon(dc, state->type & MB_ICONMASK);
  RECT textRect = state->textRect;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // The same font and wrapping flags as in measureText, so that the lines break where they were
  // measured. DT_NOPREFIX shows an "&" in the text as it is.
  DrawTextA(dc, state->text.c_str(), static_cast<int>(state->text.size()), &textRect, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  EndPaint(box, &ps);
}

LRESULT CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BoxState* state = stateOf(box);
  switch (message) {
    case WM_PAINT:
      if (!state) break;
      onPaint(box);
      return 0;
    case WM_COMMAND:
      // Each button's control id is its dialog result, so the id is the answer.
      if (state && HIWORD(wParam) == BN_CLICKED) state->answer = LOWORD(wParam);
      return 0;
    case WM_CLOSE:
      // A type without a close answer (Yes/No, Abort/Retry/Ignore) stays open. The message is not
      // passed on in either case, as the default handling would destroy the window while the loop
      // still runs.
      if (state && messageBoxCloseAnswer(state->type)) state->answer = messageBoxCloseAnswer(state->type);
      return 0;
    default: break;
  }
  return defDialogProcedure(box, message, wParam, lParam);
}

// The size of the text when wrapped at the widest line the box allows.
RECT measureText(const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  // DT_CALCRECT draws nothing: it sets the height to that of the wrapped lines and narrows the
  // width to the text when it fits on one line.
  RECT r{0, 0, kMaxTextWidth, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  return r;
}

// Dialog keys for the box: Enter presses the focused (or default) button, Escape closes, Tab and
// the arrows move between buttons, a mnemonic letter presses its button.
bool handleDialogKey(HWND box, BoxState& state, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  // Keys for windows outside the box are left to normal dispatch.
  if (msg.hwnd != box && GetParent(msg.hwnd) != box) return false;
  const auto focused = std::find(state.buttons.begin(), state.buttons.end(), GetFocus());
  if (msg.message == WM_KEYDOWN) {
    switch (msg.wParam) {
      case VK_RETURN: {
        HWND target = focused != state.buttons.end() ? *focused : state.buttons.front();
        state.answer = state.resultOf(target);
        return true;
      }
      case VK_ESCAPE:
        // Sent as a close, so that Escape obeys the same rule as closing: it does nothing on a
        // Yes/No box.
        SendMessageA(box, WM_CLOSE, 0, 0);
        return true;
      case VK_TAB:
      case VK_RIGHT:
      case VK_LEFT:
        // With FALSE as the last argument, a non-zero wParam moves to the previous control and
        // zero to the next: Left and Shift+Tab go back, Right and Tab forward.
        SendMessageA(box, WM_NEXTDLGCTL, msg.wParam == VK_LEFT || (msg.wParam == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000)),
                     FALSE);
        return true;
      default: return false;
    }
  }
  // Just WM_CHAR gets here, as each WM_KEYDOWN case has returned. A key-down answered with false
  // is translated by the loop and comes back as this character.
  const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(msg.wParam)));
  for (HWND button : state.buttons) {
    const char* label = messageBoxLabel(state.resultOf(button));
    const char* amp = std::strchr(label, '&');
    // "OK" and "Cancel" have no "&" and so no letter; "y" and "Y" both press "&Yes".
    if (amp && std::tolower(static_cast<unsigned char>(amp[1])) == typed) {
      state.answer = state.resultOf(button);
      return true;
    }
  }
  return msg.wParam != VK_RETURN && msg.wParam != VK_ESCAPE && msg.wParam != '\t';
}

HWND createBox(HWND owner, BoxState& state, const char* caption) {
  const std::vector<int> results = messageBoxButtons(state.type);
  const bool hasIcon = (state.type & MB_ICONMASK) != 0;
  const RECT text = measureText(state.text);
  const int textLeft = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  // Two buttons take 2 * 88 - 8 = 168, as no gap follows the last one. The client is then at least
  // 168 + 24 = 192 wide, and the row starts at x = 12.
  const int buttonsWidth = static_cast<int>(results.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  const int clientWidth = std::max(textLeft + text.right + kMargin, buttonsWidth + 2 * kMargin);
  const int bodyHeight = std::max<int>(text.bottom, hasIcon ? kIconSize : 0);
  const int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;
  state.textRect = RECT{textLeft, kMargin, textLeft + text.right, kMargin + bodyHeight};

  HWND box = createDialogWindow(kClassName, boxProcedure, caption ? caption : "Error", owner, clientWidth, clientHeight);
  SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  int x = (clientWidth - buttonsWidth) / 2;
  // The default button is kept in the type from bit 8 up: MB_DEFBUTTON2 gives index 1. An index
  // past the row is brought back to the last button, so MB_DEFBUTTON3 on a Yes/No box picks No.
  const int defaultIndex = std::min<int>(static_cast<int>((state.type & MB_DEFMASK) >> 8), static_cast<int>(results.size()) - 1);
  for (size_t i = 0; i < results.size(); ++i) {
    const DWORD kind = static_cast<int>(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = createDialogControl(box, "button", messageBoxLabel(results[i]), WS_TABSTOP | kind,
                                      placeAt(x, clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight),
                                      results[i]);
    state.buttons.push_back(button);
    state.results.push_back(results[i]);
    x += kButtonWidth + kButtonGap;
  }
  return box;
}

}  // namespace

// Never empty: an unlisted type gets a lone OK, and the callers count on at least one button when
// they index the row.
std::vector<int> messageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int messageBoxCloseAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

// The "&" marks the letter that handleDialogKey looks for. An unknown result gives an empty string
// rather than null, since the label is searched with strchr.
const char* messageBoxLabel(int result) {
  switch (result) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    default: return "";
  }
}

MessageBoxResponder setMessageBoxResponder(MessageBoxResponder r) { return std::exchange(responder, std::move(r)); }

}  // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace platform;
  // Null strings become empty ones, because a std::string cannot be made from null.
  if (responder) return responder(text ? text : "", caption ? caption : "", type);
  // A child given as owner stands for its top-level window.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  BoxState state;
  state.type = type;
  state.text = text ? text : "";
  // Disabled before the box exists, so that a task-modal box does not disable itself.
  const DialogHold hold = holdForDialog(owner, (type & MB_TASKMODAL) != 0);
  HWND box = createBox(owner, state, caption);
  ShowWindow(box, SW_SHOW);
  // Chosen by the same clamping as in createBox, so the focus starts on the button drawn as the
  // default.
  const HWND defaultButton = state.buttons[static_cast<size_t>(
      std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), static_cast<int>(state.buttons.size()) - 1))];
  SendMessageA(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(defaultButton), TRUE);
  runModalLoop(box, hold, [&state] { return state.answer != 0; },
               [&](const MSG& msg) { return handleDialogKey(box, state, msg); });
  endModalDialog(box, hold, owner);
  return state.answer;
}
