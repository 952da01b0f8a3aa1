// GraphEditor: the controller of one diagram window. It owns the diagram (the nodes and links in
// iconCltn, keyed by name), the rules object, the placement grid and the window, and runs the
// editing as a status machine driven by the drawing panel's pointer events and the window's menu
// callbacks.
//
// How the editor is built (the drawing editor and the panel editor follow the same patterns):
// - One concern per file, one interaction in one place: lifecycle and status (graphedt.cpp); the
//   diagram's icons entering and leaving, and their drawing (graphedtops.cpp); the pointer's status
//   table, read-only presses, double clicks, popup choices and parameter windows (graphedtptr.cpp);
//   a press on an icon, its drag and its release (graphedtdrag.cpp); picking, the selection and
//   the rubber band (graphedtsel.cpp); inserting new icons and placing comments (graphedtins.cpp);
//   copy, cut and paste (graphedtclip.cpp); resizing (graphedtresize.cpp); saving and loading
//   (graphedtfile.cpp); menu commands (graphedtmenu.cpp); links (graphedtlink.cpp), a new link and
//   transformation (graphedtxform.cpp); the registry of open files, child windows and host
//   services (graphedtreg.cpp). Helpers the files share are in graphedtint.h, in a namespace.
//   The window (graphgui*.cpp) keeps no diagram: every user action becomes a named callback fired
//   on it for the editor.
// - The status says which interaction holds the pointer. Below CriticalStatus the editor is idle
//   and the status is the double-click mode; from it on, the pointer handlers serve only the
//   running action, and the window refuses File choices. The pointer handlers do not test the
//   status: a table (pointerMode) gives each group of statuses its handler of a press, a drag, a
//   move and a release, so a new interaction is a new row and its own small handlers.
// - A refusal is a message, never a silent no-op: an icon whose parameter window is open is
//   neither cut nor transformed ("Cannot cut an edited icon", "Cannot transform an edited icon").
// - Outside input (files, clipboard) is checked whole before the editor takes any of it.
//
// The pointer's path: the display's event reaches the platform layer, which queues it as a window
// message for the drawing area's window (kelvarin/drawarea). The drawing area fills its event
// record (pixels, button, modifiers) and fires "DrawButtonDown", "DrawMoveDown", "DrawMouseMove" and the like on
// itself, with that record as call data. The graphic view (kelvarin/graphic), its only listener,
// converts the pixels to world units and fires "DownGraphic", "MoveDownGraphic", "MoveGraphic",
// "UpGraphic" or "DoubleClickGraphic" on itself with a GraphicEventData. The editor registers its
// handlers on those (registerCallbacks); pointer moves without a button are reported only while an
// interaction has switched them on (enableMouseMove). Applications that route a palette's events
// (GraphEdtGui::setPaletteRouter) listen on the palette's own view, never on the diagram's.
#pragma once

#include <iosfwd>
#include <vector>

#include "editor/diaghost.h"
#include "editor/editlock.h"
#include "editor/editorbase.h"
#include "editor/identityindex.h"
#include "kelvarin/form.h"
#include "platform/win32.h"
#include "zun/dictionary.h"
#include "zun/floatpoint.h"
#include "zun/orderedc.h"
#include "zun/str.h"

extern Class class_GraphEditor;

class Cback;
class ChessBoard;
class CompositeIcon;
class DrawLine;
class DrawRect;
class GraphEdtGui;
class GraphicEventData;
class IconArc;
class IconNode;
class Semantic;
class Symbol;
class TextEditor;

// The text form of an object graph on the clipboard, at most this many characters.
constexpr int kClipboardLimit = 64000;
// Stores the object's graph as text on the clipboard; 0 when it does not fit or the clipboard
// refuses it.
int writeToClipboard(Object* object);
// One object graph read from the clipboard text; nil when it is empty or cannot be read.
Object* readFromClipboard();

