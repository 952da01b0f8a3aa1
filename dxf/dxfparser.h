// DxfParser: reads an ASCII DXF drawing (the release 12 sections HEADER, TABLES, BLOCKS and
// ENTITIES) into entity records kept per layer and per block.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/dxfdrawnpoint.h"
#include "dxf/dxfgroup.h"
#include "reverse/baseparser.h"
#include "zun/dictionary.h"
#include "zun/orderedc.h"

class DxfBlock;
class DxfConversion;
class DxfDimension;
class DxfEntitie;
class DxfLayer;
class DynamicIcon;
class FloatPoint;

extern Class class_DxfParser;

class DxfParser : public BaseParser {
  QOR_CLASS_MEMBERS(DxfParser)
 public:
  DxfParser() : DxfParser(String()) {}
  // Quotes in a DXF file are ordinary characters: string tokens are off.
  explicit DxfParser(const String& fileName);
  DxfParser(std::istream& in, DxfParser& where);
  DxfParser(int* fd, DxfParser& where);
  DxfParser(const DxfParser&) = delete;
  DxfParser& operator=(const DxfParser&) = delete;
  // Deletes every block and layer, and through them every record.
  ~DxfParser() override;

  void parse() override;
  // parse, with the library's error caught: empty when the file was read to its end, otherwise
  // the error's message. What was complete before the error stays in the parser, and places the
  // drawing as parse does at the file's end.
  String tryParse();
  // buildIcon, with notes: empty, or the text telling what the drawing leaves out or draws
  // otherwise than the file (see DxfConversion::notes).
  DynamicIcon* buildIcon(String& notes) const;
  // tryParse (its result in message) and buildIcon (notes) for a caller that has no further use
  // for the records, so that a large file's records are never all held, nor held beside the
  // drawing: each record of an ENTITIES section that follows the blocks is converted as soon as it
  // is read and deleted (those before the first that draws, once it places the drawing), and each
  // layer's other records once the layer is converted; a polyline
  // keeps only its vertices' points (DxfPolyline::vertexPoints), in place of vertex records. The
  // records converted as they are read are drawn with the header and the blocks read before them,
  // which differs from buildIcon only for a BLOCKS section that follows them. A HEADER that
  // follows them and sets the arrow size or the code page they were drawn with has the file read
  // and converted again, with the whole file's header, as buildIcon draws it.
  DynamicIcon* importDrawing(String& message, String& notes);

  // The conversion of what was read (see DxfConversion): a group at (0, 0) holding, in layer
  // order, one group per layer with records; returned empty when there is none. The records
  // stay the parser's.
  DynamicIcon* buildIcon() const;
  DynamicIcon* convertEntities(const OrderedCltn& entities) const;
  DynamicIcon* convertDimension(const DxfDimension& dimension) const;
  static FloatPoint dimensionFoot(const FloatPoint& definitionPoint, const FloatPoint& firstOrigin,
                                  const FloatPoint& direction);

  const DxfGroup& group() const { return group_; }
  float arrowSize() const { return arrowSize_; }
  float halfArrowSize() const { return halfArrowSize_; }
  // The header's $DWGCODEPAGE as written; empty when the header has none.
  const String& codePage() const { return codePage_; }
  // Block name -> DxfBlock.
  const Dictionary& blocks() const { return blocks_; }
  // Assoc entries of layer name -> DxfLayer, in order of creation.
  const OrderedCltn& layers() const { return layers_; }
  // The layer of that name, compared without regard to case as DXF defines layer names; an
  // unknown name is reported on the standard output and becomes a new layer.
  DxfLayer* layerFor(const String& name);

 private:
  void readGroup();
  // Reports the error of a code line that is no code, as the token loop meets it.
  void failCodeLine(std::string_view codeLine, int line, int column);
  String expectString(int code, const char* what);
  int expectInt(int code, const char* what);
  double expectDouble(int code, const char* what);
  void expectCode(int code, const char* what);
  void checkCode(int code, const char* what);
  // The name group of a table entry, after the entry's handle group when there is one.
  String expectEntryName();
  void skipEntity();
  void errorWithGroup(const char* what);

