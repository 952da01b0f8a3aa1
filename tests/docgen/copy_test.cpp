// Copies of the tree's nodes: each owns copies of the original's children, and deleting a copy
// leaves the registry of live objects as it was before the copy was made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "docgen/bookmark.h"
#include "docgen/contents.h"
#include "docgen/document.h"
#include "docgen/forcesec.h"
#include "docgen/hyperlnk.h"
#include "docgen/idxmarkr.h"
#include "docgen/index.h"
#include "docgen/inlimage.h"
#include "docgen/listitem.h"
#include "docgen/prefpara.h"
#include "docgen/subdoc.h"
#include "docgen/textlist.h"
#include "docgen/textpara.h"
#include "docgen/weaksect.h"
#include "docgen_support.h"
#include "tests/zun/owncopies.h"
#include "zun/object.h"

namespace {

std::string ascii(const StructuredText& node) {
  return written([&](Ostream& o) { node.printASCII(o, String("")); });
}

// What a node holds: some sections write only under a parent or not in this format at all, so a
// section is described by its name, link, title and children.
std::string contentsOf(const StructuredText& node) {
  if (!node.isKindOf(class_Section)) return ascii(node);
  const auto& section = static_cast<const Section&>(node);
  std::string text = std::string(section.name().chars()) + "|" + section.link().chars() + "|" + ascii(section.title());
  for (const OrderedCltn* children : {&section.paragraphs(), &section.subsections()})
    for (unsigned i = 0; i < children->size(); ++i)
      text += "|" + ascii(*static_cast<const StructuredText*>(children->atIndex(static_cast<int>(i))));
  return text;
}

// A section with a paragraph of text and a subsection, so that a copy has children to copy.
template <typename S>
S* filled(S* section) {
  section->newTextParagraph()->addPlainText(String("body text"), 0);
  section->addSection(new Section(String("inner")))->newTextParagraph()->addPlainText(String("inner text"), 0);
  return section;
}

// Deep and shallow copies of what make answers.
void checkCopies(const std::function<StructuredText*()>& make) {
  std::unique_ptr<StructuredText> original(make());
  const std::string text = contentsOf(*original);
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "deep copy" : "shallow copy");
    const size_t live = liveObjectPages.markers();
    Object* copy = deep ? original->deepCopy() : original->copyShallow();
    EXPECT_EQ(text, contentsOf(*static_cast<StructuredText*>(copy)));
    delete copy;
    // One marker too many unregistered would make live objects of the same page look deleted.
    EXPECT_EQ(live, liveObjectPages.markers());
    EXPECT_EQ(text, contentsOf(*original)) << "the copy took nothing of the original with it";
  }
}

TEST(NodeCopies, OwnTheirChildrenAndLeaveTheLiveCountAsItWas) {
  IndexMarker marker(String("identifiers"), String("entry"), 0);
  const struct {
    const char* name;
    std::function<StructuredText*()> make;
  } kinds[] = {
      {"TextParagraph",
       [] {
         auto* p = new TextParagraph;
         p->addPlainText(String("words"), 0);
         return p;
       }},
      {"PreformattedPara",
       [] {
         auto* p = new PreformattedPara;
         p->addPlainText(String("  code"), 0);
         return p;
       }},
      {"TextListItem",
       [] {
         auto* item = new TextListItem;
         item->newTextParagraph()->addPlainText(String("point"), 0);
         return item;
       }},
      {"TextList",
       [] {
         auto* list = new TextList(TextList::Ordered);
         list->newItem()->newTextParagraph()->addPlainText(String("first"), 0);
         list->newItem()->newTextParagraph()->addPlainText(String("second"), 0);
         return list;
       }},
      {"Section", [] { return filled(new Section(String("Title"))); }},
      {"WeakSection", [] { return filled(new WeakSection(String("Weak"))); }},
      {"ForcedSection", [] { return filled(new ForcedSection(String("Forced"), 0, 2)); }},
      {"SubDocument", [] { return filled(new SubDocument(String("part.txt"), 7)); }},
      {"NewDocument", [] { return filled(new NewDocument(String("Document"))); }},
      {"Contents", [] { return new Contents(Contents::TableOfContents, String("Contents")); }},
      {"Index",
       [&marker] {
         auto* index = new Index(String("Index"), String("identifiers"));
         index->addMarker(&marker);
         return index;
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const Raised r = raisedBy([&] { checkCopies(kind.make); });
    EXPECT_FALSE(r.thrown) << r.message;
  }
}

// The texts of an inline element are members of its own: a copy needs its own registered ones.
TEST(ElementCopies, OwnTheirTextsAndLeaveTheLiveCountAsItWas) {
  const auto text = [](const Object& ob) { return std::string(static_cast<const TextElement&>(ob).text().chars()); };
  const CopiedKind kinds[] = {
      {"PlainText", [] { return new PlainText(String("words"), TextElement::Strong); }, text},
      {"HyperLink", [] { return new HyperLink(String("see here"), String("x.html#top"), 0); },
       [&](const Object& ob) { return text(ob) + "|" + static_cast<const HyperLink&>(ob).url().chars(); }},
      {"IndexMarker", [] { return new IndexMarker(String("classes"), String("key"), String("Tool box"), 0); },
       [](const Object& ob) {
         const auto& marker = static_cast<const IndexMarker&>(ob);
         return std::string(marker.indexName().chars()) + "|" + marker.sortKey().chars() + "|" +
                marker.indexText().chars();
       }},
      {"InlineImage", [] { return new InlineImage(String("pic.gif"), String("a picture")); },
       [](const Object& ob) {
         const auto& image = static_cast<const InlineImage&>(ob);
         return std::string(image.source().chars()) + "|" + image.alt().chars();
       }},
      {"Bookmark", [] { return new Bookmark(String("mark"), 0); },
       [&](const Object& ob) { return text(ob) + "|" + std::to_string(static_cast<const Bookmark&>(ob).number()); }},
  };
  for (const CopiedKind& kind : kinds) checkOwnCopies(kind);
}

}  // namespace
