// The DXF reader: groups, sections, tables, blocks and entities, the diagnostics on the standard
// output and error streams, and hostile files ending in a parse error.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dxf/dxfentitie.h"
#include "dxf/dxfgroup.h"
#include "dxf/dxfparser.h"
#include "tests/dxf/dxf_reading.h"
#include "zun/lookupkey.h"

namespace {

// Items alternate between a group code and its value, so these twenty strings are ten groups: 8
// with 0 names the layer, 10 and 20 give the start (1, 2), 11 and 21 the end (3, 4). Adding or
// dropping a single item would shift what follows, turning values into codes.
const std::vector<std::string> kMinimal = {"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8",
                                           "0",  "10",      "1",  "20",       "2",  "11",   "3",
                                           "21", "4",       "0",  "ENDSEC",   "0",  "EOF"};

TEST(DxfParserTest, TheMinimalFileGivesOneLineOnLayerZero) {
  Reading r(lines(kMinimal));
  EXPECT_EQ(r.error, "");
  // The file has no TABLES section, so layer 0 is made when the line names it. That is a note on
  // the standard output, not an error.
  EXPECT_EQ(r.out, "Unknown layer 0\n");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.layerNames(), std::vector<std::string>{"0"});
  ASSERT_EQ(r.layer(0)->entities.size(), 1u);
  // The cast itself checks nothing; the class assertion after it must come before any field of the
  // line is read.
  DxfLine* line = static_cast<DxfLine*>(r.layer(0)->entities[0]);
  ASSERT_TRUE(line->isMemberOf(class_DxfLine));
  EXPECT_EQ(line->start.x, 1);
  EXPECT_EQ(line->start.y, 2);
  EXPECT_EQ(line->end.x, 3);
  EXPECT_EQ(line->end.y, 4);
}

TEST(DxfParserTest, CarriageReturnsAndRightAlignedCodesAreRead) {
  std::string text;
  // The comparison sees the text alone, so the value 0 that names the layer is padded like the
  // codes are.
  for (const std::string& item : kMinimal) text += (item == "0" ? "  0" : item) + "\r\n";
  // A comment as long as a line may be, its carriage return not counted.
  Reading r("999\r\n" + std::string(4096, 'x') + "\r\n" + text);
  EXPECT_EQ(r.error, "");
  // The long comment group in front leaves no record, and the entity still lands on the first
  // layer made.
  ASSERT_EQ(r.layer(0)->entities.size(), 1u);
}

// One faulty input and its message. The text is a std::string because some inputs hold NUL bytes.
// The two constant tables give the whole message, compared for equality; the hostile cases give a
// fragment that must occur in it.
struct ErrorCase {
  const char* name;
  std::string text;
  const char* error;
};