class GraphEditor : public Editor, public DiagramHost {
  QOR_CLASS_MEMBERS(GraphEditor)
 public:
  // Status values: below CriticalStatus the editor is idle and the status is the double-click
  // mode; from CriticalStatus on an action runs and the pointer handlers only serve it.
  enum Status {
    LinkMode = 3,
    ModifyMode = 4,
    OpenMode = 6,
    CommentMode = 7,
    CriticalStatus = 8,
    MenuCommandRunning = 9,
    NewIconDialogOpening = 10,
    NewIconDialogOpen = 11,
    NewIconFollowing = 12,
    PlacingComment = 14,
    ChoosingLinkTarget = 15,
    NewLinkDialogOpen = 16,
    DraggingOne = 17,
    MovingManyIcons = 18,
    RubberBand = 19,
    NewIconWaiting = 21,
  };

  GraphEditor(CppWidget* parent, Class* semanticClass, const String& name, int formFlag, int readOnly,
              int hidden, int isFile, const String& contents);
  // The class creator and the readers: refused, an editor is never stored.
  GraphEditor();
  GraphEditor(std::istream& in, GraphEditor& where);
  GraphEditor(int* fd, GraphEditor& where);
  GraphEditor(const GraphEditor&) = delete;
  GraphEditor& operator=(const GraphEditor&) = delete;
  ~GraphEditor() override;
  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // ---- Lifecycle and status
  void setStatus(int s);
  // s 0 returns to the status before the last setStatus.
  void restoreStatus(int s);
  int status() const { return status_; }
  int previousStatus() const { return previousStatus_; }
  // Clears the icon's drawing and footprint, then the rules object deletes it; the windows about
  // it close first (iconGoes).
  void destroyIcon(IconNode* icon) override;
  // The windows about an icon that is about to be destroyed close: a comment window keeps what
  // was typed in the icon first, a parameter window goes without touching it.
  void iconGoes(IconNode* icon);
  // What is typed and not yet saved in the comment windows about the icon goes into it.
  void keepTypedComments(IconNode* icon);
  static void setIconFile(const String& fileName);

  Semantic* semantic() const { return semant_; }
  Dictionary* iconCltn() const override { return icon_cltn_; }
  ChessBoard* board() const { return board_; }
  GraphEdtGui* window() const { return window_; }
  IconNode* currentIcon() const { return currentIcon_; }
  OrderedCltn& selection() { return select_icons_; }
  OrderedCltn& modifiedIcons() { return modify_icons_; }
  OrderedCltn& heldCut() { return heldCut_; }
  OrderedCltn* insertQueue() const { return insertQueue_; }
  Dictionary* childEditors() const { return childEditors_; }
  OrderedCltn* openChildren() const { return openChildren_; }
  const FloatPoint& pressPoint() const { return pressPoint_; }
  int dragAllowed() const { return dragAllowed_; }

  // ---- Pointer and timer
  int downGraphic(Cback& cb);
  int moveDownGraphic(Cback& cb);
  int moveGraphic(Cback& cb);
  int doubleClickGraphic(Cback& cb);
  int xTimeOut(Cback& cb);
  // A choice of the node or link popup, its Transform or its Link cascade; nil when dismissed.
  void selectionMenuChoice(const Symbol& reason, Object* choice);
  void modifyCurrentIcon();
  int modifyEnded(int mode, IconNode* icon);
  void insertIcon(const String& kind, int submenu, int item);
  void nextNewIcon(const String& kind, int submenu, int item);
  int newIconEdited(int mode);
  void dropNewIcon(GraphicEventData& event);
  void startCommentPlacement();
  void moveComment(GraphicEventData& event);
  void placeComment(GraphicEventData& event);

  // ---- Files and clipboard
  int saveDiagram(Cback& cb);
  int loadDiagram(Cback& cb);
  void cutIcons(IconNode* iconToCut);
  void pasteIcons();

