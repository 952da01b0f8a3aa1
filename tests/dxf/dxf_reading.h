// Test support of the DXF tests: a file's text read by a parser, with what the reading wrote on
// the standard output and error streams.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxfentitie.h"
#include "dxf/dxfparser.h"
#include "zun/lookupkey.h"

// The lines joined with "\n", each ended by one.
inline std::string lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What is written on the standard output and error streams while it lives (the program's streams
// are the toolkit's console, not the process's descriptors).
struct StreamCapture {
  StreamCapture() : savedOut(std::cout.rdbuf(out.rdbuf())), savedErr(std::cerr.rdbuf(err.rdbuf())) {}
  ~StreamCapture() {
    std::cout.rdbuf(savedOut);
    std::cerr.rdbuf(savedErr);
  }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  std::ostringstream out;
  std::ostringstream err;
  std::streambuf* savedOut;
  std::streambuf* savedErr;
};

// A DXF file's text read by a parser, with what the reading wrote on the two streams.
struct Reading {
  explicit Reading(const std::string& text) : path(testing::TempDir() + "dxfparser_test.dxf") {
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    parser = new DxfParser(String(path.c_str()));
    StreamCapture capture;
    error = parser->tryParse().chars();
    out = capture.out.str();
    err = capture.err.str();
  }
  ~Reading() {
    delete parser;
    std::remove(path.c_str());
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  DxfLayer* layer(int i) const {
    return static_cast<DxfLayer*>(static_cast<Assoc*>(parser->layers()[i])->value());
  }
  std::vector<std::string> layerNames() const {
    std::vector<std::string> names;
    for (unsigned i = 0; i < parser->layers().size(); ++i) names.push_back(layer(static_cast<int>(i))->name().chars());
    return names;
  }
  DxfBlock* block(const char* name) const {
    return static_cast<DxfBlock*>(parser->blocks().atKey(String(name)));
  }

  std::string path;
  DxfParser* parser;
  std::string error;
  std::string out;
  std::string err;
};
