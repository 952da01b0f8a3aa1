// LangText: a text of the process and transition language read token by token from the front,
// with tokens put back in front of what is left. Every step costs in proportion to the token it
// reads, so a whole text is read in time linear in its length.
#pragma once

#include <cstddef>
#include <string>

struct LangText {
  static constexpr size_t npos = std::string::npos;

  LangText() = default;
  explicit LangText(const char* chars) : text_(chars) {}
  // Holds the text in spare's room and gives the room back at the end, so that an interpretation
  // does not allocate its copy. Nested interpretations each take and give back in turn.
  LangText(std::string& spare, const char* chars);
  ~LangText();
  LangText(const LangText&) = delete;
  LangText& operator=(const LangText&) = delete;

  // Cuts the next token off the front (kind: one of StateTransSem's token kinds); what is left
  // loses its leading and trailing white space.
  std::string read(int& kind);
  // The token goes back in front of what is left, without the white space that followed it.
  void putBack(const std::string& token);
  bool empty() const { return front_.empty() && pos_ >= text_.size(); }
  // What is left, as the language's error messages show it.
  std::string rest() const;
  // The first character left; 0 at the end.
  char peek() const;
  // Everything up to and including the next line end goes.
  void skipLine();

  // Where the reading stands, to come back to or to measure from.
  struct Mark {
    size_t pos;
    size_t tokenStart;
    size_t gapFrom;
    size_t gapTo;
    std::string front;
  };
  Mark mark() const { return {pos_, tokenStart_, gapFrom_, gapTo_, front_}; }
  void reset(const Mark& mark);
  // The text read since the mark as it stands in the text, without the white space after it.
  std::string since(const Mark& mark) const;

 private:
  void readFront(std::string& token, int& kind);
  void strip();
  // Whether the token directly followed by what is left would read as another token.
  bool joinsWithRest(const std::string& token) const;

  std::string text_;
  size_t pos_ = 0;
  // Where the last token read from the text began; npos when it was read from front_.
  size_t tokenStart_ = 0;
  // A token put back that no longer stands in the text as it reads (a string's content, or one
  // that would join what follows), held in front of text_[pos_..].
  std::string front_;
  // A token put back where it stands: the reading stepped back to it; it ends at gapFrom_ and
  // what is left goes on at gapTo_ (the white space between is read over again).
  size_t gapFrom_ = npos;
  size_t gapTo_ = npos;
  std::string* lent_ = nullptr;
};
