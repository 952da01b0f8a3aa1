// Menus of the Win32 subset: menu objects, their items and queries, the menu bar and popup tracking.
#pragma once

#include "platform/win32/user.h"

// Item flags (AppendMenuA, InsertMenuA, ModifyMenuA) and answers of GetMenuState.
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L

// TrackPopupMenu flags.
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// Menu objects. CreateMenu makes a menu bar, CreatePopupMenu a menu for a popup item or for
// TrackPopupMenu. DestroyMenu also destroys the submenus of its popup items.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Items. `id` is the command of a plain item, the submenu of an MF_POPUP item; an MF_STRING item's
// text marks its mnemonic with "&" and may carry "\t" and an accelerator text shown right-aligned.
// MF_BYCOMMAND looks for the command in the menu and, depth first, in its submenus.
// InsertMenuA inserts before the item; a position past the end (or -1) appends.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
// Replaces the item; the submenu of a replaced popup item is destroyed.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
// Takes the item out; the submenu of a popup item is kept (RemoveMenu) or destroyed (DeleteMenu).
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Both answer the item's previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 without item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);

// Queries. GetMenuState: the item's flags (a popup item has its submenu's item count in bits 8 to
// 15), -1 (all bits set) for an item that does not exist. GetMenuItemCount: -1 for a handle that
// names no menu. GetMenuItemID: the command, 0 for a separator, -1 for a popup item or no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Copies at most size - 1 characters and a NUL; with a null buffer answers the text's length.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);

// The window's own copy of its system menu, made on the first call and kept until the window is
// destroyed; changes to it show whenever the system menu opens. Null without WS_SYSMENU. With
// revert TRUE the copy is destroyed (the standard menu shows again) and the answer is null.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Shows `menu` at the screen point and tracks it until a choice or a dismissal; the owner hears
// WM_INITMENU, WM_INITMENUPOPUP and WM_MENUSELECT while it is up. The choice is posted to the owner
// as WM_COMMAND after the menu is gone (TPM_RETURNCMD: answered instead, 0 for none).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
