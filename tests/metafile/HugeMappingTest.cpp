// Mappings that put a drawing far beyond the page: a huge viewport, a world
// transform that scales by 1.4e16 or moves by 3e38. The shapes land on the
// limits of the page's coordinate range, text advances on the limits of the
// written range, and the file is one that qpdf checks clean and poppler
// renders without a message, dotted lines included.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/metafile/MetafileDocument.h"
#include "tests/metafile/TranslatorFixture.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::EmfBuilder;

// Every shape record, each painted, and text with advances.
void Draw(EmfBuilder& b) {
  b.RoundRect({-1000, -1000, 1000, 1000}, 500, 500)
      .Rectangle({-1000, -1000, 1000, 1000})
      .Ellipse({-2000, -1000, 3000, 4000})
      .Pie({-1000, -1000, 1000, 1000}, {1000, 0}, {0, -1000})
      .Arc({-1000, -1000, 1000, 1000}, {1000, 0}, {-1000, 0})
      .AngleArc({0, 0}, 1000, 0, 90)
      .Polyline16({{-100, -100}, {100, 100}, {-100, 100}})
      .LineTo(5000, -5000)
      .ExtTextOutA(10, 10, "Far", 0, {0, 0, 0, 0}, {2000000000, -2000000000, 7});
}

// The largest magnitude of a number in the content of page 2 (the first page).
long double LargestNumber(const std::string& pdf) {
  const auto inspector = test::PdfInspector::FromFile(pdf);
  const test::PdfObject* page = inspector.Object(2);
  if (page == nullptr) return -1;
  const std::size_t contents = page->Dictionary.find("/Contents [");
  if (contents == std::string::npos) return -1;
  const test::PdfObject* stream = inspector.Object(std::atoi(page->Dictionary.c_str() + contents + 11));
  if (stream == nullptr) return -1;
  long double largest = 0;
  const std::string& text = stream->Stream;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '(') {  // a string's bytes are no numbers
      while (at < text.size() && text[at] != ')') at += text[at] == '\\' ? 2 : 1;
      ++at;
      continue;
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t end = at + 1;
      while (end < text.size() && (text[end] == '.' || std::isdigit(static_cast<unsigned char>(text[end])))) ++end;
      largest = std::max(largest, std::fabs(std::strtold(text.substr(at, end - at).c_str(), nullptr)));
      at = end;
      continue;
    }
    ++at;
  }
  return largest;
}

TEST(HugeMappingTest, MappingsFarBeyondThePageWriteWhatReadersAccept) {
  struct TCase {
    const char* Name;
    std::function<void(EmfBuilder&)> Mapping;
  };
  const TCase cases[] = {
      {"huge anisotropic viewport",
       [](EmfBuilder& b) { b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(1, 1).SetViewportExt(INT32_MAX, INT32_MAX); }},
      {"world scale 1.4e16", [](EmfBuilder& b) { b.SetWorldTransform(test::Xform(1.4e16f, 0, 0, 1.4e16f, 0, 0)); }},
      {"world offset 3e38", [](EmfBuilder& b) { b.SetWorldTransform(test::Xform(1, 0, 0, 1, 3e38f, -3e38f)); }},
      {"world scale 1e30 with a wide pen",
       [](EmfBuilder& b) {
         b.Handles(2).CreatePen(1, PS_SOLID, 50, 0).SelectObject(1).SetWorldTransform(
             test::Xform(1e30f, 0, 0, -1e30f, 0, 0));
       }},
      {"world scale 1.4e16 with a dotted pen",
       [](EmfBuilder& b) {
         b.Handles(2).CreatePen(1, PS_DOT, 0, 0).SelectObject(1).SetWorldTransform(
             test::Xform(1.4e16f, 0, 0, 1.4e16f, 0, 0));
       }},
  };
  test::TempDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder b;
    c.Mapping(b);
    Draw(b);
    const TMetafile metafile = b.Load();
    const std::string pdf = dir.File("huge.pdf");
    test::WriteMetafileDocument(metafile, pdf);
    EXPECT_TRUE(test::CheckPdf(pdf));
    // Shapes on the limits, 65,536 points out; text advances within 2^24.
    const long double largest = LargestNumber(pdf);
    EXPECT_GE(largest, 65536.0L);
    EXPECT_LE(largest, 16777216.0L);
  }
}

}  // namespace
}  // namespace kelvo
