// The document outline: its tree of items, how they are written, and how
// items leave it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TPDFActions.h"
#include "core/TPDFDocument.h"
#include "core/TPDFOutlines.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/PdfNavigation.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

std::unique_ptr<TPDFAction> UrlAction(const std::string& url) {
  auto action = std::make_unique<TPDFURLAction>();
  action->SetURL(url);
  return action;
}

// The text of object Number, "" when the file has none.
std::string ObjectText(const test::PdfInspector& pdf, int number) {
  const test::PdfObject* object = pdf.Object(number);
  return object != nullptr ? object->Text : "";
}

TEST(OutlinesTest, TheTreeIsWrittenWithItsLinks) {
  test::FixedClock clock;
  TPDFDocument doc;
  const std::string file = test::WriteToMemory(doc, [](TPDFDocument& d) {
    TPDFOutlineItem& a = d.Outlines().Add("A");
    d.Outlines().Add("B");
    a.AddChild("C");
  });
  test::PdfInspector pdf(file);
  ASSERT_TRUE(pdf.Errors().empty()) << pdf.Errors().front();
  // 1 to 5 are the page tree, the page, the information and the page's two
  // objects; then the root, then the items in the order they were added.
  EXPECT_EQ(ObjectText(pdf, 7),
            "7 0 obj\r\n<</Title (A)\r\n/Count -1\r\n/First 9 0 R\r\n/Last 9 0 R\r\n/Parent 6 0 R\r\n/Next 8 0 R\r\n"
            ">>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 8), "8 0 obj\r\n<</Title (B)\r\n/Parent 6 0 R\r\n/Prev 7 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 9), "9 0 obj\r\n<</Title (C)\r\n/Parent 7 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 6),
            "6 0 obj\r\n<</Type /Outlines\r\n/Count 3\r\n/First 7 0 R\r\n/Last 8 0 R\r\n>>\r\nendobj\r\n");
  EXPECT_EQ(ObjectText(pdf, 10),
            "10 0 obj\r\n<</Type /Catalog\r\n /Pages 1 0 R\r\n/PageLayout /SinglePage\r\n/PageMode /UseNone\r\n"
            "/Outlines 6 0 R\r\n>>\r\nendobj\r\n");
  // The items before their root, all of them after the page.
  EXPECT_EQ(pdf.NumbersInFileOrder(), (std::vector<int>{3, 1, 4, 5, 2, 7, 8, 9, 6, 10}));
  EXPECT_EQ(pdf.XRefCount(), 11);
}

TEST(OutlinesTest, OnlyPdf14WritesColourAndStyle) {
  struct Case {
    TPDFVersion version;
    COLORREF color;
    TFontStyles style;
    std::string lines;  // between the title and the parent
  };
  const std::vector<Case> cases = {
      {TPDFVersion::v13, RGB(255, 128, 0), {TFontStyle::fsBold, TFontStyle::fsItalic}, ""},
      {TPDFVersion::v14, RGB(255, 128, 0), {TFontStyle::fsBold, TFontStyle::fsItalic}, "/C [1 0.502 0 ]\r\n/F 3\r\n"},
      {TPDFVersion::v14, 0, {TFontStyle::fsItalic, TFontStyle::fsUnderline}, "/F 1\r\n"},
      {TPDFVersion::v14, RGB(0, 0, 1), {TFontStyle::fsBold}, "/C [0 0 0.0039 ]\r\n/F 2\r\n"},
      {TPDFVersion::v14, RGB(0, 0, 255), {}, "/C [0 0 1 ]\r\n"},
  };
  for (const Case& c : cases) {
    TPDFDocument doc;
    doc.SetVersion(c.version);
    const std::string file = test::WriteToMemory(doc, [&](TPDFDocument& d) {
      TPDFOutlineItem& item = d.Outlines().Add("T");
      item.SetColor(c.color);
      item.SetStyle(c.style);
    });
    test::PdfInspector pdf(file);
    EXPECT_EQ(ObjectText(pdf, 7), "7 0 obj\r\n<</Title (T)\r\n" + c.lines + "/Parent 6 0 R\r\n>>\r\nendobj\r\n")
        << c.lines;
  }
}

