// The LaTeX comment parser: a scanner that cuts the comment into tokens (the longest form wins,
// the earlier form of the table among equally long ones), and a recursive-descent parser that
// builds the paragraphs of the grammar. The paragraphs reach the section only when the whole
// comment is accepted.
#include "editor/latex.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "docgen/listitem.h"
#include "docgen/plaintxt.h"
#include "docgen/prefpara.h"
#include "docgen/section.h"
#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "zun/error.h"

namespace {

enum class Kind { Text, Newline, Parbreak, Begin, End, Item, Itemize, Enumerate, Center, Verbatim };

struct Token {
  Kind kind;
  std::string text;  // a text token's text, or the verbatim block's lines
  int font;          // a text token's font type
};

// Lists nest in list items; deeper nesting than this fails the comment rather than the stack.
constexpr int kMaxListDepth = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The forms of the token table, in its order: among matches of equal length the earlier wins.
enum Form {
  VerbatimStart,
  LineComment,
  NoIndent,
  BeginWord,
  EndWord,
  ItemWord,
  BoldFont,
  EmphasisFont,
  TypewriterFont,
  VerbFont,
  CloseBrace,
  ItemizeName,
  EnumerateName,
  CenterName,
  IndexEntry,
  VerbChar,
  Math,
  Accent,
  TextRun,
  OneNewline,
  ParagraphBreak,
  Backslash,
  FormCount
};

class Scanner {
 public:
  explicit Scanner(std::string input) : in_(std::move(input)) {}

  // Cuts the whole input into tokens; false when a character starts no form (no grammar rule
  // takes it, so the comment fails).
  bool scan(std::vector<Token>& tokens) {
    while (at_ < in_.size()) {
      if (inVerbatim_) {
        scanVerbatimLine(tokens);
        continue;
      }
      size_t best = 0;
      int form = FormCount;
      for (int f = 0; f < FormCount; ++f) {
        const size_t length = match(static_cast<Form>(f));
        if (length > best) {
          best = length;
          form = f;
        }
      }
      if (form == FormCount) return false;
      act(static_cast<Form>(form), best, tokens);
      at_ += best;
    }
    // A verbatim block without its end is dropped with the rest of the input.
    return true;
  }

 private:
  char at(size_t i) const { return i < in_.size() ? in_[i] : '\0'; }
  bool startsWith(size_t i, const char* text) const { return in_.compare(i, std::strlen(text), text) == 0; }
  size_t skipBlanks(size_t i) const {
    while (i < in_.size() && isBlank(in_[i])) ++i;
    return i;
  }
  bool atLineStart() const { return at_ == 0 || in_[at_ - 1] == '\n'; }

  // The end of word followed by optional blanks, or 0.
  size_t wordThenBlanks(size_t i, const char* word) const {
    return startsWith(i, word) ? skipBlanks(i + std::strlen(word)) : 0;
  }
  // "{", optional blanks, the command, at least one blank; the end of the form, or 0.
  size_t fontForm(const char* command) const {
    if (at(at_) != '{') return 0;
    const size_t i = skipBlanks(at_ + 1);
    if (!startsWith(i, command)) return 0;
    const size_t after = i + std::strlen(command);
    return isBlank(at(after)) ? skipBlanks(after) : 0;
  }
  // "{", optional blanks, the name, optional blanks, "}", optional blanks; the end, or 0.
  size_t environmentName(size_t i, const char* name) const {
    if (at(i) != '{') return 0;
    i = skipBlanks(i + 1);
    if (!startsWith(i, name)) return 0;
    i = skipBlanks(i + std::strlen(name));
    return at(i) == '}' ? i + 1 : 0;
  }
  // "\begin" or "\end", optional blanks, "{", optional blanks, "verbatim", optional blanks, "}".
  size_t verbatimBracket(size_t i, const char* command) const {
    if (!startsWith(i, command)) return 0;
    return environmentName(skipBlanks(i + std::strlen(command)), "verbatim");
  }

