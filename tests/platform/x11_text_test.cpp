// UTF-8 text between the program and the X server: titles as another client reads them,
// characters of any layout typed into an edit control, and the clipboard with another program.
#include "tests/platform/x11_fixture.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/platform/text_samples.h"

// POSIX leaves this declaration to the program; posix_spawnp is given it so that xclip inherits
// the test's environment.
extern char** environ;

namespace {

using texttest::TextSample;

// Each call registers the same class name again and ignores the result, so a test may open its
// window whether or not an earlier one registered the class.
HWND showWindow(const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = "X11TextWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "X11TextWindow", title, WS_OVERLAPPEDWINDOW, 60, 40, 320, 160, nullptr, nullptr,
                                nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

// Another program's run: xclip, its input given and its output collected.
struct OtherProgram {
  pid_t pid = 0;
  // The read end of the pipe on xclip's standard output; finish() drains and closes it.
  int output = -1;
  std::string printed;
};

class X11Text : public X11Test, public ::testing::WithParamInterface<TextSample> {
 protected:
  // Reads the property on the peer's connection, so it sees what the server holds and not what the
  // layer believes. The limit of 1024 counts 32-bit units, 4096 bytes; count is in items, which
  // are bytes only for a property of format 8, as text is. A missing property gives "(none)", an
  // empty one "".
  std::string property(HWND window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(peer_, x11_->xWindowOf(window), XInternAtom(peer_, name, False), 0, 1024, False, AnyPropertyType,
                       &type, &format, &count, &after, &data);
    std::string value = data ? std::string(reinterpret_cast<char*>(data), count) : "(none)";
    if (data) XFree(data);
    return value;
  }

  OtherProgram startXclip(std::vector<std::string> arguments, const std::string& input) {
    arguments.insert(arguments.begin(), {"xclip", "-display", x11test::sharedXvfb().name(), "-selection", "clipboard"});
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Its talk of waiting for requests is not the test's.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child's copies go once 0 and 1 are in place: had xclip kept in[1], it would hold its own
    // input open and never read to the end.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    // argv points into the strings of arguments, which must stay unchanged until the spawn.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    OtherProgram program;
    const int spawned = posix_spawnp(&program.pid, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. With out[1] still open here, the last read loop in
    // finish() would never meet the end of the output.
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(spawned, 0) << "xclip is not installed (apt package xclip)";
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
    program.output = out[0];
    return program;
  }

  // Serves the server's requests (the program may be asked for its clipboard) until the other
  // program has ended; answers its exit status.
  int finish(OtherProgram& program) {
    int status = -1;
    // At most 1000 rounds, each waiting up to 10 ms for output. A plain blocking wait would hang:
    // xclip may be waiting for the clipboard data that settle() lets the program send. If the
    // rounds run out, status is still -1, which no caller takes for success.
    for (int round = 0; round < 1000; ++round) {
      settle();
      pollfd ready{program.output, POLLIN, 0};
      if (poll(&ready, 1, 10) > 0) {
        char buffer[256];
        const ssize_t got = read(program.output, buffer, sizeof buffer);
        if (got > 0) program.printed.append(buffer, static_cast<size_t>(got));
      }
      if (waitpid(program.pid, &status, WNOHANG) == program.pid) break;
    }
    // xclip may have written more between the last read and its end; that rest is still in the
    // pipe.
    char buffer[256];
    ssize_t got;
    while ((got = read(program.output, buffer, sizeof buffer)) > 0) program.printed.append(buffer, size_t(got));
    close(program.output);
    return status;
  }
};

TEST_P(X11Text, TitleReachesTheServerAsUtf8WithALatin1Fallback) {
  const TextSample& sample = GetParam();
  HWND window = showWindow(sample.text.c_str());
  settle();
  EXPECT_EQ(property(window, "_NET_WM_NAME"), sample.utf8);
  EXPECT_EQ(property(window, "WM_NAME"), sample.latin1);
  // The bytes C2 BB are U+00BB in UTF-8. This second title checks a change on a window already
  // shown, not just the title given at creation.
  SetWindowTextA(window, ("\xC2\xBB " + sample.text).c_str());
  settle();
  EXPECT_EQ(property(window, "_NET_WM_NAME"), "\xC2\xBB " + sample.utf8);
}

// Copied in the program and pasted by xclip, copied by xclip and pasted in the program.
TEST_P(X11Text, ClipboardRoundTripsWithAnotherProgram) {
  const TextSample& sample = GetParam();
  HWND window = showWindow("Clipboard");
  settle();
  // One byte more than the text, for the NUL that ends CF_TEXT. Once SetClipboardData takes the
  // block it belongs to the clipboard, so the test does not free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sample.text.size() + 1);
  std::memcpy(GlobalLock(block), sample.text.c_str(), sample.text.size() + 1);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  OtherProgram paste = startXclip({"-o", "-target", "UTF8_STRING"}, "");
  EXPECT_EQ(finish(paste), 0);
  EXPECT_EQ(paste.printed, sample.utf8);

  // xclip owns the clipboard from the moment the server says so, and serves one request.
  OtherProgram copy = startXclip({"-i", "-quiet", "-loops", "1", "-target", "UTF8_STRING"}, sample.utf8);
  const ::Window ours = XGetSelectionOwner(peer_, XInternAtom(peer_, "CLIPBOARD", False));
  // Polling no descriptors is a plain sleep: 1000 rounds of 10 ms, about 10 seconds at most.
  for (int round = 0; round < 1000 && XGetSelectionOwner(peer_, XInternAtom(peer_, "CLIPBOARD", False)) == ours;
       ++round)
    poll(nullptr, 0, 10);
  settle();
  ASSERT_TRUE(OpenClipboard(window));
  const HANDLE pasted = GetClipboardData(CF_TEXT);
  // Copied out while the clipboard is open, since the handle stays the clipboard's.
  const std::string text = pasted ? static_cast<const char*>(GlobalLock(pasted)) : "(none)";
  if (pasted) GlobalUnlock(pasted);
  CloseClipboard();
  EXPECT_EQ(finish(copy), 0);
  EXPECT_EQ(text, sample.utf8);
}

INSTANTIATE_TEST_SUITE_P(Samples, X11Text, ::testing::ValuesIn(texttest::textSamples()),
                         [](const ::testing::TestParamInfo<TextSample>& info) { return info.param.name; });

// Keys of other layouts (spare key codes of the server's keymap given their keysyms) type their
// characters into an edit control as UTF-8.
TEST_F(X11Test, KeysOfAnyLayoutTypeTheirCharactersIntoAnEdit) {
  HWND form = showWindow("Keys");
  HWND edit = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 280, 24, form,
                              nullptr, nullptr, nullptr);
  // Two named keysyms, then three in X's Unicode form, 0x1000000 plus the code point: 0x10065E5 is
  // U+65E5, 0x101F600 is U+1F600.
  const KeySym keysyms[] = {XK_eacute, XK_EuroSign, 0x10065E5, 0x100672C, 0x101F600};
  int minCode = 0, maxCode = 0;
  XDisplayKeycodes(peer_, &minCode, &maxCode);
  const int count = static_cast<int>(sizeof keysyms / sizeof keysyms[0]);
  for (int i = 0; i < count; ++i) {
    KeySym keysym = keysyms[i];
    // Codes are taken from the top of the range down: with a maxCode of 255, the five keysyms go
    // on 255 to 251.
    XChangeKeyboardMapping(peer_, maxCode - i, 1, &keysym, 1);
  }
  settle();
  // The click puts the keyboard focus in the edit before any key is sent.
  const POINT p = wintest::screenPoint(edit, 20, 12);
  XTestFakeMotionEvent(peer_, 0, p.x, p.y, 0);
  XTestFakeButtonEvent(peer_, 1, True, 0);
  XTestFakeButtonEvent(peer_, 1, False, 0);
  for (int i = 0; i < count; ++i) {
    XTestFakeKeyEvent(peer_, static_cast<unsigned>(maxCode - i), True, 0);
    XTestFakeKeyEvent(peer_, static_cast<unsigned>(maxCode - i), False, 0);
  }
  settle();
  char text[64] = {};
  GetWindowTextA(edit, text, sizeof text);
  // The five characters in UTF-8, of 2, 3, 3, 3 and 4 bytes: 15 in all.
  EXPECT_STREQ(text, "\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80");
  // The keymap is the server's, not the connection's, so these codes would keep their keysyms for
  // whoever uses the server next.
  for (int i = 0; i < count; ++i) {
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(peer_, maxCode - i, 1, &none, 1);
  }
  XSync(peer_, False);
}

}  // namespace
