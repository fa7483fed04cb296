// Mappings that put a drawing far beyond the page: a huge viewport, a world
// transform that scales by 1.4e16 or moves by 3e38. The shapes land on the
// limits of the page's coordinate range, and the page is still one that
// qpdf checks clean and poppler renders without a message, dotted lines
// included.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/GdiObjects.h"
#include "tests/metafile/TranslatorFixture.h"
#include "tests/support/PdfChecks.h"

namespace kelvo {
namespace {

using test::EmfBuilder;
class HugeMappingTest : public test::TranslatorFixture {};

// Every shape record, each painted.
void DrawShapes(EmfBuilder& b) {
  b.RoundRect({-1000, -1000, 1000, 1000}, 500, 500)
      .Rectangle({-1000, -1000, 1000, 1000})
      .Ellipse({-2000, -1000, 3000, 4000})
      .Pie({-1000, -1000, 1000, 1000}, {1000, 0}, {0, -1000})
      .Arc({-1000, -1000, 1000, 1000}, {1000, 0}, {-1000, 0})
      .AngleArc({0, 0}, 1000, 0, 90)
      .Polyline16({{-100, -100}, {100, 100}, {-100, 100}})
      .LineTo(5000, -5000);
}

long double LargestNumber(const test::Lines& lines) {
  long double largest = 0;
  for (const std::string& line : lines) {
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      const std::string token = line.substr(at, end - at);
      if (!token.empty() && (token[0] == '-' || std::isdigit(static_cast<unsigned char>(token[0]))))
        largest = std::max(largest, std::fabs(std::stold(token)));
      at = end + 1;
    }
  }
  return largest;
}

TEST_F(HugeMappingTest, MappingsFarBeyondThePageWriteWhatReadersAccept) {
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
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EmfBuilder b;
    c.Mapping(b);
    DrawShapes(b);
    const test::Lines lines = Translate(b);
    EXPECT_GT(lines.size(), 30u);
    // Points at the limits, 65,536 points out; a rectangle's width spans both.
    EXPECT_GE(LargestNumber(lines), 65536.0L);
    EXPECT_LE(LargestNumber(lines), 131072.0L);
    TPDFDocument out;
    const std::string pdf = dir.File("huge.pdf");
    out.SetFileName(pdf);
    out.BeginDoc();
    for (const std::string& line : lines) out.CurrentPage()->AppendLine(line);
    out.EndDoc();
    EXPECT_TRUE(test::CheckPdf(pdf));
  }
}

}  // namespace
}  // namespace kelvo
