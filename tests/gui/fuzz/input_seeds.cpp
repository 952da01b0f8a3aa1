// Seeds of the panel icon reader fuzz target for the icons that take the user's input: sliders and
// text fields, with records of numbers, parts and carets that no live icon writes.
#include <cctype>
#include <string>

#include "gui/inputicon.h"
#include "gui/slidericon.h"
#include "tests/gui/fuzz/panel_seeds.h"
#include "tests/zun/roundtrip.h"
#include "zun/orderedc.h"

namespace {

constexpr char kTextForm = '0';

// The text with its first occurrence of `from` replaced; the seed is useless when it is missing.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// After the ValueIcon part: range ends and value as Float records, the knob list of five
// references, then the mark halves and the groove parts.
void addSliders(std::vector<FuzzSeed>& seeds) {
  const SliderIcon standard;
  addBothForms(seeds, "default-SliderIcon", standard);
  SliderIcon narrow(5, 5, 20, 80, 10, 20);
  narrow.setName("tank::inflow");
  narrow.setValue(12.5);
  addBothForms(seeds, "slider-narrow-range", narrow);
  addBothForms(seeds, "slider-without-extent", SliderIcon(0, 0, 40, 200, 7, 7));
  const std::string text = storedText(standard);
  const std::string numbers = "{0 }\n#7{100 }\n#7{50 }";
  const std::string parts = "#2{8 5@21 @28 @39 @41 @43 }\n@30 @32 @3 @12 @19 }";
  const struct {
    const char* name;
    std::string from, to;
  } crafted[] = {
      {"refused-slider-maximum-not-a-number", numbers, "{0 }\n#7{nan }\n#7{50 }"},
      {"refused-slider-minimum-infinite", numbers, "{-1e999 }\n#7{100 }\n#7{50 }"},
      {"refused-slider-knob-of-four", parts, "#2{8 4@21 @28 @39 @41 }\n@30 @32 @3 @12 @19 }"},
      {"refused-slider-part-twice", parts, "#2{8 5@21 @28 @39 @41 @43 }\n@30 @30 @3 @12 @19 }"},
      {"refused-slider-part-not-a-member", parts, "#2{8 5@21 @28 @39 @41 @43 }\n@1 @32 @3 @12 @19 }"},
      {"crafted-slider-value-beyond-range", numbers, "{0 }\n#7{100 }\n#7{5000 }"},
      {"crafted-slider-range-reversed", numbers, "{100 }\n#7{0 }\n#7{50 }"},
  };
  for (const auto& c : crafted) seeds.push_back({c.name, kTextForm + edited(text, c.from, c.to)});
}

// The entry number the reader gives the record that starts at `at`: one for each record started
// before it (a ":" or "#" header outside a quoted text), the list itself 1.
int entryAt(const std::string& text, size_t at) {
  int entry = 0;
  bool quoted = false;
  for (size_t i = 0; i <= at && i < text.size(); ++i) {
    if (text[i] == '\\' && quoted) ++i;
    else if (text[i] == '"') quoted = !quoted;
    else if (!quoted && (text[i] == ':' || (text[i] == '#' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))))
      ++entry;
  }
  return entry;
}

// A caret's context record after its class number: the select colour on the icons' background.
const std::string kCaretContext = "{3 0 0 1 0 0 1 #5{#6{11 12 \"selectColor\"}\n}\n#5{@9 }\n#5{@11 }\n}\n";

// Two text fields as a list holds them.
std::string twoFields() {
  OrderedCltn fields;
  fields.add(new InputIcon(0, 0, 80, 24, 8));
  fields.add(new InputIcon(0, 40, 80, 24, 8));
  std::string text = storedText(fields);
  fields.deleteContents();
  return text;
}

// Two fields as earlier builds stored them: the second caret names the context inside the first
// caret's record, which the reader drops.
std::string fieldsSharingACaretContext() {
  std::string text = twoFields();
  const size_t first = text.find("#4" + kCaretContext);
  const size_t second = first == std::string::npos ? first : text.find("#4" + kCaretContext, first + 1);
  if (second == std::string::npos) return text;
  return text.replace(second, 2 + kCaretContext.size(), "@" + std::to_string(entryAt(text, first)) + " ");
}

// Two fields as a hand-made file has them: the first field's caret record, given a context of its
// own, is moved among its members and named as its caret, and the second field's caret names that
// context, which the first caret's select colour let go.
std::string caretOfAContextLetGo() {
  std::string text = twoFields();
  const size_t caret = text.find(":DrawLine.");
  const size_t caretEnd = caret == std::string::npos ? caret : text.find("0 16 }\n", caret);
  const size_t membersEnd = text.find("}\n@0 ");
  const size_t second = caretEnd == std::string::npos ? caretEnd : text.find("#4" + kCaretContext, caretEnd);
  if (second == std::string::npos || membersEnd > caret) return text;
  const std::string member =
      edited(text.substr(caret, caretEnd + 7 - caret), "11 12 \"selectColor\"", "7 8 \"#1E2D3C\"");
  const int line = entryAt(text, membersEnd) + 1;
  text.replace(second, 2 + kCaretContext.size(), "@" + std::to_string(line + 1) + " ");
  text.replace(caret, caretEnd + 7 - caret, "@" + std::to_string(line) + " ");
  text.insert(membersEnd, member);
  return edited(text, "{16 3", "{16 4");
}

// After the LabelIcon part: the text, then the caret line, a member while the field has the focus
// and a record of its own otherwise.
void addTextFields(std::vector<FuzzSeed>& seeds) {
  const InputIcon standard;
  addBothForms(seeds, "default-InputIcon", standard);
  InputIcon focused(0, 0, 120, 30, 6);
  focused.setName("operator::note");
  focused.setText("caf\xc3\xa9 \xe2\x82\xac 42", -2);
  focused.setFocus(1);
  addBothForms(seeds, "field-focused-utf8", focused);
  InputIcon older(0, 0, 120, 30, 6);
  older.setLabel("from the label");
  addBothForms(seeds, "field-older-text-in-label", older);
  const std::string text = storedText(standard);
  const size_t caret = text.rfind("\"\"}");
  const std::string head = text.substr(0, caret + 3);
  seeds.push_back({"refused-field-caret-nil", kTextForm + head + "@0 }"});
  seeds.push_back({"refused-field-caret-is-the-field", kTextForm + head + "@1 }"});
  seeds.push_back({"refused-field-caret-not-a-line", kTextForm + head + records("<Integer>3 }") + "}"});
  seeds.push_back({"fields-sharing-a-caret-context-as-stored-before", kTextForm + fieldsSharingACaretContext()});
  seeds.push_back({"refused-field-caret-of-a-context-let-go", kTextForm + caretOfAContextLetGo()});
}

}  // namespace

void addInputIcons(std::vector<FuzzSeed>& seeds) {
  addSliders(seeds);
  addTextFields(seeds);
}
