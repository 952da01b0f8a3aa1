// Semantic: the defaults of the generic diagram kind, the stored diagram size, keeping nodes and
// link points inside the diagram, unique names, the reuse of idle parameter dialogs, the
// operations that change the diagram through its editor, and the document export.
#include "editor/semantic.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "docgen/bookmark.h"
#include "docgen/document.h"
#include "docgen/section.h"
#include "docgen/textpara.h"
#include "docgen/weaksect.h"
#include "editor/classarc.h"
#include "editor/diaghost.h"
#include "editor/iconmdat.h"
#include "editor/linkparm.h"
#include "editor/parmedit.h"
#include "editor/textedit.h"
#include "kelvarin/loop.h"
#include "kelvarin/objfiles.h"
#include "kelvarin/paramdia.h"
#include "kelvarin/safesave.h"
#include "zun/arrayob.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/filestream.h"
#include "zun/fileutil.h"
#include "zun/iterator.h"
#include "zun/language.h"
#include "zun/nil.h"
#include "zun/objectwatch.h"
#include "zun/point.h"
#include "zun/storetext.h"

// Supplies the default rules of a diagram and carries out the operations that derived rules can
// replace. Nearly everything that touches the window goes through host(), so an editor must be set
// before such calls. Parameter dialogs go round in a loop: paramEditorFor takes an idle one or
// builds one, paramEditorEvent handles its end and keepIdle stores it under the icon's class. An
// export runs from createDocument through buildDocument, which merges the icons' entries, to
// makeDocument and addToDocument, which place them in sections. Methods answering const char* give
// null for success or a message to show.
QOR_DEFINE_CLASS(Semantic, Object, 1, QOR_READERS(Semantic), nullptr)

const Symbol commentKey("CommentKey");

namespace {

const int kDefaultDiagramSize = 30;
// A stored diagram is never larger than this in either direction.
const long kDiagramSizeLimit = 1000000;
// Keeps link points off the diagram's very edge: with a width of 30, x stays between 0.01 and
// 29.99.
const double kPointMargin = 0.01;
const char* const kReleaseText = "1.0";

// The number is read as a long and checked against the limits before it is narrowed to int. Zero,
// a negative number or one above the limit raises a read error.
int readDiagramSize(std::istream& in) {
  long cells = 0;
  in >> cells;
  checkReadState(in);
  if (cells < 1 || cells > kDiagramSizeLimit) ExceptionAction(RDFAIL, ERROR_SEVERITY, "a diagram size out of range");
  return static_cast<int>(cells);
}

// The key is compared by address, so only an association made with this very commentKey object
// counts, not one whose key has an equal name.
bool isCommentTie(Object* userData) {
  return userData != nullptr && userData->isMemberOf(class_Assoc) && static_cast<Assoc*>(userData)->key() == &commentKey;
}

// The comment association's node; null once it went.
IconNode* commentedNode(Object* userData) {
  Assoc* ass = QOR_CAST(Assoc, userData);
  QOR_ASSERT_TEXT(ass->key() == &commentKey, "ass->key() == &commentKey");
  Object* node = QOR_CAST(ObjectWatch, ass->value())->watched();
  return node != nullptr ? QOR_CAST(IconNode, node) : nullptr;
}

// Every end of a parameter dialog, and its help.
const Symbol* const kParamReasons[] = {&ParamCancelPressed, &ParamConfirmPressed, &ParamCommentPressed,
                                       &ParamHelpPressed, &ParamIconGone};

double clampInto(double v, double low, double high) {
  if (v <= low) return low;
  if (v >= high) return high;
  return v;
}

// addField is given its category as a function that returns the name, not as a text; this one
// serves the format lent in makeDocument.
const char* FORMAT() { return "FORMAT"; }

struct DocumentCommand {
  const char* label;
  int format;
};
// menuCommand compares these labels with the chosen entry's text, so they must match those in
// commandMenu exactly. A label that differs is not recognised, and menuCommand answers 0 without
// making a document.
const DocumentCommand kDocumentCommands[] = {{"Create Document (ASCII)", NewDocument::PlainTextFormat},
                                             {"Create Document (Latex)", NewDocument::Latex},
                                             {"Create Document (HTML)", NewDocument::Html},
                                             {"Create Document (RTF)", NewDocument::Rtf}};
// The three spaces are part of the label: commandMenu enters the same text and menuCommand
// compares the whole of it.
const char* const kViewDocument = "View   Document (ASCII)";

// The picture of each format: GIF or PostScript, and its size in centimetres.
struct PictureKind {
  int postScript;
  double width;
  double height;
};
// Indexed by format number, in the same order as the extensions in formatExtension: 0 is HTML with
// a GIF, 1 LaTeX and 2 plain text with PostScript, 3 RTF with a GIF. A new format needs a row
// here, an extension there and a wider range in checkFormat.
const PictureKind kPictures[] = {{0, 60, 40}, {1, 18, 18}, {1, 18, 18}, {0, 100, 75}};

// Guards the tables indexed by format, which have four rows each; it must run before the index is
// used.
void checkFormat(int format) { QOR_ASSERT_TEXT(format >= 0 && format <= 3, "0"); }

// A value naming something: a String, or a Symbol's name.
String nameText(Object* value) {
  if (value->isKindOf(class_Symbol)) return String(static_cast<Symbol*>(value)->chars());
  return *QOR_CAST(String, value);
}

// A missing field gives null, which callers must test. The String still belongs to the entry, so
// it is not to be deleted.
const String* optionalText(IconMetaData& entry, const char* category) {
  IconField* f = entry.field(category);
  return f ? QOR_CAST(String, f->value(1)) : nullptr;
}

// The merged entries of one export, keyed by their title texts; the keys and entries are its own.
class MergedEntries {
 public:
  MergedEntries() = default;
  MergedEntries(const MergedEntries&) = delete;
  MergedEntries& operator=(const MergedEntries&) = delete;
  ~MergedEntries() {
    // The associations are gathered and the dictionary emptied before anything is deleted, so that
    // it never holds a key already destroyed. The extra place keeps the capacity above zero for an
    // empty dictionary.
    OrderedCltn left(static_cast<int>(byTitle_.size()) + 1);
    Iterator it(byTitle_);
    while (Object* entry = it.next()) left.add(entry);
    byTitle_.empty();
    for (unsigned i = 0; i < left.size(); ++i) {
      Assoc* entry = static_cast<Assoc*>(left.atIndex(static_cast<int>(i)));
      delete entry->key();
      delete entry->value();
      delete entry;
    }
    sorted_.deleteContents();
  }

