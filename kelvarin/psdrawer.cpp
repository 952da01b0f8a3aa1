// PostscriptDrawer: one line of PostScript per primitive, and the prologue file edited for the page.
#include "kelvarin/psdrawer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/printcolors.h"
#include "platform/gdi/system_text.h"
#include "zun/date.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"

QOR_DEFINE_CLASS(PostscriptDrawer, Drawer, 1, QOR_READERS(PostscriptDrawer), nullptr)

namespace {

constexpr double kSheetWidthCm = 21.0;
constexpr double kSheetHeightCm = 29.7;
constexpr double kDefaultConversion = 25.0;
constexpr char kPrologueName[] = "header.ps";
constexpr char kTrailer[] = "\nshowpage\n%%Trailer\n";
constexpr int kHalfTurn64 = 180 * 64;

bool startsWith(const std::string& line, const char* prefix) { return line.compare(0, std::strlen(prefix), prefix) == 0; }

// A comment line's text: a title from a file name must not end the line early.
std::string commentText(const char* text) {
  std::string safe(text);
  for (char& c : safe)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return safe;
}

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return std::string(buffer, static_cast<size_t>(std::max(0, std::min<int>(n, sizeof buffer - 1))));
}

// The page area at the drawing's own scale and placement (the translate lines after the
// prologue), widened by the half line width that strokes on its edges reach out: a program that
// embeds the page by its box shows all of the drawing. Landscape turns the drawing inside the same
// area.
std::string boundingBoxLine(double conversion, double mx, double my, double pageWidthCm, double pageHeightCm) {
  const double left = conversion * mx, bottom = 1.1 * conversion * my;
  return formatted("%%%%BoundingBox: %d %d %d %d", static_cast<int>(std::floor(left)) - 1,
                   static_cast<int>(std::floor(bottom)) - 1,
                   static_cast<int>(std::ceil(left + conversion * pageWidthCm)) + 1,
                   static_cast<int>(std::ceil(bottom + conversion * pageHeightCm)) + 1);
}

// A prologue defines some procedures in a few kilobytes; anything far larger was put there to take
// the program's memory and time.
constexpr size_t kMostPrologueBytes = 1 << 20;

std::string withSlash(const char* directory) {
  std::string d(directory);
  return d.empty() || d.back() == '/' ? d : d + "/";
}

// Whether an open list's steps leave its first point: one that stays there is a point.
bool movesAway(const OrderedCltn& offsets) {
  for (int i = 0; i < static_cast<int>(offsets.size()); ++i) {
    const FloatPoint& step = *QOR_CAST(FloatPoint, offsets[i]);
    if (step.x() != 0 || step.y() != 0) return true;
  }
  return false;
}

}  // namespace

PostscriptDrawer::PostscriptDrawer() { illegalMethod("creator"); }

PostscriptDrawer::PostscriptDrawer(std::istream& in, PostscriptDrawer& where) : Drawer(in, where, SubclassReader()) {
  illegalStreamConstructor();
}

PostscriptDrawer::PostscriptDrawer(int* fd, PostscriptDrawer& where) : Drawer(fd, where, SubclassReader()) {
  illegalBinaryConstructor();
}

PostscriptDrawer::PostscriptDrawer(const String& title, OrderedCltn& icons, double x, double y, double width,
                                   double height, double pageWidthCm, double pageHeightCm, int landscape,
                                   int monochrome, int fillBackground, Drawer* screen)
    : screen_(screen), monochrome_(monochrome) {
  const double pageX = landscape ? pageHeightCm : pageWidthCm, pageY = landscape ? pageWidthCm : pageHeightCm;
  if (width != 0 && pageY != 0) yPerX_ = std::abs(pageX * height / (width * pageY));
  if (fillBackground && !monochrome) {
    CppGC* background = CppGC::defaultContext()->setForeground(Symbol("background"));
    drawRect(&background, x, y, width, height, 1);
  }
  Iterator it(icons);
  while (Object* ob = it.next())
    static_cast<class DrawIcon*>(castPnt(class_DrawIcon, ob, QOR_CAST_SOURCE, __LINE__))->draw(this);
  screen_ = nullptr;
  buildPrologue(title, x, y, width, height, pageWidthCm, pageHeightCm, landscape);
}

PostscriptDrawer::~PostscriptDrawer() = default;

String PostscriptDrawer::postscript() const {
  std::string text;
  text.reserve(prologue_.size() + body_.size() + sizeof kTrailer);
  text += prologue_;
  text += body_;
  text += kTrailer;
  // Never a NUL inside: strings are escaped.
  return String(text.c_str());
}