  // The length of the text run at i: plain characters and the escapes.
  size_t textRun(size_t i) const {
    const size_t start = i;
    while (i < in_.size()) {
      const char c = in_[i];
      if (c == '\\') {
        if (startsWith(i, "\\~{}")) {
          i += 4;
        } else if (std::strchr("#%&^_{}~", at(i + 1)) != nullptr && at(i + 1) != '\0') {
          i += 2;
        } else {
          break;
        }
      } else if (c == '$' || c == '{' || c == '}' || c == '\n') {
        break;
      } else {
        ++i;
      }
    }
    return i - start;
  }

  size_t match(Form form) const {
    const size_t i = at_;
    switch (form) {
      case VerbatimStart: {
        const size_t end = verbatimBracket(i, "\\begin");
        return end != 0 && at(end) == '\n' ? end + 1 - i : 0;
      }
      case LineComment: {
        if (!atLineStart() || at(i) != '%') return 0;
        const size_t newline = in_.find('\n', i);
        return newline == std::string::npos ? 0 : newline + 1 - i;
      }
      case NoIndent:
        return lengthTo(wordThenBlanks(i, "\\noindent"));
      case BeginWord:
        return lengthTo(wordThenBlanks(i, "\\begin"));
      case EndWord:
        return lengthTo(wordThenBlanks(i, "\\end"));
      case ItemWord:
        return lengthTo(wordThenBlanks(i, "\\item"));
      case BoldFont:
        return lengthTo(fontForm("\\bf"));
      case EmphasisFont:
        return lengthTo(fontForm("\\em"));
      case TypewriterFont:
        return lengthTo(fontForm("\\tt"));
      case VerbFont:
        return lengthTo(fontForm("\\verb"));
      case CloseBrace:
        return at(i) == '}' ? 1 : 0;
      case ItemizeName:
      case EnumerateName:
      case CenterName: {
        const char* name = form == ItemizeName ? "itemize" : form == EnumerateName ? "enumerate" : "center";
        const size_t end = environmentName(i, name);
        return end == 0 ? 0 : skipBlanks(end) - i;
      }
      case IndexEntry: {
        if (!startsWith(i, "\\index{")) return 0;
        const size_t close = in_.find('}', i + 7);
        return close == std::string::npos ? 0 : close + 1 - i;
      }
      case VerbChar:
        return startsWith(i, "\\verb+") && i + 7 < in_.size() && in_[i + 6] != '+' && in_[i + 7] == '+' ? 8 : 0;
      case Math: {
        if (at(i) != '$') return 0;
        const size_t close = in_.find('$', i + 1);
        return close == std::string::npos || close == i + 1 ? 0 : close + 1 - i;
      }
      case Accent:
        return at(i) == '\\' && std::strchr("'`^", at(i + 1)) != nullptr && at(i + 1) != '\0' && at(i + 2) == '{' &&
                       std::isalpha(static_cast<unsigned char>(at(i + 3))) && at(i + 4) == '}'
                   ? 5
                   : 0;
      case TextRun:
        return textRun(i);
      case OneNewline:
        return at(i) == '\n' ? 1 : 0;
      case ParagraphBreak: {
        // Two or more line ends, or "\\" and one or more.
        const bool forced = startsWith(i, "\\\\");
        size_t j = forced ? i + 2 : i;
        while (at(j) == '\n') ++j;
        const size_t newlines = j - (forced ? i + 2 : i);
        return newlines >= (forced ? 1u : 2u) ? j - i : 0;
      }
      case Backslash:
        return at(i) == '\\' ? 1 : 0;
      case FormCount:
        break;
    }
    return 0;
  }

  size_t lengthTo(size_t end) const { return end == 0 ? 0 : end - at_; }

  void text(std::vector<Token>& tokens, std::string value, int font) {
    tokens.push_back(Token{Kind::Text, std::move(value), font});
  }
  void mark(std::vector<Token>& tokens, Kind kind) { tokens.push_back(Token{kind, std::string(), 0}); }