  // The entry stored under key, which merges the given one; a copy of it when key is new.
  IconMetaData* merge(const String& key, IconMetaData& entry) {
    if (byTitle_.includesKey(key)) {
      IconMetaData* stored = QOR_CAST(IconMetaData, byTitle_.atKey(key));
      stored->merge(entry);
      return stored;
    }
    // Both objects stay guarded until the dictionary has taken them; if addAssoc throws, they are
    // freed here. The pointer returned is for merging more into the entry, and must not be deleted
    // by the caller.
    std::unique_ptr<IconMetaData> copy(new IconMetaData(entry));
    std::unique_ptr<String> ownKey(new String(key));
    byTitle_.addAssoc(ownKey.get(), copy.get());
    ownKey.release();
    return copy.release();
  }

  // The entries in ascending order of their keys; the keys go.
  OrderedCltn& sorted() {
    // The keys are collected in a list of their own because the loop below removes entries from
    // the dictionary, which must not happen while an iterator walks it.
    OrderedCltn keys(static_cast<int>(byTitle_.size()) + 1);
    Iterator it(byTitle_);
    while (Object* entry = it.next()) keys.add(static_cast<Assoc*>(entry)->key());
    keys.sort();
    for (unsigned i = 0; i < keys.size(); ++i) {
      Assoc* entry = static_cast<Assoc*>(byTitle_.removeKey(*keys.atIndex(static_cast<int>(i))));
      // The entry moves from the dictionary to sorted_, which the destructor clears, so each entry
      // has one owner at a time. The key and the association have no further use and are deleted.
      sorted_.add(entry->value());
      delete entry->key();
      delete entry;
    }
    return sorted_;
  }

 private:
  Dictionary byTitle_;
  OrderedCltn sorted_;
};

// The document's own section when the title entry lent one of its fields' sections.
Section* ownedDocument(Section* document, IconMetaData& title) {
  // makeDocument will own and hand on the section it gets here. When that section is the very one
  // held in the title's SECTIONS field, a copy is returned, or the same section would have two
  // owners.
  IconField* lent = title.field("SECTIONS");
  if (!lent || lent->value(1) != document) return document;
  return new Section(*document);
}

}  // namespace

Semantic::Semantic() : width_(kDefaultDiagramSize), height_(kDefaultDiagramSize), modified_(0), editor_(nullptr) {}

Semantic::Semantic(std::istream& in, Semantic& where)
    : Object(in, where), width_(kDefaultDiagramSize), height_(kDefaultDiagramSize), modified_(0), editor_(nullptr) {
  width_ = readDiagramSize(in);
  height_ = readDiagramSize(in);
}

Semantic::Semantic(int* fd, Semantic& where)
    : Object(fd, where), width_(kDefaultDiagramSize), height_(kDefaultDiagramSize), modified_(0), editor_(nullptr) {}

void Semantic::storer(std::ostream& out) const {
  Object::storer(out);
  // Width goes before height, the order in which the stream constructor reads them back.
  out << " " << width_ << " " << " " << height_ << " ";
}

void Semantic::storer(int* fd) const { Object::storer(fd); }

// Operations on the editor come through here, so calling one on rules without an editor fails at
// this assertion. isEditable tests editor_ itself and may be asked without one.
DiagramHost& Semantic::host() const {
  QOR_ASSERT_TEXT(editor_ != 0, "editor != 0");
  return *editor_;
}

void Semantic::setEditorSize() {
  host().setWindowSize(resourceInt("graphicEditorDrawWidth", 700), resourceInt("graphicEditorDrawHeight", 550),
                       resourceInt("graphicEditorMinWidth", 450), resourceInt("graphicEditorMinHeight", 400));
}

IconNode* Semantic::newIcon(const String&, Object*, Object*) { return new IconNode(); }

OrderedCltn& Semantic::iconNames(OrderedCltn& names) {
  names.add(new String("Rectangle"));
  return names;
}

OrderedCltn& Semantic::initialIcons(OrderedCltn& icons) { return icons; }

OrderedCltn& Semantic::commandMenu(OrderedCltn& entries) {
  addMenuEntry(entries, String("Create Document (ASCII)"), String("A"), String("Alt+A"));
  addMenuEntry(entries, String("Create Document (Latex)"), String("L"), String("Alt+L"));
  addMenuEntry(entries, String("Create Document (HTML)"), String("H"), String("Alt+H"));
  addMenuEntry(entries, String("Create Document (RTF)"), String("R"), String("Alt+R"));
  addMenuSeparator(entries);
  addMenuEntry(entries, String("View   Document (ASCII)"), String("w"), String("Alt+W"));
  return entries;
}

void Semantic::addMenuEntry(OrderedCltn& menu, const String& label, const String& mnemonic,
                            const String& accelerator) {
  // A label with neither key is entered as a plain String. Otherwise the entry is an array of
  // label, mnemonic and accelerator, and the place of a missing key is left unset.
  if (!mnemonic.length() && !accelerator.length()) {
    menu.add(new String(label));
    return;
  }
  ArrayOb* entry = new ArrayOb(3);
  (*entry)[0] = new String(label);
  if (mnemonic.length()) (*entry)[1] = new String(mnemonic);
  if (accelerator.length()) (*entry)[2] = new String(accelerator);
  menu.add(entry);
}

