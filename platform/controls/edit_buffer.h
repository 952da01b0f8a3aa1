// The document of an edit control: its text, with "\r\n" line ends, and the table of where each
// line starts. A replacement updates only the lines it touches and shifts the starts after it, so
// appending to a long text costs what is appended, and an insertion near its start one pass over
// the start table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

// What a replacement did to the line table: the old lines first .. first + removed became the new
// lines first .. first + added (line `first`, the one holding the replacement's start, changed
// too; the lines after keep their text).
struct LineSplice {
  int first = 0;
  int removed = 0;
  int added = 0;
};

class EditBuffer {
 public:
  // Only "\r\n" ends a line; a single-line buffer (`breakLines` false) is one line whatever it holds.
  explicit EditBuffer(bool breakLines = true) : breakLines_(breakLines) {}

  const std::string& text() const { return text_; }
  const char* data() const { return text_.data(); }
  int length() const { return static_cast<int>(text_.size()); }
  int lineCount() const { return static_cast<int>(starts_.size()); }
  int lineStart(int line) const { return starts_[static_cast<size_t>(line)]; }
  // Where the line's characters end: before its "\r\n", or at the end of the text.
  int lineEnd(int line) const;
  int lineLength(int line) const { return lineEnd(line) - lineStart(line); }
  // The line holding a position (a position inside a "\r\n" belongs to the line it ends).
  int lineOf(int position) const;

  // Replaces the characters start..end (0 <= start <= end <= length) with `text`.
  LineSplice replace(int start, int end, std::string_view text);
  LineSplice assign(std::string_view text);

  // One character before or after `position`: a whole UTF-8 sequence, a "\r\n" counting as one.
  int previousPosition(int position) const;
  int nextPosition(int position) const;

 private:
  bool breakLines_;
  std::string text_;
  std::vector<int> starts_{0};
};

}  // namespace platform::controls
