// DxfParser: groups from the scanner's tokens, the sections and tables of the file, and the
// entity records kept per block and per layer.
#include "dxf/dxfparser.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "dxf/dxfconversion.h"
#include "dxf/dxfentitie.h"
#include "zun/filestream.h"
#include "zun/lookupkey.h"
#include "zun/qorexcep.h"
#include "zun/zunmisc.h"

QOR_DEFINE_CLASS(DxfParser, BaseParser, 1, QOR_READERS(DxfParser), nullptr)

namespace {

// The entity kinds the reader keeps; every other kind is skipped.
struct EntityKind {
  const char* name;
  DxfEntitie* (*create)();
};

template <typename Record>
DxfEntitie* createRecord() {
  return new Record();
}

const EntityKind kEntityKinds[] = {
    {"LINE", createRecord<DxfLine>},         {"POINT", createRecord<DxfPoint>},
    {"CIRCLE", createRecord<DxfCircle>},     {"ARC", createRecord<DxfArc>},
    {"POLYLINE", createRecord<DxfPolyline>}, {"DIMENSION", createRecord<DxfDimension>},
    {"INSERT", createRecord<DxfInsert>},     {"TEXT", createRecord<DxfText>},
    {"SOLID", createRecord<DxfSolid>},
};

// Release 12 writers in use (ezdxf among them) give every table entry and every ENDBLK a handle
// group, where the grammar of the sections has no place for one. A handle is accepted and ignored
// in exactly those places: as the first group of an LTYPE or LAYER entry (the other tables' entries
// are skipped whole) and between blocks, where an ENDBLK's layer group is accepted too. Anywhere
// else it stays the parse error it was.
constexpr int kHandleCode = 5;

// Far more than any line of a DXF file: its strings hold at most 255 characters, which a writer
// may spell as escapes of seven characters each. A longer line is no DXF, and a file of NULs or
// of one endless line is refused at its first line instead of being read whole.
constexpr size_t kLongestLine = 4096;

// The first line of a binary DXF file.
const char* const kBinarySentinel = "AutoCAD Binary DXF";

// The sections that only release 13 and later write; any other unknown section (one whose name
// a truncated file cut short) is no sign of a later release.
bool isLaterReleaseSection(const String& name) {
  for (const char* later : {"CLASSES", "OBJECTS", "THUMBNAILIMAGE", "ACDSDATA"})
    if (name == later) return true;
  return false;
}

// The tables whose entries are skipped rather than read.
const char* const kSkippedTables[] = {"STYLE", "VIEW", "UCS", "VPORT", "DIMSTYLE", "APPID"};

// A group code of any length of digits; one beyond int's range is no code DXF knows, and is held
// at INT_MAX with oversized set.
int codeOf(const char* digits, const char* end, bool& oversized) {
  long code = 0;
  oversized = false;
  for (const char* p = digits; p != end; ++p) {
    code = code * 10 + (*p - '0');
    if (code > INT_MAX) {
      oversized = true;
      return INT_MAX;
    }
  }
  return static_cast<int>(code);
}

// The code of a line of blanks, digits and blanks, as the token loop reads it: the digits must
// not go on as a number with a fraction or an exponent. The digits of a code beyond int's range
// are kept in oversized, for the messages to quote as written; it is left alone otherwise, as
// millions of groups pass here. The line is followed by a NUL, as the reader leaves it.
bool codeOfLine(std::string_view line, int& code, std::string& oversized) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
  const char* p = line.data();
  while (blank(*p)) ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == digits || *p == '.' || *p == 'e' || *p == 'E') return false;
  const char* end = p;
  while (blank(*p)) ++p;
  if (*p != '\0') return false;
  bool beyond = false;
  code = codeOf(digits, end, beyond);
  if (beyond) oversized.assign(digits, end);
  return true;
}

// Layer names are compared as DXF defines them: without regard to (ASCII) case.
std::string layerKey(const String& name) {
  std::string key(name.chars(), name.length());
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// A float of the value read: a number beyond float's range is held at its bound, no number is 0.
float toFloat(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
}

}  // namespace

