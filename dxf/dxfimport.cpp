// importDxfDrawing: the file checked, read and converted, the parser gone afterwards.
#include "dxf/dxfimport.h"

#include "dxf/dxfparser.h"
#include "gui/dynicon.h"
#include "zun/fileutil.h"

// Runs a parser over a readable file and passes its drawing on to the caller.
DynamicIcon* importDxfDrawing(const String& fileName, String& message, String& notes) {
  notes = String();
  if (!fileAccess(fileName, 0) || !fileAccess(fileName, 4)) {
    message = String("File cannot be open\n") + fileName;
    return nullptr;
  }
  DxfParser parser(fileName);
  DynamicIcon* drawing = parser.importDrawing(message, notes);
  // message and notes keep what the parser put there, so the caller can still show them when null
  // comes back.
  if (drawing->size() == 0) {
    delete drawing;
    return nullptr;
  }
  return drawing;
}
