// InputIcon's keyboard: the key table, caret movement, typing, deleting and the clipboard keys,
// each change offered to the application's veto first.
#include <string>

#include "gui/inputicon.h"
#include "gui/utf8text.h"
#include "kelvarin/graphic.h"
#include "kelvarin/toplevel.h"
#include "zun/cback.h"
#include "zun/lookupkey.h"

namespace {

constexpr int kTab = 265;
constexpr int kControl = 8;

// Keypad keys as the characters they type: 0 to 9, then * + (separator) - . /.
int keypadCharacter(int key) {
  if (key >= 352 && key <= 361) return key - 304;
  static const char kOperators[] = {'*', '+', 0, '-', '.', '/'};
  if (key >= 362 && key <= 367 && kOperators[key - 362] != 0) return kOperators[key - 362];
  return key;
}

// A typed key is a printable character of the C locale.
bool printableKey(int c) { return c >= 32 && c <= 126; }
// A pasted character may also be one of several UTF-8 bytes, which no key types: controls and
// line breaks of every kind stay out.
bool printableCharacter(int c) { return printableKey(c) || c >= 0xA0; }

String characterText(int c) {
  std::string text;
  utf8text::append(text, static_cast<char32_t>(c));
  return String(text.c_str());
}

// The widget whose clipboard the keys use: the view that sent the key, else the main window.
CppWidget* clipboardOf(Cback& cb) {
  Object* view = cb.owner();
  if (view != nil && view->isKindOf(class_CppWidget)) return static_cast<CppWidget*>(view);
  return topLevelWidget;
}

}  // namespace

int InputIcon::handleKey(Cback* cb) {
  const Symbol& reason = cb->reason();
  if (reason != KeyPressGraphic && reason != KeyReleaseGraphic) return 0;
  QOR_ASSERT(validObject(cb->callData()));
  const auto& event = *static_cast<const GraphicEventData*>(cb->callData());
  // Tab is left to the panel, which moves the focus on the press.
  if (reason == KeyReleaseGraphic || event.button == kTab) return reason == KeyReleaseGraphic && event.button == kTab;
  return typeKey(keypadCharacter(event.button), event.modifiers, clipboardOf(*cb));
}

int InputIcon::typeKey(int key, int modifiers, CppWidget* clipboard) {
  using Edit = int (InputIcon::*)(int, CppWidget*);
  static const struct {
    int key;
    bool withControl;  // only with Control held; the others whatever the modifiers
    Edit edit;
  } kKeys[] = {
      {293, false, &InputIcon::moveLeft},      {549, false, &InputIcon::moveLeft},
      {295, false, &InputIcon::moveRight},     {551, false, &InputIcon::moveRight},
      {292, false, &InputIcon::moveHome},      {548, false, &InputIcon::moveHome},
      {291, false, &InputIcon::moveEnd},       {547, false, &InputIcon::moveEnd},
      {269, false, &InputIcon::enter},         {525, false, &InputIcon::enter},
      {264, false, &InputIcon::backSpace},     {302, false, &InputIcon::deleteForward},
      {558, false, &InputIcon::deleteForward}, {3, true, &InputIcon::copyAll},
      {22, true, &InputIcon::paste},           {24, true, &InputIcon::cutAll},
  };
  const bool control = (modifiers & kControl) != 0;
  for (const auto& k : kKeys)
    if (k.key == key && (!k.withControl || control)) return (this->*k.edit)(key, clipboard);
  return control ? 1 : typeCharacter(key);
}

bool InputIcon::offerChange(const String& proposed, int key) {
  AssocInt offer(new String(proposed), key);
  notifyCallbacks(InputIconValidate, &offer);
  const bool accepted = offer.intValue() != 0;
  delete offer.key();
  return accepted;
}

int InputIcon::replaceAll(const String& text, int key) {
  if (!offerChange(text, key)) return 0;
  text_ = text;
  first_ = 0;
  showSelection(-2);
  notifyCallbacks(InputIconChanged, nil);
  return 1;
}