// Several levels, collapsed and open items, titles in a character set and
// with the bytes a literal string escapes, actions on some items: what a
// reader finds, with and without protection.
TEST(OutlinesTest, ReadersSeeTheTreeAsBuilt) {
  struct Case {
    const char* name;
    bool protection;
    TPDFKeyLength keyLength;
  };
  const std::vector<Case> cases = {{"plain", false, TPDFKeyLength::kl40},
                                   {"40-bit", true, TPDFKeyLength::kl40},
                                   {"128-bit", true, TPDFKeyLength::kl128}};
  const std::vector<test::PdfOutlineEntry> expected = {
      {0, "Chapter (1) \\ one", true, ""},
      {1, "Section 1.1", false, "http://example.com/1.1"},
      {2, "Paragraph a", true, "http://example.com/a"},
      {2, "Paragraph b", true, ""},
      {1, "Section 1.2", true, ""},
      {0, "\xC3\x84pfel \xC5\xA0" "afr\xC3\xA1n", true, "http://example.com/(x)"},
      {0, "Last\r\nline", true, ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir.File("outline.pdf");
    TPDFDocument doc;
    doc.SetFileName(path);
    doc.SetVersion(TPDFVersion::v14);
    doc.SetProtectionEnabled(c.protection);
    doc.SetProtectionKeyLength(c.keyLength);
    doc.SetOwnerPassword("owner");
    doc.BeginDoc();
    TPDFOutlines& outline = doc.Outlines();
    TPDFOutlineItem& chapter = outline.Add("Chapter (1) \\ one");
    chapter.SetExpanded(true);
    TPDFOutlineItem& second = outline.Add("\xC4pfel \x8A" "afr\xE1n");
    second.SetCharset(238);  // East European: code page 1250
    second.SetAction(UrlAction("http://example.com/(x)"));
    second.SetColor(RGB(200, 0, 0));
    TPDFOutlineItem& s11 = chapter.AddChild("Section 1.1");
    s11.SetAction(UrlAction("http://example.com/1.1"));
    chapter.AddChild("Section 1.2");
    s11.AddChild("Paragraph a").SetAction(UrlAction("http://example.com/a"));
    s11.AddChild("Paragraph b");
    outline.Add("Last\r\nline").SetStyle({TFontStyle::fsBold});
    doc.EndDoc();

    EXPECT_TRUE(test::QpdfCheck(path)) << c.name;
    const std::vector<test::PdfOutlineEntry> entries = test::ReadOutline(path);
    ASSERT_EQ(entries.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(entries[i].Depth, expected[i].Depth) << c.name << " " << i;
      EXPECT_EQ(entries[i].Title, expected[i].Title) << c.name << " " << i;
      EXPECT_EQ(entries[i].Open, expected[i].Open) << c.name << " " << i;
      EXPECT_EQ(entries[i].URI, expected[i].URI) << c.name << " " << i;
    }
    if (c.protection) {
      const std::string bytes = test::ReadFileBytes(path);
      EXPECT_EQ(bytes.find("Section"), std::string::npos) << c.name << ": titles are encrypted";
      EXPECT_EQ(bytes.find("FEFF00C4"), std::string::npos) << c.name << ": UTF-16 titles are encrypted";
    }
  }
}

// Items leave the tree with everything below them; the siblings around a
// leaving item close up, whatever other items stand between them in the
// order they were added.
TEST(OutlinesTest, DeletingKeepsTheTreeConsistent) {
  test::TempDir dir;
  const std::string path = dir.File("deleted.pdf");
  TPDFDocument doc;
  doc.SetFileName(path);
  doc.BeginDoc();
  TPDFOutlines& outline = doc.Outlines();
  TPDFOutlineItem& a = outline.Add("A");
  TPDFOutlineItem& b = outline.Add("B");
  TPDFOutlineItem& c = a.AddChild("C");
  TPDFOutlineItem& d = a.AddChild("D");
  TPDFOutlineItem& e = c.AddChild("E");
  ASSERT_EQ(outline.Count(), 5u);
  EXPECT_EQ(a.NextInList(), &b);
  EXPECT_EQ(b.NextInList(), &c);
  EXPECT_EQ(c.PrevInList(), &b);
  EXPECT_EQ(a.PrevInList(), nullptr);
  EXPECT_EQ(e.NextInList(), nullptr);
  EXPECT_EQ(a.FirstChild(), &c);
  EXPECT_EQ(a.LastChild(), &d);
  EXPECT_EQ(b.FirstChild(), nullptr);
  EXPECT_EQ(c.Next(), &d);
  EXPECT_EQ(d.Prev(), &c);
  EXPECT_EQ(e.Parent(), &c);

  // B stands between A and C in the list but is A's sibling, not C's.
  b.Delete();
  EXPECT_EQ(outline.Count(), 4u);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_EQ(c.Prev(), nullptr);
  EXPECT_EQ(a.NextInList(), &c);
  // A new top-level item follows A, the last one left.
  TPDFOutlineItem& x = outline.Add("X");
  EXPECT_EQ(x.Prev(), &a);
  EXPECT_EQ(a.Next(), &x);

  // C goes with E; D is then A's only child.
  c.Delete();
  EXPECT_EQ(outline.Count(), 3u);
  EXPECT_EQ(a.ChildCount(), 1u);
  EXPECT_EQ(d.Prev(), nullptr);
  EXPECT_EQ(a.FirstChild(), &d);
  EXPECT_EQ(a.LastChild(), &d);
  EXPECT_EQ(&outline.Items(2), &x);

  TPDFOutlineItem& f = d.AddChild("F");
  f.AddChild("G");
  a.DeleteChildren();
  EXPECT_EQ(a.ChildCount(), 0u);
  ASSERT_EQ(outline.Count(), 2u);
  EXPECT_EQ(&outline.Items(0), &a);
  EXPECT_EQ(a.NextInList(), &x);
  EXPECT_EQ(x.PrevInList(), &a);
  a.AddChild("H");
  doc.EndDoc();

  EXPECT_TRUE(test::QpdfCheck(path));
  const std::vector<test::PdfOutlineEntry> entries = test::ReadOutline(path);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Title, "A");
  EXPECT_EQ(entries[1].Title, "H");
  EXPECT_EQ(entries[1].Depth, 1);
  EXPECT_EQ(entries[2].Title, "X");
  EXPECT_EQ(entries[2].Depth, 0);
}

TEST(OutlinesTest, TheLastTopLevelItemCanLeave) {
  TPDFDocument doc;
  TPDFOutlines& outline = doc.Outlines();
  outline.Add("A");
  TPDFOutlineItem& b = outline.Add("B");
  b.AddChild("B1");
  b.Delete();
  ASSERT_EQ(outline.Count(), 1u);
  TPDFOutlineItem& c = outline.Add("C");
  EXPECT_EQ(c.Prev(), &outline.Items(0));
  EXPECT_EQ(outline.Items(0).Next(), &c);
  outline.Clear();
  EXPECT_EQ(outline.Count(), 0u);
  EXPECT_EQ(outline.Add("D").Prev(), nullptr);
}

}  // namespace
}  // namespace kelvo
