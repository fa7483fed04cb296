// Link annotations with URI actions, and the links that the page makes of
// addresses in the text it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TPDFActions.h"
#include "core/TPDFAnnotation.h"
#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/PdfLinks.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;

struct Link {
  std::string URL;
  int Left, Top, Right, Bottom;
};

std::vector<Link> LinksOf(const TPDFPage& page) {
  std::vector<Link> links;
  for (const auto& a : page.Annotations()) {
    const auto* link = dynamic_cast<const TPDFActionAnnotation*>(a.get());
    const auto* action = link != nullptr ? dynamic_cast<const TPDFURLAction*>(link->Action()) : nullptr;
    if (action == nullptr) {
      ADD_FAILURE() << "not a link";
      continue;
    }
    links.push_back({action->URL(), link->Left(), link->Top(), link->Right(), link->Bottom()});
  }
  return links;
}

std::vector<std::string> URLsOf(const TPDFPage& page) {
  std::vector<std::string> urls;
  for (const Link& l : LinksOf(page)) urls.push_back(l.URL);
  return urls;
}

// A page's edge in points from a device x or y, as a link rectangle is
// placed at 72 units per inch on an A4 page.
int PageX(long double x) { return static_cast<int>(std::trunc(x)); }
int PageY(long double y) { return 842 - static_cast<int>(std::trunc(y)); }

class LinksTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (doc.Generating()) doc.Abort();
  }
  TPDFPage& Begin(int resolution = 72) {
    doc.SetResolution(resolution);
    doc.SetFileName(dir.File("t.pdf"));
    doc.BeginDoc();
    TPDFPage& page = *doc.CurrentPage();
    page.SetActiveFont("Helvetica", {}, 10, 0);
    return page;
  }

  test::TempDir dir;
  TPDFDocument doc;
};

TEST_F(LinksTest, ALinkIsAnAnnotationWithAURIAction) {
  test::FixedClock clock;
  std::vector<int> numbers;
  bool inProgress = false;
  const std::string pdf = test::WriteToMemory(doc, [&](TPDFDocument& d) {
    TPDFPage& page = *d.CurrentPage();
    TPDFActionAnnotation& first = page.AddURLLink({10, 20, 110, 40}, "http://a(b)");
    inProgress = page.PageInProgress();
    // Corners in another order give the same place.
    TPDFActionAnnotation& second = page.AddURLLink({110, 40, 10, 20}, "mailto:x");
    numbers = {first.ObjectNumber(), first.Action()->ObjectNumber(), second.ObjectNumber(),
               second.Action()->ObjectNumber()};
    EXPECT_EQ(LinksOf(page)[1].Top, LinksOf(page)[0].Top);
    EXPECT_EQ(LinksOf(page)[1].Left, LinksOf(page)[0].Left);
  });
  EXPECT_TRUE(inProgress) << "placing a link fixes the page size";
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_EQ(numbers[1], numbers[0] + 1) << "annotation and action numbered one after the other";
  EXPECT_EQ(numbers[2], numbers[1] + 1);

  test::PdfInspector inspector(pdf);
  ASSERT_TRUE(inspector.Errors().empty());
  const std::string n = std::to_string(numbers[0]);
  const test::PdfObject* annotation = inspector.Object(numbers[0]);
  ASSERT_NE(annotation, nullptr);
  EXPECT_EQ(annotation->Text, n + " 0 obj\r\n<</Type /Annot\r\n/Subtype /Link\r\n/Border []\r\n/F 0\r\n/C [1 1 0 ]\r\n"
                                  "/Rect [10 802 110 822]\r\n/A " + std::to_string(numbers[1]) +
                                  " 0 R\r\n>>\r\nendobj\r\n");
  const test::PdfObject* action = inspector.Object(numbers[1]);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->Text, std::to_string(numbers[1]) + " 0 obj\r\n<</S /URI /URI (http://a\\(b\\))\r\n>>\r\nendobj\r\n");
  // The page lists its links in the order they were made; the actions
  // come after the pages.
  EXPECT_NE(inspector.Bytes().find("/Annots [\r\n" + n + " 0 R\r\n" + std::to_string(numbers[2]) + " 0 R\r\n]"),
            std::string::npos);
  const auto order = inspector.NumbersInFileOrder();
  const auto at = [&](int number) { return std::find(order.begin(), order.end(), number) - order.begin(); };
  EXPECT_LT(at(numbers[2]), at(numbers[1]));

  const std::string path = dir.File("links.pdf");
  {
    TPDFDocument written;
    written.SetFileName(path);
    written.BeginDoc();
    written.CurrentPage()->AddURLLink({10, 20, 110, 40}, "http://example.com/");
    written.EndDoc();
  }
  EXPECT_TRUE(test::QpdfCheck(path));

  // Under protection the address is encrypted with its object's key, then
  // escaped: a reader gets it back whole.
  const std::string protectedPath = dir.File("protected.pdf");
  {
    TPDFDocument written;
    written.SetFileName(protectedPath);
    written.SetProtectionEnabled(true);
    written.SetOwnerPassword("owner");
    written.BeginDoc();
    written.CurrentPage()->AddURLLink({10, 20, 110, 40}, "http://a(b)\\c");
    written.CurrentPage()->AddURLLink({10, 50, 110, 70}, "mailto:x@y.z");
    written.EndDoc();
  }
  const std::vector<test::PdfLink> links = test::ReadLinks(protectedPath);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].URI, "http://a(b)\\c");
  EXPECT_EQ(links[1].URI, "mailto:x@y.z");
  EXPECT_EQ(links[0].Rect[1], 802);
}