// An empty String in the menu list stands for the separator.
void Semantic::addMenuSeparator(OrderedCltn& menu) { menu.add(new String()); }

const char* Semantic::placementError(IconNode* icon, Collection& occupants) {
  // Links are exempt in both directions: a link may go over anything, and occupants that are links
  // block nothing. Two links in a cell therefore give 0, while a link and a node give the refusal.
  if (occupants.size() == 0 || icon->isKindOf(class_IconArc)) return 0;
  Iterator it(occupants);
  const char* answer = 0;
  while (Object* ob = it.next())
    if (!QOR_CAST(IconNode, ob)->isKindOf(class_IconArc)) answer = "IconNode cannot place over another IconNode";
  return answer;
}

int Semantic::clampCell(IconNode* icon, Point& cell) {
  const int w = static_cast<int>(icon->width());
  const int h = static_cast<int>(icon->height());
  // In a diagram 30 wide, an icon 4 wide can stand at x 25 at most, so 28 becomes 25. The lower
  // bound is applied last: an icon 30 wide would give -1 and ends at 0 instead.
  if (cell.x() > width_ - w - 1) cell.x(width_ - w - 1);
  if (cell.x() < 0) cell.x(0);
  if (cell.y() > height_ - h - 1) cell.y(height_ - h - 1);
  if (cell.y() < 0) cell.y(0);
  return 1;
}

int Semantic::clampPoint(IconNode* icon, FloatPoint& where) {
  // The position is cut to whole cells before the check, so 3.7 becomes 3 even when nothing had to
  // be moved.
  Point cell(static_cast<int>(where.x()), static_cast<int>(where.y()));
  const int answer = clampCell(icon, cell);
  where = FloatPoint(cell.x(), cell.y());
  return answer;
}

int Semantic::makeUniqueName(IconNode* icon, Dictionary& icons) {
  // A taken name is replaced by the number at its start plus one, until a free one turns up. "7"
  // becomes "8"; "Box" has no number, counts as 0 and becomes "1", then "2" if that is taken too.
  // The rest of the former name is lost.
  while (icons.includesKey(*icon->name())) {
    const double number = std::strtod(icon->name()->chars(), nullptr);
    // A number beyond the range of long restarts the count rather than overflowing it.
    const long next = std::isfinite(number) && std::fabs(number) < static_cast<double>(LONG_MAX) - 1
                          ? static_cast<long>(number) + 1
                          : 1;
    char text[32];
    std::snprintf(text, sizeof text, "%ld", next);
    icon->setName(String(text));
  }
  return 0;
}

int Semantic::findFreeCell(IconNode* icon, int x0, int y0, int x1, int y1, int dx, int dy) {
  // A step of zero or less would never reach the end of the range, and the loops below would not
  // finish.
  if (dx <= 0 || dy <= 0) {
    ExceptionAction(FREEFORMERR, ERROR_SEVERITY, "STEP_ERROR", "findFreeCell", " steps must be positive", "");
    return 0;
  }
  // Tries the cells row by row, both ends included: x from 0 to 4 in steps of 2 gives 0, 2 and 4.
  // The icon itself is moved to each cell for the check, so on success it already stands in the
  // free one, and on failure it is left at the last cell tried.
  for (long y = y0; y <= y1; y += dy)
    for (long x = x0; x <= x1; x += dx) {
      icon->setX(static_cast<int>(x));
      icon->setY(static_cast<int>(y));
      if (!host().checkPlacement(icon)) return 1;
    }
  String kind;
  std::cerr << "No more position for insert the " << icon->kindName(kind).chars() << "\n" << *icon << "\n";
  return 0;
}

int Semantic::childTextSaved(const String& text, Object* userData) {
  IconNode* node = commentedNode(userData);
  // The node may have been destroyed while its comment was being edited; 0 then tells that the
  // text was not taken.
  if (node == nullptr) return 0;
  node->comment() = text;
  return 1;
}

String& Semantic::childText(String& out, Object* userData) {
  // When the node has gone, out keeps what the caller put in it.
  if (IconNode* node = commentedNode(userData)) out = node->comment();
  return out;
}

void Semantic::childEditorClosed(Object* userData) {
  // Windows opened without a comment association, such as the one from showTextFile, end here with
  // nothing to free.
  if (!userData || !userData->isMemberOf(class_Assoc)) return;
  QOR_ASSERT_TEXT(static_cast<Assoc*>(userData)->key() == &commentKey, "ass->key() == &commentKey");
  // The watch and the association were made by openCommentEditor and are freed here. The key is
  // the shared commentKey object and must not be deleted.
  delete static_cast<Assoc*>(userData)->value();
  delete userData;
}

IconNode* Semantic::childIcon(Object* userData) { return isCommentTie(userData) ? commentedNode(userData) : nullptr; }

const char* Semantic::linkError(IconNode* from, IconNode* to, const Class*, const FloatPoint&, const FloatPoint&) {
  QOR_CAST(IconNode, from);
  QOR_CAST(IconNode, to);
  return 0;
}

const char* Semantic::linkStartError(IconNode* node, IconArc* link, const FloatPoint& where) {
  // The check that sees the link itself comes first, then the one that knows just its class; the
  // first refusal is the answer.
  if (const char* refusal = node->fromLinkCheck(where, link)) return refusal;
  return node->fromLinkError(where, link->isA());
}

const char* Semantic::linkEndError(IconNode* node, IconArc* link, const FloatPoint& where) {
  if (const char* refusal = node->toLinkCheck(where, link)) return refusal;
  return node->toLinkError(where, link->isA());
}

