// The seeds of the edit lock fuzz target, stored locks made from live objects so that every record
// carries the current class signatures: the names, records and stamps this program writes, and
// beside them members of every other class that another program may store there; and what the
// target does with a lock.
#pragma once

#include <string>
#include <vector>

#include "tests/zun/fuzz/fuzz_seeds.h"

// Each seed's input is a lock file's contents.
std::vector<FuzzSeed> editLockSeeds();

// Puts the lock into the folder (which is empty and may be written by everybody) as its edit lock
// and has a diagram of the folder entered and given back, as the user whose lock it is; then, run
// as root, has another one asked for by another account while the lock is a third one's. What the
// lock holds decides the answers, which are not looked at: an error raised on the way is thrown.
// Comparing and hashing its members beyond a bound in step with its bytes ends the program.
void judgeLock(const std::string& lock, const std::string& folder);
