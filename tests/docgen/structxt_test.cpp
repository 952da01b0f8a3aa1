// The roots of the tree: operations only concrete nodes provide, and nodes that are never stored.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "docgen/paragrph.h"
#include "docgen/section.h"
#include "docgen_support.h"
#include "zun/error.h"
#include "zun/orderedc.h"

namespace {

// Calls operations on a bare TextStructure and a bare Paragraph, and tries to store a Section,
// expecting each of these calls to raise. raisedBy turns the raise into a value, so the checks
// read an error code or a message. The table pairs a call with the method its message must name,
// and with it the class that answers: the writers called on node report TextStructure, the calls
// on para report Paragraph.
TEST(StructuredText, TheRootsLeaveWritingAndContentToConcreteNodes) {
  TextStructure node;
  Paragraph para;
  OrderedCltn markers;
  struct Case {
    std::function<void()> call;
    const char* method;
  };
  const Case cases[] = {
      {[&] { written([&](Ostream& o) { node.printASCII(o, String("")); }); }, "TextStructure::printASCII()"},
      {[&] { written([&](Ostream& o) { node.printHTML(o); }); }, "TextStructure::printHTML()"},
      {[&] { written([&](Ostream& o) { node.printLatex(o); }); }, "TextStructure::printLatex()"},
      {[&] { written([&](Ostream& o) { para.printRTF(o, 0); }); }, "Paragraph::printRTF()"},
      {[&] { para.addPlainText(String("x"), 0); }, "Paragraph::addPlainText()"},
      {[&] { para.addHyperLink(String("x"), String("y"), 0); }, "Paragraph::addHyperLink()"},
      {[&] { para.addInlineImage(String("x"), String("y")); }, "Paragraph::addInlineImage()"},
      {[&] { para.addBookmark(String("x"), 0); }, "Paragraph::addBookmark()"},
      {[&] { para.getIndexMarkers(markers); }, "Paragraph::getIndexMarkers()"},
  };
  for (const Case& c : cases) {
    const Raised r = raisedBy(c.call);
    EXPECT_EQ(r.code, DRVDCLASSRSP) << c.method;
    EXPECT_NE(r.message.find(c.method), std::string::npos) << r.message;
  }
  EXPECT_TRUE(raisedBy([&] { node.setParent(nullptr); }).message.find("parent != 0") != std::string::npos);
}

TEST(StructuredText, NodesAreNeverStored) {
  Section s(String("S"), 0);
  std::ostringstream text;
  // The storers are overloads chosen by the argument, a stream or a pointer to a descriptor. Both
  // messages start with the class of the node, here Section, and the words after it tell which
  // overload refused.
  const Raised r = raisedBy([&] { s.storer(text); });
  EXPECT_EQ(r.code, ILLEGALMETHOD);
  EXPECT_NE(r.message.find("Section::stream storer"), std::string::npos) << r.message;
  int fd = -1;
  EXPECT_NE(raisedBy([&] { s.storer(&fd); }).message.find("Section::binary storer"), std::string::npos);
}

}  // namespace
