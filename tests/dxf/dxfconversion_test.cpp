// The conversion of DXF records into drawings: each kind of record, dimensions, block inserts with
// scale and base point, cycles of blocks, the drawing upright, and the import of a whole file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dxf/dxfconversion.h"
#include "dxf/dxfimport.h"
#include "gui/dynicon.h"
#include "kelvarin/drawarc.h"
#include "kelvarin/drawstr.h"
#include "kelvarin/polyline.h"
#include "tests/dxf/dxf_reading.h"
#include "tests/zun/swap_at_open.h"
#include "zun/storebin.h"
#include "zun/storetext.h"

namespace {

// A file of one ENTITIES section (and the blocks given before it), items one per line.
std::string drawing(const std::vector<std::string>& entities, const std::vector<std::string>& blocks = {},
                    const char* arrowSize = nullptr) {
  std::vector<std::string> items;
  if (arrowSize != nullptr) items = {"0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", arrowSize, "0", "ENDSEC"};
  if (!blocks.empty()) {
    items.insert(items.end(), {"0", "SECTION", "2", "BLOCKS"});
    items.insert(items.end(), blocks.begin(), blocks.end());
    items.insert(items.end(), {"0", "ENDSEC"});
  }
  items.insert(items.end(), {"0", "SECTION", "2", "ENTITIES"});
  items.insert(items.end(), entities.begin(), entities.end());
  items.insert(items.end(), {"0", "ENDSEC", "0", "EOF"});
  return lines(items);
}

// A file read and converted, with what the conversion wrote on the standard output.
struct Conversion {
  explicit Conversion(const std::string& text) : reading(text) {
    StreamCapture capture;
    String said;
    icon.reset(reading.parser->buildIcon(said));
    out = capture.out.str();
    notes = said.chars();
  }
  // The member i of the layer group l.
  DrawIcon* member(int l, int i) const { return layer(l)->atIndex(i); }
  // The line or box of that member where it lies in the drawing: members lie relative to their
  // layer group's origin.
  std::vector<double> placed(int l, int i) const;
  DynamicIcon* layer(int l) const { return static_cast<DynamicIcon*>(icon->atIndex(l)); }

  Reading reading;
  std::unique_ptr<DynamicIcon> icon;
  std::string out;
  std::string notes;
};


std::vector<double> box(const DrawIcon* icon) {
  double x = 0, y = 0, width = 0, height = 0;
  icon->getBoundingBox(x, y, width, height);
  return {x, y, width, height};
}

std::vector<double> lineOf(const DrawIcon* icon) {
  const DrawLine* line = static_cast<const DrawLine*>(icon);
  return {line->x(), line->y(), line->dx(), line->dy()};
}

std::vector<double> rounded(std::vector<double> values) {
  for (double& v : values) v = std::round(v * 1000) / 1000 + 0.0;
  return values;
}

std::vector<double> Conversion::placed(int l, int i) const {
  std::vector<double> line = lineOf(member(l, i));
  line[0] += layer(l)->x();
  line[1] += layer(l)->y();
  return line;
}

// The view box of a block group's member, in the drawing: the group's origin is its position, and
// the layer group's, when given, the group's.
std::vector<double> placedBox(const DrawIcon* group, int i, const DrawIcon* layer = nullptr) {
  std::vector<double> line = lineOf(static_cast<const CompositeIcon*>(group)->atIndex(i));
  line[0] += group->x() + (layer != nullptr ? layer->x() : 0);
  line[1] += group->y() + (layer != nullptr ? layer->y() : 0);
  return rounded(line);
}

// The polyline's points in the drawing, its group's origin at (dx, dy).
std::vector<double> vertices(const DrawIcon* icon, double dx = 0, double dy = 0) {
  const PolyLine* polyline = static_cast<const PolyLine*>(icon);
  std::vector<double> points;
  for (unsigned i = 0; i < polyline->size(); ++i) {
    double x = 0, y = 0;
    polyline->vertexPosition(static_cast<int>(i), x, y);
    // (+ 0.0 makes a rounded -0 a 0.)
    points.push_back(std::round((x + dx) * 1000) / 1000 + 0.0);
    points.push_back(std::round((y + dy) * 1000) / 1000 + 0.0);
  }
  return points;
}

// The bytes of the object's binary form.
std::string binaryOf(const Object& ob) {
  const std::string path = testing::TempDir() + "dxfconversion_test.bin";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  storeBinary(&fd, ob);
  ::close(fd);
  std::string bytes = fileText(path);
  std::remove(path.c_str());
  return bytes;
}

Object* fromBinary(const std::string& bytes, const char* className) {
  const std::string path = testing::TempDir() + "dxfconversion_test.bin";
  { std::ofstream(path, std::ios::binary) << bytes; }
  int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  Object* read = readBinary(&fd, className);
  ::close(fd);
  std::remove(path.c_str());
  return read;
}

// The drawing read back from its text form and from its binary form stores again as it was: it
// holds no number that a drawing file cannot give back.
void expectReadsBack(const DynamicIcon& drawing) {
  std::ostringstream text;
  storeObject(text, drawing);
  String error;
  std::istringstream in(text.str());
  Object* read = tryReadText(error, in, "DynamicIcon");
  ASSERT_EQ(error, "");
  std::ostringstream again;
  storeObject(again, *read);
  read->destroyDeep();
  EXPECT_EQ(again.str(), text.str());
  const std::string bytes = binaryOf(drawing);
  read = fromBinary(bytes, "DynamicIcon");
  EXPECT_EQ(binaryOf(*read), bytes);
  read->destroyDeep();
}

TEST(DxfConversionTest, EachLayerWithRecordsIsOneGroupInLayerOrder) {
  Conversion c(lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "3",
                      "0", "LAYER", "2", "EMPTY", "70", "0", "62", "7", "6", "CONTINUOUS",
                      "0", "LAYER", "2", "B", "70", "0", "62", "7", "6", "CONTINUOUS",
                      "0", "LAYER", "2", "A", "70", "0", "62", "7", "6", "CONTINUOUS",
                      "0", "ENDTAB", "0", "ENDSEC",
                      "0", "SECTION", "2", "ENTITIES",
                      "0", "LINE", "8", "a", "11", "1",
                      "0", "LINE", "8", "b", "11", "2",
                      "0", "POINT", "8", "b",
                      "0", "LINE", "8", "A", "11", "3",
                      "0", "ENDSEC", "0", "EOF"}));
  ASSERT_EQ(c.icon->size(), 2u);
  ASSERT_EQ(c.layer(0)->size(), 1u);
  EXPECT_EQ(lineOf(c.member(0, 0)), (std::vector<double>{0, 0, 2, 0}));
  ASSERT_EQ(c.layer(1)->size(), 2u);
  EXPECT_EQ(lineOf(c.member(1, 1)), (std::vector<double>{0, 0, 3, 0}));
  EXPECT_EQ(c.member(1, 0)->foreground(), "drawEditorColor16");
}

