// A seeded random sweep of every recorded action of the panel drawing editor. Each sequence starts
// from a plain drawing or an imported DXF drawing (files of a real writer, fuzz seeds, or generated
// text with mirrored and turned inserts), runs random actions as a user would (insertions of
// shapes, texts and panel icons of every kind, moves, resizes, flips, turns, groups, activated
// objects and panel icons grouped with others, the clipboard, deletion, colour, stacking,
// Activate, control points, Modify with a size changed, emptied, made 0 or given a word,
// selections), then undoes them one by one back to the start and redoes them to the end,
// comparing the drawing and the selection at every step with the state seen going forward. Each
// sequence runs in a child process, so that a fault or a crash ends that sequence only. Prints the
// counts per action kind, the failures by the class of the object found off, and the first message
// of each kind of fault.
// Usage: guiEdt_undo_sweep SEED SEQUENCES LENGTH [SEQUENCE]
// With SEQUENCE, that one sequence alone runs and prints its actions and the first difference.
// QOR_SWEEP_KINDS=resize,rotate,... limits the actions to those kinds (names as the table prints
// them, "insert" for every insertion).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gui/activeicon.h"
#include "gui/dynicon.h"
#include "guiEdt/drawgui.h"
#include "guiEdt/iconsel.h"
#include "guiEdt/qordrawedt.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawline.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/graphic.h"
#include "kelvarin/loop.h"
#include "kelvarin/motifmen.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/polyline.h"
#include "kelvarin/popupmen.h"
#include "kelvarin/toplevel.h"
#include "platform/dialogs/message_box.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "zun/calldata.h"
#include "zun/error.h"
#include "zun/library.h"
#include "zun/qorexcep.h"

// The toolkit's program entry calls the application's main; here the sweep replaces it.
int userMain(int, char**) {
  std::fprintf(stderr, "userMain called in the undo sweep\n");
  std::abort();
}

