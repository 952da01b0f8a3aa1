// The Win32 subset that the system calls, implemented by this layer on Linux.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/runtime.h"
#include "platform/win32/user.h"
#include "platform/win32/gdi.h"
#include "platform/win32/print.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
