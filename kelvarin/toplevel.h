// CppTopLevel: a shell with an overlapped application window; the program's main window, every
// editor's window and the console window are top levels.
#pragma once

#include "kelvarin/shell.h"

extern Class class_CppTopLevel;
class CallData;
class OrderedCltn;
class Point;
class WinOstream;

// Fired on a menu widget with the chosen item number (CallData long).
extern const Symbol WinWmMenuSelect;
extern const Symbol FilesDropped;
extern const Symbol ClipboardDestroyed;
extern const Symbol WindowManagerCloseRequest;
extern const Symbol TopLevelFocusIn;
extern const Symbol TopLevelFocusOut;

class CppTopLevel : public CppShell {
  QOR_CLASS_MEMBERS(CppTopLevel)
 public:
  // The main window: refused with ILLEGALMETHOD while topLevelWidget exists.
  CppTopLevel();
  explicit CppTopLevel(const char* title);
  CppTopLevel(const char* title, int style);
  KELVARIN_READERS(CppTopLevel, CppShell)
  ~CppTopLevel() override;

  // Sizes the window around its content, which sits at (1, 1).
  void manage() override;
  // The first child that is not the menu bar, whatever was made first; null when there is none.
  CppWidget* content();
  // Lays out once; the main window is also shown and raised.
  void realize();
  void show();
  // Shows the window only when it is minimised or hidden.
  void restore();
  void hide();
  // 0 when the file is unreadable (the default icon is then used).
  HICON setIconFile(const String& fileName);
  HICON icon() const { return icon_; }
  void acceptFiles(int accept);
  static Point& dropPoint();
  // The names of the last drop, owned by the list.
  static OrderedCltn& droppedFiles();
  // Deletes the names of the last drop; the exit hook calls it, as the list lives until exit.
  static void forgetDroppedFiles();
  // Fires reason with callData on this top level from a later loop step.
  void postCallback(const Symbol& reason, CallData* callData);

 protected:
  // Menu choices, the close box, sizing, the minimised icon, focus, dropped files, clipboard loss
  // and posted callbacks become named callbacks.
  LRESULT handleMessage(const WidgetMessage& m) override;

 private:
  void createTopLevelWindow(const char* title, int style);
  LRESULT onMenuCommand(const WidgetMessage& m);
  LRESULT onSize(const WidgetMessage& m);
  LRESULT onPaint(const WidgetMessage& m);
  void onDropFiles(HDROP drop);
  void onPostedCallback(WPARAM wParam, LPARAM lParam);

  HICON icon_ = nullptr;  // owned; 0 means minimizedIcon
};

// The application's main top level and the console window, both made by the start hook.
extern CppTopLevel* topLevelWidget;
extern WinOstream* outputWindow;
extern HICON minimizedIcon;
// Every CppTopLevel in creation order.
OrderedCltn& topLevels();

// A message step in two halves: a new message record filled by GetMessageA, then the
// accelerator rule, translation and dispatch of it, and its release.
MSG* getNewMessage();
void dispatchAndDelete(MSG* msg);
