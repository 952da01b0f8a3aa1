// Semantic: the rules object of one diagram kind, through which an application tells the diagram
// editor what its diagrams are made of and how they behave. The base class is a complete generic
// diagram kind (rectangles joined by plain or labelled links, a node never over another node):
// an application derives from it and overrides only what differs. Checks answer 0 to accept or a
// text that the editor shows. The rules object is stored in every diagram file.
#pragma once

#include "editor/runningcmd.h"
#include "zun/class.h"
#include "zun/floatpoint.h"
#include "zun/str.h"
#include "zun/symbol.h"

class Cback;
class Collection;
class CppWidget;
class DiagramHost;
class Dictionary;
class IconArc;
class IconMetaData;
class IconNode;
class OrderedCltn;
class ParamEditor;
class Point;
class Section;

extern Class class_Semantic;

// The key of the associations that tie an open comment window to its node; the value is an
// ObjectWatch of the node, so that a window outliving its node reaches no other object.
extern const Symbol commentKey;

class Semantic : public Object, public RunningCommand {
  QOR_CLASS_MEMBERS(Semantic)
 public:
  // A 30 by 30 diagram, not modified, without an editor.
  Semantic();
  Semantic(const Semantic&) = delete;
  Semantic& operator=(const Semantic&) = delete;
  // The text form keeps the diagram size; the binary form keeps nothing of its own.
  Semantic(std::istream& in, Semantic& where);
  Semantic(int* fd, Semantic& where);

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // The editor window's size and minimum size from the resources.
  virtual void setEditorSize();
  // The two further arguments come unchanged from the editor's insert request.
  virtual IconNode* newIcon(const String& kind, Object* first, Object* second);
  virtual OrderedCltn& iconNames(OrderedCltn& names);
  virtual OrderedCltn& initialIcons(OrderedCltn& icons);
  virtual OrderedCltn& commandMenu(OrderedCltn& entries);
  // Runs a Command menu entry by its label; answers a message for the user (valid until the
  // rules object answers the next one), or 0.
  virtual const char* menuCommand(const String& label);
  // 0 when every occupant is a link, or for a link; a node may not cover another node.
  virtual const char* placementError(IconNode* icon, Collection& occupants);
  // Moves the cell so that the node lies inside the diagram; the lower bound wins, so a node
  // wider than the diagram stands at 0. Answers 1.
  virtual int clampCell(IconNode* icon, Point& cell);
  // While the name is taken: the name read as a number, truncated, plus 1.
  virtual int makeUniqueName(IconNode* icon, Dictionary& icons);
  // Places the icon at the first cell, row by row, that the editor accepts; answers 0 and
  // reports on the error stream when none does. Steps must be positive.
  virtual int findFreeCell(IconNode* icon, int x0, int y0, int x1, int y1, int dx, int dy);
  // Every callback of a child diagram editor.
  virtual void childEditorEvent(DiagramHost* child, const Symbol& reason, Object* userData, Object* data);
  // A child text window's text kept by its node; 0 when the node went.
  virtual int childTextSaved(const String& text, Object* userData);
  // out is left as it is when the node went.
  virtual String& childText(String& out, Object* userData);
  virtual void childEditorClosed(Object* userData);
  // The live node a child window is about; null for a window about none, or whose node went.
  virtual IconNode* childIcon(Object* userData);
  virtual const char* linkError(IconNode* from, IconNode* to, const Class* linkClass, const FloatPoint& a,
                                const FloatPoint& b);
  virtual const char* linkStartError(IconNode* node, IconArc* link, const FloatPoint& where);
  virtual const char* linkEndError(IconNode* node, IconArc* link, const FloatPoint& where);
  // Stores the link's control points; answers the links the path computation wants re-routed
  // (the caller's), or 0.
  virtual OrderedCltn* routeLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a,
                                 const FloatPoint& b);
  virtual ParamEditor* newParamEditor(IconNode* icon, const Class* iconClass, const String& title,
                                      OrderedCltn& labels, OrderedCltn& values);
  virtual int editParameters(IconNode* icon, const String& title);
  // An idle dialog of the class, the one closed first, loaded for icon; else a new one; 0 when
  // the icon has nothing to edit.
  virtual ParamEditor* paramEditorFor(IconNode* icon, const Class* iconClass, const String& title);
  virtual void destroyIcon(IconNode* icon);
  // Opens the node's comment in a child text editor; answers a message for the user, or 0, as
  // the other actions on an icon do.
  virtual const char* editComment(IconNode* icon);
  virtual const char* openIcon(IconNode* icon);
  virtual OrderedCltn& linkMenuNames(OrderedCltn& names);
  virtual void diagramSaved() {}
  virtual void diagramLoaded() {}
  virtual void diagramCreated() {}
  virtual void placeLike(IconNode* newIcon, IconNode* oldIcon);
  virtual IconNode* newTransformedIcon(IconNode* icon, const String& className);
  virtual OrderedCltn& transformClasses(IconNode* icon, OrderedCltn& names);
  virtual void diagramCleared() {}
  virtual void iconAdded(IconNode*) {}
  virtual void preparePlacement(IconNode*) {}
  virtual void iconPlaced(IconNode*) {}
  virtual void iconRemoved(IconNode*) {}
  virtual int canPaste(Collection& objects);
  // A message refusing to cut (or delete) the icons, or 0 to let them go.
  virtual const char* cutError(Collection&) { return 0; }
  // A rules object whose Command entry runs a loop of its own says so while it runs; by default
  // no command does.
  const char* runningRefusal() override { return nullptr; }
  const char* runningEndQuestion() override { return nullptr; }
  void endRunning() override {}
  int servesRunning(const String&) override { return 0; }
  virtual int scaleIcon(IconNode* icon, double width, double height);
  virtual int scaleFont(IconNode* icon, double size);
  virtual OrderedCltn& linkNamesFrom(IconNode* icon, OrderedCltn& names);
  // 1 when the node still stands at cell (0, 0) and needs the user to place it.
  virtual int needsPlacement(IconNode* icon);
  virtual int clampPoint(IconNode* icon, FloatPoint& where);
  virtual void iconPlacedAt(IconNode* icon, FloatPoint previous);
  virtual void iconDragged(IconNode*) {}
  virtual void iconMoved(IconNode*) {}
  virtual IconNode* nearestLinkNode(IconArc* link, int movingStart, IconNode* from, IconNode* to, const FloatPoint& a,
                                    const FloatPoint& b, int flag);
  virtual IconArc* newLinkFromMenu(const String& label);
  virtual void destroyLink(IconArc* link);
  virtual const char* linkErrorFor(IconNode* from, IconNode* to, IconArc* link, const FloatPoint& a,
                                   const FloatPoint& b);
  virtual String& iconKindName(String& out, IconNode* icon);
  virtual const Class* linkClassFor(const String& label);
  virtual void zoomScroll(double& hPos, double& vPos, double& size);
  virtual String& environmentName(String& out);
  virtual const char* defaultExtension();
  virtual String& helpFile(String& out, const String& topic);

  // ---- Document export. Format codes: 0 HTML, 1 LaTeX, 2 plain text, 3 RTF.
  // The entry's section; the caller owns it. Nil when the entry turned out empty.
  virtual Section* makeIconSection(IconMetaData* data);
  // A section titled title holding the entries' sections in the order of their IDs.
  virtual Section* makeSectionOf(Collection& metaData, const String& title);
  // The title entry's section holding the sections of all other entries; the caller owns it.
  virtual Section* makeDocument(Collection& metaData, int flag);
  // Places the entry's section under its "SECTION" (or class) and "SUBSECTION"; answers the
  // section that received it, or nil when the entry has none.
  virtual Section* addToDocument(Section* document, IconMetaData* data);
  virtual void addTextParagraph(Section* section, const String& text);
  virtual Section* sectionFor(Section* section, IconMetaData* data);
  // The diagram's file name without extension, "_", the extension's letters and the format's
  // extension: plant.edt gives plant_edt.html.
  virtual String& documentFileName(String& out, int format);
  virtual void prepareDocument(Section*, int) {}
  // Writes the picture of the diagram for the format to baseName plus the picture's extension,
  // which it answers; a picture that cannot be written is reported and the export goes on.
  virtual String& writePicture(String& extension, int format, const String& baseName);
  // Writes the document (built from the diagram when none is given) and its picture; a failure
  // leaves the previous file in place. 0, or a message for the user.
  virtual const char* createDocument(int format, Section* document = 0);
  // The merged metadata of the diagram's nodes as one document, with the picture's section last;
  // the caller owns it.
  virtual Section* buildDocument(int format);

  String& formatExtension(String& out, int format);
  // A PostScript page or a GIF picture of the diagram, sizes in centimetres; empty, or what
  // went wrong.
  String writePostScript(double width, double height, const String& file);
  String writeGif(double width, double height, const String& file);
  // For RTF: an invisible bookmark of the document's title, which the running heads show.
  void addTitleBookmark(Section* document, int format);
  // The subsection of that name, else a new untitled weak section appended to parent.
  Section* findOrAddUnnamedSection(Section* parent, const String& name);

  void setEditor(DiagramHost* editor) { editor_ = editor; }
  DiagramHost* editor() const { return editor_; }
  int diagramWidth() const { return width_; }
  int diagramHeight() const { return height_; }
  void setDiagramWidth(int cells) { width_ = cells; }
  void setDiagramHeight(int cells) { height_ = cells; }
  int isModified();
  void setModified(int modified);
  int isEditable() const;
  String& version(String& out) const;
  void error(const String& text);
  void warning(const String& text);
  int question(const String& text);
  void showHelp(const String& topic, const String& file, CppWidget* widget);
  int setFileName(const String& name);
  void workingMessage(const String& text);
  void endWorkingMessage();
  void setScroll(double hPos, double hSize, double vPos, double vSize);
  void scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize);
  void redraw();
  void setStatus(const String& text);
  void enableCommand(const String& label, int enable);
  // Every entry of the document export, as a whole.
  void enableDocumentCommands(int enable);
  int openCommentEditor(const String& title, IconNode* icon);
  // The file, read only, in a child window; a message when it cannot be read (valid until the
  // next one), else 0.
  const char* showTextFile(const String& fileName, const String& title);
  // With detach, the icon leaves the diagram first; then the editor destroys it.
  void deleteIcon(IconNode* icon, int detach);
  // Both nodes forget the link first.
  void deleteLink(IconArc* link, int detach);
  // link takes old's place between the same nodes; old is destroyed.
  void replaceLink(IconArc* old, IconArc* link);
  IconArc* addLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a, const FloatPoint& b);
  IconArc* addLink(const Class* linkClass, IconNode* from, IconNode* to, const FloatPoint& a, const FloatPoint& b);
  const Class* defaultLinkClass() const;
  // The node's own parameters applied again, at its cell or at (x, y).
  void reapplyParameters(IconNode* icon, int redraw, int useLabel);
  void reapplyParameters(IconNode* icon, double x, double y, int redraw, int useLabel);
  // Every element must be a FloatPoint; each is kept 0.01 inside the diagram.
  void clampPoints(Collection& points);
  void addMenuEntry(OrderedCltn& menu, const String& label, const String& mnemonic, const String& accelerator);
  void addMenuSeparator(OrderedCltn& menu);
  // Registers paramEditorEvent on the dialog for its callbacks, with data as user data.
  ParamEditor* addParamCallbacks(ParamEditor* editor, Object* data);
  IconNode* rebuildIcon(IconNode* icon);

 protected:
  // Help stays up; any other end hides the dialog and keeps it idle for its class; the lists go
  // to the node unless the node went or is going.
  int paramEditorEvent(Cback& cb);

 private:
  void keepIdle(ParamEditor* dialog, Class* iconClass);
  DiagramHost& host() const;
  // Keeps the message for the editor to show.
  const char* answer(const String& message);

  int width_;
  int height_;
  int modified_;
  DiagramHost* editor_;
  // The last message answered to the editor.
  String message_;
};

// The text with surrounding white space removed; a non-empty one has prefix before every line
// and a line end after the last.
String indentText(String text, const String& prefix);
// The order of metadata entries by their "ID" texts.
int compareIconMetaData(Object* const* a, Object* const* b);