TEST_F(LinksTest, EdgesRoundToWholePointsHalvesToEven) {
  TPDFPage& page = Begin(144);
  // 21 and 23 units at 144 per inch are 10.5 and 11.5 points.
  page.AddURLLink({21, 0, 23, 1683}, "http://x");
  const Link link = LinksOf(page).at(0);
  EXPECT_EQ(link.Left, 10);
  EXPECT_EQ(link.Right, 12);
  EXPECT_EQ(link.Top, 842);
  EXPECT_EQ(link.Bottom, 0);  // 842 - 841.5
}

TEST_F(LinksTest, Failures) {
  EXPECT_EQ(MessageOf([&] { doc.AppendAction(std::make_unique<TPDFURLAction>()); }),
            "Generation PDF file not activated");
  TPDFURLAction action;
  action.SetURL("http://a");
  EXPECT_EQ(MessageOf([&] { action.SetURL(""); }), "URL cannot be empty");
  EXPECT_EQ(action.URL(), "http://a");

  Begin();
  TPDFPage form(doc, true);
  EXPECT_EQ(MessageOf([&] { form.AddURLLink({0, 0, 10, 10}, "http://a"); }), "Cannot create URL to watermark");
  EXPECT_TRUE(form.Annotations().empty());
  EXPECT_EQ(doc.Actions().Count(), 0u);
}

TEST_F(LinksTest, AddressesAtTheStartOfAWordBecomeLinks) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> urls;
  };
  const std::vector<Case> cases = {
      {"an address to a blank, another to the end", "see http://a.b/c now mailto:x@y.z",
       {"http://a.b/c", "mailto:x@y.z"}},
      {"not after a letter or a parenthesis", "xhttp://no (http://no http://yes", {"http://yes"}},
      {"found in capitals, kept in capitals", "go HTTP://Big.Example ok", {"HTTP://Big.Example"}},
      {"prefix by prefix, each from left to right", "http://one ftp://mid http://two",
       {"http://one", "http://two", "ftp://mid"}},
      {"an address without a blank after it runs to the end", "go http://a(http://b", {"http://a(http://b"}},
      {"no address", "nothing to see: http:/ here", {}},
  };
  for (const Case& c : cases) {
    TPDFDocument d;
    d.SetFileName(dir.File("c.pdf"));
    d.BeginDoc();
    TPDFPage& page = *d.CurrentPage();
    page.TextOut(c.text, 100, 100, 0);
    EXPECT_EQ(URLsOf(page), c.urls) << c.name;
    d.Abort();
  }
}

