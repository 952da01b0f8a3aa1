// GraphicKernel: the run time of one animated operator panel: its view filled from a panel file,
// the registry of its named icons, the routing of the view's events to the icons, and the blinking
// that all panels share.
#pragma once

#include <climits>

#include "zun/dictionary.h"
#include "zun/floatrect.h"

class ActiveIcon;
class Cback;
class CppGraphic;
class CppWidget;
class DrawIcon;
class DynamicIcon;
class GraphicEventData;
class Integer;
class OrderedCltn;
class String;
class Symbol;

extern Class class_GraphicKernel;

// Fired on the kernel, with the icon as call data.
extern const Symbol DynamicIconSelected;
extern const Symbol DynamicIconFocusIn;
// Fired on the shared blink phase at each blink tick.
extern const Symbol KernelBlinkEvent;

// The view belongs to its parent widget; the drawing objects of its display list belong to the
// kernel. The registry maps each name to its icon, or to the list of all icons of that name once
// a second is registered; it never owns the icons. A kernel cannot be stored or read.
class GraphicKernel : public Object {
  QOR_CLASS_MEMBERS(GraphicKernel)
 public:
  // On the application's top-level widget, without a file, without command label.
  GraphicKernel();
  // A file name that is not empty is loaded (see loadFile); commandHeight 0 gives no command label
  // and no scroll bars.
  GraphicKernel(CppWidget* parent, const String& file, int commandHeight);
  GraphicKernel(const String& file, int commandHeight);
  // A null parent means the application's top-level widget.
  GraphicKernel(CppWidget* parent, int commandHeight);
  GraphicKernel(std::istream& in, GraphicKernel& where);
  GraphicKernel(int* fd, GraphicKernel& where);
  GraphicKernel(const GraphicKernel&) = delete;
  GraphicKernel& operator=(const GraphicKernel&) = delete;
  ~GraphicKernel() override;

  // A missing or unreadable file raises a failed assertion naming it; a file that reads but is no
  // panel writes its lines on the error stream and leaves the panel unchanged.
  void loadFile(const String& name);
  void reload(const String& name);
  void addIcon(DrawIcon* icon);
  // Not deleted.
  void removeIcon(DrawIcon* icon);
  void removeAllIcons();
  void deleteAllIcons();

  // Only ActiveIcons are registered; a name must not change while its icon is.
  void registerActiveIcon(DrawIcon* icon);
  void unregisterActiveIcon(DrawIcon* icon);
  // The first icon of the name; OBNOTFOUND unless quiet, which answers null.
  ActiveIcon* getActiveIconAt(const String& name, int quiet);
  // Appends every icon of the name to the empty retCltn; OBNOTFOUND for a name without an entry.
  OrderedCltn& getActiveIconsAt(const String& name, OrderedCltn& retCltn);
  int includesActiveIcon(const String& name) const;
  OrderedCltn activeIcons() const;

  int dispatchGraphicEvent(Cback& cb);
  void connectEvents();
  void disconnectEvents();
  void setFocusIcon(DynamicIcon* icon);
  void clearFocusIcon();
  DynamicIcon* keyFocusIcon() const { return keyFocusIcon_; }
  DynamicIcon* grabbedIcon() const { return grabbed_; }

  // One 600 ms tick for all blinking panels, running while at least one blinks.
  void setBlinking(int on);
  int blinking() const { return blinking_; }
  // The shared phase, 0 or 1, and the object the tick's timer and "KernelBlinkEvent" fire on.
  static Integer& blinkPhase();
  static int blinkingPanels();

  void redraw(int deferred);
  void resize(int width, int height);
  CppWidget* topLevel() const;
  FloatRect world() const;
  void world(double x, double y, double width, double height);
  CppGraphic* drawPanel() const { return drawPanel_; }

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

 private:
  void init(const String& file);
  void forgetInteraction();
  void clearRegistry();
  bool readPanel(const String& name, OrderedCltn*& panel);
  int dispatchKey(Cback& cb, const GraphicEventData& event);
  int dispatchPointer(Cback& cb, int& deferred);
  int blinkEvent(Cback& cb);
  static int blinkTick(Cback& cb);

  CppGraphic* drawPanel_;  // belongs to its parent widget
  DynamicIcon* grabbed_ = nullptr;
  DynamicIcon* keyFocusIcon_ = nullptr;
  int traversalDirection_ = 0;
  // The range of display-list indices Tab has moved the focus to; empty at first.
  int lowestTraversal_ = INT_MAX;
  int highestTraversal_ = INT_MIN;
  int blinking_ = 0;
  Dictionary registry_{16};
};
