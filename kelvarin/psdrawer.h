// PostscriptDrawer: the output driver that turns a drawing into one PostScript page, its
// procedures defined by the installed prologue "header.ps".
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

#include "kelvarin/drawer.h"
#include "zun/str.h"

extern Class class_PostscriptDrawer;

// The constructor draws everything: one line of PostScript per primitive, world coordinates
// converted by the prologue's xx, yy, ww and hh; then it edits the prologue for the page. Colour
// names become the PostScript names c0, c1, ... in order of first use (names from files need not
// be PostScript names); "background" keeps its own name. Texts are written as PostScript strings
// with backslashes, parentheses and non-printing bytes escaped.
class PostscriptDrawer : public Drawer {
  QOR_CLASS_MEMBERS(PostscriptDrawer)
 public:
  // The class creator refuses: a driver is made for one page.
  PostscriptDrawer();
  // icons: DrawIcons, drawn in order. The world rectangle x, y, width, height fills the page area
  // of pageWidthCm by pageHeightCm, centred on an A4 sheet; landscape turns the drawing a quarter
  // turn on it. screen, the caller's and used while the constructor draws, is the drawer of the
  // view printed: each text is as wide on the page as it measures it, whatever face Ghostscript
  // or the printer puts in for the screen's; without one a text fills its box.
  PostscriptDrawer(const String& title, OrderedCltn& icons, double x, double y, double width, double height,
                   double pageWidthCm, double pageHeightCm, int landscape, int monochrome, int fillBackground,
                   Drawer* screen);
  PostscriptDrawer(const PostscriptDrawer&) = delete;
  PostscriptDrawer& operator=(const PostscriptDrawer&) = delete;
  // Both refuse with ILLEGALMETHOD.
  PostscriptDrawer(std::istream& in, PostscriptDrawer& where);
  PostscriptDrawer(int* fd, PostscriptDrawer& where);
  ~PostscriptDrawer() override;

  // Prologue, body and trailer.
  String postscript() const;
  void writePostscript(std::ostream& out) const;
  // 0 when no prologue file was found: the page would call undefined procedures, and
  // prologueError says which file was missing.
  int hasPrologue() const { return hasPrologue_; }
  const String& prologueError() const { return prologueError_; }
  // Where the prologue is looked for: "header.ps" in the current directory, in the directory
  // "QOR_HEADER_PS" names, under "bin/" of "QOR_PATH", and beside the running program. The first
  // place that holds a prologue of the user's is read into text as it is opened (see readOwnFile)
  // and named in name: true. Otherwise name is the place a message names: false.
  static bool findPrologue(String& name, std::string& text);

  // A line of no length and an arc of no size are points, drawn as a dot.
  void drawLine(CppGC** gc, double x, double y, double dx, double dy) override;
  void drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
               int fill) override;
  void drawRect(CppGC** gc, double x, double y, double width, double height, int fill) override;
  // A filled sector: the page has no thick arcs.
  void drawThickArc(CppGC** gc, double thickness, double x, double y, double width, double height, int start,
                    int extent) override;
  // An open list whose steps all stay at its first point is a point too.
  void drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) override;
  void drawString(CppGC** gc, const String& text, const String& font, double x, double y, double width,
                  double height, int image, int alignment) override;
  // The screen's measure while the constructor draws, else the text's box.
  FloatPoint textExtent(CppGC** gc, const String& text, const String& font, double width, double height) override;
  // Refuses with ILLEGALMETHOD: a page is drawn once.
  void erase(CppGC** gc, class DrawIcon* icon) override;

  void storer(std::ostream& out) const override;
  void storer(int* fd) const override;

  // A PostScript string literal's inside.
  static std::string escapeString(const char* text, size_t length);

 private:
  void drawPoint(CppGC** gc, double x, double y);
  double baseline(double y, double height, double charWidth, int alignment) const;
  static double textLeft(double x, double boxWidth, double textWidth, int alignment);
  // The PostScript name of the colour, given on first use.
  const std::string& colourName(const char* name);
  const std::string& foreground(CppGC* gc);
  void append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void arcBox(double x, double y, double width, double height, int start, int extent);
  void buildPrologue(const String& title, double x, double y, double width, double height, double pageWidthCm,
                     double pageHeightCm, int landscape);
  void writeColourDefinitions(std::string& out);

  std::string body_;
  Drawer* screen_ = nullptr;  // the constructor's screen, for its drawing only
  int monochrome_ = 0;
  // World units of y that a world unit of x spans on the page: the prologue scales both axes
  // apart, its fonts by x.
  double yPerX_ = 1;
  double fontWidth_ = -1;  // the QorFontWidth the body set last, in world units; none yet
  std::string prologue_;
  float backgroundLuminance_ = 0;
  // Every colour name used, in lower case, to its PostScript name; sorted, as the definitions are.
  std::map<std::string, std::string> usedColours_;
  // Every spelling met, looked up without a copy of the name.
  std::map<std::string, const std::string*, std::less<>> nameOfSpelling_;
  int hasPrologue_ = 0;
  String prologueError_;
};
