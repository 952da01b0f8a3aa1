// Copies of objects that hold library objects as members: a copy owns members of its own, and
// objects that own a file refuse to be copied.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "owncopies.h"
#include "raised.h"
#include "temp_dir.h"
#include "zun/error.h"
#include "zun/filestream.h"
#include "zun/language.h"
#include "zun/qorexcep.h"
#include "zun/random.h"

namespace {

// Checks copying from two sides. Kinds whose copies must stand alone are given as a maker paired
// with a function that turns an object's state into text, and checkOwnCopies takes each pair in
// turn. Open file streams must instead raise an error on both copy paths and still work
// afterwards.
std::string printed(const Object& ob) {
  std::ostringstream out;
  ob.printTo(out);
  return out.str();
}

TEST(MemberCopies, EachCopyOwnsItsMembers) {
  const CopiedKind kinds[] = {
      {"Language",
       [] {
         auto* language = new Language(Symbol("italian"), String(""));
         language->add(String("Open"), String("Apri"));
         language->add(String("Save"), String("Salva"));
         return language;
       },
       [](const Object& ob) {
         const auto& language = static_cast<const Language&>(ob);
         // "Close" was never added, so the text also records what translate answers for an absent
         // key.
         return std::string(language.name().chars()) + "|" + language.file().chars() + "|" +
                language.translate(String("Open")).chars() + "|" + language.translate(String("Save")).chars() +
                "|" + language.translate(String("Close")).chars();
       }},
      {"QorException", [] { return new QorException(7, "disk full", WARNING_SEVERITY); }, printed},
      {"RandomGauss", [] { return new RandomGauss(50, 4, 1234); },
       [](const Object& ob) {
         const auto& gauss = static_cast<const RandomGauss&>(ob);
         // The inner generator's state is part of the text, so a difference in the member shows
         // even when the outer values agree.
         return std::to_string(gauss.value()) + " " + std::to_string(gauss.inner().low()) + " " +
                std::to_string(gauss.inner().width()) + " " + std::to_string(gauss.inner().value());
       }},
  };
  for (const CopiedKind& kind : kinds) checkOwnCopies(kind);
}

// A copy would close the file and delete the stream the original still uses.
TEST(MemberCopies, FileStreamsRefuseEveryCopyAndMakeNothing) {
  TempDir dir;
  TempDir::write("in.txt", "read me\n");
  Istream in(String("in.txt"));
  Ostream out(String("out.txt"));
  const Object* streams[] = {&in, &out};
  for (const Object* stream : streams) {
    for (bool deep : {false, true}) {
      SCOPED_TRACE(std::string(stream->className()) + (deep ? " deep copy" : " shallow copy"));
      const size_t live = liveObjectPages.markers();
      // The delete is reached only if a copy is made after all, which then fails the check without
      // leaking.
      const Raised r = raisedBy([&] { delete (deep ? stream->deepCopy() : stream->copyShallow()); });
      EXPECT_EQ(ILLEGALMETHOD, r.code) << r.message;
      EXPECT_EQ(live, liveObjectPages.markers());
    }
  }
  std::string word;
  // Extraction stops at the blank, so "read me" gives "read".
  in.stream() >> word;
  EXPECT_EQ("read", word);
  out.stream() << "written";
  // Closed first, so that buffered text is in the file when it is read back.
  out.close();
  EXPECT_EQ("written", TempDir::read("out.txt"));
}

}  // namespace
