// The window-manager half of the Win32 subset: classes, windows, messages, timers, input, painting.
#pragma once

#include "platform/win32/entry.h"
#include "platform/win32/kernel.h"
#include "platform/win32/types.h"

// Macros below turn pointers into integers through this type, so it must be as wide as a pointer;
// a 32-bit type would drop the upper half of a 64-bit address. shell.h uses it too and is included
// at the end of this header, so the typedef has to stay ahead of that include.
typedef uintptr_t ULONG_PTR;
// CALLBACK expands to nothing here, so an ordinary function with this signature fits. The result
// is pointer-sized, because some messages answer with a handle or an address.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// The cast to WORD keeps only the low 16 bits, so 65541 becomes 5. The result is a number dressed
// as a string pointer and must never be dereferenced; code that accepts such names has to test
// IS_INTRESOURCE before reading characters.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True when nothing is left above the low 16 bits: 32512 >> 16 is 0, while an ordinary string
// address leaves a non-zero rest. A null pointer also passes, so check for null separately where
// it has its own meaning.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
// Lets the ATOM from RegisterClassA stand where a class name is expected. ATOM is 16 bits wide, so
// the cast to WORD loses nothing.
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

// ---------------------------------------------------------------------------------------------
// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
// Has the same value as WM_SETTINGCHANGE, so a switch cannot have a case for both names.
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
// The non-client mouse messages run parallel to the client ones at a fixed distance of 0x160:
// WM_NCLBUTTONDOWN 0x00A1 + 0x160 is WM_LBUTTONDOWN 0x0201. Keep both runs in the same order if
// code converts between them.
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
// WM_KEYFIRST and WM_KEYLAST are the inclusive bounds to pass as filterMin and filterMax when only
// keyboard messages are wanted; WM_MOUSEFIRST and WM_MOUSELAST do the same for the mouse.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
// Each of the four system key messages is its plain counterpart plus 4, for example WM_CHAR 0x0102
// and WM_SYSCHAR 0x0106. Code that handles only the plain ones misses keys pressed together with
// Alt.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
// Values from here up to 0x7FFF are private to a window class, so the same number can mean
// different things to two classes. Send them only to a window whose class is known; messages
// shared across the program start at WM_APP.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE states and WM_MOUSEACTIVATE answers.
#define WA_INACTIVE 0
// Both activating states are non-zero, so test against WA_INACTIVE rather than for equality with
// WA_ACTIVE, which would miss activation by a click.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// WM_SIZE kinds.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// WM_NCHITTEST answers.
#define HTERROR (-2)
// This answer and HTERROR are negative, so keep hit-test results in a signed type; in an unsigned
// one a check such as code < 0 never holds.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
// The eight sizing edges and corners are consecutive, 10 to 17, so one range test from HTLEFT to
// HTBOTTOMRIGHT recognises them all. HTBORDER, 18, lies outside that range because such a border
// cannot be dragged.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20
#define HTHELP 21

// WM_SYSCOMMAND commands (the low four bits are the system's own).
#define SC_SIZE 0xF000
// Mask wParam with 0xFFF0 before comparing. A move started with the mouse may arrive as 0xF012,
// and 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE; a direct comparison would miss it.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// Mouse-message key state (wParam).
#define MK_LBUTTON 0x0001
// These are bits that can be set together: the left button with Shift held gives 0x0001 | 0x0004 =
// 0x0005. Test with &, not with ==.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---------------------------------------------------------------------------------------------
// Styles
#define WS_OVERLAPPED 0x00000000L
// This is the top bit of a 32-bit style. Stored in a LONG, as in CREATESTRUCTA, a popup's style is
// negative, so test it with & and never with a > 0 comparison.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits at once, WS_BORDER | WS_DLGFRAME. Only (style & WS_CAPTION) == WS_CAPTION proves a
// caption; a merely non-zero result is also true for a window that has just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The two box styles reuse the bits of WS_GROUP and WS_TABSTOP. Which meaning applies depends on
// the window: group and tab stop for a control in a dialog, the boxes for a window with a caption.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// WS_OVERLAPPED is zero, so style & WS_TILED is zero for every window. An overlapped window is
// recognised by having neither WS_POPUP nor WS_CHILD.
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// Adds up to 0x00CF0000.
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
// Adds up to 0x80880000. WS_DLGFRAME is not among the bits, so there is no caption until
// WS_CAPTION is added.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