const ErrorCase kErrorCases[] = {
    {"empty file", "", "[PARSE ERROR] Expected digit at line 1,1: token was  ScanEOF"},
    {"no EOF marker", lines({"0", "SECTION", "2", "HEADER", "0", "ENDSEC"}),
     "[PARSE ERROR] Expected digit at line 7,1: token was  ScanEOF"},
    {"two numbers on a code line", lines({"0 1", "EOF"}),
     "[PARSE ERROR] Expected end of line at line 1,4: token was 1 ScanDigit"},
    {"blank code line", "\n", "[PARSE ERROR] Expected digit at line 2,1: token was \n ScanSpace"},
    {"signed code", lines({"-1", "X"}), "[PARSE ERROR] Expected digit at line 1,2: token was - ScanOperator"},
    {"fraction as a code", lines({"1.5", "X"}), "[PARSE ERROR] Expected digit at line 1,4: token was 1.5 ScanFloat"},
    {"exponent begun on a code line", lines({"10e", "X"}),
     "[PARSE ERROR] Expected digit at line 1,4: token was 10e ScanFloat"},
    {"letter after a code", lines({" 7x", "X"}),
     "[PARSE ERROR] Expected end of line at line 1,4: token was x ScanIdentifier"},
    {"code at the end of input", "0", "[PARSE ERROR] Expected end of line at line 1,2: token was  ScanEOF"},
    {"second group's code", lines({"999", "note", "\t8x"}),
     "[PARSE ERROR] Expected end of line at line 3,4: token was x ScanIdentifier"},
    // Release 2000 and later write CLASSES after the header: the user is told what is read.
    {"section of a later release", lines({"0", "SECTION", "2", "CLASSES"}),
     "[PARSE ERROR] Unknown section 2: CLASSES at line 5,1: token was \n ScanSpace\nOnly release 12 ASCII DXF "
     "files are read: save the drawing as DXF R12 and import that file."},
    {"binary file", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0", 30),
     "[PARSE ERROR] Expected digit at line 1,8: token was AutoCAD ScanIdentifier\nOnly release 12 ASCII DXF files are "
     "read: save the drawing as DXF R12 and import that file."},
    // A release 12 file cut short inside a section's name is no file of a later release.
    {"file cut in a section's name", lines({"0", "SECTION", "2", "ENTI"}),
     "[PARSE ERROR] Unknown section 2: ENTI at line 5,1: token was \n ScanSpace"},
    {"unknown separator", lines({"5", "1F"}), "[PARSE ERROR] Unknown separator 5: 1F at line 3,1: token was \n ScanSpace"},
    {"comment inside TABLES", lines({"0", "SECTION", "2", "TABLES", "999", "note"}),
     "[PARSE ERROR] Unknown separator for TABLES section 999: note at line 7,1: token was \n ScanSpace"},
    {"handle before the entry count", lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "5", "2"}),
     "[PARSE ERROR] Expected table size, found 5: 2 at line 11,1: token was \n ScanSpace"},
    {"unknown table", lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "BLOCK_RECORD"}),
     "[PARSE ERROR] Unknown subsection for TABLE section 2: BLOCK_RECORD at line 9,1: token was \n ScanSpace"},
    {"line type without flags",
     lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "70", "1", "0", "LTYPE", "2", "CONT", "3", "x"}),
     "[PARSE ERROR] Expected Flag with group id 70, found 3: x at line 17,1: token was \n ScanSpace"},
    {"handle in a layer entry",
     lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "A", "70", "0",
            "62", "7", "6", "CONT", "5", "1F"}),
     "[PARSE ERROR] Unexpected group in LAYER table 5: 1F at line 23,1: token was \n ScanSpace"},
    {"colour after ENDBLK",
     lines({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "ENDBLK", "5", "1F", "62", "1"}),
     "[PARSE ERROR] Unknown group in BLOCKS 62: 1 at line 15,1: token was \n ScanSpace"},
    {"handle after a layer's name",
     lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "5", "1E", "2", "A",
            "5", "1F"}),
     "[PARSE ERROR] Expected group id 70 or 62 for a LAYER, found 5: 1F at line 19,1: token was \n ScanSpace"},
    {"two handles before a line type's name",
     lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "70", "1", "0", "LTYPE", "5", "1E", "5", "1F"}),
     "[PARSE ERROR] Expected Name with group id 2, found 5: 1F at line 17,1: token was \n ScanSpace"},
    {"vertex sequence without SEQEND",
     lines({"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "0", "VERTEX", "0", "LINE"}),
     "[PARSE ERROR] Unknown group in VERTEX sequence 0: LINE at line 11,1: token was \n ScanSpace"},
    {"attribute sequence without SEQEND",
     lines({"0", "SECTION", "2", "ENTITIES", "0", "INSERT", "0", "ATTRIB", "0", "ENDSEC"}),
     "[PARSE ERROR] Unknown group in ATTRIB sequence 0: ENDSEC at line 11,1: token was \n ScanSpace"},
};

// A NUL byte anywhere in a value: no text of the drawing can hold one.
const ErrorCase kNulCases[] = {
    {"NUL in the code page's value",
     lines({"0", "SECTION", "2", "HEADER", "9", "$DWGCODEPAGE", "3", std::string("ANSI\0_1252", 10)}),
     "[PARSE ERROR] Unexpected NUL character at line 8,5: token was \\0 ScanError"},
    {"NUL in a text", lines({"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0", "1", std::string("\0", 1)}),
     "[PARSE ERROR] Unexpected NUL character at line 10,1: token was \\0 ScanError"},
    {"NUL in a layer's name",
     lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2",
            std::string("A\0B", 3)}),
     "[PARSE ERROR] Unexpected NUL character at line 14,2: token was \\0 ScanError"},
    {"NUL on a code line", lines({std::string(" 0\0", 3), "SECTION"}),
     "[PARSE ERROR] Unexpected NUL character at line 1,3: token was \\0 ScanError"},
};