DxfParser::DxfParser(const String& fileName) : BaseParser(fileName) {
  setScanStrings(0);
  setLongestLine(kLongestLine);
}

DxfParser::DxfParser(Scanner* lent) : BaseParser(lent, 1, 1) {
  setScanStrings(0);
  setLongestLine(kLongestLine);
}

DxfParser::DxfParser(std::istream& in, DxfParser& where) : BaseParser(in, where) { illegalStreamConstructor(); }

DxfParser::DxfParser(int* fd, DxfParser& where) : BaseParser(fd, where) { illegalBinaryConstructor(); }

DxfParser::~DxfParser() {
  deleteBlocks();
  deleteLayers();
  pendingEntities_.deleteContents();
  delete pendingBlock_;
}

void DxfParser::deleteBlocks() {
  OrderedCltn blocks(static_cast<int>(blocks_.size()) + 1);
  blocks_.addValuesTo(blocks);
  blocks_.deleteContents();
  blocks.deleteContents();
}

void DxfParser::deleteLayers() {
  // Each entry goes before its layer, which holds the entry's key.
  for (unsigned i = 0; i < layers_.size(); ++i) {
    Object* entry = layers_[static_cast<int>(i)];
    Object* layer = static_cast<Assoc*>(entry)->value();
    delete entry;
    delete layer;
  }
  layers_.empty();
}

String DxfParser::tryParse() {
  try {
    parse();
  } catch (QorException* e) {
    String message(e->message());
    delete e;
    settleFirstPointAtEnd();
    if (laterRelease_)
      message += "\nOnly release 12 ASCII DXF files are read: save the drawing as DXF R12 and import that file.";
    return message;
  }
  return String();
}

// ---- Groups

// Both lines of a group are read at once, not token by token: a large file holds millions of
// them. A code line that is not blanks, digits and blanks is read again as tokens, so that its
// error names the token, line and column the token loop would.
void DxfParser::readGroup() {
  const int line = line_, column = column_;
  const std::string_view codeLine = readLineText();
  int code = 0;
  oversizedCode_.clear();
  if (!atNewline() || !codeOfLine(codeLine, code, oversizedCode_)) failCodeLine(codeLine, line, column);
  group_.set(code, readLineText().data());
  if (!oversizedCode_.empty()) group_.setOversizedCode(oversizedCode_);
  group_.normalize();
}

void DxfParser::failCodeLine(std::string_view codeLine, int line, int column) {
  if (line == 1 && codeLine.compare(0, std::strlen(kBinarySentinel), kBinarySentinel) == 0) laterRelease_ = true;
  std::istringstream text(std::string(codeLine) + (atNewline() ? "\n" : ""));
  std::unique_ptr<Scanner> scanner(new Scanner(new Istream(&text)));
  BaseParser tokens(scanner.get(), line, column);
  tokens.setScanStrings(0);
  while (tokens.nextToken() == ScanSpace && !tokens.atNewline()) {
  }
  const char* what = "Expected digit";
  if (tokens.tokenKind() == ScanDigit) {
    what = "Expected end of line";
    while (tokens.nextToken() == ScanSpace && !tokens.atNewline()) {
    }
  }
  line_ = tokens.line();
  column_ = tokens.column();
  token_ = tokens.token();
  tokenKind_ = tokens.tokenKind();
  parseError(what);
}

void DxfParser::errorWithGroup(const char* what) { parseError(String(what) + group_.asText()); }

void DxfParser::expectCode(int code, const char* what) {
  readGroup();
  checkCode(code, what);
}

void DxfParser::checkCode(int code, const char* what) {
  if (group_.code() != code) errorWithGroup(formatRing("Expected %s with group id %d, found ", what, code));
}

String DxfParser::expectString(int code, const char* what) {
  expectCode(code, what);
  return group_.value();
}

int DxfParser::expectInt(int code, const char* what) {
  expectCode(code, what);
  return group_.intValue();
}

double DxfParser::expectDouble(int code, const char* what) {
  expectCode(code, what);
  return group_.doubleValue();
}