// Extended styles live in a word of their own, reached through GWL_EXSTYLE and the first argument
// of CreateWindowExA. The numbers overlap with the normal styles: 0x00010000 is
// WS_EX_CONTROLPARENT here but WS_TABSTOP there, and the compiler does not notice a mix-up.
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_LEFT 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// Class styles belong in the style field of WNDCLASSA or WNDCLASSEXA and hold for every window of
// the class; they are not valid in the style argument of CreateWindowExA.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// GetWindowLongA / SetWindowLongA indexes (non-negative indexes address the window's extra bytes).
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// The GWLP_ names equal the GWL_ ones because window longs are already pointer-sized here, so
// either set works with either family of functions.
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA

// GetClassLongA indexes.
#define GCL_MENUNAME (-8)
// Some class indexes equal window indexes with another meaning: -12 is GCL_HCURSOR here and GWL_ID
// above, -16 is GCL_HMODULE and GWL_STYLE. Passing one to the wrong function compiles and
// addresses the wrong value.
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)

// The smallest int, -2147483648. Check for it before doing arithmetic with a position or size,
// since subtracting from it or negating it overflows.
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// SetWindowPos flags and z-order places.
#define SWP_NOSIZE 0x0001
// Most of these flags switch a part of the work off, so flags of 0 move, resize and reorder the
// window. To have only the frame recalculated after a style change, combine SWP_NOSIZE,
// SWP_NOMOVE, SWP_NOZORDER and SWP_FRAMECHANGED, which gives 0x0027.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_NOSENDCHANGING 0x0400
#define HWND_TOP ((HWND)0)
// These are special values in the place of a handle, not windows, and they must be told apart
// before a handle is looked up. HWND_TOP and HWND_DESKTOP are both null, so only the function that
// receives the value decides its meaning.
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_DESKTOP ((HWND)0)
#define HWND_BROADCAST ((HWND)0xffff)

// GetWindow relations and GetAncestor kinds.
#define GW_HWNDFIRST 0
// To walk siblings, start with GW_CHILD on the parent and repeat GW_HWNDNEXT until null. If the
// loop destroys or reorders windows, fetch the next one before touching the current one.
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// PeekMessageA options and GetQueueStatus kinds.
#define PM_NOREMOVE 0x0000
// Without this bit a peeked message stays in the queue and can be found again, so a loop that only
// looks must still retrieve it or it makes no progress.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
// Comes to 0x00BF; QS_ALLINPUT adds QS_SENDMESSAGE and gives 0x00FF. Neither includes
// QS_ALLPOSTMESSAGE, 0x0100.
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

// Timers: shorter periods are raised to the minimum.
#define USER_TIMER_MINIMUM 0x0000000A
// About 24.8 days in milliseconds, the largest value of a signed 32-bit int.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
// Several flags come in opposite pairs, such as RDW_INVALIDATE with RDW_VALIDATE and RDW_ERASE
// with RDW_NOERASE. Leaving out both of a pair asks for no change, which is not the same as
// passing the negative one.
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---------------------------------------------------------------------------------------------
// Virtual keys
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
// Key codes are not characters: 0x25 is also '%', and VK_DELETE, 0x2E, is also '.'. Compare them
// only with the wParam of key messages such as WM_KEYDOWN; WM_CHAR carries characters.
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// Digits and letters have no names in this list because their codes are the ASCII values of '0' to
// '9' and 'A' to 'Z', which fill the gap between VK_HELP and this key. Letters use the capital,
// whether or not Shift is down.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, so key - VK_NUMPAD0 gives the digit: 0x65 - 0x60 = 5.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function key n is VK_F1 + n - 1, so F12 is 0x70 + 11 = 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// MapVirtualKeyA kinds.
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2

