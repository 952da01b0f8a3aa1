// The edit control's text and line table.
#include "platform/controls/edit_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/system_text.h"

namespace platform::controls {

int EditBuffer::lineEnd(int line) const {
  if (line + 1 < lineCount()) return starts_[static_cast<size_t>(line) + 1] - 2;
  return length();
}

int EditBuffer::lineOf(int position) const {
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
  return std::max(0, static_cast<int>(it - starts_.begin()) - 1);
}

LineSplice EditBuffer::replace(int start, int end, std::string_view inserted) {
  const int delta = static_cast<int>(inserted.size()) - (end - start);
  text_.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
  if (!breakLines_) return LineSplice{};
  // A line starts after a "\r\n"; the starts s with start < s <= end + 1 hung on replaced characters
  // (the "\r" or the "\n" before them), so they go, and the new text is scanned for its own pairs,
  // from the character before the replacement to its last one.
  const auto first = std::upper_bound(starts_.begin(), starts_.end(), start);
  const auto last = std::upper_bound(first, starts_.end(), end + 1);
  const int firstIndex = static_cast<int>(first - starts_.begin());
  const int removed = static_cast<int>(last - first);
  for (auto it = last; it != starts_.end(); ++it) *it += delta;
  // With no line after them, the new lines' starts go straight onto the end of the table: a large
  // text comes in at the end, as one insertion.
  const bool atEnd = last == starts_.end();
  if (atEnd) starts_.erase(first, last);
  std::vector<int> added;
  std::vector<int>& found = atEnd ? starts_ : added;
  const size_t before = found.size();
  const int scanEnd = std::min(start + static_cast<int>(inserted.size()), length() - 1);
  // The scan jumps from line feed to line feed.
  const char* text = text_.data();
  for (int q = std::max(1, start); q <= scanEnd;) {
    const void* feed = std::memchr(text + q, '\n', static_cast<size_t>(scanEnd - q + 1));
    if (!feed) break;
    q = static_cast<int>(static_cast<const char*>(feed) - text);
    if (text[q - 1] == '\r') found.push_back(q + 1);
    ++q;
  }
  const int count = static_cast<int>(found.size() - before);
  if (!atEnd && count == removed) {
    std::copy(added.begin(), added.end(), first);
  } else if (!atEnd) {
    starts_.erase(first, last);
    starts_.insert(starts_.begin() + firstIndex, added.begin(), added.end());
  }
  return LineSplice{firstIndex - 1, removed, count};
}

LineSplice EditBuffer::assign(std::string_view text) {
  const int oldLines = lineCount();
  text_.assign(text);
  starts_.assign(1, 0);
  if (breakLines_)
    for (size_t p = 0; p + 1 < text_.size(); ++p)
      if (text_[p] == '\r' && text_[p + 1] == '\n') starts_.push_back(static_cast<int>(p) + 2);
  return LineSplice{0, oldLines - 1, lineCount() - 1};
}

int EditBuffer::previousPosition(int position) const {
  if (position <= 0) return 0;
  if (breakLines_ && position >= 2 && text_[static_cast<size_t>(position) - 1] == '\n' &&
      text_[static_cast<size_t>(position) - 2] == '\r')
    return position - 2;
  return static_cast<int>(previousCharStart(text_, static_cast<size_t>(position)));
}

int EditBuffer::nextPosition(int position) const {
  if (position >= length()) return length();
  if (breakLines_ && position + 1 < length() && text_[static_cast<size_t>(position)] == '\r' &&
      text_[static_cast<size_t>(position) + 1] == '\n')
    return position + 2;
  return static_cast<int>(nextCharStart(text_, static_cast<size_t>(position)));
}

}  // namespace platform::controls