namespace {

// The platform declares a function named DrawIcon.
using DrawingObject = class DrawIcon;

constexpr double kTolerance = 0.002;
// An arc keeps its angles in 64ths of a degree, its start the same a turn further: they are compared in units of 32 degrees, so that
// a few of those steps stay within the tolerance and a tenth of a degree does not.
constexpr double kDegreesPerUnit = 32;
constexpr double kWorldWidth = 960, kWorldHeight = 720;
constexpr unsigned kSequenceSeconds = 120;

unsigned long sweepSeed = 0;
long sequenceCount = 0;
int sequenceLength = 0;
long onlySequence = -1;

// ---- the canonical state: every object in drawing order with its members, and the selection

struct State {
  std::vector<std::string> words;
  std::vector<double> numbers;
  std::vector<size_t> owners;  // for each number, the word naming the class of the object it belongs to
  size_t owner = 0;            // that word for the object being described
};

void addNumbers(State& s, std::initializer_list<double> values) {
  for (double v : values) s.numbers.push_back(v), s.owners.push_back(s.owner);
}

// What the object draws, where: a line by its two ends in either order, a polyline by its
// vertices, an arc by its signed box and angles, every other box normalized. Groups give their
// members.
void dumpObject(State& s, const DrawingObject* icon, double dx, double dy) {
  s.owner = s.words.size();
  s.words.push_back(icon->className());
  s.words.push_back(icon->isKindOf(class_CompositeIcon) ? "" : icon->foreground().chars());
  double x, y, w, h;
  icon->getBoundingBox(x, y, w, h);
  x += dx;
  y += dy;
  if (icon->isMemberOf(class_DrawLine)) {
    const bool swap = std::make_pair(x + w, y + h) < std::make_pair(x, y);
    if (swap) addNumbers(s, {x + w, y + h, x, y});
    else addNumbers(s, {x, y, x + w, y + h});
  } else if (icon->isKindOf(class_PolyLine)) {
    const PolyLine& line = *static_cast<const PolyLine*>(icon);
    s.words.push_back(std::to_string(line.pointCount()));
    for (int i = 0; i <= line.pointCount(); ++i) {
      double vx, vy;
      line.vertexPosition(i, vx, vy);
      addNumbers(s, {vx + dx, vy + dy});
    }
  } else if (icon->isKindOf(class_DrawArc)) {
    const DrawArc& arc = *static_cast<const DrawArc*>(icon);
    const double start = std::fmod(std::fmod(arc.startAngle(), 360) + 360, 360);
    addNumbers(s, {x, y, w, h, start / kDegreesPerUnit, arc.extentAngle() / kDegreesPerUnit});
  } else {
    addNumbers(s, {std::min(x, x + w), std::min(y, y + h), std::fabs(w), std::fabs(h)});
  }
  if (icon->isKindOf(class_DrawString)) s.words.push_back(static_cast<const DrawString*>(icon)->text().chars());
  if (!icon->isKindOf(class_CompositeIcon)) return;
  const CompositeIcon& group = *static_cast<const CompositeIcon*>(icon);
  s.words.push_back("members " + std::to_string(group.size()));
  for (unsigned i = 0; i < group.size(); ++i)
    dumpObject(s, group.atIndex(static_cast<int>(i)), dx + icon->x(), dy + icon->y());
}

State stateOf(const DrawEditor& editor) {
  State s;
  const OrderedCltn& icons = editor.drawingIcons();
  for (unsigned i = 0; i < icons.size(); ++i) dumpObject(s, static_cast<DrawingObject*>(icons.atIndex(static_cast<int>(i))), 0, 0);
  s.words.push_back("selection");
  const OrderedCltn& frames = editor.selectedIcons();
  for (unsigned i = 0; i < frames.size(); ++i)
    s.words.push_back(std::to_string(icons.indexOf(*static_cast<IconSelector*>(frames.atIndex(static_cast<int>(i)))->target())));
  return s;
}

// Empty when the states agree, else what differs first; where: the class of the object found
// furthest off, or "order" when the objects, their order or the selection differ.
std::string difference(const State& a, const State& b, std::string& where) {
  where = "order";
  if (a.words != b.words) {
    size_t i = 0;
    while (i < a.words.size() && i < b.words.size() && a.words[i] == b.words[i]) ++i;
    return "word " + std::to_string(i) + ": " + (i < a.words.size() ? a.words[i] : "(end)") + " / " +
           (i < b.words.size() ? b.words[i] : "(end)");
  }
  if (a.numbers.size() != b.numbers.size()) return "number count";
  double largest = 0;
  size_t at = 0;
  for (size_t i = 0; i < a.numbers.size(); ++i) {
    const double d = std::isfinite(a.numbers[i]) && std::isfinite(b.numbers[i])
                         ? std::fabs(a.numbers[i] - b.numbers[i])
                         : (std::isnan(a.numbers[i]) && std::isnan(b.numbers[i]) ? 0 : HUGE_VAL);
    if (d > largest) largest = d, at = i;
  }
  if (largest <= kTolerance) return std::string();
  where = a.words[a.owners[at]];
  std::ostringstream text;
  text << "number " << at << " off by " << largest << " (" << a.numbers[at] << " / " << b.numbers[at] << ")";
  return text.str();
}

// Failures where the drawing holds a state indicator are counted apart.
std::string withActivated(const State& s) {
  return std::find(s.words.begin(), s.words.end(), "SolidActive") != s.words.end() ? "(activated)" : "";
}

// ---- the child: one sequence in an editor of its own

// The report goes to the parent one line at a time: "A kind" an action begins, "C kind" its Undo
// or Redo begins, "N kind" it was done and recorded, "Z kind" it changed the drawing without a record, "U kind class" its
// Undo failed, "R kind class" its Redo failed, the class that of the object found off, "F kind message" a fault, "B message"
// a refusal shown in a box, "E kind" it was recorded and left what is drawn and selected exactly as it was.
int reportFd = -1;
bool verbose = false;
// ",kind,kind,": the kinds of action the sweep is limited to, from $QOR_SWEEP_KINDS; empty for all.
std::string chosenKinds;

void say(const std::string& line) {
  const std::string text = line + "\n";
  if (reportFd >= 0 && write(reportFd, text.data(), text.size()) < 0) _exit(3);
}

std::string oneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

class Sequence {
 public:
  explicit Sequence(unsigned long seed) : rng_(seed) {
    top_->show();
    wintest::resizeWindow(top_->getHWnd(), 700, 560);
    wintest::runUntilIdle();
    graphic()->world(0, 0, kWorldWidth, kWorldHeight);
    graphic()->setHorizontalScroll(0, 0.5, 0);
    platform::setMessageBoxResponder([](const std::string& text, const std::string&, UINT) {
      say("B " + oneLine(text));
      return IDOK;
    });
  }