OrderedCltn* Semantic::routeLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a, const FloatPoint& b) {
  FloatPoint start, end;
  from->exitPoint(start, a, b);
  to->entryPoint(end, a, b);
  OrderedCltn points(16);
  from->linkPath(points, to, start, end, link->isA());
  OrderedCltn* reroute = 0;
  // linkPath may put a list behind the points. It has to come off before clampPoints, which
  // expects each element to be a FloatPoint, and it is passed to the caller as the answer.
  if (points.size() > 0 && points.last()->isMemberOf(class_OrderedCltn))
    reroute = static_cast<OrderedCltn*>(points.removeLast());
  clampPoints(points);
  // A link without points takes these over; one that has points copies them.
  const bool takenOver = link->points()->size() == 0;
  link->setPoints(points);
  // takenOver was noted before setPoints, since afterwards the link has points either way.
  // Deleting points the link took over would leave it with dangling ones.
  if (!takenOver) points.deleteContents();
  return reroute;
}

void Semantic::clampPoints(Collection& points) {
  Iterator it(points);
  while (Object* ob = it.next()) {
    FloatPoint& p = *QOR_CAST(FloatPoint, ob);
    p = FloatPoint(clampInto(p.x(), kPointMargin, width_ - kPointMargin),
                   clampInto(p.y(), kPointMargin, height_ - kPointMargin));
  }
}

ParamEditor* Semantic::newParamEditor(IconNode* icon, const Class* iconClass, const String& title, OrderedCltn& labels,
                                      OrderedCltn& values) {
  ParamEditor* dialog = icon->isKindOf(class_ClassArc)
                            ? new LinkParamEdt(host().form(), icon, labels, values, title)
                            : new ParamEditor(host().form(), icon, labels, values, title);
  // The icon's class travels as the callback's data, and paramEditorEvent uses it as the key under
  // which the dialog is kept.
  return addParamCallbacks(dialog, const_cast<Class*>(iconClass));
}

// The data given here must be the data used for removal: paramEditorEvent takes the callbacks off
// with the class it received.
ParamEditor* Semantic::addParamCallbacks(ParamEditor* editor, Object* data) {
  for (const Symbol* reason : kParamReasons) addCallbackOn(editor, *reason, &Semantic::paramEditorEvent, data);
  return editor;
}

int Semantic::editParameters(IconNode* icon, const String& title) {
  ParamEditor* dialog = paramEditorFor(icon, icon->isA(), title);
  if (!dialog) return 0;
  dialog->show();
  return 1;
}

ParamEditor* Semantic::paramEditorFor(IconNode* icon, const Class* iconClass, const String& title) {
  OrderedCltn labels(16), values(16);
  icon->getParameters(labels, values);
  // An icon without parameters gets no dialog, and editParameters then answers 0.
  if (labels.size() == 0 && values.size() == 0) return 0;
  Dictionary& idle = host().paramEditors();
  Object* key = const_cast<Class*>(iconClass);
  if (!idle.includesKey(*key)) return newParamEditor(icon, iconClass, title, labels, values);
  ParamEditor* dialog = nullptr;
  // The value kept for a class takes two forms, as keepIdle builds them: a single dialog, or a
  // list of several.
  Object* kept = idle.atKey(*key);
  if (kept->isKindOf(class_ParamEditor)) {
    dialog = static_cast<ParamEditor*>(kept);
    // removeKey hands back the association, which is deleted; the dialog it pointed to lives on
    // and is used below.
    delete idle.removeKey(*key);
  } else {
    OrderedCltn* waiting = QOR_CAST(OrderedCltn, kept);
    dialog = QOR_CAST(ParamEditor, waiting->removeFirst());
    // An empty list must not stay in the dictionary, because the next call would take a dialog
    // from it.
    if (waiting->size() == 0) {
      delete idle.removeKey(*key);
      delete waiting;
    }
  }
  dialog->setTitle(title);
  // load fills the rows the dialog already has, so icons of one class must give the same number of
  // labels and values each time.
  dialog->load(icon, labels, values);
  // The callbacks were removed when the dialog last ended, so a reused one needs them again.
  return addParamCallbacks(dialog, key);
}

void Semantic::keepIdle(ParamEditor* dialog, Class* iconClass) {
  Dictionary& idle = host().paramEditors();
  if (!idle.includesKey(*iconClass)) {
    idle.addAssoc(iconClass, dialog);
    return;
  }
  Object* kept = idle.atKey(*iconClass);
  if (kept->isKindOf(class_ParamEditor)) {
    // The first idle dialog of a class is stored bare. The second turns the value into a list of
    // both, and the third and later ones are added to that list.
    OrderedCltn* waiting = new OrderedCltn(16);
    waiting->add(kept);
    waiting->add(dialog);
    idle.atKey(*iconClass, waiting);
    return;
  }
  QOR_CAST(OrderedCltn, kept)->add(dialog);
}

