// DrawLine, DrawRect and FillRect: the box as stored, hit testing and the stored forms.
#include "kelvarin/drawline.h"

#include <algorithm>
#include <ostream>

#include "kelvarin/drawer.h"
#include "kelvarin/storedcoord.h"
#include "zun/storebin.h"

// Adds a signed displacement to the position and uses it directly as the size of the bounding box,
// so a line ends at x + dx, y + dy. The rectangles inherit the storage, box and hit test and
// replace only draw. The stored forms and the undo record both append dx and dy to what SimpleIcon
// writes, so each reader must let SimpleIcon take its part first.
QOR_DEFINE_CLASS(DrawLine, SimpleIcon, 1, QOR_READERS(DrawLine), nullptr)
QOR_DEFINE_CLASS(DrawRect, DrawLine, 1, QOR_READERS(DrawRect), nullptr)
QOR_DEFINE_CLASS(FillRect, DrawRect, 1, QOR_READERS(FillRect), nullptr)

DrawLine::DrawLine(double x, double y, double dx, double dy)
    : SimpleIcon(x, y), dx_(static_cast<float>(dx)), dy_(static_cast<float>(dy)) {}

DrawLine::DrawLine(double x, double y, double dx, double dy, const String& colourName)
    : SimpleIcon(x, y, colourName), dx_(static_cast<float>(dx)), dy_(static_cast<float>(dy)) {}

DrawLine::DrawLine(double x, double y, double dx, double dy, double red, double green, double blue)
    : SimpleIcon(x, y, red, green, blue), dx_(static_cast<float>(dx)), dy_(static_cast<float>(dy)) {}

DrawLine::DrawLine(std::istream& in, DrawLine& where)
    : SimpleIcon(in, where), dx_(readStoredCoordinate(in)), dy_(readStoredCoordinate(in)) {}

DrawLine::DrawLine(int* fd, DrawLine& where)
    : SimpleIcon(fd, where), dx_(readStoredCoordinate(fd)), dy_(readStoredCoordinate(fd)) {}

// Sets the displacement without the root's trip through the box; the start stays and the end
// moves.
void DrawLine::setWidth(double width) {
  dx_ = static_cast<float>(width);
  reportChange();
}
double DrawLine::width() const { return dx_; }
void DrawLine::setHeight(double height) {
  dy_ = static_cast<float>(height);
  reportChange();
}
double DrawLine::height() const { return dy_; }

void DrawLine::getBoundingBox(double& x, double& y, double& width, double& height) const {
  // The parameters hide the methods of the same name, hence the explicit this.
  x = this->x();
  y = this->y();
  width = dx_;
  height = dy_;
}

void DrawLine::setBoundingBox(double x, double y, double width, double height) {
  // The qualified call runs the root's move even if a subclass overrides moveTo.
  DrawIcon::moveTo(x, y);
  dx_ = static_cast<float>(width);
  dy_ = static_cast<float>(height);
}

void DrawLine::draw(Drawer* drawer) { drawer->drawLine(contextAddress(), x(), y(), dx_, dy_); }

// Orders the two ends of each axis instead of normalising: x 10 with dx -4 accepts 6 to 10. It
// reads dx_ and dy_ directly, so overriding getBoundingBox does not alter the area hit.
int DrawLine::contains(double px, double py) const {
  const double x2 = x() + dx_;
  const double y2 = y() + dy_;
  return std::min(x(), x2) <= px && px <= std::max(x(), x2) && std::min(y(), y2) <= py && py <= std::max(y(), y2);
}

// Stores the end relative to the current start: from (2, 3), an end at (7, 1) gives dx 5 and dy
// -2. A later moveTo therefore carries the end along.
void DrawLine::setEnd(double x2, double y2) {
  dx_ = static_cast<float>(x2 - x());
  dy_ = static_cast<float>(y2 - y());
  reportChange();
}

void DrawLine::storer(std::ostream& out) const {
  SimpleIcon::storer(out);
  storeFloat(out, dx_);
  storeFloat(out, dy_);
}

void DrawLine::storer(int* fd) const {
  SimpleIcon::storer(fd);
  writeBin(fd, dx_);
  writeBin(fd, dy_);
}

void DrawRect::draw(Drawer* drawer) { drawer->drawRect(contextAddress(), x(), y(), dx(), dy(), 0); }

// Differs from the outline only in the last argument, 1 for filled.
void FillRect::draw(Drawer* drawer) { drawer->drawRect(contextAddress(), x(), y(), dx(), dy(), 1); }

void DrawLine::keepShape(ShapeRecord& record) const {
  SimpleIcon::keepShape(record);
  record.put(dx_, dy_);
}

// Mirrors keepShape step by step; a value added to one must be added at the same place in the
// other.
void DrawLine::takeShape(ShapeRecord::Reader& reader) {
  SimpleIcon::takeShape(reader);
  dx_ = reader.takeFloat();
  dy_ = reader.takeFloat();
}

bool DrawLine::keepsWholeShape() const {
  // Compares the exact class, so a new subclass gets false until it overrides this or is listed
  // here.
  const Class* kind = isA();
  return kind == &class_DrawRect || kind == &class_DrawLine || kind == &class_FillRect;
}