  void run(int length) {
    start();
    wintest::runUntilIdle();
    const long first = editor_->redoIndex();
    std::vector<State> states{stateOf(*editor_)};
    std::vector<long> marks{first};
    std::vector<std::string> kinds{""};
    for (int i = 0; i < length; ++i) {
      const std::string kind = act();
      settle();
      State after = stateOf(*editor_);
      const long mark = editor_->redoIndex();
      if (mark == marks.back()) {
        std::string where;
        if (!difference(after, states.back(), where).empty()) {
          say("Z " + kind);
          return;  // what Undo cannot reach makes every later comparison meaningless
        }
        continue;
      }
      say("N " + kind);
      if (after.words == states.back().words && after.numbers == states.back().numbers) say("E " + kind);
      states.push_back(after);
      marks.push_back(mark);
      kinds.push_back(kind);
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
      say("C " + kinds[k]);
      while (editor_->redoIndex() > marks[k - 1]) {
        const long before = editor_->redoIndex();
        guarded(kinds[k], "Undo", [this] { editor_->undoLast(); });
        if (editor_->redoIndex() == before) break;
      }
      std::string where;
      const std::string off = difference(stateOf(*editor_), states[k - 1], where);
      // What comes after an Undo that failed is no longer compared: the Redo runs only from
      // the very start.
      if (!off.empty()) return say("U " + kinds[k] + withActivated(states[k - 1]) + " " + where + (verbose ? " " + off : ""));
    }
    for (size_t k = 1; k < states.size(); ++k) {
      say("C " + kinds[k]);
      while (editor_->redoIndex() < marks[k]) {
        const long before = editor_->redoIndex();
        guarded(kinds[k], "Redo", [this] { editor_->redoNext(); });
        if (editor_->redoIndex() == before) break;
      }
      std::string where;
      const std::string off = difference(stateOf(*editor_), states[k], where);
      if (!off.empty()) {
        say("R " + kinds[k] + withActivated(states[k]) + " " + where + (verbose ? " " + off : ""));
        break;
      }
    }
  }

  // Runs one step; a fault is reported and ends the sequence.
  void guarded(const std::string& kind, const char* phase, const std::function<void()>& step) {
    try {
      step();
      return;
    } catch (QorException* e) {
      say("F " + kind + " " + phase + ": " + oneLine(e->message().chars()));
      delete e;
    } catch (const std::exception& e) {
      say("F " + kind + " " + phase + ": " + oneLine(e.what()));
    }
    _exit(0);
  }

 private:
  CppGraphic* graphic() const { return editor_->gui()->graphic(); }
  unsigned pick(unsigned n) { return n == 0 ? 0 : static_cast<unsigned>(rng_() % n); }
  double uniform(double low, double high) { return low + (high - low) * (static_cast<double>(rng_() % 1000001) / 1e6); }
  FloatPoint anywhere() { return FloatPoint(uniform(10, kWorldWidth / 2 - 10), uniform(10, kWorldHeight / 2 - 10)); }

  void fire(const Symbol& reason, double x, double y, int button, int modifiers) {
    GraphicEventData& e = graphic()->eventData();
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.button = button;
    e.modifiers = modifiers;
    graphic()->notifyCallbacks(reason, &e);
  }
  void press(const FloatPoint& p, int modifiers = 0) { fire(DownGraphic, p.x(), p.y(), 1, modifiers); }
  void release(const FloatPoint& p) { fire(UpGraphic, p.x(), p.y(), 1, 0); }
  void hover(const FloatPoint& p) { fire(MoveGraphic, p.x(), p.y(), 0, 0); }
  void click(const FloatPoint& p, int modifiers = 0) { press(p, modifiers), release(p); }
  void rightClick(const FloatPoint& p) {
    fire(DownGraphic, p.x(), p.y(), 3, 0);
    fire(UpGraphic, p.x(), p.y(), 3, 0);
  }
  void drag(const FloatPoint& from, const FloatPoint& to) {
    press(from);
    wintest::advanceClock(DrawEditor::kDragDelayMs);
    fire(MoveDownGraphic, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2, 1, 0);
    fire(MoveDownGraphic, to.x(), to.y(), 1, 0);
    release(to);
  }
  void command(const Symbol& reason, const char* name) {
    String text(name);
    editor_->gui()->notifyCallbacks(reason, &text);
  }
  void popupChoice(const FloatPoint& p, MotifMenu* menu, const char* item) {
    wintest::whenIdle({[] { wintest::pressKey(VK_ESCAPE); }});
    fire(DownGraphic, p.x(), p.y(), 3, 0);
    String label(item);
    menu->notifyCallbacks(WinWmMenuSelect, new CallData(static_cast<long>(menu->indexOfChoice(&label) + 1)));
    wintest::runUntilIdle();
    wintest::runFor(200);
  }

