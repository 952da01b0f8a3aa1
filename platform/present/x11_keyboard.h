// X keys to the layer's input: keysyms to the documented virtual keys, text to UTF-8 bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/input/input.h"

namespace platform {

// The virtual key of a keysym (the key's unshifted keysym, as Win32 names keys by their plain
// meaning); 0 when the key has none. The right-hand modifiers answer their VK_R* variants.
BYTE virtualKeyOfKeysym(unsigned long keysym);
// Whether the extended-key flag goes with the keysym (the grey navigation block, keypad Enter...).
bool isExtendedKeysym(unsigned long keysym);
// The code point a keysym types (Latin-1 keysyms and the Unicode keysym range), 0 for none.
uint32_t unicodeOfKeysym(unsigned long keysym);

// Input events for one key press or release. `plainKeysym` names the key, `shiftedKeysym` is its
// shifted meaning (used when the plain one names no key, as the digits row of some layouts), `text`
// the UTF-8 bytes the display typed. When the layer's own translation of the virtual key
// would type `text`, only the key goes in; otherwise the key goes in as VK_PACKET (which translates
// to nothing) and the text follows as characters, so that every layout types what its keys show.
std::vector<InputEvent> keyEvents(unsigned long plainKeysym, unsigned long shiftedKeysym, const std::string& text,
                                  bool down);

}  // namespace platform