void DxfParser::skipEntity() {
  do {
    readGroup();
  } while (group_.code() != 0);
}

// ---- Sections

// Once the file is read, what was read places the drawing; tryParse does so after an error too.
void DxfParser::parse() {
  readSections();
  settleFirstPointAtEnd();
}

void DxfParser::readSections() {
  for (;;) {
    readGroup();
    if (group_.isMarker("SECTION")) {
      readGroup();
      if (group_.isName("HEADER"))
        readHeader();
      else if (group_.isName("TABLES"))
        readTables();
      else if (group_.isName("BLOCKS"))
        readBlocks();
      else if (group_.isName("ENTITIES"))
        readEntities();
      else {
        laterRelease_ = isLaterReleaseSection(group_.value());
        errorWithGroup("Unknown section ");
      }
    } else if (group_.isMarker("EOF")) {
      return;
    } else if (group_.code() != 999) {
      errorWithGroup("Unknown separator ");
    }
  }
}

// A variable the entities are drawn with, set once some were converted as they were read, is noted
// as it is set: an error may stop the reading before the section's end.
void DxfParser::readHeader() {
  for (;;) {
    readGroup();
    if (group_.isMarker("ENDSEC")) return;
    if (group_.code() != 9) continue;
    const bool arrowSize = group_.value() == "$DIMASZ", codePage = group_.value() == "$DWGCODEPAGE";
    if (!arrowSize && !codePage) continue;
    readGroup();
    if (headerFixed_) continue;
    if (arrowSize) {
      arrowSize_ = toFloat(group_.doubleValue());
      halfArrowSize_ = arrowSize_ / 2;
    } else {
      codePage_ = group_.value();
    }
    headerAfterConversion_ = headerAfterConversion_ || readConversion_ != nullptr;
  }
}

// ---- Tables

void DxfParser::readTables() {
  for (;;) {
    readGroup();
    if (group_.isMarker("ENDSEC")) return;
    if (!group_.isMarker("TABLE")) errorWithGroup("Unknown separator for TABLES section ");
    readTable();
  }
}

void DxfParser::readTable() {
  readGroup();
  bool skipped = false;
  for (const char* name : kSkippedTables) skipped = skipped || group_.isName(name);
  if (!skipped && !group_.isName("LTYPE") && !group_.isName("LAYER"))
    errorWithGroup("Unknown subsection for TABLE section ");
  const String table = group_.value();
  readGroup();
  if (group_.code() != 70) errorWithGroup("Expected table size, found ");
  readGroup();
  while (group_.isMarker(table)) {
    if (table == "LTYPE")
      readLineType();
    else if (table == "LAYER")
      readLayer();
    else
      skipEntity();
  }
  if (!group_.isMarker("ENDTAB")) errorWithGroup("Unknown separator for TABLE subsection ");
}

String DxfParser::expectEntryName() {
  readGroup();
  if (group_.code() == kHandleCode) readGroup();
  checkCode(2, "Name");
  return group_.value();
}

// Line types are checked, not kept.
void DxfParser::readLineType() {
  expectEntryName();
  expectInt(70, "Flag");
  expectString(3, "Type");
  expectInt(72, "Align");
  expectInt(73, "DashCount");
  expectDouble(40, "DashLen");
  for (;;) {
    readGroup();
    if (group_.code() == 0) return;
    if (group_.code() != 49) errorWithGroup("Unexpected group in LTYPE table ");
  }
}

void DxfParser::readLayer() {
  const String name = expectEntryName().strip();
  readGroup();
  int flags = 0;
  int colour = 0;
  String lineType;
  if (group_.code() == 70) {
    flags = group_.intValue();
    colour = expectInt(62, "Color");
    lineType = expectString(6, "Style");
  } else if (group_.code() == 62) {
    colour = group_.intValue();
    lineType = expectString(6, "Style");
    flags = expectInt(70, "Flag");
  } else {
    errorWithGroup("Expected group id 70 or 62 for a LAYER, found ");
  }
  readGroup();
  if (group_.code() != 0) errorWithGroup("Unexpected group in LAYER table ");
  if (findLayer(name) != nullptr) {
    std::cerr << "Layer " << name.chars() << " already present\n";
    std::cerr.flush();
    return;
  }
  DxfLayer* layer = new DxfLayer(name);
  layer->colour = colour;
  layer->lineType = lineType;
  layer->flags = flags;
  addLayer(layer);
}