TEST_F(LinksTest, TheRectangleCoversTheAddress) {
  TPDFPage& page = Begin();
  // Top of the text at 50.2, Helvetica's ascent 7.28 points below it.
  page.TextOut("http://x", 100.7L, 50.2L, 0);
  const long double w = page.TextWidth("http://x");
  page.SetBaseLine(true);
  page.TextOut("a mailto:y", 100.7L, 50.2L, 0);
  const long double before = page.TextWidth("a ");
  const long double wm = page.TextWidth("mailto:y");
  const std::vector<Link> links = LinksOf(page);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].Left, 100);
  EXPECT_EQ(links[0].Right, PageX(100.7L + w));
  EXPECT_EQ(links[0].Top, 792);
  EXPECT_EQ(links[0].Bottom, 785);  // 50.2 + 7.28 truncated to 57
  // On the baseline it reaches one font size up from the baseline.
  EXPECT_EQ(links[1].Left, PageX(100.7L + before));
  EXPECT_EQ(links[1].Right, PageX(100.7L + before + wm));
  EXPECT_EQ(links[1].Top, PageY(40.2L));
  EXPECT_EQ(links[1].Bottom, 792);
}

TEST_F(LinksTest, EachOperationMeasuresAsItShows) {
  TPDFPage& page = Begin();
  struct Case {
    const char* name;
    std::function<void()> show;
    std::function<long double()> before;
  };
  const std::vector<float> dx = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const std::vector<Case> cases = {
      {"single-byte text", [&] { page.TextOut("one two http://x", 0, 100, 0); },
       [&] { return page.TextWidth("one two "); }},
      {"single-byte text in a code page", [&] {
         page.SetActiveFont("Arial", {}, 10, RUSSIAN_CHARSET);
         page.TextOut("\xCF\xF0\xE8 \xE2\xE5\xF2 http://x", 0, 100, 0);
       },
       [&] { return page.TextWidth("\xCF\xF0\xE8 \xE2\xE5\xF2 "); }},
      {"UTF-16 text", [&] {
         page.SetActiveFont("Arial", {}, 10, 0);
         page.TextOutW(u"\u03A9m\u00E9ga http://x", 0, 100, 0);
       },
       [&] { return page.TextWidthW(u"\u03A9m\u00E9ga "); }},
      {"advances", [&] { page.ExtTextOut("ab http://x", dx, 0, 100, 0); }, [] { return 21.0L; }},
      {"advances of UTF-16 text", [&] { page.ExtTextOutW(u"\u03A9b http://x", 0, 100, 0, dx); },
       [] { return 21.0L; }},
  };
  for (const Case& c : cases) {
    const std::size_t count = page.Annotations().size();
    c.show();
    const std::vector<Link> links = LinksOf(page);
    ASSERT_EQ(links.size(), count + 1) << c.name;
    EXPECT_EQ(links.back().URL, "http://x") << c.name;
    EXPECT_EQ(links.back().Left, PageX(c.before())) << c.name;
  }
  // The address of UTF-16 text is taken from the low bytes of its code
  // units.
  page.TextOutW(u"go http://\u0161", 0, 100, 0);
  EXPECT_EQ(LinksOf(page).back().URL, "http://a");
}

TEST_F(LinksTest, TextThatGetsNoLinks) {
  TPDFPage& page = Begin();
  page.TextOut("http://rotated", 0, 100, 90);
  page.ExtTextOut("http://rotated", std::vector<float>(14, 5.0f), 0, 100, 45);
  page.SetActiveFont("Arial", {}, 10, 0);
  page.ExtGlyphTextOut(std::vector<std::uint16_t>{75, 87}, 0, 100, 0, {});
  TPDFPage form(doc, true);
  form.TextOut("http://form", 0, 100, 0);
  EXPECT_TRUE(page.Annotations().empty());
  EXPECT_TRUE(form.Annotations().empty());
  doc.SetAutoCreateURL(false);
  page.TextOut("http://off", 0, 100, 0);
  EXPECT_TRUE(page.Annotations().empty());
}

TEST_F(LinksTest, ManyAddressesAreMeasuredOnce) {
  TPDFPage& page = Begin();
  std::string text;
  constexpr int kCount = 40000;
  for (int i = 0; i < kCount; ++i) text += "http://a ";
  page.TextOut(text, 0, 100, 0);
  EXPECT_EQ(page.Annotations().size(), static_cast<std::size_t>(kCount));
}

}  // namespace
}  // namespace kelvo
