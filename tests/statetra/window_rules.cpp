// Test helper: the class descriptor of the window-keeping rules.
#include "window_rules.h"

QOR_DEFINE_CLASS(WindowKeepingRules, StateTransSem, 1, QOR_READERS(WindowKeepingRules), nullptr)
