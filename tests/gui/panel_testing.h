// Test helpers of the panel icons: boxes, settings lists, and graphic events routed as a panel
// routes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/activeicon.h"
#include "kelvarin/graphic.h"
#include "zun/cback.h"

namespace panelt {

inline void expectBox(const class DrawIcon& icon, double x, double y, double w, double h, const char* what) {
  double bx, by, bw, bh;
  icon.getBoundingBox(bx, by, bw, bh);
  EXPECT_NEAR(bx, x, 1e-4) << what;
  EXPECT_NEAR(by, y, 1e-4) << what;
  EXPECT_NEAR(bw, w, 1e-4) << what;
  EXPECT_NEAR(bh, h, 1e-4) << what;
}

// The members first to last that reach beyond the icon's own box, by their places, and within a
// member that is a panel icon itself those beyond its box ("1.12"), every one of its members.
inline std::string partsBeyond(const ActiveIcon& icon, int first, int last) {
  double x, y, w, h;
  icon.getBoundingBox(x, y, w, h);
  auto within = [](double from, double size, double box) {
    return std::min(from, from + size) >= std::min(0.0, box) - 1e-4 &&
           std::max(from, from + size) <= std::max(0.0, box) + 1e-4;
  };
  std::string beyond;
  for (int i = first; i <= last; ++i) {
    const class DrawIcon& part = *icon.atIndex(i);
    double px, py, pw, ph;
    part.getBoundingBox(px, py, pw, ph);
    if (!within(px, pw, w) || !within(py, ph, h)) beyond += " " + std::to_string(i);
    if (!part.isKindOf(class_ActiveIcon)) continue;
    const auto& inner = static_cast<const ActiveIcon&>(part);
    std::istringstream nested(partsBeyond(inner, 0, static_cast<int>(inner.size()) - 1));
    for (std::string place; nested >> place;) beyond += " " + std::to_string(i) + "." + place;
  }
  return beyond;
}

// Standard error while the guard lives.
class CapturedErrors {
 public:
  CapturedErrors() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

// A settings list of new Strings, freed with it.
struct Settings {
  OrderedCltn list{16};
  explicit Settings(std::vector<std::string> values = {}) {
    for (const std::string& v : values) list.add(new String(v.c_str()));
  }
  ~Settings() { list.deleteContents(); }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.size(); ++i) out.push_back(static_cast<String*>(list[static_cast<int>(i)])->chars());
    return out;
  }
};

// One graphic event handed to an icon as its view would: pointer events to handleMouse, keys to
// handleKey. The view (the Cback's owner) may be null.
inline int mouse(DynamicIcon& icon, const Symbol& reason, double x, double y, Object* view = nullptr,
                 int* wantsFocus = nullptr) {
  GraphicEventData event;
  event.x = static_cast<float>(x);
  event.y = static_cast<float>(y);
  event.button = 1;
  Cback cb(view, reason, nullptr, nullptr, &event);
  int focus = 0;
  return icon.handleMouse(&cb, wantsFocus ? wantsFocus : &focus);
}

inline int key(DynamicIcon& icon, const Symbol& reason, int code) {
  GraphicEventData event;
  event.button = code;
  Cback cb(nullptr, reason, nullptr, nullptr, &event);
  return icon.handleKey(&cb);
}

}  // namespace panelt
