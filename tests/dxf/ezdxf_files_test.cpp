// Files of a real DXF writer (ezdxf, release 12 layout): each reads to its end, and the records
// kept per layer and per block are the entities ezdxf reported writing.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "dxf/dxfentitie.h"
#include "dxf/dxfparser.h"
#include "tests/dxf/dxf_reading.h"

namespace {

// (layer or block, upper-case name, kind) -> count.
using Counts = std::map<std::tuple<std::string, std::string, std::string>, int>;

// Changes the letters a to z only and does not depend on the locale; other bytes pass through
// unchanged.
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The kinds the reader keeps; ezdxf's counts of any other kind (ATTDEF) are not compared.
const std::map<std::string, std::string> kKindOfClass = {
    {"DxfLine", "LINE"},         {"DxfCircle", "CIRCLE"},       {"DxfArc", "ARC"},
    {"DxfPoint", "POINT"},       {"DxfPolyline", "POLYLINE"},   {"DxfDimension", "DIMENSION"},
    {"DxfInsert", "INSERT"},     {"DxfText", "TEXT"},           {"DxfSolid", "SOLID"},
};

// Reads four fields per entry, separated by blanks, so a name containing a blank would shift the
// fields and end the loop. A missing file gives an empty map.
Counts expectedCounts(const std::string& path) {
  Counts counts;
  std::ifstream in(path);
  std::string section, name, kind;
  int count = 0;
  while (in >> section >> name >> kind >> count) {
    // Vertices and attributes have no entry in the class table because they are counted through
    // their owners, so they are admitted by name.
    bool kept = kind == "VERTEX" || kind == "ATTRIB";
    for (const auto& entry : kKindOfClass) kept = kept || entry.second == kind;
    if (kept) counts[{section, name, kind}] = count;
  }
  return counts;
}

// The section is part of the key, which keeps a layer and a block of the same name apart.
void countRecords(const OrderedCltn& records, const std::string& section, const std::string& name, Counts& counts) {
  for (unsigned i = 0; i < records.size(); ++i) {
    DxfEntitie* record = static_cast<DxfEntitie*>(records[static_cast<int>(i)]);
    const auto key = [&](const char* kind) { return std::make_tuple(section, upper(name), std::string(kind)); };
    // at() throws for a class missing from the table, so a new kind of record shows up here
    // instead of going uncounted.
    ++counts[key(kKindOfClass.at(record->className()).c_str())];
    if (record->isMemberOf(class_DxfPolyline))
      counts[key("VERTEX")] += static_cast<DxfPolyline*>(record)->vertices.size();
    if (record->isMemberOf(class_DxfInsert)) counts[key("ATTRIB")] += static_cast<DxfInsert*>(record)->attribs.size();
  }
}

Counts readCounts(const Reading& r) {
  Counts counts;
  for (unsigned i = 0; i < r.parser->layers().size(); ++i) {
    const DxfLayer* layer = r.layer(static_cast<int>(i));
    countRecords(layer->entities, "layer", layer->name().chars(), counts);
  }
  // Blocks are kept by name, so their records are first gathered into a list. The order does not
  // matter, as the counts are sorted by key.
  OrderedCltn blocks(static_cast<int>(r.parser->blocks().size()) + 1);
  r.parser->blocks().addValuesTo(blocks);
  for (unsigned i = 0; i < blocks.size(); ++i) {
    const DxfBlock* block = static_cast<DxfBlock*>(blocks[static_cast<int>(i)]);
    countRecords(block->entities, "block", block->name.chars(), counts);
  }
  // A polyline without vertices or an insert without attributes has left a count of 0, which would
  // make the maps differ. erase() returns the next entry, so the loop goes on from a valid
  // iterator.
  for (auto it = counts.begin(); it != counts.end();) it = it->second == 0 ? counts.erase(it) : std::next(it);
  return counts;
}

TEST(EzdxfFilesTest, EveryFileReadsToItsEndWithTheEntitiesEzdxfWrote) {
  for (const char* name :
       {"every_kind", "cycle", "crlf", "turned", "house", "house_far", "furnished", "furnished_late"}) {
    const std::string base = std::string(QOR_DXF_FILES) + "/" + name;
    const std::string text = fileText(base + ".dxf");
    // A missing file stops the test here with its name.
    ASSERT_FALSE(text.empty()) << name;
    Reading r(text);
    EXPECT_EQ(r.error, "") << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(readCounts(r), expectedCounts(base + ".counts")) << name;
  }
}

TEST(EzdxfFilesTest, LayersJoinWhateverTheCaseAndKeepTheTableOrder) {
  Reading r(fileText(std::string(QOR_DXF_FILES) + "/every_kind.dxf"));
  // No note means that each entity kept on a layer found it in the table, whatever its spelling.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.layerNames(), (std::vector<std::string>{"0", "DEFPOINTS", "WALLS", "DOORS", "NOTES", "DIMS", "EMPTY"}));
  EXPECT_EQ(r.parser->arrowSize(), 1.0f);
  EXPECT_EQ(r.block("DOOR")->base.x, 2);
  EXPECT_EQ(r.block("DOOR")->base.y, 3);
}

}  // namespace