// ---------------------------------------------------------------------------------------------
// Cursors (LoadCursorA with a null instance)
#define IDC_ARROW MAKEINTRESOURCEA(32512)
// These numbers overlap with the IDI_* icons: 32514 is IDC_WAIT here and IDI_QUESTION in shell.h.
// HCURSOR is the same type as HICON, so the compiler does not catch a cursor number handed to
// LoadIconA.
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

// ---------------------------------------------------------------------------------------------
// System colours and metrics
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
// Indexes run from 0 to 30 and 25 has no name, so a table indexed by them needs 31 entries and
// must cope with the gap.
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30

// The numbers have gaps and reach 80. The answers also differ in kind: most are pixels, but
// SM_MOUSEPRESENT and SM_SWAPBUTTON are yes-or-no values and SM_CMOUSEBUTTONS and SM_CMONITORS are
// counts.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEWHEELPRESENT 75
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

// ---------------------------------------------------------------------------------------------
// Structures

struct MSG {
  // Null for a message posted to the thread rather than to a window; the loop has to handle such a
  // message itself, since no window procedure belongs to it.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Milliseconds in 32 bits, which wrap after about 49.7 days. Take the unsigned difference of two
  // times instead of comparing them: 5 - 0xFFFFFFFB gives 10 even across the wrap.
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Bytes, not slots. Window longs are pointer-sized here, so reserve sizeof(LONG_PTR) for each
  // value: two of them need 16 bytes on a 64-bit system, at indexes 0 and 8.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  // May hold a number made with MAKEINTRESOURCEA instead of text, so test IS_INTRESOURCE before
  // reading it as a string.
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASSA* LPWNDCLASSA;

// Has the fields of WNDCLASSA with cbSize put in front and hIconSm at the end. The offsets
// therefore differ, and a pointer to one structure must not be cast to the other.
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};

// The fields stand in exactly the reverse order of the CreateWindowExA parameters, so cy comes
// before cx and y before x. Fill it by field name, since a positional initialiser is easy to get
// wrong. WM_NCCREATE and WM_CREATE carry its address in lParam.
struct CREATESTRUCTA {
  // The last argument of CreateWindowExA, handed on untouched. This is how a window procedure gets
  // at its object during creation, before the caller has received the handle.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTA* LPCREATESTRUCTA;

// Filled by BeginPaint and handed back to EndPaint; keep the same structure, unchanged, for the
// whole of one paint.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  // The part that needs painting, in client coordinates. As with other rectangles, right and
  // bottom lie just outside the area.
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // SWP_* bits. Look at SWP_NOMOVE and SWP_NOSIZE before using the position or size, which mean
  // nothing when their bit is set.
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// WM_GETMINMAXINFO passes it already filled with defaults, so a handler changes only the limits it
// cares about and leaves the rest as they are.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// ---------------------------------------------------------------------------------------------
// Window classes. The classes "static", "button", "edit", "listbox" and "scrollbar" exist without
// registration. Class names compare without regard to case.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA out);
int GetClassNameA(HWND window, LPSTR name, int size);
// Pointer-sized, as GetClassLongPtrA; a procedure read here can be called directly.
LONG_PTR GetClassLongA(HWND window, int index);
// Changes the class, and so every window that shares it; to affect a single window use
// SetWindowLongA.
LONG_PTR SetClassLongA(HWND window, int index, LONG_PTR value);

// ---------------------------------------------------------------------------------------------
// Windows. For a window without WS_CHILD, `parent` names its owner (its top-level ancestor when a
// child is given). A window whose style has a caption, a thick frame or a modal frame always
// carries WS_EX_WINDOWEDGE.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Passes 0 for the extended style, yet the window can still end up with WS_EX_WINDOWEDGE when its
// style calls for a frame, as described above.
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys owned windows first, then sends WM_DESTROY (parent before children) and WM_NCDESTROY
// (children before parent). FALSE for a handle that names no window (any more).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsChild(HWND parent, HWND window);
// The parent of a child window, the owner of a popup, null for an overlapped window.
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND window, UINT kind);
HWND GetWindow(HWND window, UINT relation);
// The top of the z-order among the children of `parent` (null: among top-level windows).
HWND GetTopWindow(HWND parent);
HWND GetDesktopWindow();

