// DrawEdtGui's tool pictures: where a picture file is found, and reading one, from outside, into
// a group of drawings the size of a unit square.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/dynicon.h"
#include "guiEdt/drawcheck.h"
#include "guiEdt/drawgui.h"
#include "zun/fileutil.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace {

// The environment variable's value, or empty when it is unset.
String environment(const char* name) {
  const char* value = std::getenv(name);
  return String(value != nullptr ? value : "");
}

// A tool's picture is a few drawings of some hundred bytes each.
constexpr size_t kMostPictureBytes = 1 << 20;

constexpr char kPictureKind[] = "tool picture";

// The places a picture is looked for, in order; the last is the name itself, from the start folder.
std::vector<String> pictureCandidates(const String& name) {
  std::vector<String> candidates;
  const String home = environment("HOME"), bitmaps = environment("QOR_BITMAPS_PATH"), qor = environment("QOR_PATH");
  if (home.length() > 0) candidates.push_back(home + String("/ICONS/") + name);
  if (bitmaps.length() > 0) candidates.push_back(bitmaps + String("/") + name);
  if (qor.length() > 0) candidates.push_back(qor + String("/ICONS/") + name);
  candidates.push_back(name);
  return candidates;
}

// The first place whose picture is the user's, with its bytes read into text; empty when none is.
// Each place is judged on what its name opened, and read from that open: the start folder may be
// shared, and another user may put a picture there, or swap the user's own for theirs.
String readPicture(const String& name, std::string& text) {
  for (const String& path : pictureCandidates(name))
    if (readOwnFile(path, kPictureKind, kMostPictureBytes, text)) return path;
  return String();
}

// The drawings of a checked list read from a picture file as one group.
DynamicIcon* pictureOf(OrderedCltn* read) {
  if (read->size() == 1 && read->atIndex(0)->isMemberOf(class_DynamicIcon)) {
    DynamicIcon* only = static_cast<DynamicIcon*>(read->atIndex(0));
    delete read;
    only->moveTo(0, 0);
    return only;
  }
  DynamicIcon* group = new DynamicIcon(0, 0);
  for (unsigned i = 0; i < read->size(); ++i) group->add(static_cast<DrawIcon*>(read->atIndex(static_cast<int>(i))));
  delete read;
  return group;
}

// Every picture arrives as a unit square at the origin.
void normalise(DynamicIcon& picture) {
  double x, y, w, h;
  picture.getBoundingBox(x, y, w, h);
  for (unsigned i = 0; i < picture.size(); ++i) picture.atIndex(static_cast<int>(i))->moveBy(-x, -y);
  picture.setBoundingBox(0, 0, 1, 1);
}

}  // namespace

String DrawEdtGui::findPictureFile(const String& name) {
  std::string text;
  const String found = readPicture(name, text);
  return found.length() > 0 ? found : name;
}

DynamicIcon* DrawEdtGui::loadPictureFile(const String& file) {
  std::string text;
  const String path = readPicture(String("gui/") + file, text);
  if (path.length() == 0) return nullptr;
  std::istringstream in(text);
  String error;
  Object* read = tryReadText(error, in, "");
  if (read == nil) {
    if (error.length() > 0) {
      std::cerr << "Read error on the file " << path.chars() << "\n" << error.chars() << "\n";
      clearReadTables();
    }
    return nullptr;
  }
  // The picture is measured and drawn as soon as the tool bar is built: anything that cannot draw
  // itself, loose or in a group, leaves the tool its sketch.
  if (pictureError(read).length() > 0) {
    read->destroyDeep();
    return nullptr;
  }
  DynamicIcon* picture = pictureOf(static_cast<OrderedCltn*>(read));
  if (picture != nullptr) normalise(*picture);
  return picture;
}
