// BaseStateTransSem: parameter windows kept per item class and page, and the handling of their
// Ok, Cancel and Help.
#include "statetra/basesem.h"

#include <memory>

#include "editor/diaghost.h"
#include "editor/iconnode.h"
#include "kelvarin/paramdia.h"
#include "statetra/stateicon.h"
#include "statetra/stpar.h"
#include "statetra/translink.h"
#include "zun/cback.h"
#include "zun/dictionary.h"
#include "zun/error.h"
#include "zun/lookupkey.h"
#include "zun/nil.h"

// Carries an edit of a diagram item from its window to the editor. Showing a page gathers the
// item's labels and values, then takes a window out of the editor's dictionary of parameter
// windows or builds one, and connects its callbacks. An event on that window either puts it back
// in the dictionary or, when the typed values are refused, leaves it up. Accepted values may lead
// to a further page; the item's change is announced only when no further page is shown.
QOR_DEFINE_CLASS(BaseStateTransSem, Semantic, 1, QOR_READERS(BaseStateTransSem), nullptr)

const Symbol IconChanged("IconChanged");

namespace {

// Both connecting and disconnecting walk this list, so a reason added here is handled on both
// sides.
const Symbol* const kWindowReasons[] = {&ParamCancelPressed, &ParamConfirmPressed, &ParamCommentPressed,
                                        &ParamHelpPressed, &ParamIconGone};

// Items of one class share the kept windows of a page: page 1 adds "_1" to the class name,
// whichever item is edited.
String pageKey(IconNode* item, int page) { return String(item->className()) + formatToString("_%d", page); }

// Admits exactly the two classes that checkIconParameters and iconPageParameters can handle: what
// is not a link is cast there to StateTransIcon.
bool isStateTransItem(IconNode* item) {
  return item->isKindOf(class_StateTransIcon) || item->isKindOf(class_StateTransLink);
}

bool startsWith(const String& text, const char* prefix) { return text.indexOf(prefix) == 0; }

}  // namespace

BaseStateTransSem::BaseStateTransSem() : Semantic() {}
BaseStateTransSem::BaseStateTransSem(std::istream& in, BaseStateTransSem& where) : Semantic(in, where) {}
BaseStateTransSem::BaseStateTransSem(int* fd, BaseStateTransSem& where) : Semantic(fd, where) {}

const Class* BaseStateTransSem::linkClass() { return &class_StateTransLink; }

int BaseStateTransSem::editParameters(IconNode* item, const String& title) {
  if (!isStateTransItem(item)) return Semantic::editParameters(item, title);
  return showPage(item, 0, title);
}

int BaseStateTransSem::showPage(IconNode* item, int page, const String& title) {
  auto labels = std::make_unique<OrderedCltn>(16);
  auto values = std::make_unique<OrderedCltn>(16);
  // When the page has nothing to show, the Strings gathered so far are deleted here; once a window
  // is shown, putAway deletes those in the window's lists.
  if (!iconPageParameters(item, page, *labels, *values)) {
    labels->deleteContents();
    values->deleteContents();
    return 0;
  }
  paramWindowFor(item, pageKey(item, page), title, *labels, *values)->show();
  return 1;
}

// An entry holds either one window or a list of them. The window leaves the dictionary before it
// is used, so two open windows are never the same object. With two windows in a list, the first
// call leaves a list of one, and the second deletes the list, the entry and its key.
StateTransPar* BaseStateTransSem::takeKeptWindow(const String& key) {
  Dictionary& kept = editor()->paramEditors();
  Object* entry = kept.assocAt(key);
  if (entry == nil) return nullptr;
  Assoc* assoc = static_cast<Assoc*>(entry);
  Object* held = assoc->value();
  if (held->isKindOf(class_OrderedCltn)) {
    OrderedCltn* windows = static_cast<OrderedCltn*>(held);
    StateTransPar* window = QOR_CAST(StateTransPar, windows->removeFirst());
    if (windows->size() > 0) return window;
    delete windows;
    kept.removeKey(key);
    delete assoc->key();
    delete assoc;
    return window;
  }
  kept.removeKey(key);
  delete assoc->key();
  delete assoc;
  return QOR_CAST(StateTransPar, held);
}

StateTransPar* BaseStateTransSem::paramWindowFor(IconNode* item, const String& key, const String& title,
                                                 OrderedCltn& labels, OrderedCltn& values) {
  StateTransPar* window = takeKeptWindow(key);
  // A kept window is reused only for the same number of rows: one with 3 rows is deleted when 4
  // labels come. It has already left the dictionary, so no entry points at it.
  if (window != nullptr && window->rowCount() == static_cast<int>(labels.size())) {
    window->setTitle(title);
    window->load(item, labels, values);
  } else {
    delete window;
    window = newParamWindow(item, key, title, labels, values);
  }
  // One String serves all the connections made below; keepParamWindow later takes this same object
  // back from the callback.
  String* userData = new String(key);
  for (const Symbol* reason : kWindowReasons)
    addCallbackOn(window, *reason, &BaseStateTransSem::paramWindowEvent, userData);
  return window;
}