// Window longs are pointer-sized in this layer (as GetWindowLongPtrA), so that GWL_WNDPROC carries
// a procedure: `WNDPROC old = (WNDPROC)SetWindowLongA(w, GWL_WNDPROC, (LONG_PTR)newProc)`.
// Changing GWL_STYLE repaints nothing by itself.
LONG_PTR GetWindowLongA(HWND window, int index);
// Answers the previous value. When replacing GWL_WNDPROC, keep it: the new procedure needs it to
// pass on the messages it does not handle.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);
// Forwards unchanged, so nothing is cut off and both names read the same value.
inline LONG_PTR GetWindowLongPtrA(HWND window, int index) { return GetWindowLongA(window, index); }
inline LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return SetWindowLongA(window, index, value);
}
// Calls the given procedure directly rather than the window's current one. A replacement procedure
// must pass messages on this way; using SendMessageA would lead back into itself without end.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Texts go through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH, so a control can answer them.
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
// Does not count the closing NUL, while the size given to GetWindowTextA does. A text of 3
// characters needs a buffer and a size of 4.
int GetWindowTextLengthA(HWND window);

// ---------------------------------------------------------------------------------------------
// Geometry, z-order, visibility. A size change sends WM_SIZE before SetWindowPos returns.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Takes a width and a height, not a right and bottom edge: the rectangle 10, 20, 110, 70 is passed
// as 10, 20, 100, 50.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND window);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
// Turns a wanted client rectangle into the window rectangle around it, in place. Left and top can
// become negative, so compute the size as right - left and bottom - top. No window is involved, so
// the caller must say whether there is a menu.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// Overwrites the point. With the client area's corner at screen position 200, 150, the point 210,
// 170 becomes 10, 20; ClientToScreen reverses this.
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
// A RECT is four LONGs laid out like two POINTs, so it can be converted by casting its address and
// passing a count of 2.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
// Answers whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL OpenIcon(HWND window);
BOOL CloseWindow(HWND window);
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// The menu bar of a window without WS_CHILD; setting one shrinks the client area at once.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);

// ---------------------------------------------------------------------------------------------
// Messages. One loop step retrieves, in this order: posted messages (in posting order), input
// (key and mouse, routed when retrieved), WM_QUIT, WM_PAINT for the first window that needs
// painting, WM_TIMER for the earliest due timer. A window filter also matches the window's
// descendants. See platform/message/loop.h.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Returns at once, with FALSE when nothing matches. The safe-point hook from runtime.h runs before
// the retrieval and may throw, so an exception can leave this call, GetMessageA or WaitMessage.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Call it before DispatchMessageA. It does not change the message given to it; the character
// follows as a separate WM_CHAR that the loop retrieves later.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Returns before the message is handled, so whatever a pointer in wParam or lParam refers to must
// outlive the caller. A local variable will do only with SendMessageA, which waits for the answer.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Does not end the loop on the spot: posted messages and input are still retrieved before WM_QUIT,
// at which GetMessageA answers 0. A nested loop that takes WM_QUIT should post it again so that
// the outer loop ends too.
void PostQuitMessage(int exitCode);
DWORD GetQueueStatus(UINT flags);
BOOL WaitMessage();
LONG GetMessageTime();
// Packs a screen position into 32 bits. Unpack it with GET_X_LPARAM and GET_Y_LPARAM: on a screen
// left of the main one, -5 is stored as 0xFFFB, which LOWORD would read as 65531.
DWORD GetMessagePos();
BOOL InSendMessage();

