// The page fuzz target's check must refuse what readers would: a check that
// passes everything finds nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "fuzz/WrittenPdfCheck.h"
#include "tests/core/DocumentFixture.h"

namespace kelvo {
namespace {

using fuzz::ContentStreamCheck;

TEST(WrittenPdfCheckTest, ContentStreams) {
  struct TCase {
    const char* Content;
    const char* Strict;   // what the strict check says, "" for a pass
    const char* Relaxed;  // the same without StrictPathOrder
  };
  const TCase cases[] = {
      {"0.5 w\r\n1 0 0 RG\r\n10 10 m\r\n20 20 l\r\nS\r\nq\r\n0 0 5 5 re\r\nW\r\nn\r\nQ\r\n", "", ""},
      {"[4 4] 0 d\r\n0 0 1 rg\r\n-16777216 16777216 m\r\n1.25 0 l\r\nh\r\nf*\r\n", "", ""},
      {"n\r\n", "", ""},
      {"16777217 0 m\r\n1 1 l\r\nS\r\n", "out of range", "out of range"},
      {"1e5 0 m\r\n1 1 l\r\nS\r\n", "not in plain form", "not in plain form"},
      {"0 .5 m\r\n1 1 l\r\nS\r\n", "not in plain form", "not in plain form"},
      {"0 0 l\r\n", "outside a path", "outside a path"},
      {"10 m\r\n", "with 1 operands", "with 1 operands"},
      {"1 2 3\r\n", "operands without an operator", "operands without an operator"},
      {"0 0 m\r\nfoo\r\n", "unknown operator", "unknown operator"},
      {"Q\r\n", "\"Q\" without \"q\"", "\"Q\" without \"q\""},
      {"q\r\n0 0 m\r\n1 1 l\r\nS\r\n", "\"q\" without \"Q\"", "\"q\" without \"Q\""},
      {"BT\r\nq\r\nET\r\n", "inside a path or text object", "inside a path or text object"},
      {"BT\r\n", "inside a path or text object", "inside a path or text object"},
      {"(text) Tj\r\n", "outside a text object", "outside a text object"},
      {"BT\r\n/F1 12 Tf\r\n1 0 0 1 10 10 Tm\r\n(a \\) b) Tj\r\n[(a) -20 (b)] TJ\r\nET\r\n", "", ""},
      {"[4 4 0 d\r\n", "array", "array"},
      // Only the strict check refuses what the translator still writes: a
      // colour inside a path, a second paint, a path never painted.
      {"0 0 m\r\n1 0 0 rg\r\n1 1 l\r\nS\r\n", "inside a path", ""},
      {"0 0 5 5 re\r\nB\r\nB\r\n", "without a path", ""},
      {"0 0 m\r\n1 1 c\r\n", "with 2 operands", "with 2 operands"},
      {"0 0 m\r\n1 1 l\r\nq\r\nQ\r\n", "inside a path or text object", ""},
      {"0 0 m\r\n1 1 l\r\n", "ends inside a path", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Content);
    for (const bool strict : {true, false}) {
      const std::string expected = strict ? c.Strict : c.Relaxed;
      const std::string got = ContentStreamCheck(c.Content, strict, strict);
      if (expected.empty())
        EXPECT_EQ(got, "") << (strict ? "strict" : "relaxed");
      else
        EXPECT_NE(got.find(expected), std::string::npos) << (strict ? "strict: " : "relaxed: ") << got;
    }
  }
}

TEST(WrittenPdfCheckTest, WholeFiles) {
  TPDFDocument doc;
  doc.SetFileName("check.pdf");
  const std::string pdf = test::WriteToMemory(doc, [](TPDFDocument& d) {
    d.CurrentPage()->Rectangle(10, 10, 100, 50);
    d.CurrentPage()->Fill();
    d.NewPage();
  });
  EXPECT_EQ(fuzz::WrittenPdfCheck(pdf, true, true), "");

  std::string badOffset = pdf;
  const std::size_t entry = badOffset.find(" 00000 n\r\n", badOffset.find("xref"));
  badOffset[entry - 1] = badOffset[entry - 1] == '9' ? '8' : static_cast<char>(badOffset[entry - 1] + 1);
  EXPECT_NE(fuzz::WrittenPdfCheck(badOffset, true, true).find("does not point at its header"), std::string::npos);

  std::string badLength = pdf;
  const std::size_t length = badLength.find("/Length ") + 8;
  badLength[length] = badLength[length] == '9' ? '8' : static_cast<char>(badLength[length] + 1);
  EXPECT_NE(fuzz::WrittenPdfCheck(badLength, true, true).find("/Length"), std::string::npos);

  EXPECT_NE(fuzz::WrittenPdfCheck(pdf.substr(0, pdf.size() - 3), true, true), "");
}

}  // namespace
}  // namespace kelvo