int Semantic::paramEditorEvent(Cback& cb) {
  ParamEditor* dialog = QOR_CAST(ParamEditor, cb.owner());
  const Symbol& reason = cb.reason();
  if (reason == ParamHelpPressed) {
    // Help leaves the dialog open with its callbacks in place, unlike the reasons below, each of
    // which ends it.
    if (IconNode* node = dialog->icon()) {
      String topic, file;
      node->kindName(topic);
      host().showHelp(topic, helpFile(file, topic), dialog->dialog());
    }
    return 0;
  }
  Class* iconClass = QOR_CAST(Class, cb.userData());
  dialog->hide();
  // The callbacks come off before the dialog is kept, since paramEditorFor connects them again;
  // otherwise a reused dialog would report each end more than once.
  for (const Symbol* r : kParamReasons) removeCallbackOn(dialog, *r, &Semantic::paramEditorEvent, iconClass);
  keepIdle(dialog, iconClass);
  IconNode* node = dialog->icon();
  // On ParamIconGone the icon may still be there but is about to be destroyed, so it is left alone
  // and the dialog is just emptied for its next use.
  if (node == nullptr || reason == ParamIconGone) {
    dialog->clear();
    return 0;
  }
  // The mode tells the host how the dialog ended: 2 for cancel, 0 for confirm, 1 for confirm with
  // the entry as label. An icon that can no longer be labelled that way falls back to 0.
  int mode = 2;
  if (reason == ParamConfirmPressed) mode = 0;
  if (reason == ParamCommentPressed) mode = node->canUseAsLabel() ? 1 : 0;
  // An icon at 0, 0 counts as not placed, as in needsPlacement, so there is nothing to erase. The
  // others are erased before setParameters changes them.
  if (node->x() != 0 || node->y() != 0) host().eraseIcon(node);
  node->setParameters(dialog->labels(), dialog->values());
  // The dialog already waits among the idle ones. Emptying it before the host is told means that
  // one opened for the same class from there meets the empty lists that load asserts.
  dialog->clear();
  host().parametersEdited(node, mode);
  return 0;
}

void Semantic::destroyIcon(IconNode* icon) { delete icon; }

const char* Semantic::openIcon(IconNode* icon) {
  QOR_CAST(IconNode, icon);
  return 0;
}

OrderedCltn& Semantic::linkMenuNames(OrderedCltn& names) {
  names.add(new String("Unlabel"));
  names.add(new String("With label"));
  return names;
}

void Semantic::placeLike(IconNode* newIcon, IconNode* oldIcon) {
  // Links are left alone here; other icons take the old position, cut to whole cells and clamped
  // for the new icon's own size.
  if (newIcon->isKindOf(class_IconArc)) return;
  FloatPoint where;
  oldIcon->position(where);
  if (clampPoint(newIcon, where))
    newIcon->setPosition(where);
  else
    needsPlacement(newIcon);
}

IconNode* Semantic::newTransformedIcon(IconNode* icon, const String& className) {
  if (className == "ClassArc") return new ClassArc();
  if (className == "IconArc") return new IconArc();
  QOR_ASSERT_TEXT(icon != 0, "icon!=0");
  // The names accepted above are those transformClasses offers. Rules that offer more must also
  // override this method, or the choice ends in this assertion.
  QOR_ASSERT_TEXT(0, "0");
  return 0;
}

OrderedCltn& Semantic::transformClasses(IconNode* icon, OrderedCltn& names) {
  // isMemberOf asks for the exact class, so links of classes derived from these are offered no
  // change.
  if (icon->isMemberOf(class_IconArc)) names.add(new String("ClassArc"));
  if (icon->isMemberOf(class_ClassArc)) names.add(new String("IconArc"));
  return names;
}

int Semantic::canPaste(Collection& objects) {
  Iterator it(objects);
  // One object that is not an icon refuses the whole paste; an empty collection passes.
  while (Object* ob = it.next())
    if (!ob->isKindOf(class_IconNode)) return 0;
  return 1;
}

int Semantic::scaleIcon(IconNode* icon, double width, double height) {
  QOR_ASSERT_TEXT(icon->canScale(), "icon->canScale()");
  const int x = icon->x(), y = icon->y();
  // An icon at x 10 in a diagram 30 wide that asks for 25 would reach 35, and gets 30 - 10 - 1 =
  // 19. The position stays, and only the size gives way.
  if (x + width >= width_) width = width_ - x - 1;
  if (y + height >= height_) height = height_ - y - 1;
  icon->width(width);
  icon->height(height);
  return 1;
}

int Semantic::scaleFont(IconNode* icon, double size) {
  QOR_ASSERT_TEXT(icon->canScaleFont(), "icon->canScaleFont()");
  icon->fontSize(size);
  return 1;
}

OrderedCltn& Semantic::linkNamesFrom(IconNode*, OrderedCltn& names) { return linkMenuNames(names); }

int Semantic::needsPlacement(IconNode* icon) {
  preparePlacement(icon);
  // The position 0, 0 marks an icon that has no place yet. preparePlacement runs first and may
  // already have given it one.
  return icon->x() == 0 && icon->y() == 0;
}

void Semantic::iconPlacedAt(IconNode* icon, FloatPoint) { iconPlaced(icon); }

IconNode* Semantic::nearestLinkNode(IconArc*, int, IconNode*, IconNode*, const FloatPoint&, const FloatPoint&, int) {
  return 0;
}

IconArc* Semantic::newLinkFromMenu(const String& label) {
  return QOR_CAST(IconArc, linkClassFor(label)->create());
}

void Semantic::destroyLink(IconArc* link) { delete link; }

const char* Semantic::linkErrorFor(IconNode* from, IconNode* to, IconArc* link, const FloatPoint& a,
                                   const FloatPoint& b) {
  return linkError(from, to, link->isA(), a, b);
}

String& Semantic::iconKindName(String& out, IconNode* icon) { return icon->kindName(out); }

const Class* Semantic::linkClassFor(const String& label) {
  // "Unlabel" must match the text in linkMenuNames. Any other label gives a ClassArc, so rules
  // with more kinds of link have to override this too.
  return label == "Unlabel" ? &class_IconArc : &class_ClassArc;
}

void Semantic::zoomScroll(double&, double&, double&) {}

String& Semantic::environmentName(String& out) {
  out = "Qor";
  return out;
}

const char* Semantic::defaultExtension() { return ".edt"; }

String& Semantic::helpFile(String& out, const String&) {
  // Adding 1 skips the dot of the extension: ".edt" gives "edit_edt".
  out = String("edit_") + (defaultExtension() + 1);
  return out;
}

// The rules' own flag and the host's both count, which is why setModified writes both: clearing
// one alone would leave the diagram modified.
int Semantic::isModified() { return modified_ || host().isChanged() ? 1 : 0; }