// Timers. A window timer is named by (window, id); a timer without a window gets an identifier
// chosen here. WM_TIMER carries the identifier in wParam and the timer procedure in lParam.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
// A timer set without a window is removed with a null window and the identifier that SetTimer
// returned, so that value must be kept.
BOOL KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------------------------------------
// Keyboard and focus. GetKeyState follows the messages retrieved; GetAsyncKeyState the input.
SHORT GetKeyState(int virtualKey);
// The top bit says that the key is down. SHORT is signed, so the usual test is a result below 0.
SHORT GetAsyncKeyState(int virtualKey);
// Writes 256 bytes, one for each virtual key; the parameter carries no size, so a shorter buffer
// is overrun.
BOOL GetKeyboardState(BYTE* state);
// Packs the key code in the low byte and the Shift, Ctrl and Alt state in the high byte, or
// answers -1 when no key gives the character. On a US keyboard 'A' gives 0x0141, key 0x41 with
// Shift.
SHORT VkKeyScanA(CHAR character);
UINT MapVirtualKeyA(UINT code, UINT kind);
// Refuses (answers null, sends nothing) a window that is hidden or disabled, or in a disabled parent.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
BOOL MessageBeep(UINT kind);

// Mouse, capture and cursors.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Adjusts a counter rather than a switch: two calls with FALSE need two with TRUE before the
// cursor shows again, so keep the calls paired.
int ShowCursor(BOOL show);

// ---------------------------------------------------------------------------------------------
// Painting. Parents paint before their children; showing a window erases it at once, and the
// WM_PAINT that follows does not erase again.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// A WM_PAINT handler must clear the update area, through this or through BeginPaint; otherwise the
// window still needs painting and the loop keeps producing WM_PAINT.
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL UpdateWindow(HWND window);
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// GetDC(NULL) draws on the screen; GetWindowDC includes the non-client area.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
// Each GetDC or GetWindowDC needs its own call here. A context from BeginPaint goes back through
// EndPaint instead.
int ReleaseDC(HWND window, HDC dc);

// ---------------------------------------------------------------------------------------------
// System colours and metrics, from one table that tests can change (platform/testing.h).
DWORD GetSysColor(int index);
// The two arrays run in parallel and both need at least count entries: colours[i] is the new value
// for indexes[i].
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colours);
// A solid brush of the system colour, owned by the system.
HBRUSH GetSysColorBrush(int index);
int GetSystemMetrics(int index);

// ---------------------------------------------------------------------------------------------
// Rectangles.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT to, const RECT* from);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
// Left and top count as inside, right and bottom do not. In 0, 0, 10, 10 the point 0, 0 is inside
// and 10, 5 is outside, so adjoining rectangles never share a point.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
// Moves each side, so the width grows by twice dx: 10, 10, 20, 20 inflated by 2 and 2 becomes 8,
// 8, 22, 22. Negative amounts shrink it.
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b);
// Gives the smallest rectangle around both, which can cover area that belongs to neither. An empty
// source is ignored.
BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b);
// A result must be a rectangle, so something is cut off only where b spans a completely in one
// direction: 0, 0, 10, 10 minus 5, 0, 20, 10 leaves 0, 0, 5, 10. If b covers only a corner, all of
// a remains.
BOOL SubtractRect(LPRECT out, const RECT* a, const RECT* b);

// Menus, the clipboard, launching, dropped files and icons come with the window manager.
#include "platform/win32/menus.h"
#include "platform/win32/shell.h"
