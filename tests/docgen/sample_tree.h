// A small document: a level-2 section holding a paragraph with a hyperlink, a bookmark, index
// markers and an image, and an ordered list whose items hold a nested unordered list (the second
// item starts with it).
#pragma once

#include <memory>

#include "docgen/bookmark.h"
#include "docgen/idxmarkr.h"
#include "docgen/listitem.h"
#include "docgen/section.h"
#include "docgen/textlist.h"

struct SampleTree {
  std::unique_ptr<Section> root{new Section(String("Guide"), 0)};
  Section* section = nullptr;
  Bookmark* bookmark = nullptr;

  SampleTree() {
    section = root->addSection(new Section(String("Use & care"), String("use"), 0));
    TextParagraph* para = section->newTextParagraph();
    para->addPlainText(String("See "), TextElement::Plain);
    para->addHyperLink(String("the <site>"), String("http://x.org/?a=1&b=\"2\""), TextElement::Strong);
    para->addPlainText(String(", "), TextElement::Plain);
    bookmark = para->addBookmark(String("marked"), TextElement::Emphasis);
    para->add(new IndexMarker(String("identifiersHTML"), String("Tool box"), TextElement::Plain));
    para->add(new IndexMarker(String("classes"), String("Gear_1"), TextElement::Code));
    para->addInlineImage(String("pic.gif"), String("a \"pic\""));

    TextList* list = section->newTextList(new TextList(TextList::Ordered));
    list->newItem();
    list->newTextParagraph()->addPlainText(String("first"), TextElement::Plain);
    TextList* inner = list->newTextList();
    inner->newItem();
    inner->newTextParagraph()->addPlainText(String("inner {x}"), TextElement::Code);
    list->newItem();
    TextList* leading = list->newTextList();
    leading->newItem();
    leading->newTextParagraph()->addPlainText(String("nested first"), TextElement::Plain);
    list->newTextParagraph()->addPlainText(String("after"), TextElement::Plain);
  }
};