void Semantic::setModified(int modified) {
  modified_ = modified;
  host().setChanged(modified);
}

int Semantic::isEditable() const { return editor_ && !editor_->isReadOnly() ? 1 : 0; }

String& Semantic::version(String& out) const {
  out = kReleaseText;
  return out;
}

void Semantic::error(const String& text) { host().error(text); }
void Semantic::warning(const String& text) { host().warning(text); }
int Semantic::question(const String& text) { return host().question(text); }

IconNode* Semantic::rebuildIcon(IconNode* icon) {
  icon->buildIcon();
  return icon;
}

String indentText(String text, const String& prefix) {
  // With a prefix of two spaces, the lines "a" and "b" each come out indented by two and end in a
  // newline. Blank text gives an empty String without a newline, so it adds no line to what it is
  // joined to.
  text = text.strip();
  if (!text.length()) return text;
  text.replaceAll(String("\n"), String("\n") + prefix);
  return prefix + text + "\n";
}

// ---- Operations on the editor

const char* Semantic::answer(const String& message) {
  // The text is kept in a member because the pointer returned points into it; it holds until the
  // next answer replaces it.
  message_ = message;
  return message_.chars();
}

const char* Semantic::menuCommand(const String& label) {
  for (const DocumentCommand& command : kDocumentCommands)
    if (label == command.label) return createDocument(command.format, 0);
  if (label == kViewDocument) {
    String file;
    documentFileName(file, NewDocument::PlainTextFormat);
    return showTextFile(file, String("ASCII Document: ") + file);
  }
  // An unknown label also gives 0, so callers cannot tell it from a command that succeeded.
  return 0;
}

const char* Semantic::showTextFile(const String& fileName, const String& title) {
  std::ifstream in;
  // A directory or other special file is not opened at all, and so gets the same message as a
  // missing one.
  if (isRegularFile(fileName)) in.open(fileName.chars(), std::ios::binary);
  if (!in.is_open()) return answer(String("Cannot open file ") + fileName);
  std::string text, line;
  while (std::getline(in, line)) {
    // Both kinds of line end come out as carriage return and newline: one already present is taken
    // off before the pair is added. A last line without a newline gains one.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line;
    text += "\r\n";
  }
  // getline stops at the end of the file and on a read error alike; this tells them apart, so that
  // a part of a file is not shown as the whole.
  if (in.bad()) return answer(String("Cannot read file ") + fileName);
  host().openChildEditor(&class_TextShower, String(text.c_str()), title, nullptr, 1, 1);
  return 0;
}

void Semantic::childEditorEvent(DiagramHost* child, const Symbol&, Object*, Object*) {
  QOR_ASSERT_TEXT(child != 0, "child != 0");
}

const char* Semantic::editComment(IconNode* icon) {
  openCommentEditor(String("Comment of ") + QOR_CAST(IconNode, icon)->className(), icon);
  return 0;
}

int Semantic::openCommentEditor(const String& title, IconNode* icon) {
  // The window owns the association from here on and hands it back to childEditorClosed.
  std::unique_ptr<ObjectWatch> node(new ObjectWatch(icon));
  // The watch is released to the association once that exists. The association stays guarded until
  // the window has opened, so it is freed here if openChildEditor throws.
  std::unique_ptr<Assoc> tie(new Assoc(const_cast<Symbol*>(&commentKey), node.get()));
  node.release();
  host().openChildEditor(&class_TextEditor, String(icon->comment()), title, tie.get(), 1, 1);
  tie.release();
  return 0;
}

void Semantic::deleteIcon(IconNode* icon, int detach) {
  // With detach 0 the icon is destroyed without being taken out of the diagram, so the caller must
  // have removed it already.
  if (detach) host().removeIcon(icon);
  host().destroyIcon(icon);
}

void Semantic::deleteLink(IconArc* link, int detach) {
  // The ends are crossed: the icon a link starts from lists it among its links to others, and the
  // icon it ends at among its links from others. Both must drop it before it is destroyed; an end
  // that is not set is passed over.
  if (IconNode* from = link->fromIcon()) from->removeToLink(link);
  if (IconNode* to = link->toIcon()) to->removeFromLink(link);
  deleteIcon(link, detach);
}

void Semantic::replaceLink(IconArc* old, IconArc* link) {
  // Both ends must be set, as they are used without a test. They are read first because the old
  // link is destroyed further down.
  IconNode* from = old->fromIcon();
  IconNode* to = old->toIcon();
  from->removeToLink(old);
  to->removeFromLink(old);
  from->addToLink(link);
  to->addFromLink(link);
  link->setFromIcon(from);
  link->setToIcon(to);
  host().removeIcon(old);
  host().destroyIcon(old);
  link->buildIcon();
  // The old link has left the diagram by now, so its name is free and the new link can keep the
  // same one. The name must be settled before addIcon enters the link.
  makeUniqueName(link, *host().iconCltn());
  host().addIcon(link);
}

IconArc* Semantic::addLink(IconArc* link, IconNode* from, IconNode* to, const FloatPoint& a, const FloatPoint& b) {
  return host().insertLink(link, from, to, a, b);
}

IconArc* Semantic::addLink(const Class* linkClass, IconNode* from, IconNode* to, const FloatPoint& a,
                           const FloatPoint& b) {
  std::unique_ptr<Object> made(linkClass->create());
  // The new object stays guarded until the cast has shown it to be a link; a class of another kind
  // then leaves nothing behind.
  IconArc* link = QOR_CAST(IconArc, made.get());
  made.release();
  return addLink(link, from, to, a, b);
}

const Class* Semantic::defaultLinkClass() const { return &class_IconArc; }

void Semantic::reapplyParameters(IconNode* icon, int redraw, int useLabel) {
  reapplyParameters(icon, icon->x(), icon->y(), redraw, useLabel);
}