  void act(Form form, size_t length, std::vector<Token>& tokens) {
    const std::string lexeme = in_.substr(at_, length);
    switch (form) {
      case VerbatimStart:
        inVerbatim_ = true;
        verbatim_.clear();
        break;
      case LineComment:
      case NoIndent:
      case IndexEntry:
        break;
      case BeginWord:
        mark(tokens, Kind::Begin);
        break;
      case EndWord:
        mark(tokens, Kind::End);
        break;
      case ItemWord:
        mark(tokens, Kind::Item);
        break;
      case BoldFont:
        font_ = TextElement::Strong;
        break;
      case EmphasisFont:
        font_ = TextElement::Emphasis;
        break;
      case TypewriterFont:
      case VerbFont:
        font_ = TextElement::Code;
        break;
      case CloseBrace:
        font_ = TextElement::Plain;
        break;
      case ItemizeName:
        mark(tokens, Kind::Itemize);
        break;
      case EnumerateName:
        mark(tokens, Kind::Enumerate);
        break;
      case CenterName:
        mark(tokens, Kind::Center);
        break;
      case VerbChar:
        text(tokens, lexeme.substr(6, 1), TextElement::Code);
        break;
      case Math: {
        std::string inner = lexeme.substr(1, length - 2);
        std::string value;
        for (size_t i = 0; i < inner.size();) {
          if (inner.compare(i, 10, "\\backslash") == 0) {
            value += '\\';
            i += 10;
          } else {
            value += inner[i++];
          }
        }
        text(tokens, value, font_);
        break;
      }
      case Accent:
      case Backslash:
        text(tokens, lexeme, font_);
        break;
      case TextRun:
        text(tokens, cleanRun(lexeme), font_);
        break;
      case OneNewline:
        mark(tokens, Kind::Newline);
        break;
      case ParagraphBreak:
        mark(tokens, Kind::Parbreak);
        break;
      case FormCount:
        break;
    }
  }

  // Escaped characters lose their backslash, escaped tildes stay tildes (also the form an
  // escaped tilde takes before the comment reaches the parser), and a bare tilde is a tie.
  static std::string cleanRun(const std::string& run) {
    static const char kParkedTilde[] = "??TILDA!!";
    std::string clean;
    for (size_t i = 0; i < run.size();) {
      if (run.compare(i, 4, "\\~{}") == 0) {
        clean += '~';
        i += 4;
      } else if (run[i] == '\\' && i + 1 < run.size()) {
        clean += run[i + 1];
        i += 2;
      } else if (run.compare(i, sizeof kParkedTilde - 1, kParkedTilde) == 0) {
        clean += '~';
        i += sizeof kParkedTilde - 1;
      } else {
        clean += run[i] == '~' ? ' ' : run[i];
        ++i;
      }
    }
    return clean;
  }

  // In a verbatim block: the end line leaves it, with the blanks and line ends after it; any
  // other line, its line end included, belongs to the block.
  void scanVerbatimLine(std::vector<Token>& tokens) {
    const size_t close = verbatimBracket(at_, "\\end");
    if (close != 0) {
      const size_t blanksEnd = skipBlanks(close);
      const size_t lastNewline = in_.rfind('\n', blanksEnd - 1);
      if (lastNewline != std::string::npos && lastNewline >= close) {
        tokens.push_back(Token{Kind::Verbatim, verbatim_, TextElement::Code});
        inVerbatim_ = false;
        at_ = lastNewline + 1;
        return;
      }
    }
    const size_t newline = in_.find('\n', at_);
    const size_t end = newline == std::string::npos ? in_.size() : newline + 1;
    verbatim_.append(in_, at_, end - at_);
    at_ = end;
  }

  const std::string in_;
  size_t at_ = 0;
  int font_ = TextElement::Plain;
  bool inVerbatim_ = false;
  std::string verbatim_;
};

// Raised inside the parser when the tokens leave the grammar.
struct Rejected {};

using Paragraphs = std::vector<std::unique_ptr<Paragraph>>;

class Parser {
 public:
  explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // document: optional leading line ends and breaks, then optionally blocks.
  void parseDocument(Paragraphs& blocks) {
    skipSeparators();
    if (startsBlock()) parseBlocks(blocks);
    if (at_ != tokens_.size()) throw Rejected();
  }

