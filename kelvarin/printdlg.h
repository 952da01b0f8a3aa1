// The controls of the "Print Parameters" dialog and the sizes last accepted in it, kept by the
// FileMenu from one printing to the next.
#pragma once

class CppLabel;
class LineText;
class RadioBox;
class ToggleButton;

struct PrintDialogParts {
  int postScript = 1;        // 1 PostScript, 0 GIF
  float pageWidth = 21.0f;   // PostScript: centimetres; GIF: units of 10 pixels
  float pageHeight = 29.7f;
  RadioBox* kindBox = nullptr;         // "Postscript", "Gif"
  CppLabel* widthLabel = nullptr;
  CppLabel* heightLabel = nullptr;
  LineText* widthField = nullptr;
  LineText* heightField = nullptr;
  RadioBox* orientationBox = nullptr;  // "Portrait", "Landscape"
  RadioBox* colourBox = nullptr;       // "Black & White" (written "Black && White"), "Color print"
  ToggleButton* fillToggle = nullptr;  // "Fill background"
  ToggleButton* printerToggle = nullptr;  // "Print on printer"
  LineText* fileField = nullptr;
};
