// Face mapping from Windows face names, pitch and family to the installed families.
#include "platform/gdi/font_mapping.h"

#include <strings.h>

namespace platform {

namespace {
// The DejaVu names serve both as fallbacks by pitch and as table targets; the Liberation names are
// reached only through kKnownFaces.
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";
constexpr const char* kSerif = "DejaVu Serif";
constexpr const char* kMetricSans = "Liberation Sans";
constexpr const char* kMetricSerif = "Liberation Serif";
constexpr const char* kMetricMono = "Liberation Mono";

struct KnownFace {
  const char* name;
  const char* family;
};

// Whole names are compared, ignoring case: "ARIAL" matches, "Arial Black" does not. Each name
// stands here once; of two equal names the later would win, because the scan in mapFace does not
// stop at a match.
const KnownFace kKnownFaces[] = {
    {"Courier New", kMetricMono}, {"Courier", kMono},   {"Fixedsys", kMono},      {"Terminal", kMono},
    {"Lucida Console", kMono},  {"Consolas", kMono},    {"Times New Roman", kMetricSerif}, {"Times", kSerif},
    {"MS Serif", kSerif},       {"Georgia", kSerif},    {"MS Sans Serif", kSans},  {"Arial", kMetricSans},
    {"Helvetica", kSans},       {"System", kSans},      {"Tahoma", kSans},         {"Verdana", kSans},
};

// Pitch sits in the low two bits and family in the high four. The fixed test comes first, so
// FIXED_PITCH | FF_ROMAN gives the mono family, not the serif one.
const char* familyByPitch(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return kMono;
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return kSerif;
  return kSans;
}
}  // namespace

// The pitch family is only the starting value, which a table match replaces. Weight 700 sets bold,
// 300 sets light, 400 neither.
FaceRequest mapFace(const LOGFONTA& font) {
  // FW_DONTCARE (0) is the regular weight.
  FaceRequest request{familyByPitch(font.lfPitchAndFamily), font.lfWeight >= FW_SEMIBOLD,
                      font.lfWeight > FW_DONTCARE && font.lfWeight <= FW_LIGHT, font.lfItalic != 0};
  // One byte longer than LF_FACESIZE and zeroed, so a name that fills lfFaceName without a
  // terminator still ends for strcasecmp.
  char face[LF_FACESIZE + 1] = {};
  for (int i = 0; i < LF_FACESIZE && font.lfFaceName[i]; ++i) face[i] = font.lfFaceName[i];
  for (const KnownFace& known : kKnownFaces)
    if (strcasecmp(face, known.name) == 0) request.family = known.family;
  return request;
}

}  // namespace platform