void Semantic::reapplyParameters(IconNode* icon, double x, double y, int redraw, int useLabel) {
  OrderedCltn labels(16), values(16);
  // The icon's own current values are handed straight back to it, so it is built anew without any
  // dialog or change of value.
  icon->getParameters(labels, values);
  host().applyParameters(icon, labels, values, x, y, redraw, useLabel);
}

void Semantic::showHelp(const String& topic, const String& file, CppWidget* widget) {
  host().showHelp(topic, file, widget);
}

int Semantic::setFileName(const String& name) { return host().setFileName(name, 1); }
void Semantic::workingMessage(const String& text) { host().workingMessage(text); }
void Semantic::endWorkingMessage() { host().endWorkingMessage(); }

void Semantic::setScroll(double hPos, double hSize, double vPos, double vSize) {
  host().setScroll(hPos, hSize, vPos, vSize);
}

void Semantic::scrollPosition(double& hPos, double& hSize, double& vPos, double& vSize) {
  host().scrollPosition(hPos, hSize, vPos, vSize);
}

void Semantic::redraw() { host().redraw(); }
void Semantic::setStatus(const String& text) { host().showStatus(text); }
void Semantic::enableCommand(const String& label, int enable) { host().enableCommandChoice(label, enable); }

void Semantic::enableDocumentCommands(int enable) {
  for (const DocumentCommand& command : kDocumentCommands) enableCommand(String(command.label), enable);
  enableCommand(String(kViewDocument), enable);
}

// ---- Document export

Section* Semantic::makeIconSection(IconMetaData* data) { return data->makeSection(); }

Section* Semantic::makeSectionOf(Collection& metaData, const String& title) {
  std::unique_ptr<Section> section(new Section(title, 0));
  // Sorting happens in a separate list, so the caller's collection keeps its order.
  // compareIconMetaData needs an ID in each entry.
  OrderedCltn ordered(static_cast<int>(metaData.size()) + 1);
  Iterator it(metaData);
  while (Object* entry = it.next()) ordered.add(QOR_CAST(IconMetaData, entry));
  ordered.sort(compareIconMetaData);
  for (unsigned i = 0; i < ordered.size(); ++i)
    // An entry that turned out empty has nothing to show.
    if (Section* sub = makeIconSection(static_cast<IconMetaData*>(ordered.atIndex(static_cast<int>(i)))))
      section->addSection(sub);
  return section.release();
}

Section* Semantic::makeDocument(Collection& metaData, int) {
  IconMetaData* title = nullptr;
  Iterator find(metaData);
  while (Object* ob = find.next()) {
    IconMetaData* entry = QOR_CAST(IconMetaData, ob);
    if (!entry->includes("IS_TITLE")) continue;
    // At most one entry may be marked as title; a second one fails here.
    QOR_ASSERT_TEXT(title == nullptr, "titleMetaData == (IconMetaData *)nil");
    title = entry;
  }
  std::unique_ptr<Section> document;
  String format;
  if (title == nullptr) {
    // Rules without a title entry still document their diagram, under its file's name.
    String file;
    document.reset(new Section(baseName(host().fileName(file)), 0));
  } else {
    Section* made = title->makeSection();
    QOR_ASSERT_TEXT(made != nullptr, "document != nil && document != 0");
    document.reset(ownedDocument(made, *title));
    if (title->includes("FORMAT")) format = nameText(title->requiredFieldValue("FORMAT"));
  }

  Iterator it(metaData);
  while (Object* ob = it.next()) {
    // The first loop has already checked the class of each element, so the plain cast is enough.
    IconMetaData* entry = static_cast<IconMetaData*>(ob);
    if (entry == title) continue;
    entry->requiredFieldValue("CLASS");
    // The title's format is lent for this entry's rendering only.
    const bool lent = format.length() > 0 && !entry->includes("FORMAT");
    if (lent) entry->addField(FORMAT, format.chars());
    try {
      addToDocument(document.get(), entry);
    } catch (...) {
      // The entry must lose the lent field on failure too, or it would go on looking as if it had
      // a format of its own.
      if (lent) entry->removeField(entry->field("FORMAT"));
      throw;
    }
    if (lent) entry->removeField(entry->field("FORMAT"));
  }
  return document.release();
}

Section* Semantic::addToDocument(Section* document, IconMetaData* data) {
  std::unique_ptr<Section> section(data->makeSection());
  if (!section) return nullptr;
  const String className = nameText(data->requiredFieldValue("CLASS"));
  const String* sectionValue = optionalText(*data, "SECTION");
  // An entry with SECTION "A" and SUBSECTION "B" goes to A, then B. Without a SECTION its class
  // name takes that place, and a SUBSECTION is then not looked at. Without a subsection it goes
  // into one unnamed section shared by its neighbours.
  String sectionName = sectionValue ? *sectionValue : String("");
  String subName;
  if (sectionName.length() > 0) {
    if (const String* subValue = optionalText(*data, "SUBSECTION")) subName = *subValue;
  } else {
    sectionName = className;
  }
  Section* parent = document->findOrAddSection(sectionName, 0);
  parent = subName.length() > 0 ? parent->findOrAddSection(subName, 0) : findOrAddUnnamedSection(parent, String(""));
  Section* target = sectionFor(parent, data);
  target->addSectionSorted(section.release());
  // The answer is the section the entry was put into, not the entry's own; null means that the
  // entry had nothing to show.
  return target;
}

void Semantic::addTextParagraph(Section* section, const String& text) {
  // Text of nothing but blanks adds no paragraph; other text goes in unstripped.
  if (text.strip().length() == 0) return;
  section->newTextParagraph()->addPlainText(text, 0);
}

Section* Semantic::sectionFor(Section* section, IconMetaData*) { return section; }