  DrawingObject* object(unsigned i) const { return static_cast<DrawingObject*>(editor_->drawingIcons().atIndex(static_cast<int>(i))); }
  DrawingObject* someObject() {
    const unsigned n = editor_->drawingIcons().size();
    return n == 0 ? nullptr : object(pick(n));
  }
  IconSelector* someFrame() {
    const unsigned n = editor_->selectedIcons().size();
    return n == 0 ? nullptr : static_cast<IconSelector*>(editor_->selectedIcons().atIndex(static_cast<int>(pick(n))));
  }
  // A single selection of some object, by a click on its middle; null when there is none.
  IconSelector* selectOne() {
    DrawingObject* icon = someObject();
    if (icon == nullptr) return nullptr;
    click(icon->center());
    return editor_->selectedIcons().size() == 1 ? static_cast<IconSelector*>(editor_->selectedIcons().atIndex(0)) : nullptr;
  }

  // ---- the drawing a sequence starts from

  void start() {
    const unsigned choice = pick(4);
    if (choice == 0) return plainDrawing();
    std::string file;
    if (choice == 1) {
      file = generatedDxf();
    } else {
      static const char* const kFiles[] = {
          QOR_DXF_FILES "/every_kind.dxf", QOR_DXF_FILES "/house.dxf",   QOR_DXF_FILES "/furnished.dxf",
          QOR_DXF_FILES "/turned.dxf",     QOR_DXF_FILES "/cycle.dxf",   QOR_DXF_CORPUS "/turned.dxf",
      };
      file = kFiles[pick(sizeof kFiles / sizeof kFiles[0])];
    }
    say("A import " + file.substr(file.rfind('/') + 1));
    guarded("import", "Do", [&] { editor_->importDxfFile(String(file.c_str())); });
    // A generated file is kept for a sequence run alone, to be looked at.
    if (choice == 1 && !verbose) std::remove(file.c_str());
    if (choice == 3) plainDrawing();
  }

  void plainDrawing() {
    const unsigned n = 2 + pick(5);
    for (unsigned i = 0; i < n; ++i) {
      const FloatPoint p = anywhere();
      const double w = uniform(-60, 60), h = uniform(-50, 50);
      DrawingObject* icon = nullptr;
      switch (pick(6)) {
        case 0: icon = new DrawRect(p.x(), p.y(), w, h, String("black")); break;
        case 1: icon = new DrawLine(p.x(), p.y(), w, h, String("blue")); break;
        case 2: {
          PolyLine* line = new PolyLine(p.x(), p.y(), String("red"));
          for (unsigned k = 0, m = 1 + pick(4); k < m; ++k) line->addPoint(p.x() + uniform(-50, 50), p.y() + uniform(-50, 50));
          icon = line;
          break;
        }
        case 3: {
          icon = new DrawArc(p.x(), p.y(), std::fabs(w) + 5, std::fabs(h) + 5, String("green"), uniform(-180, 180),
                             uniform(-300, 300));
          break;
        }
        case 4: icon = new DrawString(String("Tank"), p.x(), p.y(), 40, 18, String("black")); break;
        default: icon = new class FillRect(p.x(), p.y(), std::fabs(w) + 5, std::fabs(h) + 5, String("yellow")); break;
      }
      editor_->addDrawingIcon(icon);
    }
  }

  // A square of 100 units and blocks of upright and slanted lines and a circle, inserted
  // mirrored, turned and scaled, some inside another block.
  std::string generatedDxf() {
    std::ostringstream text;
    const auto line = [&text](double x1, double y1, double x2, double y2) {
      text << "0\nLINE\n8\n0\n10\n" << x1 << "\n20\n" << y1 << "\n11\n" << x2 << "\n21\n" << y2 << "\n";
    };
    const auto insert = [&text, this](const char* block) {
      static const double kScales[] = {1, -1, 0.5, -2};
      static const double kAngles[] = {0, 90, 180, 30, -45};
      text << "0\nINSERT\n8\n0\n2\n" << block << "\n10\n" << uniform(0, 100) << "\n20\n" << uniform(0, 100)
           << "\n41\n" << kScales[pick(4)] << "\n42\n" << kScales[pick(4)] << "\n50\n" << kAngles[pick(5)] << "\n";
    };
    text << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPOLE\n";
    line(3, -18.65, 3, -7.2);
    line(3, -8.74, 3, 4.26);
    text << "0\nENDBLK\n0\nBLOCK\n2\nSIGN\n";
    line(0, 0, 10, 5);
    line(10, 5, 4, 12);
    text << "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n3\n0\nENDBLK\n0\nBLOCK\n2\nPAIR\n";
    insert("POLE");
    insert("SIGN");
    text << "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    // The inserts come before the square or after it: the drawing's first member decides the
    // signs of its box.
    const bool insertsFirst = pick(2) == 0;
    static const char* const kBlocks[] = {"POLE", "SIGN", "PAIR"};
    const unsigned inserts = 1 + pick(3);
    for (unsigned i = 0; insertsFirst && i < inserts; ++i) insert(kBlocks[pick(3)]);
    line(0, 0, 100, 0), line(100, 0, 100, 100), line(100, 100, 0, 100), line(0, 100, 0, 0);
    for (unsigned i = 0; !insertsFirst && i < inserts; ++i) insert(kBlocks[pick(3)]);
    text << "0\nENDSEC\n0\nEOF\n";
    const std::string path = "/tmp/undo_sweep_" + std::to_string(getpid()) + ".dxf";
    std::ofstream(path) << text.str();
    return path;
  }