TEST(DxfConversionTest, RecordsBecomeUprightDrawingObjects) {
  Conversion c(drawing({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "4", "21", "6",
                        "0", "CIRCLE", "8", "0", "10", "10", "20", "10", "40", "5",
                        "0", "ARC", "8", "0", "10", "0", "20", "0", "40", "1", "50", "350", "51", "10",
                        "0", "ARC", "8", "0", "10", "0", "20", "0", "40", "1", "50", "10", "51", "350",
                        "0", "TEXT", "8", "0", "10", "3", "20", "4", "40", "1.8", "1", "AB",
                        "0", "TEXT", "8", "0", "10", "3", "20", "4", "40", "1.8", "1", "",
                        "0", "TEXT", "8", "0", "10", "3", "20", "4", "40", "0", "1", "AB",
                        "0", "POLYLINE", "8", "0", "0", "VERTEX", "10", "1", "0", "SEQEND",
                        "0", "POLYLINE", "8", "0", "70", "1", "0", "VERTEX", "10", "1", "20", "1",
                        "0", "VERTEX", "10", "2", "20", "3", "0", "VERTEX", "10", "4", "20", "1", "0", "SEQEND",
                        "0", "SOLID", "8", "0", "11", "1", "12", "1", "22", "1",
                        "0", "POINT", "8", "0", "10", "1"}));
  ASSERT_EQ(c.layer(0)->size(), 6u);
  EXPECT_EQ(c.placed(0, 0), (std::vector<double>{1, -2, 3, -4}));
  const DrawArc* circle = static_cast<const DrawArc*>(c.member(0, 1));
  EXPECT_EQ(c.placed(0, 1), (std::vector<double>{5, -15, 10, 10}));
  EXPECT_EQ(circle->startAngle(), 0);
  EXPECT_EQ(circle->extentAngle(), 360);
  const DrawArc* wrapping = static_cast<const DrawArc*>(c.member(0, 2));
  EXPECT_EQ(c.placed(0, 2), (std::vector<double>{-1, -1, 2, 2}));
  EXPECT_EQ(wrapping->startAngle(), -10);
  EXPECT_EQ(wrapping->extentAngle(), 20);
  EXPECT_EQ(static_cast<const DrawArc*>(c.member(0, 3))->startAngle(), 10);
  EXPECT_EQ(static_cast<const DrawArc*>(c.member(0, 3))->extentAngle(), 340);
  // The text's baseline is its insertion point; it rises above it.
  const DrawString* text = static_cast<const DrawString*>(c.member(0, 4));
  EXPECT_EQ(text->text(), "AB");
  const std::vector<double> textBox = c.placed(0, 4);
  EXPECT_EQ(textBox[0], 3);
  EXPECT_FLOAT_EQ(textBox[1], -5.8);
  EXPECT_FLOAT_EQ(textBox[2], 2);
  EXPECT_FLOAT_EQ(textBox[3], 1.8);
  // A closed polyline is drawn open; one of a single vertex, and solids and points, not at all.
  EXPECT_EQ(vertices(c.member(0, 5), c.layer(0)->x(), c.layer(0)->y()), (std::vector<double>{1, -1, 2, -3, 4, -1}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.member(0, i)->foreground(), "drawEditorColor16") << i;
}

// Writers store a full circle as an arc from 0 to 360 degrees, or 90 to 450: the ends meet but the
// angles differ, so it runs a whole turn (it was drawn with no extent, invisible). An arc whose
// angles are the same has no extent and is not drawn.
TEST(DxfConversionTest, AnArcWhoseEndsMeetRunsAWholeTurn) {
  const struct {
    const char* start;
    const char* end;
    double drawnStart;
    double extent;
  } cases[] = {
      {"0", "360", 0, 360}, {"90", "450", 90, 360}, {"-90", "270", -90, 360}, {"360", "90", 0, 90},
      {"350", "10", -10, 20}, {"10", "350", 10, 340},
  };
  EXPECT_EQ(Conversion(drawing({"0", "ARC", "8", "0", "40", "1", "50", "30", "51", "30"})).icon->size(), 0u);
  for (const auto& t : cases) {
    Conversion c(drawing({"0", "ARC", "8", "0", "40", "1", "50", t.start, "51", t.end}));
    const DrawArc* arc = static_cast<const DrawArc*>(c.member(0, 0));
    EXPECT_EQ(arc->startAngle(), t.drawnStart) << t.start << " to " << t.end;
    EXPECT_EQ(arc->extentAngle(), t.extent) << t.start << " to " << t.end;
  }
}

struct DimensionCase {
  const char* name;
  const char* type;
  const char* arrowSize;
  std::vector<std::string> points;
  // Relative to the group's origin, the definition point (or a dimension of no length's one point),
  // in view coordinates (y down): the second extension line,
  // the first, the dimension line (x, y, dx, dy each), then the two arrowheads' vertices.
  std::vector<std::vector<double>> members;
};

const double kThird = std::round(1000.0 / 3) / 1000;

const DimensionCase kDimensionCases[] = {
    {"linear", "0", "1", {"13", "0", "23", "0", "14", "10", "24", "0", "10", "10", "20", "5"},
     {{0, 5, 0, -5.5}, {-10, 5, 0, -5.5}, {-10, 0, 10, 0},
      {0, 0, -1, kThird, -1, -kThird}, {-10, 0, -9, kThird, -9, -kThird}}},
    {"flags over a linear type", "32", "1", {"13", "0", "23", "0", "14", "10", "24", "0", "10", "10", "20", "5"},
     {{0, 5, 0, -5.5}, {-10, 5, 0, -5.5}, {-10, 0, 10, 0},
      {0, 0, -1, kThird, -1, -kThird}, {-10, 0, -9, kThird, -9, -kThird}}},
    {"line shorter than two arrows", "0", "2", {"13", "0", "23", "0", "14", "3", "24", "0", "10", "3", "20", "1"},
     {{0, 1, 0, -2}, {-3, 1, 0, -2}, {-3, 0, 3, 0}, {0, 0, -1, kThird, -1, -kThird}, {-3, 0, -2, kThird, -2, -kThird}}},
    {"no arrow size", "0", nullptr, {"13", "0", "23", "0", "14", "10", "24", "0", "10", "10", "20", "5"},
     {{0, 5, 0, -5}, {-10, 5, 0, -5}, {-10, 0, 10, 0}, {0, 0, 0, 0, 0, 0}, {-10, 0, -10, 0, -10, 0}}},
    {"definition point on the first extension line", "32", "1",
     {"13", "0", "23", "0", "14", "10", "24", "0", "10", "0", "20", "5"},
     {{10, 5, 0, -5.5}, {0, 5, 0, -5.5}, {0, 0, 10, 0}, {10, 0, 9, kThird, 9, -kThird}, {0, 0, 1, kThird, 1, -kThird}}},
    {"vertical", "0", "1", {"13", "0", "23", "0", "14", "0", "24", "10", "50", "90", "10", "5", "20", "10"},
     {{-5, 0, 5.5, 0}, {-5, 10, 5.5, 0}, {0, 10, 0, -10},
      {0, 0, kThird, 1, -kThird, 1}, {0, 10, kThird, 9, -kThird, 9}}},
    // Its group lies at its one point, the second origin, where every member is drawn.
    {"no length", "0", "1", {"10", "60", "20", "20", "13", "80", "23", "20", "14", "80", "24", "20"},
     {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}},
    {"radial", "36", "1", {"13", "0", "23", "0", "14", "10", "24", "0", "10", "10", "20", "5"}, {}},
};

TEST(DxfConversionTest, DimensionsDrawExtensionLinesDimensionLineAndArrowheads) {
  for (const DimensionCase& d : kDimensionCases) {
    std::vector<std::string> entity = {"0", "LINE", "8", "0", "11", "1", "0", "DIMENSION", "8", "0", "70", d.type};
    entity.insert(entity.end(), d.points.begin(), d.points.end());
    Conversion c(drawing(entity, {}, d.arrowSize));
    // A dimension other than linear draws nothing.
    ASSERT_EQ(c.layer(0)->size(), d.members.empty() ? 1u : 2u) << d.name;
    if (d.members.empty()) continue;
    // Dimensions go before the other members of their layer.
    const DynamicIcon* group = static_cast<const DynamicIcon*>(c.member(0, 0));
    ASSERT_TRUE(group->isMemberOf(class_DynamicIcon)) << d.name;
    EXPECT_EQ(group->x(), std::stod(d.points[d.points.size() - 3])) << d.name;
    EXPECT_EQ(group->y(), -std::stod(d.points[d.points.size() - 1])) << d.name;
    ASSERT_EQ(group->size(), d.members.size()) << d.name;
    for (unsigned i = 0; i < d.members.size(); ++i) {
      const DrawIcon* member = group->atIndex(static_cast<int>(i));
      if (i < 3) {
        std::vector<double> line = lineOf(member);
        for (double& v : line) v = std::round(v * 1000) / 1000 + 0.0;
        EXPECT_EQ(line, d.members[i]) << d.name << " line " << i;
        EXPECT_EQ(member->foreground(), "drawEditorColor15") << d.name;
      } else {
        EXPECT_TRUE(member->isMemberOf(class_FillPoly)) << d.name;
        EXPECT_EQ(vertices(member), d.members[i]) << d.name << " arrowhead " << i;
      }
    }
  }
}

// A hostile file's numbers: what is drawn keeps finite coordinates whose sizes fit a float.
// (The first line, at the file's origin, keeps the drawing there.)
TEST(DxfConversionTest, NumbersBeyondAnyDrawingAreHeldAtABound) {
  Conversion c(drawing({"0", "LINE", "8", "0", "11", "1",
                        "0", "LINE", "8", "0", "10", "1e999", "20", "nan", "11", "-1e999", "21", "5",
                        "0", "CIRCLE", "8", "0", "10", "1e300", "40", "1e300",
                        "0", "DIMENSION", "8", "0", "13", "-1e999", "14", "1e999", "10", "0", "20", "1e39"},
                       {}, "1e999"));
  ASSERT_EQ(c.layer(0)->size(), 4u);
  for (const DrawIcon* icon : {c.member(0, 2), c.member(0, 3)}) {
    const std::vector<double> line = lineOf(icon);
    for (double v : line) EXPECT_TRUE(std::isfinite(static_cast<float>(v))) << v;
  }
  EXPECT_FLOAT_EQ(lineOf(c.member(0, 2))[0], 1e18);
  EXPECT_FLOAT_EQ(lineOf(c.member(0, 2))[2], -2e18);
  const CompositeIcon* dimension = static_cast<const CompositeIcon*>(c.member(0, 0));
  for (int i = 0; i < static_cast<int>(dimension->size()); ++i) {
    double x, y, w, h;
    dimension->atIndex(i)->getBoundingBox(x, y, w, h);
    for (double v : {x, y, w, h}) EXPECT_TRUE(std::isfinite(v)) << i;
  }
}

// Scales and sizes that are no number, which a hostile file gives (the fuzz seed turned.dxf made a
// text of no size, and the drawing saved with it did not open again): an insert whose scales are
// none, or overflow through a nested insert, is skipped with a line; a text, circle or arc of no
// finite size is not drawn; an arrow size that is none is no arrow size. What is drawn is finite
// and reads back.
TEST(DxfConversionTest, ScalesAndSizesThatAreNoNumberLeaveADrawingThatReadsBack) {
  const std::vector<std::string> blocks = {"0", "BLOCK", "2", "B", "0", "LINE", "11", "10",
                                           "0", "ARC", "40", "5", "50", "350", "51", "10",
                                           "0", "CIRCLE", "40", "2", "0", "TEXT", "40", "1.8", "1", "T", "50", "270",
                                           "0", "ENDBLK",
                                           "0", "BLOCK", "2", "HUGE", "0", "INSERT", "2", "B", "41", "1e300",
                                           "0", "ENDBLK"};
  Conversion c(drawing({"0", "INSERT", "8", "0", "2", "B", "41", "nan",
                        "0", "INSERT", "8", "0", "2", "B", "42", "inf",
                        "0", "INSERT", "8", "0", "2", "HUGE", "41", "1e300",
                        "0", "INSERT", "8", "0", "2", "B", "50", "inf", "42", "1e300",
                        "0", "TEXT", "8", "0", "40", "nan", "1", "AB",
                        "0", "TEXT", "8", "0", "40", "inf", "1", "",
                        "0", "CIRCLE", "8", "0", "40", "nan",
                        "0", "ARC", "8", "0", "40", "-inf",
                        "0", "DIMENSION", "8", "0", "13", "0", "14", "10", "10", "10", "20", "5"},
                       blocks, "nan"));
  const std::string skipped = "Block B inserted at no finite scale: skipped\n";
  EXPECT_EQ(c.out, skipped + skipped + skipped);
  // The dimension and the insert held at the drawing's reach; HUGE, without its insert, draws
  // nothing.
  ASSERT_EQ(c.layer(0)->size(), 2u);
  const CompositeIcon* dimension = static_cast<const CompositeIcon*>(c.member(0, 0));
  ASSERT_EQ(dimension->size(), 5u);
  EXPECT_EQ(lineOf(dimension->atIndex(0)), (std::vector<double>{0, 5, 0, -5}));
  const CompositeIcon* held = static_cast<const CompositeIcon*>(c.member(0, 1));
  ASSERT_EQ(held->size(), 4u);
  for (int i = 0; i < 4; ++i)
    for (double v : box(held->atIndex(i))) EXPECT_TRUE(std::isfinite(v)) << i;
  expectReadsBack(*c.icon);
}

// In radians the cosine of a quarter turn comes out as 6e-17 and the sine of a half turn as 1e-16:
// a door turned a quarter leaned by that much, and one mirrored and turned half was taken for one
// turned at a slant, its text drawn upright on the wrong side of its leaf.
TEST(DxfConversionTest, QuarterTurnsAreExact) {
  const std::vector<std::string> block = {"0", "BLOCK", "2", "B", "0", "LINE", "11", "40", "0", "LINE", "21", "10",
                                          "0", "ENDBLK"};
  const struct {
    const char* rotation;
    const char* xScale;
    std::vector<double> first;
    std::vector<double> second;
  } cases[] = {
      {"90", "1", {0, 0, 0, -40}, {0, 0, -10, 0}},  {"450", "1", {0, 0, 0, -40}, {0, 0, -10, 0}},
      {"180", "1", {0, 0, -40, 0}, {0, 0, 0, 10}},  {"270", "1", {0, 0, 0, 40}, {0, 0, 10, 0}},
      {"-90", "1", {0, 0, 0, 40}, {0, 0, 10, 0}},   {"180", "-1", {0, 0, 40, 0}, {0, 0, 0, 10}},
  };
  for (const auto& t : cases) {
    Conversion c(drawing({"0", "INSERT", "8", "0", "2", "B", "50", t.rotation, "41", t.xScale}, block));
    const CompositeIcon* door = static_cast<const CompositeIcon*>(c.member(0, 0));
    ASSERT_EQ(door->size(), 2u) << t.rotation;
    EXPECT_EQ(lineOf(door->atIndex(0)), t.first) << t.rotation << " " << t.xScale;
    EXPECT_EQ(lineOf(door->atIndex(1)), t.second) << t.rotation << " " << t.xScale;
  }
}

TEST(DxfConversionTest, ADimensionWithoutDirectionIsSkippedWithALine) {
  Conversion c(drawing({"0", "DIMENSION", "8", "0", "13", "0", "14", "10", "24", "5", "10", "10", "20", "5",
                        "0", "LINE", "8", "0", "11", "1"}));
  EXPECT_EQ(c.out, "Dimension skipped: its definition point is its second extension-line origin\n");
  ASSERT_EQ(c.layer(0)->size(), 1u);
  EXPECT_TRUE(c.member(0, 0)->isMemberOf(class_DrawLine));
}

TEST(DxfConversionTest, TheDimensionFootIsTheFirstOriginProjectedOntoTheDimensionLine) {
  const FloatPoint foot = DxfParser::dimensionFoot(FloatPoint(10, 5), FloatPoint(0, 0), FloatPoint(0, -5));
  EXPECT_EQ(foot.x(), 0);
  EXPECT_EQ(foot.y(), 5);
  const FloatPoint slanted = DxfParser::dimensionFoot(FloatPoint(0, 0), FloatPoint(2, 0), FloatPoint(1, 1));
  EXPECT_FLOAT_EQ(slanted.x(), 1);
  EXPECT_FLOAT_EQ(slanted.y(), -1);
}

// A door block whose base point (2, 3) is its hinge: the hinge lands on the insertion point.
const std::vector<std::string> kDoorBlock = {"0", "BLOCK", "2", "DOOR", "10", "2", "20", "3",
                                             "0", "LINE", "10", "2", "20", "3", "11", "12", "21", "3",
                                             "0", "LINE", "10", "2", "20", "3", "11", "2", "21", "8",
                                             "0", "ENDBLK"};

TEST(DxfConversionTest, InsertsPlaceTheBlockBaseOnTheInsertionPointScaled) {
  std::vector<std::string> blocks = kDoorBlock;
  blocks.insert(blocks.end(), {"0", "BLOCK", "2", "PAIR", "10", "0", "20", "0",
                               "0", "INSERT", "2", "DOOR", "10", "0", "20", "0",
                               "0", "INSERT", "2", "DOOR", "10", "20", "20", "0", "42", "-1",
                               "0", "ENDBLK"});
  Conversion c(drawing({"0", "INSERT", "8", "0", "2", "DOOR", "10", "30", "20", "0",
                        "0", "INSERT", "8", "0", "2", "DOOR", "10", "30", "20", "0", "41", "2", "42", "2",
                        "0", "INSERT", "8", "0", "2", "pair", "10", "70", "20", "65",
                        "0", "INSERT", "8", "0", "2", "MISSING"},
                       blocks));
  EXPECT_EQ(c.out, "Block MISSING notFound\n");
  ASSERT_EQ(c.layer(0)->size(), 3u);
  // Absolute view boxes of the block lines: the group's origin is the insertion point, as the
  // block's first line starts at its base point.
  const DrawIcon* layer = c.layer(0);
  const auto placed = [layer](const DrawIcon* group, int i) { return placedBox(group, i, layer); };
  const DrawIcon* plain = c.member(0, 0);
  EXPECT_EQ(layer->x() + plain->x(), 30);
  EXPECT_EQ(layer->y() + plain->y(), 0);
  EXPECT_EQ(placed(plain, 0), (std::vector<double>{30, 0, 10, 0}));
  EXPECT_EQ(placed(plain, 1), (std::vector<double>{30, 0, 0, -5}));
  const DrawIcon* scaled = c.member(0, 1);
  EXPECT_EQ(placed(scaled, 0), (std::vector<double>{30, 0, 20, 0}));
  EXPECT_EQ(placed(scaled, 1), (std::vector<double>{30, 0, 0, -10}));
  // A block of blocks: each inner group placed inside the outer one, the mirrored door pointing
  // down.
  const CompositeIcon* pair = static_cast<const CompositeIcon*>(c.member(0, 2));
  EXPECT_EQ(layer->x() + pair->x(), 70);
  EXPECT_EQ(layer->y() + pair->y(), -65);
  ASSERT_EQ(pair->size(), 2u);
  const DrawIcon* second = pair->atIndex(1);
  EXPECT_EQ(second->x(), 20);
  EXPECT_EQ(second->y(), 0);
  EXPECT_EQ(placedBox(second, 1), (std::vector<double>{20, 0, 0, 5}));
}

TEST(DxfConversionTest, ABlockThatInsertsItselfIsInsertedOnce) {
  Conversion c(lines({"0", "SECTION", "2", "BLOCKS",
                      "0", "BLOCK", "2", "A", "0", "LINE", "11", "10", "0", "INSERT", "2", "B", "0", "ENDBLK",
                      "0", "BLOCK", "2", "B", "0", "CIRCLE", "40", "2", "0", "INSERT", "2", "A",
                      "0", "INSERT", "2", "B", "0", "ENDBLK",
                      "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "0", "2", "A",
                      "0", "ENDSEC", "0", "EOF"}));
  EXPECT_EQ(c.out, "Block A inserts itself: the repeated insert is skipped\n"
                   "Block B inserts itself: the repeated insert is skipped\n");
  EXPECT_EQ(c.notes, "2 inserts of blocks inside themselves are not drawn: a block cannot hold itself.\n");
  const CompositeIcon* a = static_cast<const CompositeIcon*>(c.member(0, 0));
  ASSERT_EQ(a->size(), 2u);
  const CompositeIcon* b = static_cast<const CompositeIcon*>(a->atIndex(1));
  ASSERT_EQ(b->size(), 1u);
  EXPECT_TRUE(b->atIndex(0)->isMemberOf(class_DrawArc));
}

// Blocks B0 .. B39, each inserting the next twice: 2^40 lines unless the inserts are bounded. What
// each bound leaves out is told in the notes, which the user reads, as well as on the output.
TEST(DxfConversionTest, InsertsThatMultiplyOrNestBeyondBoundsAreSkipped) {
  std::vector<std::string> blocks;
  for (int i = 0; i < 40; ++i) {
    const std::string next = "B" + std::to_string(i + 1);
    blocks.insert(blocks.end(), {"0", "BLOCK", "2", "B" + std::to_string(i), "0", "LINE"});
    if (i < 39) blocks.insert(blocks.end(), {"0", "INSERT", "2", next, "0", "INSERT", "2", next});
    blocks.insert(blocks.end(), {"0", "ENDBLK"});
  }
  Reading r(drawing({"0", "INSERT", "8", "0", "2", "B0"}, blocks));
  ASSERT_EQ(r.error, "");
  StreamCapture capture;
  DxfConversion conversion(r.parser->blocks(), 0, 1000);
  std::unique_ptr<DynamicIcon> multiplied(conversion.convertLayers(r.parser->layers()));
  const std::string out = capture.out.str();
  EXPECT_EQ(out.find("\n"), out.size() - 1) << out;
  EXPECT_NE(out.find(" skipped: too many objects\n"), std::string::npos) << out;
  // The one insert is drawn in part, where the bound met it: the records left of the blocks then
  // open are told with its layer.
  EXPECT_EQ(std::string(conversion.notes().chars()),
            "The drawing stops at 1000 drawing objects, the most a drawing file gives back. Left out:\n"
            "  layer 0: 37 entities of the blocks it inserts\n");

  std::vector<std::string> chain;
  for (int i = 0; i < 100; ++i)
    chain.insert(chain.end(), {"0", "BLOCK", "2", "C" + std::to_string(i), "0", "INSERT", "2",
                               "C" + std::to_string(i + 1), "0", "ENDBLK"});
  Conversion deep(drawing({"0", "INSERT", "8", "0", "2", "C0"}, chain));
  EXPECT_EQ(deep.out, "Block C64 nested too deep: skipped\n");
  EXPECT_EQ(deep.notes, "1 insert inside 64 nested blocks is not drawn, nor what its block holds: blocks nest 64 deep "
                        "at most.\n");
}

// 1100 inserts of a block of 1000 lines: the drawing stops where a group stops being readable, so
// that the drawing saved with it opens again.
TEST(DxfConversionTest, ADrawingIsCutWhereAGroupStopsReadingBack) {
  std::vector<std::string> block = {"0", "BLOCK", "2", "L"};
  for (int i = 1; i <= 1000; ++i) block.insert(block.end(), {"0", "LINE", "11", std::to_string(i)});
  block.insert(block.end(), {"0", "ENDBLK"});
  std::vector<std::string> inserts;
  for (int i = 0; i < 1100; ++i) inserts.insert(inserts.end(), {"0", "INSERT", "8", "0", "2", "L"});
  Conversion c(drawing(inserts, block));
  EXPECT_EQ(c.out, "Further entities skipped: too many objects\n");
  // 1047 inserts fit whole and one in part, its group and 527 lines: the rest are named.
  EXPECT_EQ(c.notes, "The drawing stops at 1048576 drawing objects, the most a drawing file gives back. Left out:\n"
                     "  layer 0: 52 of 1100 entities, and 473 entities of the blocks it inserts\n");
  std::ostringstream stored;
  storeObject(stored, *c.icon);
  String error;
  std::istringstream in(stored.str());
  Object* read = tryReadText(error, in, "DynamicIcon");
  EXPECT_EQ(error, "");
  ASSERT_NE(read, nil);
  read->destroyDeep();
}

// Layers A and B of five lines and C of three, with room for eight objects: A whole (its group
// and five lines), B's group and one line, nothing of C. Twenty-two further layers of one line
// each are summed up after the twentieth named.
TEST(DxfConversionTest, WhatTheObjectBoundLeavesOutIsNamedPerLayer) {
  std::vector<std::string> entities;
  const auto add = [&](const std::string& layer, int count) {
    for (int i = 0; i < count; ++i) entities.insert(entities.end(), {"0", "LINE", "8", layer, "11", "1"});
  };
  add("A", 5);
  add("B", 5);
  // The name in the file's code page, shown in the program's text.
  add("C\xE9", 3);
  for (int i = 0; i < 22; ++i) add("L" + std::to_string(i), 1);
  Reading r(drawing(entities));
  StreamCapture capture;
  DxfConversion conversion(r.parser->blocks(), 0, 8);
  std::unique_ptr<DynamicIcon> icon(conversion.convertLayers(r.parser->layers()));
  ASSERT_EQ(icon->size(), 2u);
  EXPECT_EQ(static_cast<const CompositeIcon*>(icon->atIndex(1))->size(), 1u);
  std::string expected = "The drawing stops at 8 drawing objects, the most a drawing file gives back. Left out:\n"
                         "  layer B: 4 of 5 entities\n"
                         "  layer Cé: all 3 entities\n";
  for (int i = 0; i < 18; ++i) expected += "  layer L" + std::to_string(i) + ": all 1 entity\n";
  expected += "  4 more layers: 4 entities\n";
  EXPECT_EQ(std::string(conversion.notes().chars()), expected);
  EXPECT_EQ(capture.out.str(), "Further entities skipped: too many objects\n");
}

TEST(DxfConversionTest, TextsAreShownInTheFilesCodePageAndWidenByCharacters) {
  const auto text = [](const std::string& header, const std::string& value) {
    std::vector<std::string> items;
    if (!header.empty()) items = {"0", "SECTION", "2", "HEADER", "9", "$DWGCODEPAGE", "3", header, "0", "ENDSEC"};
    items.insert(items.end(), {"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0", "40", "1.8", "1", value,
                               "0", "ENDSEC", "0", "EOF"});
    return lines(items);
  };
  Conversion cyrillic(text("ANSI_1251", "\xCF\xF0\xE8 \\U+00B0"));
  const DrawString* shown = static_cast<const DrawString*>(cyrillic.member(0, 0));
  EXPECT_EQ(shown->text(), "При °");
  EXPECT_FLOAT_EQ(box(shown)[2], 5);
  EXPECT_EQ(cyrillic.notes, "");
  Conversion utf8(text("", "€5"));
  EXPECT_EQ(static_cast<const DrawString*>(utf8.member(0, 0))->text(), "€5");
  EXPECT_FLOAT_EQ(box(utf8.member(0, 0))[2], 2);
  Conversion unknown(text("KLINGON", "\xE9"));
  EXPECT_EQ(static_cast<const DrawString*>(unknown.member(0, 0))->text(), "é");
  EXPECT_EQ(unknown.notes, "The code page KLINGON is not known: the texts are read as ANSI_1252.\n");
}

// Block B (base at its origin): a line to (10, 0), an arc of radius 5 from 0 to 90 degrees, a
// circle of radius 2 at (10, 0) and a text, inserted at (100, 50). Expected, in the drawing's view
// coordinates (y down): the line (x, y, dx, dy), the arc's box, start and extent, the circle's box.
struct TurnedInsertCase {
  const char* name;
  const char* rotation;
  const char* xScale;
  const char* yScale;
  std::vector<double> line;
  std::vector<double> arc;
  std::vector<double> circle;
  const char* notes;
};

const char* const kTurnedText = "1 turned text is drawn upright: a drawing's text cannot be turned.\n";

const TurnedInsertCase kTurnedInsertCases[] = {
    {"upright", "0", "1", "1", {100, -50, 10, 0}, {95, -55, 10, 10, 0, 90}, {108, -52, 4, 4}, ""},
    {"a quarter turn", "90", "1", "1", {100, -50, 0, -10}, {95, -55, 10, 10, 90, 90}, {98, -62, 4, 4}, kTurnedText},
    {"mirrored", "0", "-1", "1", {100, -50, -10, 0}, {95, -55, 10, 10, 90, 90}, {88, -52, 4, 4}, kTurnedText},
    {"mirrored upside down", "0", "1", "-1", {100, -50, 10, 0}, {95, -55, 10, 10, -90, 90}, {108, -52, 4, 4},
     kTurnedText},
    {"turned half", "180", "1", "1", {100, -50, -10, 0}, {95, -55, 10, 10, -180, 90}, {88, -52, 4, 4}, kTurnedText},
    {"turned half, mirrored back upright", "180", "-1", "-1", {100, -50, 10, 0}, {95, -55, 10, 10, 0, 90},
     {108, -52, 4, 4}, ""},
    {"turned 30 degrees and doubled", "30", "2", "2", {100, -50, 17.321, -10}, {90, -60, 20, 20, 30, 90},
     {113.321, -64, 8, 8}, kTurnedText},
    {"turned back a quarter", "-90", "1", "1", {100, -50, 0, 10}, {95, -55, 10, 10, -90, 90}, {98, -42, 4, 4},
     kTurnedText},
    // The circle stays an upright ellipse; the arc's angles do not follow the stretch.
    {"a quarter turn, stretched", "90", "2", "1", {100, -50, 0, -20}, {95, -60, 10, 20, 90, 90}, {98, -74, 4, 8},
     "1 turned text is drawn upright: a drawing's text cannot be turned.\n"
     "1 circle or arc of a block inserted with unequal scales is drawn approximately, as upright ellipses.\n"},
    {"an eighth turn, stretched", "45", "2", "1", {100, -50, 14.142, -14.142}, {}, {},
     "1 turned text is drawn upright: a drawing's text cannot be turned.\n"
     "2 circles or arcs of blocks inserted with unequal scales are drawn approximately, as upright ellipses.\n"},
};

TEST(DxfConversionTest, TurnedInsertsTurnTheirBlocksAndSayWhatCannotTurn) {
  const std::vector<std::string> block = {"0", "BLOCK", "2", "B", "10", "0", "20", "0",
                                          "0", "LINE", "11", "10",
                                          "0", "ARC", "40", "5", "50", "0", "51", "90",
                                          "0", "CIRCLE", "10", "10", "40", "2",
                                          "0", "TEXT", "40", "1.8", "1", "T",
                                          "0", "ENDBLK"};
  for (const TurnedInsertCase& t : kTurnedInsertCases) {
    Conversion c(drawing({"0", "INSERT", "8", "0", "2", "B", "10", "100", "20", "50", "50", t.rotation, "41",
                          t.xScale, "42", t.yScale},
                         block));
    ASSERT_EQ(c.layer(0)->size(), 1u) << t.name;
    const DrawIcon* group = c.member(0, 0);
    EXPECT_EQ(placedBox(group, 0, c.layer(0)), t.line) << t.name;
    if (!t.arc.empty()) {
      std::vector<double> arc = placedBox(group, 1, c.layer(0));
      const DrawArc* drawn = static_cast<const DrawArc*>(static_cast<const CompositeIcon*>(group)->atIndex(1));
      arc.push_back(drawn->startAngle());
      arc.push_back(drawn->extentAngle());
      EXPECT_EQ(arc, t.arc) << t.name;
      EXPECT_EQ(placedBox(group, 2, c.layer(0)), t.circle) << t.name;
    }
    EXPECT_EQ(c.notes, t.notes) << t.name;
  }
}

// An insert's zero scale flattens an arc of radius 10 at (50, 50) into the segment its points
// cover, drawn as a line, turned or not: as an ellipse of no width, the editor's fit took the arc's
// tight box for the ellipse's and drew only a part of the segment (26 view units short upright,
// 82 past it turned a quarter). Expected: the line (x, y, dx, dy) in view coordinates, from the
// end farther back along the placement's direction.
TEST(DxfConversionTest, AnArcAZeroScaleFlattensIsTheSegmentItsPointsCover) {
  const double s10 = 10 * std::sin(10 * M_PI / 180), c10 = 10 * std::cos(10 * M_PI / 180);
  const struct {
    const char* name;
    const char* start;
    const char* end;
    const char* xScale;
    const char* yScale;
    const char* rotation;
    std::vector<double> line;
  } cases[] = {
      {"x scale 0", "10", "170", "0", "1", "0", {50, -50 - s10, 0, s10 - 10}},
      {"x scale 0, turned a quarter", "10", "170", "0", "1", "90", {50 - s10, -50, s10 - 10, 0}},
      {"y scale 0, the ends outermost", "10", "170", "1", "0", "0", {50 - c10, -50, 2 * c10, 0}},
      {"x scale 0, turned 30 degrees", "10", "170", "0", "1", "30",
       {50 - s10 / 2, -50 - s10 * std::sqrt(0.75), s10 / 2 - 5, (s10 - 10) * std::sqrt(0.75)}},
      {"a whole turn, y scale 0 and x scale -2", "0", "360", "-2", "0", "0", {70, -50, -40, 0}},
      {"past the start, mirrored x scale 0", "300", "60", "0", "-1", "0", {50, -50 - 10 * std::sin(M_PI / 3),
                                                                            0, 20 * std::sin(M_PI / 3)}},
  };
  for (const auto& t : cases) {
    Conversion c(drawing({"0", "INSERT", "8", "0", "2", "B", "10", "50", "20", "50", "41", t.xScale, "42", t.yScale,
                          "50", t.rotation},
                         {"0", "BLOCK", "2", "B", "0", "ARC", "40", "10", "50", t.start, "51", t.end, "0", "ENDBLK"}));
    ASSERT_EQ(c.layer(0)->size(), 1u) << t.name;
    const DrawIcon* group = c.member(0, 0);
    EXPECT_TRUE(static_cast<const CompositeIcon*>(group)->atIndex(0)->isMemberOf(class_DrawLine)) << t.name;
    EXPECT_EQ(placedBox(group, 0, c.layer(0)), rounded(t.line)) << t.name;
    // Drawn exactly, it is not told among the arcs drawn approximately.
    EXPECT_EQ(c.notes, "") << t.name;
  }
}

// A circle of radius 10 that an insert's zero scale flattens draws the segment its points cover,
// as an arc of a whole turn in its place does, the insert turned or not, inside another insert or
// not: it was an upright ellipse filling the segment's box, 72 x 94 view units about a segment up
// to 40 units away in a drawing fitted to the view. The case is a block B of the record, and the
// inner insert's scales and turn; a nested case also places a block OUTER holding that insert.
TEST(DxfConversionTest, ACircleAZeroScaleFlattensIsTheSegmentOfAWholeArc) {
  const struct {
    const char* name;
    std::vector<const char*> inner;
    std::vector<const char*> outer;
  } cases[] = {
      {"x scale 0, turned 30 degrees", {"0", "1", "30"}, {}},
      {"x scale 0, upright", {"0", "1", "0"}, {}},
      {"y scale 0, turned 100 degrees", {"1", "0", "100"}, {}},
      {"x scale 0 and y scale -2, turned 200 degrees", {"0", "-2", "200"}, {}},
      {"y scale 0 and x scale -0.5, turned 45 degrees", {"-0.5", "0", "45"}, {}},
      {"nested, the inner insert flattening", {"0", "1", "30"}, {"2", "-1", "70"}},
      {"nested, the outer insert flattening", {"1.5", "0.5", "40"}, {"-1", "0", "25"}},
  };
  const auto insert = [](const char* block, const char* x, const char* y, const std::vector<const char*>& p) {
    return std::vector<std::string>{"0", "INSERT", "8", "0", "2", block, "10", x, "20", y,
                                    "41", p[0], "42", p[1], "50", p[2]};
  };
  // The only record's line in the drawing, its groups' origins added.
  const auto segment = [](const Conversion& c) {
    const DrawIcon* icon = c.layer(0);
    double x = 0, y = 0;
    while (icon->isKindOf(class_CompositeIcon)) {
      EXPECT_EQ(static_cast<const CompositeIcon*>(icon)->size(), 1u);
      x += icon->x();
      y += icon->y();
      icon = static_cast<const CompositeIcon*>(icon)->atIndex(0);
    }
    if (!icon->isMemberOf(class_DrawLine)) {
      ADD_FAILURE() << icon->className() << " drawn for a segment";
      return std::vector<double>{};
    }
    std::vector<double> line = lineOf(icon);
    line[0] += x;
    line[1] += y;
    return rounded(line);
  };
  std::vector<std::vector<double>> segments;
  for (const auto& t : cases) {
    const auto converted = [&](const std::vector<std::string>& record) {
      std::vector<std::string> blocks = {"0", "BLOCK", "2", "B"};
      blocks.insert(blocks.end(), record.begin(), record.end());
      blocks.insert(blocks.end(), {"0", "ENDBLK"});
      if (t.outer.empty()) return std::make_unique<Conversion>(drawing(insert("B", "50", "50", t.inner), blocks));
      const std::vector<std::string> inner = insert("B", "5", "-3", t.inner);
      blocks.insert(blocks.end(), {"0", "BLOCK", "2", "OUTER"});
      blocks.insert(blocks.end(), inner.begin(), inner.end());
      blocks.insert(blocks.end(), {"0", "ENDBLK"});
      return std::make_unique<Conversion>(drawing(insert("OUTER", "50", "50", t.outer), blocks));
    };
    const auto circle = converted({"0", "CIRCLE", "40", "10"});
    const auto arc = converted({"0", "ARC", "40", "10", "50", "0", "51", "360"});
    segments.push_back(segment(*circle));
    EXPECT_EQ(segments.back(), segment(*arc)) << t.name;
    // Drawn exactly, it is not told among the circles drawn approximately.
    EXPECT_EQ(circle->notes, "") << t.name;
  }
  // From (55, 41.34) to (45, 58.66) in the file, y down in the view.
  EXPECT_EQ(segments[0], rounded({55, -50 + 5 * std::sqrt(3.0), -10, -10 * std::sqrt(3.0)}));
}

// A text turned against its insert stands upright; a block turned inside a turned block turns
// twice; a text turned on its own is counted.
TEST(DxfConversionTest, TurnsAddUpThroughNestedInsertsAndTexts) {
  const std::vector<std::string> blocks = {"0", "BLOCK", "2", "B", "0", "LINE", "11", "10",
                                           "0", "TEXT", "40", "1.8", "1", "AB", "50", "270", "0", "ENDBLK",
                                           "0", "BLOCK", "2", "OUTER", "0", "INSERT", "2", "B", "50", "90",
                                           "0", "ENDBLK"};
  Conversion c(drawing({"0", "INSERT", "8", "0", "2", "B", "50", "90", "0", "INSERT", "8", "0", "2", "OUTER", "50",
                        "90", "0", "TEXT", "8", "0", "40", "1.8", "1", "A", "50", "10"},
                       blocks));
  ASSERT_EQ(c.layer(0)->size(), 3u);
  const DrawIcon* turned = c.member(0, 0);
  EXPECT_EQ(placedBox(turned, 0), (std::vector<double>{0, 0, 0, -10}));
  EXPECT_EQ(placedBox(turned, 1), (std::vector<double>{0, -1.8, 2, 1.8}));
  const DrawIcon* outer = c.member(0, 1);
  EXPECT_EQ(placedBox(static_cast<const CompositeIcon*>(outer)->atIndex(0), 0),
            (std::vector<double>{0, 0, -10, 0}));
  EXPECT_EQ(c.notes, "2 turned texts are drawn upright: a drawing's text cannot be turned.\n");
}

// Texts the file writes backward or upside down are drawn upright, and counted once each with the
// turned ones; an arc shorter than a drawing's arc can hold is drawn as nothing, and counted.
TEST(DxfConversionTest, FlippedTextsAndArcsTooShortToDrawAreCounted) {
  const auto text = [](const char* generation, const char* rotation) {
    return std::vector<std::string>{"0", "TEXT", "8", "0", "40", "1", "1", "A", "71", generation, "50", rotation};
  };
  const auto arc = [](const char* start, const char* end) {
    return std::vector<std::string>{"0", "ARC", "8", "0", "40", "100000", "50", start, "51", end};
  };
  std::vector<std::string> entities;
  for (const auto& record : {text("0", "0"), text("2", "0"), text("4", "0"), text("6", "0"), text("2", "90"),
                             text("1", "0"), arc("0", "0.01"), arc("10", "10.015625"), arc("30", "30")})
    entities.insert(entities.end(), record.begin(), record.end());
  Conversion c(drawing(entities));
  EXPECT_EQ(c.notes,
            "4 turned texts are drawn upright: a drawing's text cannot be turned.\n"
            "1 arc of less than 1/64 degree is not drawn: a drawing's arc runs in steps of 1/64 degree.\n");
}

// A text written backward or upside down in a block whose insert mirrors it back reads as the
// file shows it: it is drawn in its box from the insertion point, to the right and above, and
// not counted. Mirrors that do not undo each other are still counted.
TEST(DxfConversionTest, AFlippedTextItsInsertMirrorsBackIsDrawnAsWrittenAndNotCounted) {
  const struct {
    const char* generation;
    const char* xScale;
    const char* yScale;
    const char* rotation;
    double scale;
    const char* notes;
  } cases[] = {
      {"2", "-1", "1", "0", 1, ""},
      {"4", "1", "-1", "0", 1, ""},
      {"6", "1", "1", "180", 1, ""},
      {"6", "-1", "-1", "0", 1, ""},
      {"6", "-2", "-2", "0", 2, ""},
      {"2", "1", "-1", "0", 1, "1 turned text is drawn upright: a drawing's text cannot be turned.\n"},
      {"4", "1", "1", "180", 1, "1 turned text is drawn upright: a drawing's text cannot be turned.\n"},
  };
  for (const auto& t : cases) {
    const std::string name = std::string("flags ") + t.generation + ", scales " + t.xScale + " " + t.yScale +
                             ", turned " + t.rotation;
    // The line keeps the drawing at the file's origin.
    Conversion c(drawing({"0", "LINE", "8", "0", "11", "1", "0", "INSERT", "8", "0", "2", "T", "10", "10", "20", "10",
                          "41", t.xScale, "42", t.yScale, "50", t.rotation},
                         {"0", "BLOCK", "2", "T", "0", "TEXT", "40", "1.8", "1", "AB", "71", t.generation, "0",
                          "ENDBLK"}));
    EXPECT_EQ(c.notes, t.notes) << name;
    if (*t.notes != '\0') continue;
    const DrawIcon* group = c.member(0, 1);
    std::vector<double> text = box(static_cast<const CompositeIcon*>(group)->atIndex(0));
    text[0] += group->x();
    text[1] += group->y();
    EXPECT_EQ(rounded(text), rounded({10, -10 - 1.8 * t.scale, 2 * t.scale, 1.8 * t.scale})) << name;
  }
}

TEST(DxfConversionTest, TheEzdxfDrawingIsUpright) {
  Conversion c(fileText(std::string(QOR_DXF_FILES) + "/every_kind.dxf"));
  ASSERT_EQ(c.reading.error, "");
  // WALLS, DOORS, NOTES and DIMS hold records; 0, DEFPOINTS and EMPTY do not.
  ASSERT_EQ(c.icon->size(), 4u);
  const DynamicIcon* notes = c.layer(2);
  ASSERT_EQ(notes->size(), 2u);
  const std::vector<double> text = box(notes->atIndex(0));
  const std::vector<double> line = box(notes->atIndex(1));
  // "UP" stands above the line: its box ends higher on the screen than the line lies.
  EXPECT_LT(text[1] + text[3], line[1]);
  EXPECT_EQ(line[1], -12);
}

// The import converts the records of an ENTITIES section after the blocks and the header while it
// reads them, and deletes them: the drawing, its notes and the error must be those of reading, then
// converting.
TEST(DxfConversionTest, TheImportConvertsWhileReadingAsReadingThenConvertingDoes) {
  const std::string turned = drawing({"0", "INSERT", "8", "0", "2", "B", "50", "90", "0", "TEXT", "8", "T", "40", "1",
                                      "1", "x", "0", "DIMENSION", "8", "0", "13", "0", "14", "10", "10", "10", "20", "5",
                                      "0", "LINE", "8", "0", "11", "3", "0", "INSERT", "8", "T", "2", "MISSING"},
                                     {"0", "BLOCK", "2", "B", "0", "TEXT", "40", "1", "1", "b", "0", "ENDBLK"}, "1");
  std::string broken = turned;
  broken.replace(broken.rfind("0\nEOF\n"), std::string::npos, "");
  broken += lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "LOST", "0", "LINE", "8", "0", "5"});
  // The drawing is placed by its first drawn entity in the file, which is
  // neither the first of the first layer nor, read before the blocks, converted first. Its
  // polylines lie in each place an import keeps them: a section read before the blocks, a block,
  // and a section converted as it is read.
  const std::string far = lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "2",
                                 "0", "LAYER", "2", "B", "70", "0", "62", "7", "6", "CONTINUOUS",
                                 "0", "LAYER", "2", "A", "70", "0", "62", "7", "6", "CONTINUOUS",
                                 "0", "ENDTAB", "0", "ENDSEC",
                                 "0", "SECTION", "2", "ENTITIES", "0", "POINT", "8", "B",
                                 "0", "LINE", "8", "A", "10", "600000.25", "20", "5", "11", "600010.5", "21", "5",
                                 "0", "POLYLINE", "8", "A", "0", "VERTEX", "10", "600003", "0", "VERTEX", "10",
                                 "600004", "0", "SEQEND",
                                 "0", "ENDSEC", "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "X",
                                 "0", "LINE", "11", "0.75", "0", "POLYLINE", "0", "VERTEX", "10", "0.5", "0", "VERTEX",
                                 "20", "0.5", "0", "SEQEND", "0", "ENDBLK", "0", "ENDSEC",
                                 "0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "B",
                                 "0", "VERTEX", "10", "600001.5", "0", "VERTEX", "10", "600002.25", "20", "1",
                                 "0", "SEQEND", "0", "INSERT", "8", "B", "2", "X", "10", "600005.5",
                                 "0", "ENDSEC", "0", "EOF"});
  // A section that an error stops never reaches a layer: what its records counted (a turned text)
  // went into the notes, and the first line painted, which the section's deletion freed, lent its
  // colour to the held line converted afterwards.
  const std::string dropped = lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "11", "1", "0", "ENDSEC",
                                     "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC",
                                     "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "L", "11", "2",
                                     "0", "TEXT", "8", "L", "40", "1", "1", "x", "50", "90", "0", "LINE", "8", "L", "5"});
  // Records that draw nothing wait for one that draws, across sections: the first section's go to
  // their layers unconverted, and the second's line places the drawing.
  const std::string held = lines({"0", "SECTION", "2", "BLOCKS", "0", "ENDSEC",
                                  "0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "L", "40", "1",
                                  "0", "POINT", "8", "L", "10", "3", "20", "3", "0", "ENDSEC",
                                  "0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "M", "40", "1",
                                  "0", "LINE", "8", "L", "10", "600000.25", "20", "5", "11", "600010.5", "21", "5",
                                  "0", "TEXT", "8", "M", "40", "1", "1", "x", "0", "ENDSEC", "0", "EOF"});
  // Inserts of blocks read after them wait until the blocks are read: the first that draws, here
  // the second, places the drawing, before the line of the section converted as it is read; the
  // first names a block of blocks that insert each other and draw nothing.
  const std::string later = lines({"0", "SECTION", "2", "ENTITIES", "0", "INSERT", "8", "L", "2", "LOOP",
                                   "0", "TEXT", "8", "L", "40", "1",
                                   "0", "INSERT", "8", "M", "2", "X", "10", "600000", "20", "5", "0", "ENDSEC",
                                   "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "LOOP", "0", "INSERT", "2", "POOL",
                                   "0", "ENDBLK", "0", "BLOCK", "2", "POOL", "0", "INSERT", "2", "LOOP", "0", "ENDBLK",
                                   "0", "BLOCK", "2", "X", "10", "1", "20", "1", "0", "INSERT", "2", "LOOP",
                                   "0", "LINE", "10", "1.25", "20", "1", "11", "11.5", "21", "1", "0", "ENDBLK",
                                   "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
                                   "0", "LINE", "8", "L", "11", "3", "0", "ENDSEC", "0", "EOF"});
  // A HEADER after entities that follow the blocks, alone or after another: their dimensions were
  // drawn with the arrowheads of the header before (of size 0 when none came), and their texts
  // and their blocks' in its code page.
  const std::string headerLast = lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "TEXT", "40", "1",
                                        "1", "\xe4", "0", "DIMENSION", "13", "0", "14", "4", "10", "4", "20", "2",
                                        "0", "ENDBLK", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
                                        "0", "DIMENSION", "8", "0", "13", "0", "14", "10", "10", "10", "20", "5",
                                        "0", "TEXT", "8", "0", "40", "1", "1", "\xe4", "0", "INSERT", "8", "0", "2", "B",
                                        "0", "ENDSEC", "0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "1",
                                        "9", "$DWGCODEPAGE", "3", "ANSI_1251", "0", "ENDSEC", "0", "EOF"});
  const std::string headerTwice =
      lines({"0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "2", "0", "ENDSEC"}) + headerLast;
  const std::string files[] = {fileText(std::string(QOR_DXF_FILES) + "/every_kind.dxf"),
                               turned,
                               headerLast,
                               headerTwice,
                               broken,
                               far,
                               dropped,
                               held,
                               later,
                               fileText(std::string(QOR_DXF_CORPUS) + "/placed.dxf")};
  for (const std::string& text : files) {
    Conversion read(text);
    const std::string path = testing::TempDir() + "import_while_reading.dxf";
    { std::ofstream(path, std::ios::binary) << text; }
    String message, notes;
    StreamCapture capture;
    std::unique_ptr<DynamicIcon> imported(importDxfDrawing(String(path.c_str()), message, notes));
    std::remove(path.c_str());
    ASSERT_NE(imported, nullptr);
    std::ostringstream expected, got;
    storeObject(expected, *read.icon);
    storeObject(got, *imported);
    EXPECT_EQ(got.str(), expected.str());
    EXPECT_EQ(std::string(message.chars()), read.reading.error);
    EXPECT_EQ(std::string(notes.chars()), read.notes);
  }
  // Every layer group lies at that entity's point, and its members within the drawing's size of it.
  Conversion placed(far);
  for (int l = 0; l < 2; ++l) {
    EXPECT_EQ(placed.layer(l)->x(), 600000.25) << l;
    EXPECT_EQ(placed.layer(l)->y(), -5) << l;
  }
  EXPECT_EQ(lineOf(placed.member(1, 0)), (std::vector<double>{0, 0, 10.25, 0}));
  EXPECT_EQ(vertices(placed.member(0, 0)), (std::vector<double>{1.25, 5, 2, 4}));
  Conversion waited(held);
  for (int l = 0; l < 2; ++l) {
    EXPECT_EQ(waited.layer(l)->x(), 600000.25) << l;
    EXPECT_EQ(waited.layer(l)->y(), -5) << l;
  }
  // The point before it draws nothing.
  EXPECT_EQ(lineOf(waited.member(0, 0)), (std::vector<double>{0, 0, 10.25, 0}));
  Conversion inserted(later);
  ASSERT_EQ(inserted.icon->size(), 2u);
  for (int l = 0; l < 2; ++l) {
    EXPECT_EQ(inserted.layer(l)->x(), 600000.25) << l;
    EXPECT_EQ(inserted.layer(l)->y(), -5) << l;
  }
  // The loop draws nothing, in LOOP's insert or in X's: the layer L holds the line alone, and M
  // the group of X at the point of its line.
  ASSERT_EQ(inserted.layer(0)->size(), 1u);
  ASSERT_EQ(inserted.layer(1)->size(), 1u);
  const CompositeIcon* x = static_cast<const CompositeIcon*>(inserted.member(1, 0));
  EXPECT_EQ(x->x(), 0);
  ASSERT_EQ(x->size(), 1u);
  EXPECT_EQ(lineOf(x->atIndex(0)), (std::vector<double>{0, 0, 10.25, 0}));
}

// ezdxf's turned doors, and the fuzz seed of turned blocks with hostile scales: each imported drawing
// stores and reads back in both forms, and ezdxf's doors lie exactly where the file puts them.
TEST(DxfConversionTest, TheTurnedDrawingsStoreAndReadBack) {
  for (const std::string& path :
       {std::string(QOR_DXF_FILES) + "/turned.dxf", std::string(QOR_DXF_CORPUS) + "/turned.dxf"}) {
    String message, notes;
    StreamCapture capture;
    std::unique_ptr<DynamicIcon> imported(importDxfDrawing(String(path.c_str()), message, notes));
    ASSERT_NE(imported, nullptr) << path;
    EXPECT_EQ(message, "") << path;
    expectReadsBack(*imported);
  }
  Conversion c(fileText(std::string(QOR_DXF_FILES) + "/turned.dxf"));
  ASSERT_EQ(c.layer(0)->size(), 5u);
  const auto door = [&c](int i) { return static_cast<const CompositeIcon*>(c.member(0, i)); };
  // Turned a quarter: the leaf stands up, the jamb points left.
  EXPECT_EQ(lineOf(door(1)->atIndex(0)), (std::vector<double>{0, 0, 0, -40}));
  EXPECT_EQ(lineOf(door(1)->atIndex(1)), (std::vector<double>{0, 0, -10, 0}));
  // Mirrored and turned half: flipped upside down, its text below the leaf, inside the door.
  EXPECT_EQ(lineOf(door(3)->atIndex(0)), (std::vector<double>{0, 0, 40, 0}));
  EXPECT_EQ(lineOf(door(3)->atIndex(1)), (std::vector<double>{0, 0, 0, 10}));
  const std::vector<double> text = box(door(3)->atIndex(4));
  EXPECT_EQ(text[0], 2);
  EXPECT_EQ(text[1], 7);
  EXPECT_FLOAT_EQ(text[2], 5 * 5 / 1.8);
  EXPECT_EQ(text[3], -5);
}

// A HEADER after converted entities has the file read again: through the open that read it first,
// never by its name, which another writer of the folder may have pointed at another file since.
TEST(DxfConversionTest, AFileReadAgainForItsLateHeaderIsTheFileFirstOpened) {
  const std::string late = lines({"0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES",
                                  "0", "DIMENSION", "8", "0", "13", "0", "14", "10", "10", "10", "20", "5",
                                  "0", "ENDSEC", "0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "1",
                                  "0", "ENDSEC", "0", "EOF"});
  const std::string folder = testing::TempDir() + "late_header_swapped";
  mkdir(folder.c_str(), 0700);
  const std::string mine = folder + "/late.dxf", theirs = folder + "/theirs.dxf";
  { std::ofstream(mine, std::ios::binary) << late; }
  { std::ofstream(theirs, std::ios::binary) << drawing({"0", "LINE", "8", "0", "11", "5"}); }
  const auto stored = [&mine] {
    String message, notes;
    StreamCapture capture;
    std::unique_ptr<DynamicIcon> imported(importDxfDrawing(String(mine.c_str()), message, notes));
    std::ostringstream text;
    if (imported != nullptr) storeObject(text, *imported);
    return text.str();
  };
  const std::string own = stored();
  ASSERT_NE(own, "");
  // The names are exchanged once the first open has returned.
  EXPECT_EQ(swapatopen::answers(mine, theirs, "", stored, swapatopen::At::Opened), own);
  std::remove(mine.c_str());
  std::remove(theirs.c_str());
  rmdir(folder.c_str());
}

TEST(DxfConversionTest, TheImportNamesAFileThatCannotBeOpen) {
  String message, notes;
  const String missing((testing::TempDir() + "no such drawing.dxf").c_str());
  EXPECT_EQ(importDxfDrawing(missing, message, notes), nullptr);
  EXPECT_EQ(message, String("File cannot be open\n") + missing);

  const std::string empty = testing::TempDir() + "empty drawing.dxf";
  { std::ofstream out(empty); out << lines({"0", "EOF"}); }
  EXPECT_EQ(importDxfDrawing(String(empty.c_str()), message, notes), nullptr);
  EXPECT_EQ(message, "");

  StreamCapture capture;
  std::unique_ptr<DynamicIcon> read(
      importDxfDrawing(String((std::string(QOR_DXF_FILES) + "/crlf.dxf").c_str()), message, notes));
  EXPECT_EQ(message, "");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->size(), 2u);
  std::remove(empty.c_str());
}

}  // namespace
