// The check message of a state-transition item, made from a severity and a list of check texts.
#pragma once

#include "zun/str.h"

// "Warning\n\n..." and "Fatal Error\n\n..." always, "Error\n\n...\n\nIgnore error ?" when check
// texts remain, else empty. The texts are separated by commas; an item quoted with ' or $ may
// hold commas; "ok" items are dropped.
void composeCheckMessage(const String& severity, String& messages);
// Cuts the first item off list.
String nextListItem(String& list);
