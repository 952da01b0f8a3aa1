// CppWidget: the root of every widget, one native window (or menu) each, and the two registries
// that map native handles back to their widgets.
#pragma once

#include "platform/win32.h"
#include "zun/class.h"

extern Class class_CppWidget;

// Widgets are never read: each class's reader constructors pass to its base's, and CppWidget's
// refuse with ILLEGALMETHOD.
#define KELVARIN_READERS(ClassName, BaseName)                               \
  ClassName(std::istream& in, ClassName& where) : BaseName(in, where) {} \
  ClassName(int* fd, ClassName& where) : BaseName(fd, where) {}

class CppShell;
class String;
class Symbol;

// One message of a widget's window on its way through the widget's handlers. It needs nothing of
// the widget, so a handler whose callback deleted the widget may still pass the message on.
struct WidgetMessage {
  HWND hWnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  WNDPROC replaced;  // the window's procedure before the widget's dispatch replaced it

  LRESULT passOn() const { return CallWindowProcA(replaced, hWnd, message, wParam, lParam); }
  LRESULT passOn(UINT newMessage, WPARAM newWParam, LPARAM newLParam) const {
    return CallWindowProcA(replaced, hWnd, newMessage, newWParam, newLParam);
  }
  // The same message with other parameters, for handing a changed message to a base class.
  WidgetMessage with(UINT newMessage, WPARAM newWParam, LPARAM newLParam) const {
    return {hWnd, newMessage, newWParam, newLParam, replaced};
  }
};

class CppWidget : public Object {
  QOR_CLASS_MEMBERS(CppWidget)
 public:
  // No window yet: each subclass creates its own. A composite parent adopts the widget.
  CppWidget(CppWidget* parent, const char* name, int flag);
  // No parent; named after the program file; the arrow cursor.
  CppWidget();
  CppWidget(std::istream& in, CppWidget& where);
  CppWidget(int* fd, CppWidget& where);
  CppWidget(const CppWidget&) = delete;
  CppWidget& operator=(const CppWidget&) = delete;
  // Leaves the parent, unregisters and destroys the window.
  ~CppWidget() override;

  // Widgets are never stored.
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;
  // A copy would share the window and free the name and children the original owns.
  void refuseCopyIfIllegal() const override;

  virtual void manage();
  // 1 when an accelerator consumed the key.
  virtual int processKey(int virtualKey, int isKeyUp);
  virtual void raiseChild(CppWidget* child);
  // Lays the widget out first when its parent already was.
  virtual void widgetRect(int& x, int& y, int& width, int& height);
  virtual void moveTo(int x, int y);
  virtual void resize(int width, int height);
  // 1 when the widget lives inside its parent's window.
  virtual int isChild();
  // Inside a dialog the field's text comes selected (see the platform's WM_NEXTDLGCTL).
  virtual int setFocus();

  // The process ends with FatalExit(0) when the window cannot be made. The new window is
  // registered, so its messages reach handleMessage.
  int createWindow(const char* windowClass, const char* title, int style, int x, int y, int width,
                   int height);
  WNDPROC subclassWindow(WNDPROC procedure);
  HWND getHWnd() const { return hWnd_; }
  CppWidget* getParent() const { return parent_; }
  const char* getName() const { return name_; }

  // A registered window's messages go to the widget's handleMessage; unregistering gives the window
  // its replaced procedure back.
  void registerHwnd();
  void unregisterHwnd();
  void registerMenu();
  void unregisterMenu();

  int x();
  int y();
  int width();
  int height();
  void setGeometry(int x, int y, int width, int height);
  void setX(int x);
  void setY(int y);
  void setWidth(int width);
  void setHeight(int height);
  void manageChild(CppWidget* child) { child->manage(); }
  int isManaged() const { return managed_; }
  // Size of text in the window's font, in average character widths and character heights.
  void textExtent(const String& text, int& width, int& height, int extraLines, int extraColumns);
  // The width in pixels that text takes drawn on one line in the window's font.
  int textWidth(const String& text);

  void map();
  void unmap();
  void raise();
  void redraw(int erase);

  // The nearest CppTopLevel above (the widget itself without parent).
  CppWidget* topLevelOf();
  CppShell* shellOf();

  int traversalOn() const { return takesFocus_; }
  void setTraversalOn(int on) { takesFocus_ = on; }
  // Offers the key to the first ancestor that is not a child (a shell or a menu).
  int forwardKeyToShell(int virtualKey, int isKeyUp);
  // Offers the key to the parent composite's keyboard traversal.
  int forwardKeyToParent(int virtualKey, int isKeyUp);
  void notifyParentFocus(CppWidget* focused);

  HCURSOR setCursor(HCURSOR cursor);
  // X cursor names mapped onto the system cursors; "" keeps the current one.
  HCURSOR setCursorByName(const String& name);
  void applyCursor();
  HCURSOR cursor() const { return cursor_; }
  // On: a left press in the widget's own window fires "CommandPress" with the packed client
  // position (x low, y high) and goes no further, ahead of the widget's own handling.
  void setPressReporting(int on) { reportsPresses_ = on; }

  // No pointer grabs on this platform.
  void grabPointer(int, int) {}
  void ungrabPointer() {}
  void afterSetup() {}

  // The text clipboard, opened on this widget's window.
  int putClipboardText(const String& text);
  int putClipboardText(const String& text, const String& kind);
  String readClipboard(int maxChars);
  String getClipboardText();
  String getClipboardKind();

 protected:
  // A message of the registered window. Each class handles its own messages and hands every other
  // one to its base class; CppWidget passes it on to the window's replaced procedure.
  virtual LRESULT handleMessage(const WidgetMessage& m);

  void setManaged(int managed) { managed_ = managed; }
  // The window's procedure before the widget's dispatch replaced it.
  WNDPROC replacedProcedure() const { return replaced_; }
  // For widgets that borrow another's window (a message dialog): the destructor then leaves it.
  void setHWnd(HWND hWnd) { hWnd_ = hWnd; }

 private:
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Rect rect();
  // The window of the dialog the widget lies in; null when its nearest shell is no dialog.
  HWND enclosingDialogWindow();
  // The one procedure of every registered window: finds the widget through the window's user data.
  static LRESULT CALLBACK dispatchMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void attachDispatch();
  void detachDispatch();

  HWND hWnd_ = nullptr;
  CppWidget* parent_ = nullptr;
  char* name_ = nullptr;  // owned
  int takesFocus_ = 0;
  int creationFlag_ = 0;
  int managed_ = 0;
  HCURSOR cursor_ = nullptr;
  HWND dispatchedWindow_ = nullptr;  // the window whose messages reach handleMessage
  WNDPROC replaced_ = nullptr;       // that window's procedure before the dispatch
  int reportsPresses_ = 0;

  friend CppWidget* widgetOfHwnd(HWND hWnd);
};

// The widget registered for a window (or menu) handle; null when none is.
CppWidget* widgetOfHwnd(HWND hWnd);
CppWidget* menuOfHmenu(HMENU hMenu);
// The instance handle given to the entry point; 0 until then.
HINSTANCE getInstance();
HINSTANCE getPrevInstance();
void setInstances(HINSTANCE instance, HINSTANCE previous);
