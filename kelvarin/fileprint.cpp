// FileMenu printing: the "Print Parameters" dialog, and printing a view as a PostScript page, a
// GIF picture or on a printer.
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

#include "kelvarin/box.h"
#include "kelvarin/command.h"
#include "kelvarin/dialog.h"
#include "kelvarin/drawarea.h"
#include "kelvarin/drawicon.h"
#include "kelvarin/filemenu.h"
#include "kelvarin/form.h"
#include "kelvarin/formdial.h"
#include "kelvarin/framebox.h"
#include "kelvarin/gif2icons.h"
#include "kelvarin/gifdraw.h"
#include "kelvarin/graphic.h"
#include "kelvarin/heldwindows.h"
#include "kelvarin/label.h"
#include "kelvarin/printdlg.h"
#include "kelvarin/psdrawer.h"
#include "kelvarin/radiobox.h"
#include "kelvarin/safesave.h"
#include "kelvarin/text.h"
#include "kelvarin/togglebt.h"
#include "platform/dialogs/print_dialog.h"
#include "zun/cback.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/orderedc.h"
#include "zun/qorexcep.h"
#include "zun/translcoord.h"

namespace {

constexpr char kPrinterDevice[] = "__HDC__";
constexpr char kPrinterFile[] = "_printer_";
constexpr int kDialogWidth = 400;
constexpr int kFileFormWidth = 300;
constexpr int kGap = 4;
constexpr int kLabelGap = 6;

void enable(CppWidget* w, bool on) { EnableWindow(w->getHWnd(), on ? TRUE : FALSE); }

String fieldNumber(double value) { return formatToString("%4.1f", value); }

// Why a GIF picture of width x height tens of pixels cannot be made, or "" when it can: a picture
// needs a pixel each way and, like a picture imported, at most the import's pixel count.
String gifSizeRefusal(double width, double height) {
  const double columns = width * 10, rows = height * 10;
  if (!(columns >= 1 && rows >= 1 && std::isfinite(columns) && std::isfinite(rows)))
    return String("Gif width and height must be numbers of at least 0.1");
  if (columns * rows > static_cast<double>(Gif2Icons::kPixelLimit))
    return formatToString("Gif of %.0f x %.0f pixels is too large, at most %llu pixels", columns, rows,
                          static_cast<unsigned long long>(Gif2Icons::kPixelLimit));
  return String("");
}

// A page of a PostScript file, in centimetres: its bounding box is written in whole points, which
// this range keeps far inside an int.
constexpr double kPageLimitCm = 10000;

String pageSizeRefusal(double width, double height) {
  if (width >= 0.1 && height >= 0.1 && width <= kPageLimitCm && height <= kPageLimitCm) return String("");
  return formatToString("Page width and height must be numbers from 0.1 to %.0f", kPageLimitCm);
}

// A name typed without a folder lies in the folder of the name proposed, the document's.
String inFolderOf(const String& proposed, const String& typed) {
  const String folder = dirName(proposed);
  if (typed.length() == 0 || typed.chars()[0] == '/' || folder == ".") return typed;
  return folder + "/" + typed;
}

// A FrameBox around one row of radio buttons after a label; the first is selected.
RadioBox* radioRow(CppWidget* parent, const char* name, const char* label, const char* first, const char* second) {
  FrameBox* frame = new FrameBox(parent, (String(name) + "Frame").chars(), 1);
  RadioBox* box = new RadioBox(frame, name, 1);
  box->setOrientation(1);
  box->addLabel(String(label));
  box->addToggle(String(first));
  box->addToggle(String(second));
  box->select(0);
  return box;
}

// How a view's objects lie against its visible part, which is all a print holds: wholly inside
// it, wholly outside it, or across its edge.
struct VisibleCount {
  int objects = 0, inside = 0, outside = 0;
};

// Counts the view's objects; those wholly inside go to inside too, when given, in the view's order.
VisibleCount countVisible(OrderedCltn& icons, const FloatRect& visible, OrderedCltn* inside) {
  VisibleCount count;
  Iterator it(icons);
  while (Object* ob = it.next()) {
    class DrawIcon* icon = static_cast<class DrawIcon*>(castPnt(class_DrawIcon, ob, QOR_CAST_SOURCE, __LINE__));
    const FloatRect box = icon->boundingRect();
    ++count.objects;
    if (box.intersection(visible) == box) {
      ++count.inside;
      if (inside) inside->add(icon);
    } else if (!box.intersects(visible)) {
      ++count.outside;
    }
  }
  return count;
}

// "1 of the view's 3 objects is", "all 2 of the view's objects are", "the view's one object is".
String someOfTheObjects(int some, int all) {
  if (all == 1) return String("the view's one object is");
  if (some == all) return formatToString("all %d of the view's objects are", all);
  return formatToString(some == 1 ? "%d of the view's %d objects is" : "%d of the view's %d objects are", some, all);
}

String capitalized(String text) {
  if (text.length() > 0) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// What the user must know of a print that holds less than the view, or "" when it holds all of
// it: how many objects it leaves out and how to get them on the page. A PostScript page leaves out
// whatever is not wholly in the visible part; a picture or a printed page cuts at its edge what
// crosses it. output names what was made, "the page written to out.ps" say.
String leftOutNote(const VisibleCount& count, bool cutAtEdge, const String& output) {
  const String empty = capitalized(output) + " is empty: ";
  if (count.objects == 0) return empty + "the view holds no objects.";
  if (count.inside == count.objects) return String("");
  const String hint(
      "\nTo print the whole drawing, zoom out (in the View menu: Zoom Out, or Zoom at, Zoom 10:10) and scroll until "
      "it lies wholly in the window, then print again.");
  const String some = someOfTheObjects(count.objects - count.inside, count.objects);
  if (!cutAtEdge) {
    const String rule(", as only what lies wholly in the window's visible part is printed.");
    if (count.inside == 0) return empty + some + " left out" + rule + hint;
    return capitalized(some) + " left out of " + output + rule + hint;
  }
  const String rule(", as only the window's visible part is printed.");
  if (count.outside == count.objects) return empty + some + " left out" + rule + hint;
  return capitalized(some) + " left out of " + output + " or cut at its edge" + rule + hint;
}

// The part of the view's world that its window shows, all that a print holds.
FloatRect visiblePart(CppGraphic& view) {
  const FloatRect world = view.world();
  double hp, hf, vp, vf;
  view.horizontalScroll(hp, hf);
  view.verticalScroll(vp, vf);
  return FloatRect(world.rawOrigin().x() + world.width() * hp, world.rawOrigin().y() + world.height() * vp,
                   world.width() * hf, world.height() * vf);
}

// A print made: what it leaves out is said in a box when interactive, else in the message.
int printMade(const String& note, String& message, MessageSink* sink) {
  message = note;
  if (sink && note.length() > 0) sink->showWarning(note);
  return 1;
}

}  // namespace

void FileMenu::buildPrintDialog() {
  printParts_ = new PrintDialogParts;
  PrintDialogParts& p = *printParts_;
  FormDialog* d = printDialog_ = new FormDialog(topLevel_, "PrintDialog");
  d->setTitle(String("Print Parameters"));

  p.kindBox = radioRow(d, "KindBox", "Print kind: ", "Postscript", "Gif");
  p.widthLabel = new CppLabel(d, "WidthLabel", 1);
  p.widthLabel->setLabel(String("Page width  (cm.)"));
  p.widthField = new LineText(d, "WidthField", 1);
  p.heightLabel = new CppLabel(d, "HeightLabel", 1);
  p.heightLabel->setLabel(String("Page height (cm.)"));
  p.heightField = new LineText(d, "HeightField", 1);
  p.orientationBox = radioRow(d, "OrientationBox", "Orientation: ", "Portrait", "Landscape");

  FrameBox* colourFrame = new FrameBox(d, "ColourFrame", 1);
  CppForm* colourForm = new CppForm(colourFrame, "ColourForm", 1);
  p.colourBox = new RadioBox(colourForm, "ColourBox", 1);
  p.colourBox->setOrientation(1);
  // "&&" shows one "&": a lone one would mark a mnemonic.
  p.colourBox->addToggle(String("Black && White"));
  p.colourBox->addToggle(String("Color print"));
  p.colourBox->select(1);
  p.fillToggle = new ToggleButton(colourForm, "Fill background", 1);
  p.fillToggle->setLabel(String("Fill background"));
  colourForm->attachHoriz(p.colourBox, p.fillToggle, kGap);

  FrameBox* fileFrame = new FrameBox(d, "FileFrame", 1);
  CppForm* fileForm = new CppForm(fileFrame, "FileForm", 1);
  fileForm->setWidth(kFileFormWidth);
  CppLabel* fileLabel = new CppLabel(fileForm, "FileLabel", 1);
  fileLabel->setLabel(String("File Name"));
  p.fileField = new LineText(fileForm, "FileField", 1);
  CppCommand* browse = new CppCommand(fileForm, "Browse", 1);
  p.printerToggle = new ToggleButton(fileForm, "Print the file", 1);
  p.printerToggle->setLabel(String("Print on printer"));
  fileForm->attachHoriz(fileForm, fileLabel, kGap);
  fileForm->attachVert(fileForm, fileLabel, kLabelGap);
  // The field runs from its label to the button, which ends the row at the form's edge.
  p.fileField->setWidth(kFileFormWidth - kGap - fileLabel->width() - kGap - 10 - browse->width() - kGap);
  fileForm->attachHoriz(fileLabel, p.fileField, kGap);
  fileForm->attachVert(fileForm, p.fileField, kGap);
  fileForm->attachHoriz(p.fileField, browse, 10);
  fileForm->attachVert(fileForm, browse, kGap);
  fileForm->attachHoriz(fileLabel, p.printerToggle, kGap);
  fileForm->attachVert(p.fileField, p.printerToggle, kGap);

  // Rows top to bottom, each across the dialog; the fields start beyond the longer label.
  const int fieldLeft = kGap + p.heightLabel->width() + 10;
  p.widthField->setWidth(kDialogWidth - fieldLeft - kGap);
  p.heightField->setWidth(kDialogWidth - fieldLeft - kGap);
  CppWidget* framed[] = {p.kindBox->getParent(), p.orientationBox->getParent(), colourFrame, fileFrame};
  for (CppWidget* frame : framed) {
    d->attachHoriz(d, frame, kGap);
    d->attachHoriz(frame, d, kGap);
  }
  d->attachVert(d, framed[0], kGap);
  d->attachHoriz(d, p.widthLabel, kGap);
  d->attachVert(framed[0], p.widthLabel, kLabelGap);
  d->attachHoriz(d, p.widthField, fieldLeft);
  d->attachHoriz(p.widthField, d, kGap);
  d->attachVert(framed[0], p.widthField, kGap);
  d->attachHoriz(d, p.heightLabel, kGap);
  d->attachVert(p.widthField, p.heightLabel, kLabelGap);
  d->attachHoriz(d, p.heightField, fieldLeft);
  d->attachHoriz(p.heightField, d, kGap);
  d->attachVert(p.widthField, p.heightField, kGap);
  d->attachVert(p.heightField, framed[1], kGap);
  d->attachVert(framed[1], colourFrame, kGap);
  d->attachVert(colourFrame, fileFrame, kGap);
  d->createButtons(1);

  addCallbackOn(p.kindBox, RadioBoxToggleSet, &FileMenu::printKindChosen, nullptr);
  addCallbackOn(p.colourBox, RadioBoxToggleSet, &FileMenu::printColourChosen, nullptr);
  addCallbackOn(p.printerToggle, ToggleButtonChanged, &FileMenu::printerToggled, nullptr);
  addCallbackOn(browse, CommandPress, &FileMenu::printBrowse, nullptr);
}

void FileMenu::showPrintKind(int postScript) {
  PrintDialogParts& p = *printParts_;
  p.postScript = postScript;
  p.kindBox->select(postScript ? 0 : 1);
  p.widthLabel->setLabel(String(postScript ? "Page width  (cm.)" : "Gif width  (10 pixel)"));
  p.heightLabel->setLabel(String(postScript ? "Page height (cm.)" : "Gif height (10 pixel)"));
  // A GIF picture is always a file; the printer choice stays for PostScript.
  enable(p.printerToggle, postScript);
  enable(p.fileField, !postScript || !p.printerToggle->isSet());
}

int FileMenu::printKindChosen(Cback&) {
  showPrintKind(printParts_->kindBox->selectedIndex() == 0);
  return 0;
}

int FileMenu::printColourChosen(Cback&) {
  enable(printParts_->fillToggle, printParts_->colourBox->selectedIndex() == 1);
  return 0;
}

int FileMenu::printerToggled(Cback&) {
  enable(printParts_->fileField, !printParts_->printerToggle->isSet());
  return 0;
}

int FileMenu::printBrowse(Cback&) {
  String name = printParts_->fileField->getText().strip();
  if (fileSelection(name, String("Browse Print File"), String("Print On"),
                    String(printParts_->postScript ? ".ps" : ".gif"), String("")))
    printParts_->fileField->setText(name, 1, 0);
  return 0;
}

int FileMenu::printParameters(int& postScript, String& fileName, float& width, float& height, int& portrait,
                              int& blackWhite, int& fillBackground, String& device, const String& extension) {
  if (!printDialog_) buildPrintDialog();
  PrintDialogParts& p = *printParts_;
  const float shownWidth = width == 0 ? p.pageWidth : width;
  const float shownHeight = height == 0 ? p.pageHeight : height;
  String name = fileName;
  // Only a name in the current folder by no folder of its own is shown without one: the current
  // folder, which may have been removed under the program, is not asked for its name.
  if (name.length() > 0 && dirName(name) == ".") name = baseName(name);

  p.printerToggle->setState(postScript && device.length() > 0);
  showPrintKind(postScript);
  p.widthField->setText(fieldNumber(shownWidth), 1, 0);
  p.heightField->setText(fieldNumber(shownHeight), 1, 0);
  p.fileField->setText(name, 1, 0);
  if (portrait >= 0) p.orientationBox->select(portrait ? 0 : 1);
  if (blackWhite >= 0) {
    p.colourBox->select(blackWhite ? 0 : 1);
    enable(p.fillToggle, !blackWhite);
  }
  if (fillBackground >= 0) p.fillToggle->setState(fillBackground);

  // A GIF picture is a file: the printer choice, greyed for it, may still be ticked from PostScript.
  auto toPrinter = [&p] { return p.postScript && p.printerToggle->isSet(); };
  const HeldWindows held(windowsBesideBoxes());
  for (;;) {
    if (!printDialog_->runModal()) return 0;
    const double typedWidth = p.widthField->getText().toDouble(), typedHeight = p.heightField->getText().toDouble();
    // A page for the printer takes the printer's size: only a file's page is measured here.
    const String refusal = !p.postScript ? gifSizeRefusal(typedWidth, typedHeight)
                           : toPrinter() ? String("")
                                         : pageSizeRefusal(typedWidth, typedHeight);
    if (refusal.length() > 0) {
      errorMessage(refusal);
      continue;
    }
    name = inFolderOf(fileName, p.fileField->getText().strip());
    if (name.length() > 0) break;
    if (toPrinter()) {
      name = kPrinterFile;
      break;
    }
    errorMessage(String("File for print on, not specified"));
  }
  postScript = p.postScript;
  fileName = name;
  width = p.pageWidth = static_cast<float>(p.widthField->getText().toDouble());
  height = p.pageHeight = static_cast<float>(p.heightField->getText().toDouble());
  portrait = p.orientationBox->selectedIndex() == 0;
  blackWhite = p.colourBox->selectedIndex() == 0;
  fillBackground = p.fillToggle->isSet();
  device = toPrinter() ? kPrinterDevice : "";
  if (fileExtension(fileName).length() == 0)
    fileName = changeExtension(extension.length() > 0 ? extension : String(postScript ? ".ps" : ".gif"), fileName);
  return 1;
}

int FileMenu::print(CppGraphic* view, int postScript, const String& fileName, int addExtension, double width,
                    double height, int portrait, int blackWhite, int fillBackground, const String& device,
                    String& message) {
  if (std::strcmp(device.chars(), kPrinterDevice) == 0) return printOnPrinter(view, fileName, fillBackground, message);
  const String name = addExtension ? changeExtension(String(postScript ? ".ps" : ".gif"), fileName) : fileName;
  if (!checkFileWritable(name, message, 1)) return 0;
  try {
    return printToFile(view, postScript, name, width, height, portrait, blackWhite, fillBackground, message);
  } catch (QorException* e) {
    message = String("Write error on ") + name + "\n" + e->message();
    delete e;
    if (MessageSink* sink = sinkFor(message)) sink->showError(message);
    return 0;
  }
}

int FileMenu::printToFile(CppGraphic* view, int postScript, const String& name, double width, double height,
                          int portrait, int blackWhite, int fillBackground, String& message) {
  const FloatRect visible = visiblePart(*view);
  MessageSink* sink = sinkFor(message);
  if (postScript) {
    message = pageSizeRefusal(width, height);
    if (message.length() > 0) {
      if (sink) sink->showError(message);
      return 0;
    }
    // Only what lies wholly in the visible part goes on the page.
    OrderedCltn shown(static_cast<int>(view->icons()->size()) + 1);
    const VisibleCount count = countVisible(*view->icons(), visible, &shown);
    PostscriptDrawer drawer(name, shown, visible.rawOrigin().x(), visible.rawOrigin().y(), visible.width(),
                            visible.height(), width, height, !portrait, blackWhite, fillBackground, view->drawer());
    if (!drawer.hasPrologue()) {
      message = drawer.prologueError();
      if (sink) sink->showError(message);
      return 0;
    }
    if (!objfiles::replaceSafely(name, [&drawer](std::ostream& out) { drawer.writePostscript(out); }, message, sink))
      return 0;
    return printMade(leftOutNote(count, false, String("the page written to ") + name), message, sink);
  }
  message = gifSizeRefusal(width, height);
  if (message.length() > 0) {
    if (sink) sink->showError(message);
    return 0;
  }
  GifDrawer drawer(*view->icons(), visible, FloatRect(0, 0, width * 10, height * 10), !portrait, blackWhite,
                   fillBackground);
  if (!drawer.writeGif(name, message)) {
    if (sink) sink->showError(message);
    return 0;
  }
  return printMade(leftOutNote(countVisible(*view->icons(), visible, nullptr), true,
                               String("the picture written to ") + name),
                   message, sink);
}

// A printer that writes a file proposes the print's own name, or without one the document's, in
// its folder; the printer's dialog gives the name its kind's extension.
String FileMenu::printerOutputName(const String& fileName) const {
  String name = removeExtension(fileName);
  if (std::strcmp(baseName(name).chars(), kPrinterFile) == 0) name = removeExtension(fileName_);
  return name.length() > 0 ? absolutePath(name) : name;
}

int FileMenu::printOnPrinter(CppGraphic* view, const String& fileName, int fillBackground, String& message) {
  PRINTDLGA request;
  std::memset(&request, 0, sizeof request);
  request.lStructSize = PRINTDLG_SIZE_PACKED;
  request.hwndOwner = topLevel_->getHWnd();
  request.Flags = PD_RETURNDC;
  request.hDevNames = platform::deviceNamesBlock("", "", printerOutputName(fileName).chars());
  const bool chosen = PrintDlgA(&request);
  if (!chosen || !request.hDC) {
    if (request.hDevNames) GlobalFree(request.hDevNames);
    if (request.hDevMode) GlobalFree(request.hDevMode);
    if (!chosen) return 0;
    message = "Print Dialog failed";
    if (MessageSink* sink = sinkFor(message)) sink->showError(message);
    return 0;
  }
  HDC dc = request.hDC;
  DOCINFOA document{static_cast<int>(sizeof(DOCINFOA)), "printer", nullptr, nullptr, 0};
  int printed = 0;
  // A document the printer refuses (its output file cannot be written, say) is said, not taken
  // for printed.
  bool refused = StartDocA(dc, &document) <= 0;
  if (!refused) {
    StartPage(dc);
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    if (width > 0 && height > 0) {
      // The visible part of the world fills the printable page for this one redraw.
      TranslCoord* mapping = view->view()->translCoord();
      const FloatRect kept = view->deviceRect();
      mapping->absolute(FloatRect(0, 0, width, height));
      if (fillBackground)
        view->redraw(0, dc);
      else
        view->redrawNoErase(0, dc);
      mapping->absolute(kept);
      const bool pageSent = EndPage(dc) > 0;
      refused = EndDoc(dc) <= 0 || !pageSent;
      printed = refused ? 0 : 1;
    } else {
      AbortDoc(dc);
    }
  }
  DeleteDC(dc);
  if (request.hDevMode) GlobalFree(request.hDevMode);
  if (request.hDevNames) GlobalFree(request.hDevNames);
  if (refused) {
    message = "The printer did not take the page";
    if (MessageSink* sink = sinkFor(message)) sink->showError(message);
  }
  if (!printed) return 0;
  return printMade(leftOutNote(countVisible(*view->icons(), visiblePart(*view), nullptr), true,
                               String("the printed page")),
                   message, sinkFor(message));
}