  void readHeader();
  void readTables();
  void readTable();
  void readLineType();
  void readLayer();
  void readBlocks();
  void readBlock();
  void readEntities();
  // An ENTITIES section whose records are converted as they are read and then deleted.
  void convertEntitiesRead();
  // Reads the entity whose marker is current into the list; false when its kind is not read. For
  // importDrawing, a polyline's vertices are not made records: only their points are kept.
  bool readEntity(OrderedCltn& into);
  void readRecordGroups(DxfEntitie* record);
  void readSequence(DxfEntitie* record, const char* member);
  void readVertexPoints(std::vector<DxfCoords>& points);
  // Converts the pending records, in order, and deletes them.
  void convertPending();
  // Hands the pending records to their layers.
  void keepPending();
  // Keeps a point of the first entity of the ENTITIES sections that draws, by which a drawing far
  // from the file's origin is converted (DxfConversion::placeRelativeTo). An insert of a block
  // not read yet, before any BLOCKS section (ENTITIES written before BLOCKS), waits, with those
  // after it up to one that surely draws, until blocks are read or the file ends. Entities read
  // after a BLOCKS section take the blocks read so far for all there are, as their conversion
  // while reading does.
  void noteFirstPoint(const DxfEntitie& record);
  // Takes the point of the first waiting record that draws, once no record before it waits for a
  // block; with allBlocksRead, a block not read is none.
  void settleFirstPoint(bool allBlocksRead);
  // settleFirstPoint once the reading has ended. The records of an ENTITIES section that an error
  // stopped never reach a layer, and place nothing.
  void settleFirstPointAtEnd();
  void readSections();
  // A conversion of what was read, placed by the first entity that draws when one was read.
  std::unique_ptr<DxfConversion> newConversion() const;
  // A parser reading from this one's scanner, lent to it.
  explicit DxfParser(Scanner* lent);
  // importDrawing by a parser that reads the file again, through the same open, with this one's
  // header.
  DynamicIcon* importAgain(String& message, String& notes);

  DxfLayer* findLayer(const String& name) const;
  void addLayer(DxfLayer* layer);
  void deleteBlocks();
  void deleteLayers();

  DxfGroup group_;
  // The digits of the group code being read when it is beyond int's range, else empty.
  std::string oversizedCode_;
  float arrowSize_ = 0;
  float halfArrowSize_ = 0;
  String codePage_;
  // The file is binary, or the section that stopped the reading is one that only later releases
  // write: the error then says to save the drawing as R12.
  bool laterRelease_ = false;
  Dictionary blocks_{16};
  OrderedCltn layers_{16};
  // The layers by their names in upper case, as names are compared: a drawing may have
  // thousands of layers and millions of entities that look theirs up.
  std::unordered_map<std::string, DxfLayer*> layerIndex_;
  // What is being read and not yet kept, deleted with the parser after an error: the records of
  // an ENTITIES section before its end, and a block before its ENDBLK.
  OrderedCltn pendingEntities_;
  DxfBlock* pendingBlock_ = nullptr;
  // importDrawing's conversion while the file is read, made at the first ENTITIES section that
  // follows a BLOCKS section, once the header and the blocks its inserts name are known.
  bool convertsWhileReading_ = false;
  bool blocksRead_ = false;
  // A HEADER set what entities are drawn with after some were converted as they were read.
  bool headerAfterConversion_ = false;
  // The header's values are those a first reading of the file found, and its HEADER sections
  // are read but not used: importDrawing reads the file again for such a HEADER.
  bool headerFixed_ = false;
  std::unique_ptr<DxfConversion> readConversion_;
  std::unique_ptr<DxfCoords> firstPoint_;
  DxfDrawnPoints drawnPoints_{blocks_};
  // The records that may be the first that draws, in file order, before the first point is
  // settled; and the ENTITIES section each was read in.
  struct Waiting {
    const DxfEntitie* record;
    unsigned section;
  };
  std::deque<Waiting> waiting_;
  // No record read so far surely draws: the next may be the first that does.
  bool askingRecords_ = true;
  unsigned entitiesSections_ = 0;
  bool entitiesOpen_ = false;
};