  // ---- Editing and selection
  void addIcon(IconNode* icon) override;
  void removeIcon(IconNode* icon) override;
  void clearDiagram();
  // 1 when an icon under the pointer became currentIcon.
  int pickIcon(GraphicEventData& event);
  void toggleSelection();
  void selectIcon(IconNode* icon, int on);
  void clearSelection();
  void releaseCurrentIcon();
  void startSelectionArea(double x, double y, int keep);
  int upGraphic(Cback& cb);
  void dragStep(GraphicEventData& event);
  void endMoveMany(GraphicEventData& event);
  void moveLinkEnd(GraphicEventData& event, IconArc* link);
  void moveIcon(IconNode* icon, FloatPoint& start, FloatPoint& end, int moveOthers, int highlight,
                int mayReattach);
  // 0 and 1 may disable, 0 and 2 may enable the Edit menu's Cut, Copy and Resize Icon.
  void updateEditMenu(int mode);
  void copyIcons(IconNode* iconToCopy);
  int resizeIcons(Cback& cb);
  const char* checkPlacement(IconNode* icon) override;
  int applyParameters(IconNode* icon, OrderedCltn& labels, OrderedCltn& values, double x, double y,
                      int redraw, int useLabel) override;
  void drawIcon(IconNode* icon) override;
  void eraseIcon(IconNode* icon) override;
  void invalidate();
  void redraw() override;
  void workingMessage(const String& text) override;
  void endWorkingMessage() override;

  // ---- Menu commands
  int menuSelected(Cback& cb);
  int editMenu(Cback& cb);