void PostscriptDrawer::writePostscript(std::ostream& out) const {
  out.write(prologue_.data(), static_cast<std::streamsize>(prologue_.size()));
  out.write(body_.data(), static_cast<std::streamsize>(body_.size()));
  out << kTrailer;
}

bool PostscriptDrawer::findPrologue(String& name, std::string& text) {
  std::vector<std::string> places{kPrologueName};
  const char* headerDirectory = std::getenv("QOR_HEADER_PS");
  if (headerDirectory && *headerDirectory) places.push_back(withSlash(headerDirectory) + kPrologueName);
  const char* installed = std::getenv("QOR_PATH");
  if (installed && *installed) places.push_back(withSlash(installed) + "bin/" + kPrologueName);
  char program[4096];
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) {
    program[length] = '\0';
    places.push_back(withSlash(dirName(String(program)).chars()) + kPrologueName);
  }
  // The prologue runs as PostScript wherever the page goes: a name in the current folder that
  // another user put in a folder others write is passed over with a line, as are a pipe or a
  // device, which would hold the read. Each place is judged on what its name opened, and read from
  // it, so that a name swapped meanwhile is never read.
  for (const std::string& place : places) {
    name = place.c_str();
    if (readOwnFile(name, "PostScript prologue", kMostPrologueBytes, text)) return true;
  }
  // The message names the last place the user could have set.
  name = installed && *installed ? places[headerDirectory && *headerDirectory ? 2 : 1].c_str() : kPrologueName;
  return false;
}

void PostscriptDrawer::buildPrologue(const String& title, double x, double y, double width, double height,
                                     double pageWidthCm, double pageHeightCm, int landscape) {
  double conversion = kDefaultConversion;
  const double mx = (kSheetWidthCm - pageWidthCm) / 2;
  const double my = (kSheetHeightCm - pageHeightCm) / 2;
  String name;
  std::string text;
  hasPrologue_ = findPrologue(name, text);
  std::istringstream file(text);
  if (!hasPrologue_) {
    prologueError_ = String("PostScript header file does not exist\n") + name;
    std::cerr << prologueError_.chars() << "\n";
  }
  std::string line;
  while (hasPrologue_ && std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (startsWith(line, "%%Title:")) {
      line = "%%Title: " + commentText(title.chars());
    } else if (startsWith(line, "%%CreationDate:")) {
      std::ostringstream today;
      Date().printTo(today);
      line = "%%CreationDate: " + today.str();
    } else if (startsWith(line, "%%ConversionToCm")) {
      conversion = std::atof(line.c_str() + 16);
    } else if (startsWith(line, "%%BoundingBox:")) {
      line = boundingBoxLine(conversion, mx, my, pageWidthCm, pageHeightCm);
    } else if (line == "%%cm") {
      prologue_ += formatted("/cm { %g mul } def\n", conversion);
      prologue_ += formatted("/pageX %g cm def\n", landscape ? pageHeightCm : pageWidthCm);
      prologue_ += formatted("/pageY %g cm def\n", landscape ? pageWidthCm : pageHeightCm);
      prologue_ += formatted("/coffX pageX %g div def\n", width);
      prologue_ += formatted("/coffY pageY %g div neg def\n", height);
      prologue_ += formatted("/xx { %g sub coffX mul } def\n", x);
      prologue_ += formatted("/yy { %g sub coffY mul pageY add} def\n", y);
      prologue_ += "/ww { coffX mul } def\n/hh { coffY mul } def\n\n";
      writeColourDefinitions(prologue_);
      continue;
    }
    prologue_ += line;
    prologue_ += '\n';
  }
  if (landscape) {
    prologue_ += formatted("%g 0 translate\n", conversion * pageWidthCm);
    prologue_ += "90 rotate\n";
    prologue_ += formatted("%g %g translate\n", 1.1 * conversion * my, -conversion * mx);
  } else {
    prologue_ += formatted("%g %g translate\n", conversion * mx, 1.1 * conversion * my);
  }
  prologue_ += '\n';
}