void DxfParser::addLayer(DxfLayer* layer) {
  layers_.add(new Assoc(&layer->layer, layer));
  layerIndex_.emplace(layerKey(layer->name()), layer);
}

DxfLayer* DxfParser::findLayer(const String& name) const {
  const auto found = layerIndex_.find(layerKey(name));
  return found == layerIndex_.end() ? nullptr : found->second;
}

DxfLayer* DxfParser::layerFor(const String& name) {
  if (DxfLayer* layer = findLayer(name)) return layer;
  std::cout << "Unknown layer " << name.chars() << "\n";
  std::cout.flush();
  DxfLayer* layer = new DxfLayer(name);
  addLayer(layer);
  return layer;
}

// ---- Blocks and entities

void DxfParser::readBlocks() {
  for (;;) {
    readGroup();
    if (group_.isMarker("ENDSEC")) {
      blocksRead_ = true;
      return;
    }
    if (group_.isMarker("BLOCK"))
      readBlock();
    else if (group_.code() != 8 && group_.code() != kHandleCode)
      errorWithGroup("Unknown group in BLOCKS ");
  }
}

void DxfParser::readBlock() {
  pendingBlock_ = new DxfBlock();
  readRecordGroups(pendingBlock_);
  while (!group_.isMarker("ENDBLK"))
    if (!readEntity(pendingBlock_->entities)) skipEntity();
  DxfBlock* block = pendingBlock_;
  pendingBlock_ = nullptr;
  if (blocks_.includesKey(block->name)) {
    std::cout << "Duplicate block name " << block->name.chars() << "\n";
    std::cout.flush();
    delete block;
    return;
  }
  blocks_.addAssoc(&block->name, block);
}

void DxfParser::readEntities() {
  if (convertsWhileReading_ && blocksRead_) {
    convertEntitiesRead();
    return;
  }
  ++entitiesSections_;
  entitiesOpen_ = true;
  readGroup();
  for (;;) {
    if (group_.code() != 0) errorWithGroup("Unknown group in ENTITIES ");
    if (group_.isMarker("ENDSEC")) break;
    if (readEntity(pendingEntities_))
      noteFirstPoint(*static_cast<const DxfEntitie*>(pendingEntities_.last()));
    else
      skipEntity();
  }
  entitiesOpen_ = false;
  keepPending();
}

// The records wait, unconverted, until one that draws places the drawing; those that no record of
// the section placed go to their layers at its end, to be converted once the file is read, as
// readEntities keeps them.
void DxfParser::convertEntitiesRead() {
  if (!readConversion_) readConversion_ = newConversion();
  ++entitiesSections_;
  entitiesOpen_ = true;
  readGroup();
  for (;;) {
    if (group_.code() != 0) errorWithGroup("Unknown group in ENTITIES ");
    if (group_.isMarker("ENDSEC")) break;
    if (!readEntity(pendingEntities_)) {
      skipEntity();
      continue;
    }
    if (!readConversion_->placedRelative()) {
      noteFirstPoint(*static_cast<const DxfEntitie*>(pendingEntities_.last()));
      if (firstPoint_ == nullptr) continue;
      readConversion_->placeRelativeTo(*firstPoint_);
    }
    convertPending();
  }
  entitiesOpen_ = false;
  readConversion_->endSection();
  keepPending();
}

// The records stay in the pending list while they are converted, so that an error leaves them owned.
void DxfParser::convertPending() {
  for (unsigned i = 0; i < pendingEntities_.size(); ++i) {
    const DxfEntitie* record = static_cast<const DxfEntitie*>(pendingEntities_[static_cast<int>(i)]);
    readConversion_->convertRead(*layerFor(record->layer), *record);
  }
  for (unsigned i = 0; i < pendingEntities_.size(); ++i) delete pendingEntities_[static_cast<int>(i)];
  pendingEntities_.empty();
}