  // ---- the actions

  // An action chosen at random, done as the user does it; answers its kind.
  std::string act() {
    static const char* const kKinds[] = {
        "insert", "text", "move", "resize", "flipH", "flipV", "rotate", "unrotate", "group", "ungroup", "cut",
        "copy", "paste", "delete", "colour", "bubbleUp", "bubbleDown", "activate", "deactivate", "ctrlMove",
        "ctrlAdd", "ctrlRemove", "modify", "select", "selectMore", "rubberBand", "deselect", "panel", "groupActive",
    };
    std::string kind = kKinds[pick(sizeof kKinds / sizeof kKinds[0])];
    while (!chosenKinds.empty() && chosenKinds.find("," + kind + ",") == std::string::npos)
      kind = kKinds[pick(sizeof kKinds / sizeof kKinds[0])];
    if (kind == "insert") {
      static const char* const kShapes[] = {"Line",    "Arc",     "Polyline",          "Rectangle",      "Ellipse",
                                            "Polygon", "Filled Rectangle", "Filled Ellipse", "Filled Polygon", "Filled Arc"};
      kind = std::string("insert:") + kShapes[pick(10)];
      std::replace(kind.begin(), kind.end(), ' ', '_');
    }
    say("A " + kind);
    guarded(kind, "Do", [&] { perform(kind); });
    return kind;
  }

  void perform(const std::string& kind) {
    if (kind.rfind("insert:", 0) == 0) {
      std::string shape = kind.substr(7);
      std::replace(shape.begin(), shape.end(), '_', ' ');
      return insertShape(shape);
    }
    if (kind == "text") return insertText();
    if (kind == "panel") return insertPanelIcon();
    if (kind == "groupActive") return groupActive();
    if (kind == "move") {
      DrawingObject* icon = someObject();
      if (icon == nullptr) return;
      const FloatPoint c = icon->center();
      return drag(c, c + FloatPoint(uniform(-80, 80), uniform(-80, 80)));
    }
    if (kind == "resize") return resize();
    if (kind == "flipH") return command(CommandEvent, "Flip Horizontal");
    if (kind == "flipV") return command(CommandEvent, "Flip Vertical");
    if (kind == "rotate") return command(CommandEvent, "Rotate");
    if (kind == "unrotate") return command(CommandEvent, "Unrotate");
    if (kind == "bubbleUp") return command(CommandEvent, "Bubble Up");
    if (kind == "bubbleDown") return command(CommandEvent, "Bubble Down");
    if (kind == "group") return void(editor_->groupIcons(-1));
    if (kind == "ungroup") {
      if (editor_->selectedIcons().size() != 1) selectOne();
      return void(editor_->ungroupIcons(nullptr));
    }
    if (kind == "cut") return editor_->cutIcons(1);
    if (kind == "copy") return editor_->copyIcons();
    if (kind == "paste") {
      editor_->pasteIcons();
      if (editor_->status() == DrawEditor::PastingIcons) {
        const FloatPoint p = anywhere();
        hover(p);
        click(p);
      }
      return;
    }
    if (kind == "delete") return editor_->deleteIcons(1);
    if (kind == "colour") {
      static const char* const kColours[] = {"red", "green", "blue", "black", "yellow"};
      editor_->gui()->setCurrentColor(String(kColours[pick(5)]));
      editor_->gui()->notifyCallbacks(ChangeColor, nil);
      return;
    }
    if (kind == "activate") {
      if (editor_->selectedIcons().size() != 1) selectOne();
      return editor_->activateIcon(1);
    }
    if (kind == "deactivate") {
      if (editor_->selectedIcons().size() != 1) selectOne();
      return editor_->deactivateIcon(1);
    }
    if (kind == "ctrlMove" || kind == "ctrlAdd" || kind == "ctrlRemove") return controlPoint(kind);
    if (kind == "modify") return modify();
    if (kind == "select") {
      DrawingObject* icon = someObject();
      if (icon != nullptr) click(icon->center());
      return;
    }
    if (kind == "selectMore") {
      DrawingObject* icon = someObject();
      if (icon != nullptr) click(icon->center(), 4);
      return;
    }
    if (kind == "rubberBand") {
      const FloatPoint a = anywhere(), b = anywhere();
      press(a);
      fire(MoveDownGraphic, b.x(), b.y(), 1, 0);
      release(b);
      return;
    }
    if (kind == "deselect") return click(FloatPoint(kWorldWidth / 2 - 2, kWorldHeight / 2 - 2));
  }

