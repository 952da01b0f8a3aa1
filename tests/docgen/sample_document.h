// A document with a bookmark in its title, an introduction, a cover and a preface section, two
// chapters holding index markers (one in a level-2 section) and an index of the "identifiersTex"
// entries at the end.
#pragma once

#include <memory>

#include "docgen/bookmark.h"
#include "docgen/document.h"
#include "docgen/idxmarkr.h"
#include "docgen/index.h"
#include "docgen/plaintxt.h"
#include "docgen/prefpara.h"

struct SampleDocument {
  std::unique_ptr<NewDocument> doc{new NewDocument(String(""), String("Manual"), 0)};
  Bookmark* bookmark = nullptr;
  Index* index = nullptr;

  SampleDocument() {
    bookmark = new Bookmark(String("Gear <Manual>"), TextElement::Plain);
    doc->setTitle(bookmark, String(""));
    doc->setLink(String("manual_edt.tex"));
    doc->newTextParagraph()->addPlainText(String("Intro 100%"), TextElement::Plain);
    doc->addSection(new Section(String("Cover"), 0))->newTextParagraph()->addPlainText(String("cover text"), 0);
    doc->addSection(new Section(String("Preface"), 0))->newTextParagraph()->addPlainText(String("preface text"), 0);

    Section* alpha = doc->addSection(new Section(String("Alpha & Co"), String("alpha"), 0));
    TextParagraph* para = alpha->newTextParagraph();
    para->addPlainText(String("Alpha text "), TextElement::Plain);
    para->add(new IndexMarker(String("identifiersTex"), String("zeta_z"), TextElement::Plain));
    para->add(new IndexMarker(String("identifiersTex"), String("open"), TextElement::Plain));
    para->add(new IndexMarker(String("classes"), String("Gear_1"), TextElement::Plain));
    Section* detail = alpha->addSection(new Section(String("Details"), 0));
    detail->newTextParagraph()->add(new IndexMarker(String("identifiersTex"), String("open"), TextElement::Plain));

    Section* beta = doc->addSection(new Section(String("Beta"), String("beta"), 0));
    TextParagraph* betaPara = beta->newTextParagraph();
    betaPara->addPlainText(String("Beta text"), TextElement::Code);
    betaPara->add(new IndexMarker(String("identifiersTex"), String("open"), TextElement::Plain));

    index = doc->makeIndex(String("identifiersTex"), 0);
    index->title().addPlainText(String("Identifiers"), TextElement::Plain);
    doc->addSection(index);
  }
};

// A document of hostile text: accented letters, the euro sign, a character past code page 1252 and
// a stray code page 1252 byte; class index entries holding makeindex's special characters; and a
// preformatted paragraph that tries to end its verbatim block and read a file.
struct HostileDocument {
  std::unique_ptr<NewDocument> doc{new NewDocument(String("Caf\xc3\xa9 Manual"), 0)};
  static constexpr const char* kEntries[] = {"a\"quote", "b!bang", "c@at", "d|bar", "\xc3\xa9t\xc3\xa9"};

  HostileDocument() {
    doc->setLink(String("hostile_edt.tex"));
    doc->newTextParagraph()->addPlainText(String("Intro"), TextElement::Plain);
    doc->addSection(new Section(String("Cover"), 0));
    doc->addSection(new Section(String("Preface"), 0))->newTextParagraph()->addPlainText(String("preface"), 0);

    Section* chapter = doc->addSection(new Section(String("Gr\xc3\xbc\xc3\x9f" "e"), String("greet"), 0));
    TextParagraph* para = chapter->newTextParagraph();
    para->addPlainText(String("caf\xc3\xa9 \xc3\xbc" "ber 10\xe2\x82\xac, stray caf\xe9, snow \xe2\x98\x83."),
                       TextElement::Plain);
    for (const char* entry : kEntries) para->add(new IndexMarker(String("classes"), String(entry), 0));
    PreformattedPara* code = new PreformattedPara;
    code->add(new PlainText(String("line one\n\\end{verbatim}\n\\input{probe}\nkeep  two blanks, \xc3\xa9\n"), 0));
    chapter->newTextParagraph(code);
  }
};
