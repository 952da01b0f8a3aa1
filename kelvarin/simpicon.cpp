// SimpleIcon: attribute changes through the shared context, highlighting, erasing and the stored
// forms with the context read back as the shared one.
#include "kelvarin/simpicon.h"

#include <memory>
#include <ostream>

#include "kelvarin/cppgc.h"
#include "kelvarin/drawer.h"
#include "zun/graphtables.h"
#include "zun/storetext.h"

QOR_DEFINE_CLASS(SimpleIcon, DrawIcon, 1, QOR_READERS(SimpleIcon), nullptr)

namespace {

// The colour is stored exactly as the new empty String an object without one writes: an emptied
// colour keeps the room of the name it held, and its record shows that room.
bool storesAsNone(const String& colour) { return colour.length() == 0 && colour.allocatedSize() == 1; }

// A copy takes no more room than its text, so an empty one stores as none.
String* copyOf(const String* colour) { return colour && colour->length() != 0 ? new String(*colour) : nullptr; }

}  // namespace

SimpleIcon::SimpleIcon(double x, double y)
    : DrawIcon(x, y), savedForeground_(nullptr), context_(CppGC::defaultContext()) {}

SimpleIcon::SimpleIcon(double x, double y, const String& colourName)
    : DrawIcon(x, y), savedForeground_(nullptr), context_(CppGC::defaultContext()->setForeground(Symbol(colourName))) {}

SimpleIcon::SimpleIcon(double x, double y, double red, double green, double blue)
    : DrawIcon(x, y),
      savedForeground_(nullptr),
      context_(CppGC::defaultContext()->setForeground(red, green, blue)) {}

SimpleIcon::SimpleIcon(const SimpleIcon& other)
    : DrawIcon(other),
      savedForeground_(copyOf(other.savedForeground_)),
      context_(other.context_->addReference()) {}

SimpleIcon::SimpleIcon(std::istream& in, SimpleIcon& where)
    : DrawIcon(in, where), savedForeground_(nullptr), context_(CppGC::defaultContext()) {
  context_ = CppGC::readUnique(in);
  // Read into an object of our own: the record is then a member, never the target of a back
  // reference that would hand it to a second owner.
  std::unique_ptr<String> saved(new String);
  readText(in, *saved);
  if (!storesAsNone(*saved)) savedForeground_ = saved.release();
}

SimpleIcon::SimpleIcon(int* fd, SimpleIcon& where)
    : DrawIcon(fd, where), savedForeground_(nullptr), context_(CppGC::defaultContext()) {}

SimpleIcon::~SimpleIcon() { delete savedForeground_; }

void SimpleIcon::foreground(const String& colourName) { context_ = context_->setForeground(Symbol(colourName)); }

String SimpleIcon::foreground() const { return String(context_->foreground()); }

void SimpleIcon::background(const String& colourName) { context_ = context_->setBackground(Symbol(colourName)); }

String SimpleIcon::background() const { return String(context_->background()); }

void SimpleIcon::drawFunction(int function) { context_ = context_->setFunction(function); }

int SimpleIcon::drawFunction() const { return context_->function(); }

const String& SimpleIcon::savedForeground() const {
  static const String* const none = new String;
  return savedForeground_ ? *savedForeground_ : *none;
}

void SimpleIcon::highLight(const String& colourName) {
  if (savedForeground().length() == 0) {
    if (!savedForeground_) savedForeground_ = new String;
    *savedForeground_ = String(context_->foreground());
  }
  context_ = context_->setForeground(Symbol(colourName));
}

// The emptied colour is kept: its room is part of its stored form.
void SimpleIcon::unhighLight() {
  if (!savedForeground_) return;
  if (savedForeground_->length() != 0) context_ = context_->setForeground(Symbol(*savedForeground_));
  *savedForeground_ = "";
}

void SimpleIcon::erase(Drawer* drawer) { drawer->erase(&context_, this); }

void SimpleIcon::setForeground(double red, double green, double blue) {
  context_ = context_->setForeground(red, green, blue);
}

int SimpleIcon::lineWidth() const { return context_->lineWidth(); }
int SimpleIcon::lineStyle() const { return context_->lineStyle(); }
int SimpleIcon::capStyle() const { return context_->capStyle(); }
int SimpleIcon::joinStyle() const { return context_->joinStyle(); }
int SimpleIcon::fillStyle() const { return context_->fillStyle(); }
int SimpleIcon::arcMode() const { return context_->arcMode(); }
String SimpleIcon::font() const { return String(context_->font()); }

void SimpleIcon::setLineWidth(int width) {
  context_ = context_->setLineWidth(width);
  reportChange();
}
void SimpleIcon::setLineStyle(int style) { context_ = context_->setLineStyle(style); }
void SimpleIcon::setCapStyle(int style) { context_ = context_->setCapStyle(style); }
void SimpleIcon::setJoinStyle(int style) { context_ = context_->setJoinStyle(style); }
void SimpleIcon::setFillStyle(int style) { context_ = context_->setFillStyle(style); }
void SimpleIcon::setArcMode(int mode) { context_ = context_->setArcMode(mode); }

void SimpleIcon::font(const String& name) {
  if (!name.isEqual(*context_->font().string())) context_ = context_->setFont(Symbol(name));
}

void SimpleIcon::shareContext(const SimpleIcon& other) {
  context_ = other.context_->addReference();
  reportChange();
}

// The record holds the context it kept, so it is still a shared one; the context given up is let
// go as a change of attribute lets it go.
void SimpleIcon::takeShape(ShapeRecord::Reader& reader) {
  DrawIcon::takeShape(reader);
  if (!reader.withPens()) return;
  CppGC* kept = reader.takePen();
  if (kept == nullptr || kept == context_) return;
  CppGC* givenUp = context_;
  context_ = kept->addReference();
  givenUp->release();
}

void SimpleIcon::resetCopy() {
  DrawIcon::resetCopy();
  savedForeground_ = copyOf(savedForeground_);
  context_->addReference();
}

void SimpleIcon::storer(std::ostream& out) const {
  DrawIcon::storer(out);
  context_->storeText(out);
  if (savedForeground_) {
    savedForeground_->storeText(out);
    return;
  }
  // Written as the empty colour of its own it always was. The temporary's address is forgotten
  // at once: a later object there, another icon's temporary included, must not be taken for it
  // and written as a reference.
  const std::unique_ptr<String> none(new String);
  none->storeText(out);
  StoreTables::current()->forget(none.get());
}

void SimpleIcon::storer(int* fd) const { DrawIcon::storer(fd); }