  void insertShape(const std::string& shape) {
    command(InsertIcon, shape.c_str());
    const FloatPoint p = anywhere();
    hover(p);
    click(p);
    for (int clicks = 0; clicks < 8 && editor_->status() == DrawEditor::InsertingIcon; ++clicks) {
      const FloatPoint q = p + FloatPoint(uniform(-70, 70), uniform(-70, 70));
      hover(q);
      if (clicks >= 2 && pick(2) == 0) rightClick(q);
      else click(q);
    }
    if (editor_->status() == DrawEditor::InsertingIcon) editor_->finishInsert();
  }

  void insertText() {
    command(InsertIcon, pick(3) == 0 ? "Active Icons" : "Text");
    placeDescribed(false);
  }

  // A panel icon of any kind, now and then typed an empty, zero or wordy size.
  void insertPanelIcon() {
    static const char* const kPanelKinds[] = {"Label", "String", "Level",       "Box",   "Trend",
                                              "Bar",   "Text Input", "Push Button", "Slider"};
    command(InsertIcon, kPanelKinds[pick(sizeof kPanelKinds / sizeof kPanelKinds[0])]);
    placeDescribed(pick(3) == 0);
  }

  // The object described in the dialog the insertion opened, confirmed and placed anywhere.
  void placeDescribed(bool oddSize) {
    OrderedCltn* open = editor_->gui()->iconsWithEditDialog();
    DrawingObject* described = open->size() > 0 ? static_cast<DrawingObject*>(open->last()) : nullptr;
    delete open;
    if (described == nullptr) return;
    ParamDialog* dialog = editor_->gui()->editDialog(described);
    if (described->isKindOf(class_DrawString)) dialog->setValue(0, String("Valve"));
    if (oddSize) typeOddSize(*dialog, *described);
    dialog->notifyCallbacks(OkButtonPressed, nil);
    const FloatPoint p = anywhere();
    hover(p);
    click(p);
    if (editor_->status() == DrawEditor::InsertingIcon) editor_->finishInsert();
  }

  // The dialog's first size field: a shape's Width, a text's Character Width, a panel icon's
  // Width (after its Name).
  static int firstSizeField(const DrawingObject& icon) {
    return icon.isKindOf(class_ActiveIcon) || icon.isKindOf(class_DrawString) ? 1 : 0;
  }

  // A size field emptied, made 0 or given a word.
  void typeOddSize(ParamDialog& dialog, const DrawingObject& icon) {
    static const char* const kOdd[] = {"", "0", "wide"};
    dialog.setValue(firstSizeField(icon) + static_cast<int>(pick(2)), String(kOdd[pick(3)]));
  }

  // An activated object or a panel icon, grouped with another object; an object is activated
  // first when the drawing holds neither.
  void groupActive() {
    std::vector<DrawingObject*> active;
    for (unsigned i = 0; i < editor_->drawingIcons().size(); ++i)
      if (object(i)->isKindOf(class_ActiveIcon)) active.push_back(object(i));
    if (active.empty()) {
      if (selectOne() == nullptr) return;
      editor_->activateIcon(1);
      if (editor_->selectedIcons().size() != 1) return;
      active.push_back(static_cast<IconSelector*>(editor_->selectedIcons().atIndex(0))->target());
    }
    DrawingObject* other = someObject();
    click(active[pick(static_cast<unsigned>(active.size()))]->center());
    click(other->center(), 4);
    editor_->groupIcons(-1);
  }

  // A handle of a selected frame dragged anywhere, now and then past the opposite side.
  void resize() {
    IconSelector* frame = someFrame();
    if (frame == nullptr) frame = selectOne();
    if (frame == nullptr) return;
    const FloatRect r = frame->frameRect();
    const double x = r.rawOrigin().x(), y = r.rawOrigin().y(), w = r.width(), h = r.height();
    const FloatPoint handles[8] = {{x, y},         {x + w, y},     {x, y + h},         {x + w, y + h},
                                   {x + w / 2, y}, {x, y + h / 2}, {x + w, y + h / 2}, {x + w / 2, y + h}};
    const FloatPoint from = handles[pick(8)];
    const FloatPoint centre(x + w / 2, y + h / 2);
    FloatPoint to;
    switch (pick(3)) {
      case 0: to = centre; break;                                         // to the middle
      case 1: to = centre + (centre - from) * uniform(1.1, 2); break;     // past the opposite side
      default: to = from + FloatPoint(uniform(-60, 60), uniform(-60, 60)); break;
    }
    drag(from, to);
  }