void DxfParser::keepPending() {
  for (unsigned i = 0; i < pendingEntities_.size(); ++i) {
    DxfEntitie* record = static_cast<DxfEntitie*>(pendingEntities_[static_cast<int>(i)]);
    layerFor(record->layer)->entities.add(record);
  }
  pendingEntities_.empty();
}

void DxfParser::noteFirstPoint(const DxfEntitie& record) {
  if (firstPoint_ != nullptr) return;
  if (askingRecords_) {
    DxfCoords drawn;
    const DxfDrawnPoints::Answer answer = drawnPoints_.pointOf(record, blocksRead_, drawn);
    if (answer.draws || !answer.sure) waiting_.push_back(Waiting{&record, entitiesSections_});
    // No later record comes before one that surely draws, wherever its blocks put it.
    if (answer.draws) askingRecords_ = false;
  }
  settleFirstPoint(blocksRead_);
}

void DxfParser::settleFirstPointAtEnd() {
  if (entitiesOpen_)
    while (!waiting_.empty() && waiting_.back().section == entitiesSections_) waiting_.pop_back();
  settleFirstPoint(true);
}

// A waiting insert of a block not read is asked again for every record: its answer is kept until
// blocks come.
void DxfParser::settleFirstPoint(bool allBlocksRead) {
  while (!waiting_.empty()) {
    DxfCoords drawn;
    const DxfDrawnPoints::Answer answer = drawnPoints_.pointOf(*waiting_.front().record, allBlocksRead, drawn);
    if (!answer.sure) return;
    if (answer.draws) {
      firstPoint_ = std::make_unique<DxfCoords>(drawn);
      waiting_.clear();
      return;
    }
    waiting_.pop_front();
  }
}

std::unique_ptr<DxfConversion> DxfParser::newConversion() const {
  auto conversion = std::make_unique<DxfConversion>(blocks_, arrowSize_, DxfConversion::kMaxObjects, codePage_);
  if (firstPoint_ != nullptr) conversion->placeRelativeTo(*firstPoint_);
  return conversion;
}

bool DxfParser::readEntity(OrderedCltn& into) {
  for (const EntityKind& kind : kEntityKinds) {
    if (!group_.isMarker(kind.name)) continue;
    // Kept at once, so that an error inside the entity leaves nothing unowned.
    DxfEntitie* record = kind.create();
    into.add(record);
    readRecordGroups(record);
    const char* member = record->sequenceName();
    const bool pointsOnly = convertsWhileReading_ && record->isA() == &class_DxfPolyline;
    while (member != nullptr && group_.isMarker(member)) {
      if (pointsOnly)
        readVertexPoints(static_cast<DxfPolyline*>(record)->vertexPoints);
      else
        readSequence(record, member);
      // The groups after SEQEND, up to the next entity, are the record's own again.
      readRecordGroups(record);
    }
    record->complete();
    return true;
  }
  return false;
}

void DxfParser::readRecordGroups(DxfEntitie* record) {
  readGroup();
  while (group_.code() != 0) {
    record->take(group_);
    readGroup();
  }
}

void DxfParser::readSequence(DxfEntitie* record, const char* member) {
  while (group_.isMarker(member)) readRecordGroups(record->addSequenceMember());
  if (!group_.isMarker("SEQEND")) errorWithGroup(formatRing("Unknown group in %s sequence ", member));
}

// The groups of each vertex are read as readSequence reads them, and only its point is kept.
void DxfParser::readVertexPoints(std::vector<DxfCoords>& points) {
  while (group_.isMarker("VERTEX")) {
    DxfCoords at;
    readGroup();
    while (group_.code() != 0) {
      at.take(group_, 10);
      readGroup();
    }
    points.push_back(at);
  }
  if (!group_.isMarker("SEQEND")) errorWithGroup("Unknown group in VERTEX sequence ");
}