  // ---- Links and transformation
  void startLink();
  void chooseLinkTarget(GraphicEventData& event);
  IconArc* insertLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& start,
                      const FloatPoint& end) override;
  int newLinkEnded(int mode);
  // A link leaves its two nodes; a node's links leave the diagram and are deleted.
  void detachIcon(IconNode* icon);
  void unhookLink(IconArc* link);
  void deleteLink(IconArc* link);
  void rerouteLink(IconArc* link, FloatPoint& start, FloatPoint& end, int moveOthers, int mayReattach);
  void moveLinksOf(IconNode* node, const FloatPoint& old);
  // Draws again those of the links that stand in the view: two opposite links on one path are
  // drawn apart, and whether they are changes with either one's path or presence.
  void redrawOpposite(const OrderedCltn& links);
  void transformIcon(Object* choice);
  void transferLinks(IconNode* oldIcon, IconNode* newIcon);

  // ---- Registry of editors by diagram file, file names, child editors, services
  static String& diagramFileName(String& out, Class* semanticClass, const String& fileName);
  static GraphEditor* editorForFile(const String& fileName);
  static void registerEditor(const String& fileName, GraphEditor* editor);
  static void unregisterEditor(GraphEditor* editor);
  // message: the refusal, empty when the file is entered; notice: what the user learns of an
  // entry that took over a name or started the lock afresh; ask: the question put where the lock
  // may be started afresh only as the user answers.
  static String& lockFile(String& message, String& notice, const String& fileName, const LockQuestion& ask);
  // notice: a name that stays in the folder's lock, for the user to see.
  static void unlockFile(GraphEditor* editor, String& notice);

  String& fileName(String& out) const override;
  String& fullFileName(String& out) const override;
  String& fileDirectory(String& out) const;
  String& diagramName(String& out) const override;
  // 1 when done, 0 when the edit lock of the new name was refused.
  int setFileName(const String& name, int check) override;
  int isFile() const;
  int isReadOnly() override;
  int isViewer() override;
  int isChanged() override;
  void setChanged(int changed) override;
  void reLoad() override;
  virtual Editor* openChildEditor(Class* editorClass, const String& contents, const String& title,
                                  Object* userData, int show, int isFile) override;
  void closeChild(Editor* child);
  // The user data the child's window was opened with (the rules object's tie), or null.
  Object* childUserData(Editor* child) const;
  void hideChildren();
  void deleteChildren();
  int childTextEvent(Cback& cb);
  int childShowerClosed(Cback& cb);
  int childGraphEvent(Cback& cb);
  int information(const String& text) override;
  void error(const String& text) override;
  void warning(const String& text) override;
  int question(const String& text) override;
  // A question in this editor's window that No answers by default.
  int questionDefaultNo(const String& text);
  void showHelp(const String& topic, const String& file, CppWidget* widget) override;
  void setWindowSize(int width, int height, int minWidth, int minHeight) override;
  void setScroll(double hPos, double hSize, double vPos, double vSize) override;
  void scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize) override;
  // The window's status line, when it has one.
  void showStatus(const String& text) override;
  void enableCommandChoice(const String& label, int enable) override;
  void runningCommandEnded() override;
  String& printToFile(String& out, int postScript, const String& fileName, double width,
                      double height) override;
  void parametersEdited(IconNode* icon, int mode) override;
  void modifyIcon(IconNode* icon) override;
  CppForm* form() override;
  Dictionary& paramEditors() override { return paramEditors_; }

  // The single-diagram mode's "CloseEditor" handler.
  int graphEditorClosed(Cback& cb);

  // ---- Editing internals (graphedtops.cpp)
  // What updateEditMenu(mode) does to "Cut" and "Copy" and to "Resize Icon...": 1 enable,
  // 0 disable, -1 leave as it is.
  void editMenuChanges(int mode, int& cutCopy, int& resize);
  // The icons resizeIcons works on, with their smallest width, height and font size.
  void resizeTargets(OrderedCltn& icons, int& width, int& height, double& fontSize);
  // Grows or shrinks the icons by the resize dialog's amounts; their links follow.
  void resizeBy(OrderedCltn& icons, int dx, int dy, int dFont, double fontUnit);

  // ---- Lifecycle internals (graphedt.cpp)
  // Destroys the diagram and everything the editor owns; a constructor that fails half-way
  // releases what it built so far the same way.
  void releaseParts();

  // ---- Child text-file windows (graphedtreg.cpp)
  // Text-file windows are the application's: it gives the maker that openChildEditor uses for
  // a class derived from TextEditor other than TextEditor and TextShower.
  using FileEditorMaker = Editor* (*)(CppWidget* topLevel, const String& fileName);
  static void setFileEditorMaker(FileEditorMaker maker);

 private:
  // A registered editor whose window took another file (Open, Save As, New) is found by that
  // file from now on, and no longer by the one it left.
  void followFileName();
  // Registers the handlers of the window's and drawing panel's callbacks.
  void registerCallbacks(int readOnly);

  // -- menu handlers (graphedtmenu.cpp): menuSelected routes each window callback to one of these,
  // editMenu each Edit menu label.
  void iconKindChosen(Cback& cb);
  void doubleClickModeChosen(Cback& cb);
  void linkKindChosen(Cback& cb);
  void rulesCommandChosen(Cback& cb);
  void popupChosen(Cback& cb);
  void zoomChosen(Cback& cb);
  void newDiagramChosen(Cback& cb);
  void quitChosen(Cback& cb);
  void printChosen(Cback& cb);
  void helpChosen(Cback& cb);
  void cutSelection();
  void copySelection();
  void resizeSelection();
  void selectAll();

  // -- link internals
  // A double click's link from currentIcon, when the node may start the window's link kind.
  void startChosenLink();
  // The exclusive-or line from pressPoint that follows the pointer while a link's target is chosen.
  void showRubberLine();
  void stretchRubberLine(GraphicEventData& event);
  void dropRubberLine();

  // -- the pointer's status table (graphedtptr.cpp): each group of statuses names its handler of
  // each pointer event, and the fixed handlers only look the handler up and call it.
  struct PointerMode;
  static const PointerMode& pointerMode(int status);
  void dispatch(void (GraphEditor::*handler)(GraphicEventData&), GraphicEventData& event);
  void pressReadOnly(GraphicEventData& event);
  void offerMenus(GraphicEventData& event);
  // The rules object's action on currentIcon in CriticalStatus under the busy cursor; its message
  // is shown, and the status comes back on every way out. releaseFirst releases the icon before.
  void runGuarded(const char* (Semantic::*action)(IconNode*), int releaseFirst);
  void offerSelectionMenu(GraphicEventData& event);
  // selectionMenuChoice routes each label of the node and link popup to one of these.
  void popupResize(IconNode* icon);
  void popupCut(IconNode* icon);
  void popupCopy(IconNode* icon);
  void popupOpen(IconNode* icon);
  void popupComment(IconNode* icon);
  void popupLink(IconNode* icon);
  void popupModify(IconNode* icon);

  // -- drags (graphedtdrag.cpp): the press on an icon, its delay, the drag and the release.
  void pressIdle(GraphicEventData& event);
  // A drag starts once the delay is over and the pointer left the pressed point.
  void dragFromPress(GraphicEventData& event);
  void startDrag(GraphicEventData& event);
  void startGroupDrag(GraphicEventData& event);
  void liftIcon(IconNode* icon);
  void dragOne(GraphicEventData& event);
  void releaseOne(GraphicEventData& event);
  void releaseMany(GraphicEventData& event);
  void releaseIdle(GraphicEventData& event);
  // True when the action on currentIcon ended because there is no current icon any more.
  bool endedWithoutIcon();
  // dragStep's two ways: the current icon, or every selected node, follows the pointer.
  void followWithOne(const FloatPoint& pointer);
  void followWithMany(const FloatPoint& pointer);
  // endMoveMany's phases: the node's displacement since the press (false for a node that did not
  // move), a moved node put down in the view and the board, and its links following it.
  bool movedBy(IconNode* node, FloatPoint& out);
  void putDownMoved(IconNode* icon);
  void followMovedNode(IconNode* icon, const FloatPoint& d);

  // -- selection (graphedtsel.cpp)
  // A selected currentIcon leaves the selection but stays current and highlighted.
  void isolateCurrentIcon();
  int isSelected(IconNode* icon) const;
  // selectIcon's phases: a link alone; a node that came with another selected icon leaves only
  // with it (true when that icon's deselection took this one along); a node with its related
  // icons in turn, and the links between selected nodes.
  void markLink(IconNode* link, int on);
  bool deselectedThroughRelated(IconNode* icon);
  void markWithRelated(IconNode* icon, int on);
  void markLinksBetween(IconNode* node, int on);
  void stretchSelectionArea(GraphicEventData& event);
  void releaseRubberBand(GraphicEventData& event);

  // -- child windows (graphedtreg.cpp): openChildEditor's phases.
  // A child already open gets the contents (a viewer) and comes to the front.
  Editor* raiseOpenChild(Editor* child, const String& contents, int show);
  // A hidden child made for the title shown again; false when it was a diagram editor that must
  // be made anew (another kind, or its file open elsewhere) and was deleted.
  bool reuseHiddenChild(Editor* child, Class* editorClass, const String& contents, const String& title, int show,
                        int isFile);
  // A new child window of the class; for a diagram file already open in another editor, that
  // editor is raised and given in elsewhere instead.
  Editor* newChildEditor(Class* editorClass, const String& contents, const String& title, int show, int isFile,
                         GraphEditor*& elsewhere);
  // A shown child is listed as open and its editor listens to it.
  void listenToChild(Editor* child, Object* userData);
  // A text child's text kept by its node (the rules object's); 0 when the node went.
  int saveChildText(TextEditor* child, Object* userData);
  // The shown children's windows: a box of the editor's holds them too.
  void addChildWindows(std::vector<HWND>& windows) const;
  // The shown children whose window is about the icon.
  std::vector<Editor*> childrenAbout(IconNode* icon) const;

  // -- insertion (graphedtins.cpp)
  void startNewIconPlacement(int mode);
  void resumeNewIconPlacement();
  // The new icon that follows the pointer is put down where the button went down.
  void dropFollowingIcon(GraphicEventData& event);
  void abandonNewIcon();
  void insertionEnded();
  void deleteQueuedIcons();

  FloatPoint pressPoint_;
  FloatPoint grabOffset_;
  int status_ = OpenMode;
  int previousStatus_ = OpenMode;
  IconArc* newLink_ = nullptr;
  IconNode* currentIcon_ = nullptr;
  CompositeIcon* currentComment_ = nullptr;
  Dictionary* childEditors_ = nullptr;
  OrderedCltn* openChildren_ = nullptr;
  OrderedCltn* insertQueue_ = nullptr;
  GraphEdtGui* window_ = nullptr;
  Dictionary* icon_cltn_ = nullptr;
  ChessBoard* board_ = nullptr;
  Semantic* semant_ = nullptr;
  DrawRect* selectionArea_ = nullptr;
  DrawLine* rubberLine_ = nullptr;
  int dragAllowed_ = 1;
  // While set, drawIcon leaves the view alone: the caller repaints it once when done.
  bool drawsHeld_ = false;
  OrderedCltn heldCut_;
  OrderedCltn select_icons_;
  // What select_icons_ holds, for the selection's own changes to ask without searching it.
  IdentityIndex selected_{select_icons_};
  OrderedCltn modify_icons_;
  Dictionary paramEditors_;
};

// The main of the single-diagram mode: one editor for the file named by the only argument.
// Answers the exit code.
int graphEditorMain(Semantic* rules, int argc, char** argv);
