// DiagramHost: what the rules object asks of the diagram editor that holds it. The graph editor
// answers these; tests answer them with a small fake.
#pragma once

class Class;
class CppWidget;
class Dictionary;
class Editor;
class FloatPoint;
class IconArc;
class IconNode;
class Object;
class OrderedCltn;
class String;

class DiagramHost {
 public:
  // The editor is an Object, whose destruction may raise.
  virtual ~DiagramHost() noexcept(false) = default;

  // Where parameter dialogs are built.
  virtual CppWidget* form() = 0;
  // Idle parameter dialogs: an icon class to one ParamEditor or an OrderedCltn of them, oldest
  // first. The host deletes them with itself.
  virtual Dictionary& paramEditors() = 0;
  // The rules object's placementError for the cells the icon would cover, or 0.
  virtual const char* checkPlacement(IconNode* icon) = 0;
  virtual void eraseIcon(IconNode* icon) = 0;
  // Draws the icon again where it stands, as after an erase that did not lead to a change.
  virtual void drawIcon(IconNode* icon) = 0;
  // The parameter dialog of icon ended: 0 confirmed, 1 confirmed with the entry as label, 2
  // cancelled.
  virtual void parametersEdited(IconNode* icon, int mode) = 0;
  virtual void showHelp(const String& topic, const String& file, CppWidget* widget) = 0;
  virtual void error(const String& text) = 0;
  virtual void warning(const String& text) = 0;
  virtual int question(const String& text) = 0;
  virtual int information(const String& text) = 0;
  virtual void setWindowSize(int width, int height, int minWidth, int minHeight) = 0;
  virtual int isChanged() = 0;
  virtual void setChanged(int changed) = 0;
  virtual int isReadOnly() = 0;
  // 1 for a window that only shows its diagram.
  virtual int isViewer() = 0;
  // Opens the icon's parameter window, as a double-click does.
  virtual void modifyIcon(IconNode* icon) = 0;
  // The diagram's file name without directory and extension.
  virtual String& diagramName(String& out) const = 0;

  // The diagram: its icons by name, entering and leaving it.
  virtual Dictionary* iconCltn() const = 0;
  virtual void addIcon(IconNode* icon) = 0;
  // Off the drawing, out of the grid and the icon dictionary; the icon stays alive.
  virtual void removeIcon(IconNode* icon) = 0;
  // Clears the icon's drawing, then the rules object deletes it.
  virtual void destroyIcon(IconNode* icon) = 0;
  // Routes the link, attaches it to both nodes, builds and names it.
  virtual IconArc* insertLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& start,
                              const FloatPoint& end) = 0;
  // The icon takes the lists (their elements are consumed) and moves to (x, y).
  virtual int applyParameters(IconNode* icon, OrderedCltn& labels, OrderedCltn& values, double x, double y,
                              int redraw, int useLabel) = 0;

  // The window.
  virtual void redraw() = 0;
  virtual void setScroll(double hPos, double hSize, double vPos, double vSize) = 0;
  virtual void scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize) = 0;
  virtual void showStatus(const String& text) = 0;
  // The Command menu entry of that label becomes selectable or greyed.
  virtual void enableCommandChoice(const String& label, int enable) = 0;
  // The Command menu command that runs a loop of its own has ended, though its frame has not yet
  // returned: the diagram takes the user's input again at once.
  virtual void runningCommandEnded() = 0;
  virtual void workingMessage(const String& text) = 0;
  virtual void endWorkingMessage() = 0;
  // A child window of the editor class; the user data goes back to the rules object with the
  // child's callbacks.
  virtual Editor* openChildEditor(Class* editorClass, const String& contents, const String& title,
                                  Object* userData, int show, int isFile) = 0;

  // The diagram's file.
  virtual String& fileName(String& out) const = 0;
  virtual String& fullFileName(String& out) const = 0;
  // 1 when done, 0 when the new name's edit lock was refused.
  virtual int setFileName(const String& name, int check) = 0;
  // A PostScript page or a GIF picture of the drawing, sizes in centimetres; out is empty on
  // success, else the failure.
  virtual String& printToFile(String& out, int postScript, const String& fileName, double width,
                              double height) = 0;
};