TEST(DxfParserTest, ANulByteIsAParseErrorAtItsLine) {
  for (const ErrorCase& c : kNulCases) {
    Reading r(c.text);
    EXPECT_EQ(r.error, c.error) << c.name;
    // Searching backwards from position 0 can match only at the very front, so this is a "starts
    // with" test. The error stream has its own prefix, not the bracketed one of the returned
    // message.
    EXPECT_EQ(r.err.rfind("Parse error Unexpected NUL character at line ", 0), 0u) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
  }
}

// Covers faults of the line structure (codes, line ends) as well as groups that are well formed
// but stand where their section or table does not take them.
TEST(DxfParserTest, StructuralFaultsEndInTheirParseErrors) {
  for (const ErrorCase& c : kErrorCases) {
    Reading r(c.text);
    EXPECT_EQ(r.error, c.error) << c.name;
    // The same error, one line, on the error stream; nothing on the standard output.
    EXPECT_EQ(r.err.rfind("Parse error ", 0), 0u) << c.name;
    // Notes on unknown layers and duplicate blocks go to this stream, so an empty one also shows
    // that none was written before the fault.
    EXPECT_EQ(r.out, "") << c.name;
  }
}

const std::vector<std::string> kTables = {
    "0", "SECTION", "2", "HEADER", "9", "$DIMASZ", "40", "0.5", "0", "ENDSEC",
    "0", "SECTION", "2", "TABLES",
    "0", "TABLE", "2", "LTYPE", "70", "1",
    "0", "LTYPE", "2", "DASHED", "70", "0", "3", "- -", "72", "65", "73", "2", "40", "0.75", "49", "0.5", "49", "-0.25",
    "0", "ENDTAB",
    "0", "TABLE", "2", "STYLE", "70", "1", "0", "STYLE", "2", "STANDARD", "70", "0", "0", "ENDTAB",
    "0", "TABLE", "2", "LAYER", "70", "3",
    "0", "LAYER", "2", " Walls ", "70", "4", "62", "3", "6", "DASHED",
    "0", "LAYER", "2", "DOORS", "62", "5", "6", "CONTINUOUS", "70", "0",
    "0", "LAYER", "2", "walls", "70", "0", "62", "1", "6", "CONTINUOUS",
    "0", "ENDTAB",
    "0", "ENDSEC",
    "999", "between sections",
    "0", "SECTION", "2", "ENTITIES",
    "0", "CIRCLE", "8", "doors", "10", "1", "20", "1", "40", "2",
    "0", "LINE", "8", "WALLS", "10", "0",
    "0", "3DFACE", "8", "WALLS", "10", "0",
    "0", "TEXT", "8", "Notes", "1", "Size 3\"", "40", "2.5",
    "0", "ENDSEC",
    "0", "EOF"};

// A group's number is read as the C library reads it in the C locale, whatever path it takes:
// plain decimals, and the signs, hexadecimal numbers, overflows and words that only the C library
// takes as it does.
TEST(DxfParserTest, NumbersReadAsTheCLibraryReadsThem) {
  // Several of these are numbers only in part: the C library takes the longest valid start, so
  // "1e" gives 1, "3 4" gives 3 and "1,5" gives 1, while "abc" and the empty text give 0.
  for (const char* text : {"12.5", " -3", ".5", "5.", "1e3", "1e", "-0", "+7", "0x1p4", "-0X10", "1e999", "-1e999",
                           "1e-400", "4.9e-324", "0.1000000000000000055511151231257827", "inf", "-Infinity", "abc", "",
                           "  \t2", "3 4", "1,5", "nan", "-nan"}) {
    const double expected = std::strtod(text, nullptr);
    // The group is built directly, without a parser, so the number's text arrives with its blanks
    // and is not subject to the reader's line handling.
    const double read = DxfGroup(10, String(text)).doubleValue();
    // A NaN compares unequal even to itself, so it needs its own check. The sign of a NaN is not
    // compared.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(read)) << text;
      continue;
    }
    EXPECT_EQ(read, expected) << text;
    // Zero and minus zero compare equal, so the comparison above would let "-0" lose its sign.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
}