void PostscriptDrawer::writeColourDefinitions(std::string& out) {
  out += "\n% Color definition\n";
  const COLORREF background = CppGC::resolveColor(Symbol("printBackground"));
  backgroundLuminance_ = static_cast<float>(printcolors::luminance(background));
  const COLORREF white = RGB(255, 255, 255);
  const auto define = [&out](const std::string& name, COLORREF rgb) {
    out += formatted("/%s { %f %f %f } def\n", name.c_str(), GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0,
                     GetBValue(rgb) / 255.0);
  };
  define("background", monochrome_ ? white : background);
  for (const auto& used : usedColours_) {
    if (used.first == "background") continue;
    COLORREF rgb = CppGC::resolveColor(Symbol(used.first.c_str()));
    if (monochrome_) rgb = printcolors::blackOrWhite(rgb, backgroundLuminance_);
    define(used.second, rgb);
  }
  out += '\n';
}

const std::string& PostscriptDrawer::colourName(const char* name) {
  const auto known = nameOfSpelling_.find(std::string_view(name));
  if (known != nameOfSpelling_.end()) return *known->second;
  const std::string lower = printcolors::lowerCase(name);
  auto used = usedColours_.find(lower);
  if (used == usedColours_.end()) {
    const std::string generated = lower == "background" ? lower : "c" + std::to_string(usedColours_.size());
    used = usedColours_.emplace(lower, generated).first;
  }
  nameOfSpelling_.emplace(name, &used->second);
  return used->second;
}

const std::string& PostscriptDrawer::foreground(CppGC* gc) { return colourName(gc->foreground().chars()); }

void PostscriptDrawer::append(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < static_cast<int>(sizeof buffer)) {
    body_.append(buffer, static_cast<size_t>(std::max(n, 0)));
    return;
  }
  std::string longer(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(&longer[0], longer.size(), format, args);
  va_end(args);
  longer.pop_back();
  body_ += longer;
}