 private:
  bool is(Kind kind) const { return at_ < tokens_.size() && tokens_[at_].kind == kind; }
  bool isSeparator() const { return is(Kind::Newline) || is(Kind::Parbreak); }
  bool startsBlock() const { return is(Kind::Text) || is(Kind::Begin) || is(Kind::Verbatim); }
  void expect(Kind kind) {
    if (!is(kind)) throw Rejected();
    ++at_;
  }
  void skipSeparators() {
    while (isSeparator()) ++at_;
  }

  // blocks: one or more.
  void parseBlocks(Paragraphs& blocks) {
    if (!startsBlock()) throw Rejected();
    while (startsBlock()) blocks.push_back(parseBlock());
  }

  std::unique_ptr<Paragraph> parseBlock() {
    if (is(Kind::Text)) return parseParagraph();
    if (is(Kind::Verbatim)) {
      std::unique_ptr<PreformattedPara> block(new PreformattedPara);
      block->add(new PlainText(String(tokens_[at_].text.c_str()), TextElement::Code));
      ++at_;
      skipSeparators();
      return block;
    }
    expect(Kind::Begin);
    if (is(Kind::Center)) {
      ++at_;
      std::unique_ptr<TextParagraph> centred = parseParagraph();
      expect(Kind::End);
      expect(Kind::Center);
      centred->setAlign(TextParagraph::Center);
      return centred;
    }
    std::unique_ptr<Paragraph> list = parseList();
    skipSeparators();
    return list;
  }

  // After "\begin": itemize or enumerate, items, the matching end.
  std::unique_ptr<Paragraph> parseList() {
    const Kind name = is(Kind::Itemize) ? Kind::Itemize : Kind::Enumerate;
    expect(name);
    if (++depth_ > kMaxListDepth) throw Rejected();
    std::unique_ptr<TextList> list(new TextList(name == Kind::Itemize ? TextList::Unordered : TextList::Ordered));
    if (!is(Kind::Item)) throw Rejected();
    while (is(Kind::Item)) {
      ++at_;
      TextListItem* item = list->newItem();
      Paragraphs blocks;
      parseBlocks(blocks);
      for (std::unique_ptr<Paragraph>& block : blocks) item->addParagraph(block.release());
    }
    expect(Kind::End);
    expect(name);
    --depth_;
    return list;
  }

  // paragraph: lines joined by line ends, closed by line ends or by a break (with whatever line
  // ends and breaks follow it).
  std::unique_ptr<TextParagraph> parseParagraph() {
    std::unique_ptr<TextParagraph> paragraph(new TextParagraph(TextParagraph::Justified, 0));
    parseLine(*paragraph);
    for (;;) {
      bool newline = false;
      while (is(Kind::Newline)) {
        newline = true;
        ++at_;
      }
      if (is(Kind::Parbreak)) {
        skipSeparators();
        return paragraph;
      }
      if (!newline) throw Rejected();
      if (!is(Kind::Text)) return paragraph;
      parseLine(*paragraph);
    }
  }

  // line: text tokens; the last one ends with the line's line end.
  void parseLine(TextParagraph& paragraph) {
    PlainText* last = nullptr;
    while (is(Kind::Text)) {
      last = new PlainText(String(tokens_[at_].text.c_str()), tokens_[at_].font);
      paragraph.add(last);
      ++at_;
    }
    if (last == nullptr) throw Rejected();
    last->text(last->text() + "\n");
  }

  const std::vector<Token>& tokens_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

int parseLatexComment(Section* section, const String& text) {
  // The comment's last line always ends with a line end.
  Scanner scanner(std::string(text.chars(), text.length()) + "\n");
  std::vector<Token> tokens;
  if (!scanner.scan(tokens)) return 1;
  Paragraphs blocks;
  try {
    Parser(tokens).parseDocument(blocks);
  } catch (const Rejected&) {
    return 1;
  }
  QOR_ASSERT(validObject(section));
  QOR_ASSERT(section->isKindOf(class_Section));
  for (std::unique_ptr<Paragraph>& block : blocks) section->addParagraph(block.release());
  return 0;
}