// Follows one drawing from its tables to its entities: the layers declared first fix the order,
// and the entities then find them by name.
TEST(DxfParserTest, TablesKeepLayersInOrderAndEntitiesJoinTheirLayerWhateverTheCase) {
  Reading r(lines(kTables));
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.parser->arrowSize(), 0.5f);
  // Derived from the header's $DIMASZ value: 0.5 gives a half size of 0.25.
  EXPECT_EQ(r.parser->halfArrowSize(), 0.25f);
  // The third entry, "walls", meets the first one. This goes to the error stream but does not stop
  // the reading, so the returned error stays empty.
  EXPECT_EQ(r.err, "Layer WALLS already present\n");
  EXPECT_EQ(r.out, "Unknown layer Notes\n");
  // Declared layers come first, in table order and upper case. A layer made for an entity is
  // appended and keeps the spelling the entity used, here "Notes".
  EXPECT_EQ(r.layerNames(), (std::vector<std::string>{"WALLS", "DOORS", "Notes"}));
  // Flags 4 and colour 3 are those of the first entry; the repeated entry had 0 and 1 and changed
  // nothing.
  EXPECT_EQ(r.layer(0)->flags, 4);
  EXPECT_EQ(r.layer(0)->colour, 3);
  EXPECT_EQ(r.layer(0)->lineType, "DASHED");
  EXPECT_EQ(r.layer(1)->colour, 5);
  // Two entities name WALLS, the LINE and the 3DFACE. The 3DFACE is read past without leaving a
  // record, so one remains.
  ASSERT_EQ(r.layer(0)->entities.size(), 1u);
  EXPECT_TRUE(r.layer(0)->entities[0]->isMemberOf(class_DxfLine));
  ASSERT_EQ(r.layer(1)->entities.size(), 1u);
  // The circle asked for "doors" and joined DOORS instead of making a layer of its own.
  EXPECT_EQ(static_cast<DxfCircle*>(r.layer(1)->entities[0])->radius, 2);
  ASSERT_EQ(r.layer(2)->entities.size(), 1u);
  EXPECT_EQ(static_cast<DxfText*>(r.layer(2)->entities[0])->text, "Size 3\"");
}