String& Semantic::formatExtension(String& out, int format) {
  static const char* const extensions[] = {".html", ".tex", ".txt", ".rtf"};
  out = "";
  // The check stands before the table is read, and out has already been cleared by then.
  checkFormat(format);
  out = extensions[format];
  return out;
}

String& Semantic::documentFileName(String& out, int format) {
  String file, extension;
  host().fileName(file);
  // For "plan.edt" and format 2 this gives "plan_edt.txt". Keeping the kind in the name stops
  // diagrams of different kinds with the same base name from overwriting each other's documents.
  out = removeExtension(file) + "_" + (defaultExtension() + 1) + formatExtension(extension, format);
  return out;
}

String Semantic::writePostScript(double width, double height, const String& file) {
  String message;
  return host().printToFile(message, 1, file, width, height);
}

String Semantic::writeGif(double width, double height, const String& file) {
  String message;
  return host().printToFile(message, 0, file, width, height);
}

String& Semantic::writePicture(String& extension, int format, const String& baseName) {
  checkFormat(format);
  const PictureKind& kind = kPictures[format];
  extension = kind.postScript ? ".ps" : ".gif";
  const String failure = kind.postScript ? writePostScript(kind.width, kind.height, baseName)
                                         : writeGif(kind.width, kind.height, baseName);
  // A failed picture gives a warning and nothing more: the export goes on, and the extension is
  // still returned for the image reference.
  if (failure.length() > 0) warning(String("The picture ") + baseName + extension + " was not written:\n" + failure);
  return extension;
}

void Semantic::addTitleBookmark(Section* document, int format) {
  // Other formats, or no document, are left as they are. For RTF an invisible bookmark named after
  // the title is put into the title itself.
  if (format != NewDocument::Rtf || !document) return;
  Bookmark* mark = new Bookmark(document->title().text(), 0);
  mark->setVisible(0);
  document->title().add(mark);
}

Section* Semantic::findOrAddUnnamedSection(Section* parent, const String& name) {
  // Reusing the section found gathers all entries without a subsection in one place instead of
  // opening a new section for each.
  if (Section* found = parent->findSection(name)) return QOR_CAST(Section, found);
  return parent->addSection(new WeakSection(name, 0));
}

Section* Semantic::buildDocument(int format) {
  MergedEntries merged;
  Iterator icons(*host().iconCltn());
  while (Object* ob = icons.next()) {
    IconNode* node = QOR_CAST(IconNode, ob);
    if (node->isKindOf(class_IconArc)) continue;
    OrderedCltn entries(16);
    node->addMetaDataTo(entries);
    IconMetaData* current = nullptr;
    for (unsigned i = 0; i < entries.size(); ++i) {
      IconMetaData* entry = QOR_CAST(IconMetaData, entries.atIndex(static_cast<int>(i)));
      // TITLE wins over ID as the key. Two icons whose entries both have the title "Clock"
      // therefore end up in one merged entry.
      IconField* keyField = entry->includes("TITLE") ? entry->field("TITLE") : entry->field("ID");
      if (keyField) {
        IconMetaData* stored = merged.merge(*QOR_CAST(String, keyField->value(1)), *entry);
        // The first keyed entry of an icon becomes the one its unkeyed entries are merged into.
        // Unkeyed entries that come before it are dropped, as there is nothing yet to merge them
        // with.
        if (!current) current = stored;
      } else if (current) {
        current->merge(*entry);
      }
    }
  }
  // merged keeps the entries alive until this method returns, so the sections can be made from
  // them here; sorted has emptied the dictionary, and nothing more is merged after it.
  std::unique_ptr<Section> document(makeDocument(merged.sorted(), 1));

  String base, extension;
  host().fullFileName(base);
  base = removeExtension(base) + "_" + (defaultExtension() + 1);
  Section* graphic = document->findOrAddSection(translate(String("Graphic")), 0);
  graphic->newTextParagraph()->setAlign(TextParagraph::Center);
  writePicture(extension, format, base);
  // The picture is written under the full path but referred to by its bare name, so a reader finds
  // it beside the document.
  graphic->addInlineImage(baseName(base + extension), String("graphic"));
  return document.release();
}

const char* Semantic::createDocument(int format, Section* document) {
  String file;
  documentFileName(file, format);
  String why;
  // Checked before anything is built, so a file that cannot be written costs no export and leaves
  // no picture behind.
  if (!objfiles::checkFileWritable(file, why, 1, nullptr))
    return answer(String("Cannot write the file ") + file + ", check permission.");
  std::unique_ptr<NewDocument> made;
  NewDocument* whole = nullptr;
  if (document) {
    // A document passed in must be a NewDocument and stays the caller's; one built here is freed
    // on return.
    whole = QOR_CAST(NewDocument, document);
  } else {
    std::unique_ptr<Section> built(buildDocument(format));
    // NewDocument is made from the built section, which is destroyed at the end of this block;
    // from here on whole is what is changed and printed.
    made.reset(new NewDocument(*built));
    whole = made.get();
  }
  addTitleBookmark(whole, format);
  prepareDocument(whole, format);
  whole->setLink(file);
  String environment;
  environmentName(environment);
  // Through a temporary file: a failure leaves the previous document as it was.
  if (!objfiles::replaceSafely(
          file,
          [&](std::ostream& os) {
            Ostream out(&os);
            whole->print(out, format, environment);
          },
          why, nullptr))
    return answer(String("Cannot write the file ") + file + ":\n" + why);
  return 0;
}

// Orders entries by ascending ID for sort, which passes pointers to the list's elements. Each
// entry must have an ID that is a String.
int compareIconMetaData(Object* const* a, Object* const* b) {
  const String& first = *QOR_CAST(String, QOR_CAST(IconMetaData, *a)->requiredFieldValue("ID"));
  return first.compare(*QOR_CAST(String, QOR_CAST(IconMetaData, *b)->requiredFieldValue("ID")));
}
