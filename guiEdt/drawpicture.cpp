// DrawEdtGui's tool pictures: where a picture file is found, and reading one, from outside, into
// a group of drawings the size of a unit square.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/dynicon.h"
#include "guiEdt/drawcheck.h"
#include "guiEdt/drawgui.h"
#include "zun/fileutil.h"
#include "zun/orderedc.h"
#include "zun/storetext.h"

namespace {

constexpr int kReadable = 4;

// The environment variable's value, or empty when it is unset.
String environment(const char* name) {
  const char* value = std::getenv(name);
  return String(value != nullptr ? value : "");
}

// The last place looked in is the start folder, which may be shared: a picture that another user
// may have put there is not the editor's own.
bool readablePicture(const String& path) {
  return isRegularFile(path) && fileAccess(path, kReadable) && !passedOverAsPlanted(path);
}

// A tool's picture is a few drawings of some hundred bytes each.
constexpr size_t kMostPictureBytes = 1 << 20;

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
  const String home = environment("HOME"), bitmaps = environment("QOR_BITMAPS_PATH"), qor = environment("QOR_PATH");
  const String candidates[3] = {home.length() > 0 ? home + String("/ICONS/") + name : String(),
                                bitmaps.length() > 0 ? bitmaps + String("/") + name : String(),
                                qor.length() > 0 ? qor + String("/ICONS/") + name : String()};
  for (const String& path : candidates)
    if (path.length() > 0 && readablePicture(path)) return path;
  return name;
}

DynamicIcon* DrawEdtGui::loadPictureFile(const String& file) {
  const String path = findPictureFile(String("gui/") + file);
  if (!readablePicture(path)) return nullptr;
  // The file may have been swapped for a pipe since it was looked at: it is opened without waiting.
  std::string text;
  const SmallFileRead taken = readSmallFile(path.chars(), kMostPictureBytes, text);
  if (taken == SmallFileRead::TooLarge)
    std::cerr << largerThanAny(path, "tool picture", kMostPictureBytes).chars() << "\n";
  if (taken != SmallFileRead::Read) return nullptr;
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
