// The seeds of the reader fuzz target, made from live objects so that every record carries the
// current class signatures: each class's default object and richer graphs in both stored forms,
// and crafted records (back references into CallData, entries in sets, deep nesting).
#pragma once

#include <string>
#include <vector>

class Object;

struct FuzzSeed {
  std::string name;
  std::string input;  // the fuzz target's input: a form byte (even: text, odd: binary), then the record
};

std::vector<FuzzSeed> fuzzSeeds();

// Adds ob in both forms, as "text-" + name and "bin-" + name.
void addBothForms(std::vector<FuzzSeed>& seeds, const std::string& name, const Object& ob);

// Reads a fuzz target's input: the form byte, then one record in that form. Errors throw.
Object* readSeedInput(const std::string& input);

// Text records written by hand: "<Name>" in the pattern stands for the new-class header of the
// class Name with its current signature.
std::string records(const std::string& pattern);

// A libFuzzer dictionary of the record syntax, with the headers of every class in both forms.
std::string fuzzDictionary();
