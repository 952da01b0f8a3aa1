// Icon comments written in a small subset of LaTeX, turned into document paragraphs: text with
// emphasis, bold and code runs, centred paragraphs, nested bulleted and numbered lists, verbatim
// blocks. Anything outside the subset fails the whole comment.
#pragma once

class Section;
class String;

// Appends the comment's paragraphs to section and answers 0; answers non-zero, with nothing
// appended, when the comment is outside the subset or nests lists deeper than the parser takes.
// Every comment starts in the plain font and outside any verbatim block.
int parseLatexComment(Section* section, const String& text);