int InputIcon::changeTo(const String& text, int caret, int key) {
  if (!offerChange(text, key)) return 0;
  text_ = text;
  caret_ = caret;
  state_ |= kRecompute;
  notifyCallbacks(InputIconChanged, nil);
  return 1;
}

int InputIcon::moveLeft(int, CppWidget*) {
  clearSelection();
  if (caret_ > 0 && --caret_ <= first_ && first_ > 0) --first_;
  state_ |= kRecompute;
  return 1;
}

int InputIcon::moveRight(int, CppWidget*) {
  clearSelection();
  if (caret_ < characterCount()) ++caret_;
  state_ |= kRecompute;
  return 1;
}

int InputIcon::moveHome(int, CppWidget*) {
  clearSelection();
  caret_ = first_ = 0;
  state_ |= kRecompute;
  return 1;
}

int InputIcon::moveEnd(int, CppWidget*) {
  clearSelection();
  caret_ = characterCount();
  state_ |= kRecompute;
  return 1;
}

int InputIcon::enter(int, CppWidget*) {
  clearSelection();
  notifyCallbacks(InputIconEnter, nil);
  return 1;
}

int InputIcon::backSpace(int key, CppWidget*) {
  if (selected()) return replaceAll(String(), key);
  if (caret_ == 0) return 1;
  if (!changeTo(utf8text::erased(text_, static_cast<unsigned>(caret_ - 1), 1), caret_ - 1, key)) return 0;
  // A handler of the change may have closed the panel, the field with it.
  if (!validObject(this)) return 1;
  // The window scrolls left by one when the caret reaches its start.
  if (caret_ <= first_ && first_ > 0) --first_;
  return 1;
}

int InputIcon::deleteForward(int key, CppWidget*) {
  if (selected()) return replaceAll(String(), key);
  if (caret_ >= characterCount()) return 1;
  return changeTo(utf8text::erased(text_, static_cast<unsigned>(caret_), 1), caret_, key);
}

int InputIcon::copyAll(int, CppWidget* clipboard) {
  if (clipboard != nullptr) clipboard->putClipboardText(text_);
  return 1;
}

// The clipboard keeps the text even when the change is refused.
int InputIcon::cutAll(int key, CppWidget* clipboard) {
  copyAll(key, clipboard);
  return replaceAll(String(), key);
}

int InputIcon::paste(int key, CppWidget* clipboard) {
  if (clipboard == nullptr) return 1;
  const String piece = pastable(clipboard->getClipboardText());
  if (selected()) return replaceAll(utf8text::slice(piece, 0, static_cast<unsigned>(maxLength_)), key);
  const int room = maxLength_ - characterCount();
  if (room <= 0 || piece.length() == 0) return 1;
  const String taken = utf8text::slice(piece, 0, static_cast<unsigned>(room));
  const int count = static_cast<int>(utf8text::characterCount(taken));
  return changeTo(utf8text::inserted(text_, static_cast<unsigned>(caret_), taken), caret_ + count, key);
}

String InputIcon::pastable(const String& clip) {
  std::string taken;
  for (char32_t c : utf8text::decode(clip)) {
    if (c == '\n' || c == '\r') break;
    int character = static_cast<int>(c);
    if (printableCharacter(character) && acceptChar(character) && printableCharacter(character))
      utf8text::append(taken, static_cast<char32_t>(character));
  }
  return String(taken.c_str());
}

int InputIcon::typeCharacter(int key) {
  int character = key;
  if (key >= 256 || !printableKey(key) || !acceptChar(character) || !printableCharacter(character)) return 1;
  if (selected()) return replaceAll(characterText(character), key);
  if (characterCount() >= maxLength_) return 1;
  return changeTo(utf8text::inserted(text_, static_cast<unsigned>(caret_), characterText(character)), caret_ + 1, key);
}