StateTransPar* BaseStateTransSem::newParamWindow(IconNode* item, const String&, const String& title,
                                                 OrderedCltn& labels, OrderedCltn& values) {
  return new StateTransPar(editor()->form(), item, labels, values, title);
}

void BaseStateTransSem::keepParamWindow(StateTransPar* window, Cback& cb) {
  String* key = QOR_CAST(String, cb.userData());
  window->hide();
  // Disconnected before the key can be deleted, and with the same key pointer that was connected.
  // A kept window thus has no callbacks left, and connecting it again does not double them.
  for (const Symbol* reason : kWindowReasons) removeCallbackOn(window, *reason, &BaseStateTransSem::paramWindowEvent, key);
  Dictionary& kept = editor()->paramEditors();
  Object* entry = kept.assocAt(*key);
  if (entry == nil) {
    // The dictionary takes the key String over here; on the other path an equal key is already
    // stored, so this one is deleted.
    kept.addAssoc(key, window);
    return;
  }
  delete key;
  Assoc* assoc = static_cast<Assoc*>(entry);
  // A second window under the key turns the single value into a list holding the first, to which
  // the new one is then added.
  if (assoc->value()->isKindOf(class_ParamEditor)) {
    auto* windows = new OrderedCltn(16);
    windows->add(assoc->value());
    assoc->value(windows);
  }
  QOR_CAST(OrderedCltn, assoc->value())->add(window);
}

void BaseStateTransSem::putAway(StateTransPar* window, Cback& cb) {
  keepParamWindow(window, cb);
  window->labels().deleteContents();
  window->values().deleteContents();
  window->clear();
}

String& BaseStateTransSem::checkIconParameters(String& message, IconNode* item, OrderedCltn& labels,
                                               OrderedCltn& values, int& nextPage) {
  if (item->isKindOf(class_StateTransLink))
    return static_cast<StateTransLink*>(item)->checkParameters(message, labels, values, nextPage);
  return QOR_CAST(StateTransIcon, item)->checkParameters(message, labels, values, nextPage);
}

int BaseStateTransSem::iconPageParameters(IconNode* item, int page, OrderedCltn& labels, OrderedCltn& values) {
  if (item->isKindOf(class_StateTransLink))
    return static_cast<StateTransLink*>(item)->pageParameters(page, labels, values);
  return QOR_CAST(StateTransIcon, item)->pageParameters(page, labels, values);
}

int BaseStateTransSem::canModify() { return editor() != nullptr && !editor()->isReadOnly(); }

// The box holds the window (the editor's boxes hold its dialogs): an Ok, Cancel or close box used
// under the box put the window away, and the box's end showed it again, empty and deaf.
int BaseStateTransSem::acceptMessage(const String& message) {
  // An empty message passes silently and a warning passes once shown. For an "Error" message the
  // user's answer decides, and any other text is refused.
  if (message.length() == 0) return 1;
  if (startsWith(message, "Warning\n")) {
    editor()->warning(message);
    return 1;
  }
  if (startsWith(message, "Error\n")) return editor()->question(message);
  editor()->error(message);
  return 0;
}

int BaseStateTransSem::paramWindowEvent(Cback& cb) {
  StateTransPar* window = QOR_CAST(StateTransPar, cb.owner());
  const Symbol& reason = cb.reason();
  // Fetched before putAway, which makes the window forget its item; the steps after it work on
  // this pointer.
  IconNode* item = window->icon();
  if (reason == ParamHelpPressed && item != nullptr) {
    String topic, file;
    item->kindName(topic);
    showHelp(topic, helpFile(file, topic), window->dialog());
  }
  // A window whose item went, or is going, takes nothing back.
  if (item == nullptr || reason == ParamIconGone) {
    putAway(window, cb);
    return 0;
  }
  // Mode 2 drops the typed values without a check. Confirm gives 0, and comment gives 1 only for
  // an item that can serve as a label, otherwise 0 as well.
  int mode = 2;
  if (reason == ParamConfirmPressed) mode = 0;
  if (reason == ParamCommentPressed) mode = item->canUseAsLabel() ? 1 : 0;
  if (mode == 2) {
    putAway(window, cb);
    editor()->parametersEdited(item, 2);
    return 0;
  }
  // Remembered so that a refusal redraws only what was erased; an item with x or y at 0 is not
  // erased.
  const bool erased = item->x() != 0 && item->y() != 0;
  if (erased) editor()->eraseIcon(item);
  int nextPage = 0;
  String message;
  checkIconParameters(message, item, window->labels(), window->values(), nextPage);
  if (!acceptMessage(message)) {
    // The item keeps its committed texts; it must not stay erased, and the window stays up with
    // what was typed.
    if (erased) editor()->drawIcon(item);
    window->show();
    return 0;
  }
  putAway(window, cb);
  if (nextPage > 0) {
    String kind;
    // With a next page up, the edit is still open: its own event ends it. If that page has nothing
    // to show, the edit ends here.
    if (showPage(item, nextPage, String("Modify Parameters of ") + item->kindName(kind))) return 0;
  }
  item->notifyCallbacks(IconChanged, nullptr);
  editor()->parametersEdited(item, mode);
  return 0;
}
