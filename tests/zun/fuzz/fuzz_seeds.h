// The seeds of the reader fuzz target, made from live objects so that every record carries the
// current class signatures: each class's default object and richer graphs in both stored forms,
// and crafted records (back references into CallData, entries in sets, deep nesting).
#pragma once

#include <string>
#include <vector>

struct FuzzSeed {
  std::string name;
  std::string input;  // the fuzz target's input: a form byte (even: text, odd: binary), then the record
};

std::vector<FuzzSeed> fuzzSeeds();

// Text records written by hand: "<Name>" in the pattern stands for the new-class header of the
// class Name with its current signature.
std::string records(const std::string& pattern);

// A libFuzzer dictionary of the record syntax, with the headers of every class in both forms.
std::string fuzzDictionary();