std::string PostscriptDrawer::escapeString(const char* text, size_t length) {
  std::string escaped;
  escaped.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '(' || c == ')' || c == '\\' || c < 32 || c >= 127) {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      escaped += octal;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

void PostscriptDrawer::drawLine(CppGC** gc, double x, double y, double dx, double dy) {
  if (dx == 0 && dy == 0) {
    drawPoint(gc, x, y);
    return;
  }
  append("%g xx %g yy %g ww %g hh %s %s line\n", x, y, dx, dy, foreground(*gc).c_str(),
         (*gc)->lineStyle() ? "true" : "false");
}

// The screen shows a point as a dot as wide as its pen, where the page's butt caps draw nothing
// for a stroke of no length: the prologue's line is drawn with round caps at the pen's width, at
// least the page's one point, with the rest of the page's state kept.
void PostscriptDrawer::drawPoint(CppGC** gc, double x, double y) {
  append("gsave 1 setlinecap %d setlinewidth %g xx %g yy 0 ww 0 hh %s %s line grestore\n",
         std::max(1, (*gc)->lineWidth()), x, y, foreground(*gc).c_str(), (*gc)->lineStyle() ? "true" : "false");
}

void PostscriptDrawer::drawRect(CppGC** gc, double x, double y, double width, double height, int fill) {
  append("%g xx %g yy %g ww %g hh %s", x, y, width, height, foreground(*gc).c_str());
  if (fill)
    body_ += " fillRect\n";
  else
    append(" %s rect\n", (*gc)->lineStyle() ? "true" : "false");
}

// The box normalised and the angles in degrees, lower first. A box given from its opposite
// corner mirrors the arc across that side, as the screen shows it.
void PostscriptDrawer::arcBox(double x, double y, double width, double height, int start, int extent) {
  if (width < 0) x += width, width = -width, start = kHalfTurn64 - start, extent = -extent;
  if (height < 0) y += height, height = -height, start = -start, extent = -extent;
  const double a1 = (extent >= 0 ? start : start + extent) / 64.0;
  const double a2 = (extent >= 0 ? start + extent : start) / 64.0;
  append("%g xx %g yy %g ww %g hh %g %g ", x, y, width, height, a1, a2);
}

void PostscriptDrawer::drawArc(CppGC** gc, double x, double y, double width, double height, int start, int extent,
                               int fill) {
  if (extent == 0) return;
  if (width == 0 && height == 0) {
    drawPoint(gc, x, y);
    return;
  }
  arcBox(x, y, width, height, start, extent);
  if (fill)
    append("%s fillArc\n", foreground(*gc).c_str());
  else
    append("%s %s ellipseArc\n", foreground(*gc).c_str(), (*gc)->lineStyle() ? "true" : "false");
}

void PostscriptDrawer::drawThickArc(CppGC** gc, double, double x, double y, double width, double height, int start,
                                    int extent) {
  if (extent == 0) return;
  arcBox(x, y, width, height, start, extent);
  append("%s fillArc\n", foreground(*gc).c_str());
}

void PostscriptDrawer::drawLine(CppGC** gc, double x, double y, OrderedCltn& offsets, int mode) {
  if (offsets.size() == 0) return;
  if (mode == 0 && !movesAway(offsets)) {
    drawPoint(gc, x, y);
    return;
  }
  Iterator it(offsets);
  bool first = true;
  while (Object* ob = it.next()) {
    const FloatPoint& step = *QOR_CAST(FloatPoint, ob);
    if (first)
      append("%g xx %g yy %g ww %g hh %s PolyStart \n", x, y, step.x(), step.y(),
             (*gc)->lineStyle() ? "true" : "false");
    else
      append("%g ww %g hh PolyNext\n", step.x(), step.y());
    first = false;
  }
  append("%s %s\n", foreground(*gc).c_str(), mode == 0 ? "PolylineEnd" : mode == 1 ? "PolygonEnd" : "FillPolyEnd");
}

// The operands are those every prologue knows: left end, baseline, character width, string and
// colours. The character width is the screen's width of the text shared among its characters, so
// that any prologue that sizes its characters by it keeps the text in its box; the size of the
// screen's font, which the installed prologue draws in, comes before it as QorFontWidth, a name
// that other prologues pass over.
void PostscriptDrawer::drawString(CppGC** gc, const String& text, const String& font, double x, double y,
                                  double width, double height, int image, int alignment) {
  if (text.length() == 0) return;
  // The prologue's font is in Latin-1, one byte a character; the text is UTF-8.
  const std::string latin1 = platform::latin1OfSystemText(std::string_view(text.chars(), text.length()));
  const double characters = static_cast<double>(latin1.size());
  const double fontWidth = std::abs(width) / characters;
  const double textWidth = std::abs(textExtent(gc, text, font, width, height).x());
  if (fontWidth != fontWidth_) {
    append("/QorFontWidth %g ww def\n", fontWidth);
    fontWidth_ = fontWidth;
  }
  append("%g xx %g yy %g ww (%s) %s ", textLeft(x, width, textWidth, alignment),
         baseline(y, height, fontWidth, alignment), textWidth / characters,
         escapeString(latin1.data(), latin1.size()).c_str(), foreground(*gc).c_str());
  // A centred text starts where its width puts it in the middle, so its background is drawn too.
  if (image)
    append("%s imageText\n", colourName((*gc)->background().chars()).c_str());
  else if (((alignment >> 4) & 0xF) == 1)
    body_ += "centerText\n";
  else
    body_ += "text\n";
}

FloatPoint PostscriptDrawer::textExtent(CppGC** gc, const String& text, const String& font, double width,
                                        double height) {
  return screen_ ? screen_->textExtent(gc, text, font, width, height)
                 : Drawer::textExtent(gc, text, font, width, height);
}

// Where a text textWidth wide starts in its box, aligned in it as the screen aligns it: at the
// box's left, in its middle or at its right.
double PostscriptDrawer::textLeft(double x, double boxWidth, double textWidth, int alignment) {
  const double left = boxWidth < 0 ? x + boxWidth : x, room = std::abs(boxWidth) - textWidth;
  switch ((alignment >> 4) & 0xF) {
    case 1: return left + room / 2;
    case 2: return left + room;
    default: return left;
  }
}

// The baseline that places the text in its box as the screen does: on the box's bottom, centred,
// at its top or with its descent on the bottom. The prologue's face, as the screen's, rises 0.905
// of its size above the baseline and falls 0.212 below, its size being 1.8124 character widths.
double PostscriptDrawer::baseline(double y, double height, double charWidth, int alignment) const {
  constexpr double kAscent = 0.905, kDescent = 0.212, kSizePerCharWidth = 1.8124;
  const double top = height < 0 ? y + height : y, bottom = top + std::abs(height);
  const double size = charWidth * kSizePerCharWidth * yPerX_;
  switch (alignment & 0xF) {
    case 1: return (top + bottom) / 2 + (kAscent - kDescent) / 2 * size;
    case 2: return top + kAscent * size;
    case 3: return bottom - kDescent * size;
    default: return bottom;
  }
}

void PostscriptDrawer::erase(CppGC**, class DrawIcon*) { illegalMethod("erase"); }

void PostscriptDrawer::storer(std::ostream&) const { illegalStreamStorer(); }

void PostscriptDrawer::storer(int*) const { illegalBinaryStorer(); }