// Covers records that own other records: a block holds entities up to ENDBLK, a polyline holds
// vertices and an insert attributes up to SEQEND. None of the owned records appear in a layer's
// list.
TEST(DxfParserTest, SequencesBlocksAndSolids) {
  Reading r(lines({"0", "SECTION", "2", "BLOCKS",
                   "0", "BLOCK", "8", "0", "2", "door", "70", "2", "10", "5", "20", "6",
                   "0", "ARC", "8", "0", "10", "0", "20", "0", "40", "1", "50", "10", "51", "350",
                   "0", "VIEWPORT", "8", "0",
                   "0", "ENDBLK", "8", "0",
                   "0", "BLOCK", "2", "DOOR", "0", "LINE", "0", "ENDBLK",
                   "0", "ENDSEC",
                   "0", "SECTION", "2", "ENTITIES",
                   "0", "POLYLINE", "8", "A", "66", "1", "70", "1",
                   "0", "VERTEX", "8", "A", "10", "1", "20", "2", "42", "0.5",
                   "0", "VERTEX", "8", "A", "10", "3", "20", "4",
                   "0", "SEQEND", "8", "B",
                   "0", "POLYLINE", "8", "A", "0", "SEQEND",
                   "0", "INSERT", "8", "A", "2", "DOOR", "10", "7", "41", "2", "6", "DASHED",
                   "0", "ATTRIB", "8", "A", "2", "TAG", "1", "value", "62", "3",
                   "0", "SEQEND",
                   "0", "SOLID", "8", "A", "10", "0", "20", "0", "11", "1", "21", "0", "12", "1", "22", "1",
                   "0", "ENDSEC", "0", "EOF"}));
  EXPECT_EQ(r.error, "");
  // The order of the notes is the order of completion. B comes before A because the first polyline
  // is entered in a layer only after its SEQEND, which names B.
  EXPECT_EQ(r.out, "Duplicate block name DOOR\nUnknown layer B\nUnknown layer A\n");
  // The file wrote "door" for the first block, so block names are matched in upper case too.
  DxfBlock* door = r.block("DOOR");
  EXPECT_EQ(door->flags, 2);
  EXPECT_EQ(door->base.x, 5);
  EXPECT_EQ(door->base.y, 6);
  // The VIEWPORT leaves no record, and the second DOOR, which held a LINE, did not replace the
  // first or add to it. What remains is the arc.
  ASSERT_EQ(door->entities.size(), 1u);
  DxfArc* arc = static_cast<DxfArc*>(door->entities[0]);
  EXPECT_EQ(arc->startAngle, 10);
  EXPECT_EQ(arc->endAngle, 350);

  // The arc names layer 0, yet no such layer is made: an entity inside a block stays with the
  // block.
  ASSERT_EQ(r.layerNames(), (std::vector<std::string>{"B", "A"}));
  ASSERT_EQ(r.layer(0)->entities.size(), 1u);
  DxfPolyline* polyline = static_cast<DxfPolyline*>(r.layer(0)->entities[0]);
  // The polyline itself named A; the layer given at its SEQEND replaced that.
  EXPECT_EQ(polyline->layer, "B");
  EXPECT_EQ(polyline->flags, 1);
  ASSERT_EQ(polyline->vertices.size(), 2u);
  EXPECT_EQ(static_cast<DxfVertex*>(polyline->vertices[0])->bulge, 0.5);
  EXPECT_EQ(static_cast<DxfVertex*>(polyline->vertices[1])->at.y, 4);

  // The second polyline, the insert and the solid, in file order.
  ASSERT_EQ(r.layer(1)->entities.size(), 3u);
  // A SEQEND straight after the POLYLINE is a valid, empty sequence.
  EXPECT_EQ(static_cast<DxfPolyline*>(r.layer(1)->entities[0])->vertices.size(), 0u);
  DxfInsert* insert = static_cast<DxfInsert*>(r.layer(1)->entities[1]);
  EXPECT_EQ(insert->blockName, "DOOR");
  EXPECT_EQ(insert->xScale, 2);
  // The insert gives group 41 but no 42, so the y scale keeps its default of 1 instead of
  // following the x scale.
  EXPECT_EQ(insert->yScale, 1);
  // The insert does carry group 6 with DASHED; the record is expected to leave it out.
  EXPECT_EQ(insert->lineType, "");
  // The insert has no group 66, so it is the ATTRIB that follows which starts the sequence.
  ASSERT_EQ(insert->attribs.size(), 1u);
  DxfAttrib* attrib = static_cast<DxfAttrib*>(insert->attribs[0]);
  EXPECT_EQ(attrib->value, "value");
  // Likewise group 62 with 3 in the attribute does not reach the record, whose colour stays 256.
  EXPECT_EQ(attrib->colour, 256);
  DxfSolid* solid = static_cast<DxfSolid*>(r.layer(1)->entities[2]);
  // The solid gives three corners, groups 10 to 12. The missing fourth one takes the place of the
  // third, (1, 1).
  EXPECT_EQ(solid->corners[3].x, 1);
  EXPECT_EQ(solid->corners[3].y, 1);
}

// A parse error does not undo earlier work: a record closed before the fault can still be used,
// and one that was still open is not entered anywhere.
TEST(DxfParserTest, WhatWasCompleteBeforeAnErrorStays) {
  Reading r(lines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "1",
                   "0", "LAYER", "2", "KEPT", "70", "0", "62", "7", "6", "CONTINUOUS", "0", "ENDTAB", "0", "ENDSEC",
                   "0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "B", "0", "ENDBLK",
                   "0", "BLOCK", "2", "LOST", "0", "LINE", "8", "0",
                   "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "KEPT", "5"}));
  // Just the presence of an error matters here; the messages are pinned down by the tables above.
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.layerNames(), std::vector<std::string>{"KEPT"});
  // The LINE on KEPT lacks the value of its last group, so it was never complete and must not show
  // up half read.
  EXPECT_EQ(r.layer(0)->entities.size(), 0u);
  EXPECT_TRUE(r.parser->blocks().includesKey(String("B")));
  // LOST reaches ENDSEC without an ENDBLK, and a block is entered under its name once it is
  // closed.
  EXPECT_FALSE(r.parser->blocks().includesKey(String("LOST")));
}

