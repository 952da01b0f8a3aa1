// Global memory, the clipboard, program launching, help, dropped files and icons of the Win32 subset.
#pragma once

#include "platform/win32/user.h"

// ---------------------------------------------------------------------------------------------
// Global memory. A movable block is named by a handle and reached through GlobalLock; a fixed
// block's handle is its address.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Null for a handle that names no block, or a movable block of no bytes.
LPVOID GlobalLock(HGLOBAL memory);
// Answers whether the block is still locked.
BOOL GlobalUnlock(HGLOBAL memory);
// Null when freed, the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);

// ---------------------------------------------------------------------------------------------
// The clipboard: text only. Inside the process when headless; the desktop's clipboard on a display.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7
#define CF_UNICODETEXT 13
#define CF_HDROP 15

// Fails while another window holds it open.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
// Frees the contents and makes the opener the owner; the previous owner hears WM_DESTROYCLIPBOARD.
BOOL EmptyClipboard();
// The clipboard owns the block from now on; the caller must not free it.
HANDLE SetClipboardData(UINT format, HANDLE data);
// A block the clipboard owns; null when the clipboard is not open or holds no text.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

// ---------------------------------------------------------------------------------------------
// Starting programs. Neither waits for the program; nothing passes through a shell.
#define ERROR_BAD_FORMAT 11L
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

// The command line is split at blanks outside double quotes; the quotes are removed and \" gives a
// quote. The program ("\" read as "/") is searched in PATH unless it names a directory. Answers
// 33 when started, else 0 (out of resources), 2 (not found), 3 (path not found), 5 (access
// denied) or 11 (not a program).
UINT WinExec(LPCSTR commandLine, UINT show);
// Starts the command line as WinExec does, with the program's standard output and error going into
// one pipe that the caller reads with ReadProgramOutput; *result is what WinExec would answer. The
// program's handle, for GetExitCodeProcess and CloseHandle; null when nothing started (also while
// a test only records launches).
HANDLE WinExecWithOutput(LPCSTR commandLine, UINT* result);
// Copies at most `size` bytes that the program wrote and nobody read yet, without waiting; 0 when
// there are none now or its output has ended.
DWORD ReadProgramOutput(HANDLE program, LPSTR buffer, DWORD size);
#define STILL_ACTIVE 259
// STILL_ACTIVE while the program runs, then its exit code (128 + the signal when a signal ended it).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Forgets a program's handle and closes its pipe; a program still running goes on unwatched.
BOOL CloseHandle(HANDLE object);
// "open" (or no verb): a program runs with `parameters`; any other file or a URL opens with the
// desktop's opener (xdg-open). Answers a value above 32 when started, else one of the SE_ERR_*
// codes (2 for a missing file, 31 when there is no opener).
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// Help files have no viewer on Linux: WinHelpA answers FALSE for every command.
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_SETINDEX 0x0005L
#define HELP_SETCONTENTS 0x0005L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_FORCEFILE 0x0009L
#define HELP_FINDER 0x000BL
#define HELP_KEY 0x0101L
#define HELP_COMMAND 0x0102L
#define HELP_PARTIALKEY 0x0105L
#define HELP_MULTIKEY 0x0201L
#define HELP_SETWINPOS 0x0203L
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);

// ---------------------------------------------------------------------------------------------
// Dropped files. A window that accepts files hears WM_DROPFILES with an HDROP in wParam.
void DragAcceptFiles(HWND window, BOOL accept);
// Index 0xFFFFFFFF: the number of files. A null buffer: the name's length without the NUL. Else
// copies at most size - 1 characters and a NUL and answers how many it copied.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
// The drop point in the client coordinates of the window; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);

// ---------------------------------------------------------------------------------------------
// Icons: 32 x 32. With a null instance LoadIconA gives the system icons (IDI_*); a name gives the
// program's icon of that name, without regard to case ("EDITOR", "MINIMIZEDICON", "PANEL").
// Loaded icons are shared: DestroyIcon leaves them alone.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// From device-dependent bits: `andBits` one bit a pixel (1 keeps the screen), `xorBits` of
// planes x bitsPerPixel bits a pixel (1, 24 or 32; 24 and 32 as blue, green, red); rows padded to
// two bytes.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPerPixel, const BYTE* andBits,
                 const BYTE* xorBits);
BOOL DestroyIcon(HICON icon);
// Draws the icon with its top-left corner at the logical point: screen AND mask XOR colour.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