  // A double click shows the control points of an object; one is moved, or one is added or
  // removed through the point popup.
  void controlPoint(const std::string& kind) {
    IconSelector* frame = selectOne();
    if (frame == nullptr) return;
    fire(DoubleClickGraphic, frame->target()->center().x(), frame->target()->center().y(), 1, 0);
    if (editor_->selectedIcons().size() == 0) return;
    frame = static_cast<IconSelector*>(editor_->selectedIcons().atIndex(0));
    const unsigned handles = frame->size();
    if (handles <= 8) return;
    const DrawingObject* h = frame->atIndex(static_cast<int>(8 + pick(handles - 8)));
    const FloatPoint at(h->x() + h->width() / 2 + frame->x(), h->y() + h->height() / 2 + frame->y());
    if (kind == "ctrlMove") return drag(at, at + FloatPoint(uniform(-50, 50), uniform(-50, 50)));
    // The point popup is a polyline's, and offers Remove only while more than three points are
    // left.
    if (!frame->target()->isKindOf(class_PolyLine)) return;
    if (kind == "ctrlRemove" && static_cast<PolyLine*>(frame->target())->size() < 4) return;
    popupChoice(at, editor_->gui()->userPopup(), kind == "ctrlAdd" ? "Add Control Point" : "Remove Control Point");
  }

  // The Modify dialog's Ok: a size changed, a size emptied, made 0 or given a word, or nothing
  // changed.
  void modify() {
    IconSelector* frame = selectOne();
    if (frame == nullptr || editor_->openModifyDialog(frame) != 1) return;
    ParamDialog* dialog = editor_->gui()->editDialog(frame->target());
    if (dialog == nullptr) return;
    const unsigned how = pick(4);
    if (how < 2) {
      const int field = firstSizeField(*frame->target()) + static_cast<int>(how);
      char* end = nullptr;
      const String value = dialog->getValue(field);
      const double v = std::strtod(value.chars(), &end);
      if (end != value.chars()) {
        std::ostringstream text;
        text << v + uniform(-40, 40);
        dialog->setValue(field, String(text.str().c_str()));
      }
    } else if (how == 2) {
      typeOddSize(*dialog, *frame->target());
    }
    dialog->notifyCallbacks(OkButtonPressed, nil);
    if (editor_->gui()->editDialog(frame->target()) != nullptr) editor_->gui()->closeEditDialog(frame->target(), nullptr);
  }

  // Whatever a step left under way ends, so that Undo finds the editor ready.
  void settle() {
    if (editor_->status() == DrawEditor::InsertingIcon) editor_->finishInsert();
    if (editor_->status() != DrawEditor::Ready) {
      say("F settle status " + std::string(DrawEditor::statusName(editor_->status())));
      _exit(0);
    }
  }

  std::mt19937 rng_;
  CppTopLevel* top_ = new CppTopLevel("sweep");
  QorDrawEditor* editor_ = new QorDrawEditor(top_, String(""), 0);