// Hostile files: each ends in the parse-error path, in bounded time and memory.
TEST(DxfParserTest, HostileFilesEndInAParseError) {
  const char withNul[] = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nA\0B\n";
  // The length is taken from the array, less the closing NUL. Built from the pointer alone, the
  // string would end after the A and the case would test a different file.
  const std::string nul(withNul, sizeof withNul - 1);
  // The two one-megabyte inputs must stop early: the NULs at the first character, the sevens at
  // character 4097, one past the limit. The huge numbers are no fault in themselves; that case
  // fails because the input ends without an EOF group.
  const ErrorCase cases[] = {
      {"NUL byte", nul, "[PARSE ERROR] Unexpected NUL character at line 8,2"},
      {"huge code", lines({"99999999999999999999999", "x"}), "Unknown separator 99999999999999999999999: x"},
      {"file of NULs", std::string(1 << 20, '\0'), "[PARSE ERROR] Unexpected NUL character at line 1,1"},
      {"line longer than any of DXF", std::string(1 << 20, '7'),
       "[PARSE ERROR] Line longer than 4096 characters at line 1,4097"},
      {"value line longer than any of DXF", lines({"999", std::string(4097, 'x')}),
       "[PARSE ERROR] Line longer than 4096 characters at line 2,4097"},
      {"huge numbers", lines({"0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "70", "1e999", "71", "-1e999", "72",
                              "nan", "0", "SEQEND", "0", "INSERT", "70", "99999999999", "0", "ENDSEC"}),
       "Expected digit"},
      {"truncated", lines(kTables).substr(0, 400), "[PARSE ERROR] Unknown section 2: EN at line 100,3"},
      {"value line missing", "0\n", "[PARSE ERROR] Unknown separator 0: "},
  };
  for (const ErrorCase& c : cases) {
    Reading r(c.text);
    // A search, not an equality, since these cases give just the telling part of the message.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
  }
}

// The fuzz target's seeds read without error and, together, make a record of every class.
TEST(DxfParserTest, TheFuzzSeedsReachEveryRecordClass) {
  const char* const seeds[] = {"minimal.dxf", "tables.dxf",   "blocks.dxf", "cycle.dxf",
                               "huge.dxf",    "codepage.dxf", "turned.dxf", "placed.dxf", "ordered.dxf", "marks.dxf"};
  // Filled across all seeds, so no single file has to contain every kind.
  std::set<std::string> made;
  // Notes the classes in one list of records. Vertices and attributes are not in such lists, so
  // they are found through their polyline or insert, where a count above zero is enough.
  const auto collect = [&made](const OrderedCltn& records) {
    for (unsigned i = 0; i < records.size(); ++i) {
      DxfEntitie* record = static_cast<DxfEntitie*>(records[static_cast<int>(i)]);
      made.insert(record->className());
      if (record->isMemberOf(class_DxfPolyline)) {
        if (static_cast<DxfPolyline*>(record)->vertices.size() > 0) made.insert("DxfVertex");
      } else if (record->isMemberOf(class_DxfInsert)) {
        if (static_cast<DxfInsert*>(record)->attribs.size() > 0) made.insert("DxfAttrib");
      }
    }
  };
  for (const char* seed : seeds) {
    // Binary mode keeps the file's line ends as they are, so the reader gets the same bytes the
    // fuzz target would.
    std::ifstream in(std::string(QOR_DXF_CORPUS) + "/" + seed, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives an empty text, so this stops the test with the seed's
    // name.
    ASSERT_FALSE(text.empty()) << seed;
    Reading r(text);
    EXPECT_EQ(r.error, "") << seed;
    for (unsigned i = 0; i < r.parser->layers().size(); ++i) collect(r.layer(static_cast<int>(i))->entities);
    // The argument is one more than the number of blocks, so it is 1 and not 0 for a file without
    // any.
    OrderedCltn blocks(static_cast<int>(r.parser->blocks().size()) + 1);
    r.parser->blocks().addValuesTo(blocks);
    for (unsigned i = 0; i < blocks.size(); ++i) {
      made.insert("DxfBlock");
      collect(static_cast<DxfBlock*>(blocks[static_cast<int>(i)])->entities);
    }
  }
  // Equality of sets works both ways: a class no seed reaches fails the test, and so does a class
  // made but missing here. A new record class needs a seed and an entry.
  EXPECT_EQ(made, (std::set<std::string>{"DxfArc", "DxfAttrib", "DxfBlock", "DxfCircle", "DxfDimension", "DxfInsert",
                                         "DxfLine", "DxfPoint", "DxfPolyline", "DxfSolid", "DxfText", "DxfVertex"}));
}

}  // namespace
