// The built-in icon pictures: the system icons (IDI_*) and the program's own named icons.
#pragma once

#include "platform/resources/icon.h"

namespace platform {

// The picture of a system icon id (32512 IDI_APPLICATION ...) or -1; of a program icon name
// (without regard to case) or -1.
int systemIconPicture(int id);
int namedIconPicture(const char* name);
// The shared icon showing a picture, made on first use.
HICON sharedIcon(int picture);

}  // namespace platform
