// The grace a sent signal gives the program: the time it has to come to a safe point and handle
// the signal's error, and then again to run the signal exit hook, before the signal ends it anyway.
#pragma once

constexpr long kSignalGraceMs = 1000;