 public:
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
};

// ---- the parent: the children's reports added up

std::string secondWord(const std::string& line) {
  std::istringstream words(line);
  std::string word;
  words >> word >> word;
  return word;
}

struct Counts {
  long actions = 0, undone = 0, redone = 0, unrecorded = 0, faults = 0, unchanged = 0;
  long firstUndone = -1, firstRedone = -1;  // the first sequence that failed so
};

int runSweep(int, char**) {
  std::map<std::string, Counts> byKind;
  std::map<std::string, std::pair<long, long>> faultKinds;  // message -> count, first sequence
  std::map<std::string, std::pair<long, long>> boxKinds;
  std::map<std::string, std::pair<long, long>> offObjects;  // "Undo kind: class" -> count, first sequence
  long undoFailures = 0, redoFailures = 0, faults = 0, unrecorded = 0, actions = 0, recorded = 0, unchanged = 0;
  const long firstSequence = onlySequence >= 0 ? onlySequence : 0;
  const long endSequence = onlySequence >= 0 ? onlySequence + 1 : sequenceCount;
  for (long s = firstSequence; s < endSequence; ++s) {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      reportFd = fds[1];
      alarm(kSequenceSeconds);
      std::ostringstream quiet;
      std::cout.rdbuf(quiet.rdbuf());
      std::cerr.rdbuf(quiet.rdbuf());
      Sequence sequence(sweepSeed * 1000003ul + static_cast<unsigned long>(s));
      sequence.run(sequenceLength);
      _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream lines(text);
    std::string line, current = "start";
    bool faulted = false;
    while (std::getline(lines, line)) {
      if (line.size() < 2) continue;
      const std::string rest = line.substr(2);
      const std::string kind = rest.substr(0, rest.find(' '));
      switch (line[0]) {
        case 'A': current = kind, byKind[current].actions++, ++actions; break;
        case 'N': ++recorded; break;
        case 'C': current = kind; break;
        case 'U': {
          Counts& c = byKind[kind];
          if (c.undone++ == 0) c.firstUndone = s;
          ++undoFailures;
          ++offObjects.emplace("Undo " + kind + ": " + secondWord(rest), std::make_pair(0L, s)).first->second.first;
          break;
        }
        case 'R': {
          Counts& c = byKind[kind];
          if (c.redone++ == 0) c.firstRedone = s;
          ++redoFailures;
          ++offObjects.emplace("Redo " + kind + ": " + secondWord(rest), std::make_pair(0L, s)).first->second.first;
          break;
        }
        case 'Z': byKind[kind].unrecorded++, ++unrecorded; break;
        case 'E': byKind[kind].unchanged++, ++unchanged; break;
        case 'F': {
          byKind[current].faults++, ++faults, faulted = true;
          const std::string message = rest.substr(std::min(rest.size(), kind.size() + 1));
          auto& entry = faultKinds.emplace(current + ": " + message, std::make_pair(0L, s)).first->second;
          ++entry.first;
          break;
        }
        case 'B': {
          auto& entry = boxKinds.emplace(current + ": " + rest, std::make_pair(0L, s)).first->second;
          ++entry.first;
          break;
        }
        default: break;
      }
      if (onlySequence >= 0) std::printf("%s\n", line.c_str());
    }
    if (!faulted && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      const std::string how = WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                                  : "exit status " + std::to_string(WEXITSTATUS(status));
      byKind[current].faults++, ++faults;
      auto& entry = faultKinds.emplace(current + ": " + how, std::make_pair(0L, s)).first->second;
      ++entry.first;
    }
  }
  std::printf("seed %lu, %ld sequences of %d actions: %ld actions done (imports included), %ld of them recorded\n",
              sweepSeed, endSequence - firstSequence, sequenceLength, actions, recorded);
  std::printf("Undo failures %ld, Redo failures (of sequences whose Undo held) %ld, unrecorded changes %ld, faults %ld\n", undoFailures, redoFailures,
              unrecorded, faults);
  std::printf("recorded steps that changed nothing drawn or selected %ld\n", unchanged);
  std::printf("%-24s %8s %6s %6s %10s %6s %9s   %s\n", "action", "done", "undo", "redo", "unrecorded", "faults", "unchanged",
              "first sequence failing Undo, Redo");
  for (const auto& [kind, c] : byKind)
    std::printf("%-24s %8ld %6ld %6ld %10ld %6ld %9ld   %ld %ld\n", kind.c_str(), c.actions, c.undone, c.redone, c.unrecorded,
                c.faults, c.unchanged, c.firstUndone, c.firstRedone);
  std::printf("Undo and Redo failures by the object found off (count, first sequence):\n");
  for (const auto& [what, entry] : offObjects) std::printf("  %6ld %6ld  %s\n", entry.first, entry.second, what.c_str());
  std::printf("faults by kind (count, first sequence):\n");
  for (const auto& [message, entry] : faultKinds) std::printf("  %6ld %6ld  %s\n", entry.first, entry.second, message.c_str());
  std::printf("messages shown (count, first sequence):\n");
  for (const auto& [message, entry] : boxKinds) std::printf("  %6ld %6ld  %s\n", entry.first, entry.second, message.c_str());
  std::fflush(stdout);
  exitMainLoop(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s SEED SEQUENCES LENGTH [SEQUENCE]\n", argv[0]);
    return 2;
  }
  sweepSeed = std::strtoul(argv[1], nullptr, 10);
  sequenceCount = std::strtol(argv[2], nullptr, 10);
  sequenceLength = static_cast<int>(std::strtol(argv[3], nullptr, 10));
  if (argc == 5) {
    onlySequence = std::strtol(argv[4], nullptr, 10);
    verbose = true;
  }
  if (const char* kinds = std::getenv("QOR_SWEEP_KINDS")) chosenKinds = std::string(",") + kinds + ",";
  setenv("QOR_HEADLESS", "1", 0);
  libraryReplacementMain = runSweep;
  char* programOnly[] = {argv[0], nullptr};
  return runWinMain(1, programOnly, WinMain);
}
