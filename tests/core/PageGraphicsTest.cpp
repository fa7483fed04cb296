/*
 * Compares the content lines a page appends, and the path it still holds, with the exact text
 * expected of each drawing call, then renders a finished document and probes its pixels. Begin()
 * opens a document in a temporary directory and hands out its current page; pictures go in through
 * AddImage before they are shown. Path segments wait in a held list until the path is painted or
 * ended, so the helpers read both places. Colours, dash and open levels last from call to call,
 * which makes the order of cases matter. Tests that read the file back call EndDoc first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GeometryHelpers.h"
#include "core/TPDFDocument.h"
#include "core/TPDFImages.h"
#include "core/TPDFPage.h"
#include "core/TTilingPattern.h"
#include "core/TWrittenState.h"
#include "platform/gdi/TBitmap.h"
#include "platform/jpeg/TJPEGImage.h"
#include "tests/core/DocumentFixture.h"
#include "tests/support/OperatorOrder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::MessageOf;

// A 2 by 2 picture: red and green on top, blue and white below.
void PaintQuadrants(TBitmap& bitmap) {
  // The pixel at (1, 1) is never set, so the white corner depends on the colour a freshly sized
  // bitmap starts with. The rendering test probes that corner.
  bitmap.SetSize(2, 2);
  // The low byte is red and the third byte blue: 0x0000FF paints red here and 0xFF0000 further
  // down paints blue.
  bitmap.Canvas().SetPixel(0, 0, 0x0000FF);
  bitmap.Canvas().SetPixel(1, 0, 0x00FF00);
  bitmap.Canvas().SetPixel(0, 1, 0xFF0000);
}

// Gives each test a fresh document and directory. The document is not started here: a test picks
// its resolution through Begin and may set other options, such as protection, before that.
class PageGraphicsTest : public ::testing::Test {
protected:
  // Many tests never call EndDoc, and a failed ASSERT leaves a test early. The check on Generating
  // keeps Abort away from documents that were finished or never begun.
  void TearDown() override {
    if (doc.Generating()) doc.Abort();
  }
  // Sets the resolution and the file name before BeginDoc starts the first page. At 72 one device
  // unit is one point, at 144 a point holds two units. A test that calls NewPage has to fetch
  // CurrentPage again to draw on the new page.
  TPDFPage& Begin(int resolution = 72) {
    doc.SetResolution(resolution);
    doc.SetFileName(dir.File("g.pdf"));
    doc.BeginDoc();
    return *doc.CurrentPage();
  }
  // The quadrants as RGB samples, as one-bit fax data, or as gray JPEG.
  void AddImage(int bitsPerComponent = 8, bool gray = false) {
    // The bitmap is local, so it is gone when this method returns; callers name the image by its
    // index instead. Indexes follow the order of the calls: the first picture is /Im0, the second
    // /Im1.
    TBitmap bitmap;
    PaintQuadrants(bitmap);
    // One bit per component wins over the gray flag: AddImage(1, true) would still give fax data.
    // The bitmap is reduced to one bit before it is handed to the G4 encoding.
    if (bitsPerComponent == 1) {
      bitmap.SetPixelFormat(TPixelFormat::pf1bit);
      doc.AddImage(bitmap, TImageEncoding::ieG4, -1, false, -1);
    } else if (gray) {
      TJPEGImage jpeg;
      jpeg.SetGrayscale(true);
      jpeg.Assign(bitmap);
      doc.AddImage(jpeg, TImageEncoding::ieJPEG, -1, false, -1);
    } else {
      doc.AddImage(bitmap, TImageEncoding::ieFlate, -1, false, -1);
    }
  }
  // The lines appended since line Mark, each followed by "\n".
  static std::string LinesSince(const TPDFPage& p, std::size_t mark) {
    // Reads the content alone. A path that is still held does not show up here until a painting or
    // ending operator writes it, and several tests rely on that difference.
    std::string text;
    for (std::size_t i = mark; i < p.Content().Count(); ++i) text += p.Content()[i] + "\n";
    return text;
  }

  // The path the page holds, each line followed by "\n"; it is dropped.
  static std::string TakeHeldPath(TPDFPage& p) {
    std::string text;
    for (const std::string& line : p.HeldPath()) text += line + "\n";
    // Dropping the path lets the next arc start from an empty list, so its text holds nothing of
    // the one before.
    p.DiscardPath();
    return text;
  }

  // Declared before the document, so it is destroyed after it: the directory still exists while
  // the document closes whatever it has open.
  test::TempDir dir;
  TPDFDocument doc;
};

using Draw = std::function<void(TPDFPage&)>;
// One call or short run of calls and the text it must give. The expected text lists written lines
// first and held path lines after them, which need not be the order of the calls.
struct LinesCase {
  const char* name;
  Draw draw;
  const char* lines;
};

// Runs each case on the same page (height 842, one device unit per point)
// and compares the lines it appends, followed by the path it leaves held
// (which is then dropped, so that every case starts without one).
void ExpectLines(TPDFPage& p, const std::vector<LinesCase>& cases) {
  // Content lines and graphics state carry over from one case to the next; the held path alone is
  // cleared. A case such as "NoDash after a pattern" depends on the cases before it, so reordering
  // a table can change the expected text.
  for (const auto& c : cases) {
    const std::size_t mark = p.Content().Count();
    c.draw(p);
    std::string text;
    for (std::size_t i = mark; i < p.Content().Count(); ++i) text += p.Content()[i] + "\n";
    // Path operators leave their lines here rather than in the content. Without this loop a case
    // like MoveTo would seem to produce nothing.
    for (const std::string& line : p.HeldPath()) text += line + "\n";
    p.DiscardPath();
    EXPECT_EQ(text, c.lines) << c.name;
  }
}

// Covers single operators at one unit per point. Plain names take device units from the top of the
// page and flip y, so 20 becomes 842 - 20 = 822; the Raw names take points from the bottom and
// pass y through.
TEST_F(PageGraphicsTest, OperatorLines) {
  TPDFPage& p = Begin();
  // Curves use the circle factor 0.5523. Ellipse(0, 0, 100, 50) has its centre at (50, 817) and
  // radii 50 and 25, so the first control point is at x = 50 + 27.6142 = 77.6142. A RoundRect
  // corner of 20 by 10 has radii 10 and 5, and its curve starts towards 100 + 5.5228 = 105.5228.
  // Corners of 100 by 40 on a box of 20 by 10 are cut to 20 by 10, which leaves horizontal edges
  // of length zero.
  ExpectLines(p, {
      {"MoveTo flips y", [](TPDFPage& q) { q.MoveTo(10, 20); }, "10 822 m\n"},
      {"LineTo", [](TPDFPage& q) { q.LineTo(10.5, 20.25); }, "10.5 821.75 l\n"},
      {"CurveTo", [](TPDFPage& q) { q.CurveTo(1, 2, 3, 4, 5, 6); }, "1 840 3 838 5 836 c\n"},
      {"Rectangle from the top-left corner", [](TPDFPage& q) { q.Rectangle(10, 20, 110, 70); },
       "10 822 100 -50 re\n"},
      {"Rectangle with exchanged corners", [](TPDFPage& q) { q.Rectangle(110, 70, 10, 20); },
       "10 822 100 -50 re\n"},
      {"RawMoveTo", [](TPDFPage& q) { q.RawMoveTo(1, 2); }, "1 2 m\n"},
      {"RawLineTo", [](TPDFPage& q) { q.RawLineTo(-1, 2.00004L); }, "-1 2 l\n"},
      {"RawCurveTo", [](TPDFPage& q) { q.RawCurveTo(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
      {"RawRectangle", [](TPDFPage& q) { q.RawRectangle(1, 2, 3, -4); }, "1 2 3 -4 re\n"},
      {"Concat rounds to four decimals", [](TPDFPage& q) { q.Concat(1, 0, 0, 1, 0.123456L, -7); },
       "1 0 0 1 0.1235 -7 cm\n"},
      {"Translate", [](TPDFPage& q) { q.Translate(5, -2.5); }, "1 0 0 1 5 -2.5 cm\n"},
      {"Rotate 90", [](TPDFPage& q) { q.Rotate(90); }, "0 1 -1 0 0 0 cm\n"},
      {"Rotate 30", [](TPDFPage& q) { q.Rotate(30); }, "0.866 0.5 -0.5 0.866 0 0 cm\n"},
      {"ClosePath", [](TPDFPage& q) { q.ClosePath(); }, "h\n"},
      {"NewPath", [](TPDFPage& q) { q.NewPath(); }, "n\n"},
      {"Fill", [](TPDFPage& q) { q.Fill(); }, "f\n"},
      {"EoFill", [](TPDFPage& q) { q.EoFill(); }, "f*\n"},
      {"FillAndStroke", [](TPDFPage& q) { q.FillAndStroke(); }, "B\n"},
      {"EoFillAndStroke", [](TPDFPage& q) { q.EoFillAndStroke(); }, "B*\n"},
      {"Stroke", [](TPDFPage& q) { q.Stroke(); }, "S\n"},
      {"SetLineWidth", [](TPDFPage& q) { q.SetLineWidth(2.5); }, "2.5 w\n"},
      {"SetLineWidth again writes again", [](TPDFPage& q) { q.SetLineWidth(2.5); }, "2.5 w\n"},
      {"NoDash on a new page", [](TPDFPage& q) { q.NoDash(); }, ""},
      {"SetDash", [](TPDFPage& q) { q.SetDash("[4 4] 0"); }, "[4 4] 0 d\n"},
      {"SetDash with the current pattern", [](TPDFPage& q) { q.SetDash("[4 4] 0"); }, ""},
      {"NoDash after a pattern", [](TPDFPage& q) { q.NoDash(); }, "[] 0 d\n"},
      {"SetRGBFillColor", [](TPDFPage& q) { q.SetRGBFillColor(1, 0.5, 0.25); }, "1 0.5 0.25 rg\n"},
      {"SetRGBFillColor again", [](TPDFPage& q) { q.SetRGBFillColor(1, 0.5, 0.25); }, "1 0.5 0.25 rg\n"},
      {"SetRGBStrokeColor", [](TPDFPage& q) { q.SetRGBStrokeColor(0, 0, 1); }, "0 0 1 RG\n"},
      {"Ellipse: top-left then bottom-right runs clockwise",
       [](TPDFPage& q) { q.Ellipse(0, 0, 100, 50); },
       "100 817 m\n"
       "100 803.1929 77.6142 792 50 792 c\n"
       "22.3858 792 0 803.1929 0 817 c\n"
       "0 830.8071 22.3858 842 50 842 c\n"
       "77.6142 842 100 830.8071 100 817 c\n"},
      {"RoundRect", [](TPDFPage& q) { q.RoundRect(10, 20, 110, 70, 20, 10); },
       "20 822 m\n"
       "100 822 l\n"
       "105.5228 822 110 819.7614 110 817 c\n"
       "110 777 l\n"
       "110 774.2386 105.5228 772 100 772 c\n"
       "20 772 l\n"
       "14.4772 772 10 774.2386 10 777 c\n"
       "10 817 l\n"
       "10 819.7614 14.4772 822 20 822 c\n"
       "h\n"},
      {"RoundRect with exchanged corners", [](TPDFPage& q) { q.RoundRect(110, 70, 10, 20, 20, 10); },
       "20 822 m\n"
       "100 822 l\n"
       "105.5228 822 110 819.7614 110 817 c\n"
       "110 777 l\n"
       "110 774.2386 105.5228 772 100 772 c\n"
       "20 772 l\n"
       "14.4772 772 10 774.2386 10 777 c\n"
       "10 817 l\n"
       "10 819.7614 14.4772 822 20 822 c\n"
       "h\n"},
      {"RoundRect: corners larger than the box are limited to it",
       [](TPDFPage& q) { q.RoundRect(0, 0, 20, 10, 100, 40); },
       "10 842 m\n"
       "10 842 l\n"
       "15.5228 842 20 839.7614 20 837 c\n"
       "20 837 l\n"
       "20 834.2386 15.5228 832 10 832 c\n"
       "10 832 l\n"
       "4.4772 832 0 834.2386 0 837 c\n"
       "0 837 l\n"
       "0 839.7614 4.4772 842 10 842 c\n"
       "h\n"},
      {"RawRotatedRectangle", [](TPDFPage& q) { q.RawRotatedRectangle(10, 20, 30, 5, 90); },
       "10 20 m\n"
       "10 50 l\n"
       "5 50 l\n"
       "5 20 l\n"
       "10 20 l\n"},
      {"RawPie: arc, radius, radius", [](TPDFPage& q) { q.RawPie(0, 842, 100, 742, 50, 842, 100, 792); },
       "49.9999 841.4999 m\n"
       "77.338 841.4999 99.4999 819.338 99.4999 791.9999 c\n"
       "50 792 l\n"
       "50 841.5 m\n"
       "50 792 l\n"},
  });
}

// Shows that lengths are divided by the scale as well as positions: a line width of 3 units is
// written as 1.5 points.
TEST_F(PageGraphicsTest, DeviceUnitsAtTwiceThePointResolution) {
  TPDFPage& p = Begin(144);
  ASSERT_EQ(p.Scale(), 2);
  // The picture's top is at 40 and its height 100, so its bottom lies at 140 units or 70 points,
  // and 842 - 70 = 772. Its size of 200 by 100 units becomes 100 by 50 points.
  ExpectLines(p, {
      {"ShowImage: the bottom-left corner and the size in points",
       [this](TPDFPage& q) {
         // The picture is added inside the case, since index 0 must exist by the time ShowImage
         // looks it up on the next line.
         AddImage();
         q.ShowImage(0, 20, 40, 200, 100, 0);
       },
       "q\n"
       "1 0 0 1 10 772 cm\n"
       "100 0 0 50 0 0 cm\n"
       "/Im0 Do\n"
       "Q\n"},
      {"LineTo", [](TPDFPage& q) { q.LineTo(20, 40); }, "10 822 l\n"},
      {"Rectangle", [](TPDFPage& q) { q.Rectangle(20, 40, 220, 140); }, "10 822 100 -50 re\n"},
      {"SetLineWidth", [](TPDFPage& q) { q.SetLineWidth(3); }, "1.5 w\n"},
  });
  // The two directions undo each other: (842 - 822) * 2 = 40 going to device units, and 842 - 40 /
  // 2 = 822 coming back.
  EXPECT_EQ(p.ToDeviceX(10), 20);
  EXPECT_EQ(p.ToDeviceY(822), 40);
  EXPECT_EQ(p.ToPageX(20), 10);
  EXPECT_EQ(p.ToPageY(40), 822);
}

// At 65,536 device units per point the whole 32-bit range lies within the
// page's coordinate range, so the corner sizes show: a box that spans it
// keeps its corner ellipse instead of one whose size overflowed.
TEST_F(PageGraphicsTest, RoundRectOverTheWholeIntegerRange) {
  // INT32_MIN / 65536 is -32768 points, inside the 65,536 point limit, so no clamping hides the
  // corner arithmetic.
  TPDFPage& p = Begin(72 * 65536);
  const std::size_t mark = p.Content().Count();
  // The box is 2^32 - 1 units wide, more than a signed 32-bit difference can hold. The corner is 2
  // points by 1, so its radii are 1 and 0.5.
  p.RoundRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 131072, 65536);
  // Painting moves the path from the held list into the content, which is where LinesSince looks.
  p.Stroke();
  const std::string lines = LinesSince(p, mark);
  // The left edge plus the radius gives -32768 + 1 = -32767, and the top edge is 842 + 32768 =
  // 33610. On the right, INT32_MAX rounds to 32768 points, less 1 for the corner, and the corner
  // ends half a point below the top at 33609.5.
  EXPECT_EQ(lines.substr(0, lines.find('\n')), "-32767 33610 m");
  EXPECT_NE(lines.find("\n32767 33610 l\n"), std::string::npos) << lines;
  EXPECT_NE(lines.find(" 32768 33609.5 c\n"), std::string::npos) << lines;
}

// Points far beyond any page are written at the limits of the page's
// coordinate range (65,536 points from its origin), any other operand
// within 2^24, and a value that is no number as 0, so that readers take the
// content: a 40-digit number is refused by qpdf, and poppler cannot
// allocate the dashes of a path millions of points long.
TEST_F(PageGraphicsTest, OperandsStayWithinTheRangeReadersAccept) {
  TPDFPage& p = Begin();
  const long double huge = 3e38L;
  // The limit applies to the point after the flip: y = 842 + 65536 lands exactly on -65536.
  // Rectangle clamps its two corners first and takes the size from them, hence 131072, which is
  // wider than the coordinate limit but within 2^24. The Raw operators and the widths show the
  // looser limit alone.
  ExpectLines(p, {
      {"MoveTo", [&](TPDFPage& q) { q.MoveTo(huge, huge); }, "65536 -65536 m\n"},
      {"LineTo", [&](TPDFPage& q) { q.LineTo(-huge, 1.4e16L); }, "-65536 -65536 l\n"},
      {"LineTo at the limits", [](TPDFPage& q) { q.LineTo(65536, 842 + 65536); }, "65536 -65536 l\n"},
      {"LineTo with no number", [](TPDFPage& q) { q.LineTo(std::nanl(""), -HUGE_VALL); }, "0 65536 l\n"},
      {"Rectangle keeps its clamped corners", [&](TPDFPage& q) { q.Rectangle(-huge, -huge, huge, huge); },
       "-65536 65536 131072 -131072 re\n"},
      {"Fill", [](TPDFPage& q) { q.Fill(); }, "f\n"},
      {"operators in points", [](TPDFPage& q) { q.RawMoveTo(1e30L, -1e30L); }, "16777216 -16777216 m\n"},
      {"SetLineWidth", [&](TPDFPage& q) { q.SetLineWidth(huge); }, "16777216 w\n"},
      {"SetDashLengths", [&](TPDFPage& q) { q.SetDashLengths({huge, 2}); }, "[16777216 2] 0 d\n"},
  });
  p.NewPath();
  // A one-point dash is put on the largest shapes the page can write, so the finished file
  // contains the long dashed path described above.
  p.SetDash("[1 1] 0");
  p.SetLineWidth(1);
  p.Ellipse(-huge, -huge, huge, huge);
  p.Stroke();
  p.RoundRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
  p.Stroke();
  // Goes over what the whole test has written, so the curves of the ellipse and the rounded
  // rectangle are measured without spelling out their text.
  for (std::size_t i = 0; i < p.Content().Count(); ++i) {
    std::size_t at = 0;
    const std::string& line = p.Content()[i];
    while (at < line.size()) {
      // For the last token find gives npos, which min turns into the line's length. The step to
      // end + 1 then passes the end and stops the loop.
      const std::size_t end = std::min(line.find(' ', at), line.size());
      const std::string token = line.substr(at, end - at);
      // Operator names and resource names start with neither a digit nor a minus sign and are
      // passed over. The cast is needed because isdigit is undefined for negative char values.
      if (!token.empty() && (token[0] == '-' || std::isdigit(static_cast<unsigned char>(token[0])))) {
        // 16777216 is 2^24, the wider of the two limits. The conversion stops at the first
        // character that is not part of the number, so a token like "2]" reads as 2.
        EXPECT_LE(std::fabs(std::stold(token)), 16777216.0L) << line;
      }
      at = end + 1;
    }
  }
  // The file is complete only after EndDoc, so the check by outside tools has to follow it.
  doc.EndDoc();
  EXPECT_TRUE(test::CheckPdf(dir.File("g.pdf")));
}

// A page's size may not change once a coordinate has been converted, because the flip of y already
// used the old height. Even a mere query such as ToPageX sets the lock.
TEST_F(PageGraphicsTest, EveryConversionLocksThePageSize) {
  TPDFPage& p = Begin();
  // Needed by the ShowImage case; the document keeps the picture across the new pages below.
  AddImage();
  const std::vector<std::pair<const char*, Draw>> cases = {
      {"ToPageX", [](TPDFPage& q) { q.ToPageX(1); }},
      {"ToPageY", [](TPDFPage& q) { q.ToPageY(1); }},
      {"ToDeviceX", [](TPDFPage& q) { q.ToDeviceX(1); }},
      {"ToDeviceY", [](TPDFPage& q) { q.ToDeviceY(1); }},
      {"MoveTo", [](TPDFPage& q) { q.MoveTo(1, 1); }},
      {"Ellipse", [](TPDFPage& q) { q.Ellipse(1, 1, 5, 5); }},
      {"ShowImage", [](TPDFPage& q) { q.ShowImage(0, 1, 1, 5, 5, 0); }},
  };
  // The lock is never lifted: every case starts on a page of its own.
  EXPECT_FALSE(p.PageInProgress());
  // The flag is checked before SetSize is tried, so a refused size is tied to the conversion and
  // not to the attempt itself.
  for (const auto& [name, draw] : cases) {
    doc.NewPage();
    TPDFPage& q = *doc.CurrentPage();
    draw(q);
    EXPECT_TRUE(q.PageInProgress()) << name;
    EXPECT_EQ(MessageOf([&] { q.SetSize(3); }), "Page in progress") << name;
  }
  doc.NewPage();
  TPDFPage& q = *doc.CurrentPage();
  // The counterpart: coordinates already in points do not depend on the page height, so they leave
  // the size free to change.
  q.RawLineTo(1, 1);
  q.SetRGBFillColor(0, 0, 0);
  EXPECT_FALSE(q.PageInProgress()) << "operators in points convert nothing";
}

// Path, state and picture operators may not stand inside a text object, so the page closes it with
// ET before writing them. Colours are allowed there and leave it open.
TEST_F(PageGraphicsTest, OpenTextObjectIsEndedByAllButTheColours) {
  TPDFPage& p = Begin();
  AddImage();
  struct Case {
    const char* name;
    Draw draw;
    bool endsText;
  };
  // The order carries meaning. GStateSave opens a second level, the first GStateRestore closes it,
  // and the next one finds the base level and so leaves the text object open. The repeated NoDash
  // ends the text although it has no dash to write.
  const std::vector<Case> cases = {
      {"RawMoveTo", [](TPDFPage& q) { q.RawMoveTo(1, 1); }, true},
      {"LineTo", [](TPDFPage& q) { q.LineTo(1, 1); }, true},
      {"Concat", [](TPDFPage& q) { q.Concat(1, 0, 0, 1, 0, 0); }, true},
      {"Rotate", [](TPDFPage& q) { q.Rotate(10); }, true},
      {"Ellipse", [](TPDFPage& q) { q.Ellipse(1, 1, 9, 9); }, true},
      {"Arc", [](TPDFPage& q) { q.Arc(1, 1, 9, 9, 9, 5, 5, 1); }, true},
      {"ClosePath", [](TPDFPage& q) { q.ClosePath(); }, true},
      {"Fill", [](TPDFPage& q) { q.Fill(); }, true},
      {"Clip without a path", [](TPDFPage& q) { q.Clip(); }, true},
      {"SetLineWidth", [](TPDFPage& q) { q.SetLineWidth(1); }, true},
      {"SetDash with the current pattern", [](TPDFPage& q) { q.NoDash(); }, true},
      {"GStateSave", [](TPDFPage& q) { q.GStateSave(); }, true},
      {"GStateRestore above the base level", [](TPDFPage& q) { q.GStateRestore(); }, true},
      {"GStateRestore at the base level", [](TPDFPage& q) { q.GStateRestore(); }, false},
      {"ShowImage", [](TPDFPage& q) { q.ShowImage(0, 1, 1, 5, 5, 0); }, true},
      {"SetRGBFillColor", [](TPDFPage& q) { q.SetRGBFillColor(1, 0, 0); }, false},
      {"SetRGBStrokeColor", [](TPDFPage& q) { q.SetRGBStrokeColor(1, 0, 0); }, false},
  };
  for (const auto& c : cases) {
    p.BeginText();
    // Taken after BeginText, so the BT line is not counted as output of the case.
    const std::size_t mark = p.Content().Count();
    c.draw(p);
    // ET has to be the very first line the case adds; an ET after the operator would leave the
    // operator inside the text object. The count is compared first because a case may add no line,
    // and the index would then be past the end.
    const bool wroteET = p.Content().Count() > mark && p.Content()[mark] == "ET";
    EXPECT_EQ(wroteET, c.endsText) << c.name << ":\n" << LinesSince(p, mark);
    EXPECT_EQ(p.InText(), !c.endsText) << c.name;
    // A path left from one case would alter later ones: Concat refuses to run over a held path,
    // and Clip would find something to clip to.
    p.DiscardPath();
  }
  // The last cases, the colours, leave their text object open. It is closed here so that the final
  // check starts from a new one.
  p.EndText();
  p.BeginText();
  const std::size_t mark = p.Content().Count();
  p.GStateRestore();
  EXPECT_EQ(LinesSince(p, mark), "") << "the base level is left alone, not even ET is written";
}

// BeginDoc has already written one q, so a new page stands at depth 1, its base level. The page
// counts q and Q itself and skips a Q that would close this level.
TEST_F(PageGraphicsTest, SavedStates) {
  TPDFPage& p = Begin();
  EXPECT_EQ(p.SaveDepth(), 1);
  p.GStateRestore();
  p.GStateRestore();
  EXPECT_EQ(p.SaveDepth(), 1) << "never below the base level";
  EXPECT_EQ(p.Content().Text(), "q\r\n");

  p.GStateSave();
  p.GStateSave();
  EXPECT_EQ(p.SaveDepth(), 3);
  p.GStateRestore();
  EXPECT_EQ(p.SaveDepth(), 2);
  p.GStateRestore();
  // The second restore in a row finds depth 1 and writes nothing: three q lines, counting the base
  // level's, face only two Q lines.
  p.GStateRestore();
  EXPECT_EQ(p.SaveDepth(), 1);
  EXPECT_EQ(p.Content().Text(), "q\r\nq\r\nq\r\nQ\r\nQ\r\n");
}

// Pop's result tells whether the font last written was selected in a level deeper than the one now
// in force, so that it has to be selected again. It is not simply whether a level was closed, as
// the trace below shows.
TEST(WrittenStateStackTest, AFontWrittenInsideALevelIsGoneWithIt) {
  TWrittenStateStack states;
  states.Push();  // the base level
  // The font goes down at depth 1. The null pointer will do because the checks look at the level
  // and the Unicode flag and never at the font.
  states.FontWritten(nullptr, false);
  states.Push();
  states.Push();
  EXPECT_EQ(states.Depth(), 3);
  EXPECT_FALSE(states.Pop()) << "the font was written below the closed level";
  // Written at depth 2, so the next Pop, which leaves depth 1, reports the font as lost. The one
  // after leaves depth 0 and reports it again, since no font was written in between.
  states.FontWritten(nullptr, true);
  EXPECT_TRUE(states.Current().UnicodeFont);
  EXPECT_TRUE(states.Pop()) << "the font selected at depth 2 is gone with its level";
  EXPECT_EQ(states.Depth(), 1);
  EXPECT_FALSE(states.Current().UnicodeFont) << "the base level's font is in force again";
  EXPECT_TRUE(states.Pop()) << "still below the last font's level";
  EXPECT_FALSE(states.Pop()) << "no level open: nothing happens";
  EXPECT_EQ(states.Depth(), 0);
}

TEST(WrittenStateStackTest, RestoreBringsBackEveryWrittenValue) {
  TWrittenStateStack states;
  states.Push();
  TWrittenState& s = states.Current();
  s.DashPattern = "[4 4] 0";
  s.FillColor = {1, 0, 0};
  s.StrokeColor = {0, 0, 1};
  s.LineWidth = 3;
  s.CharSpacing = 1;
  s.WordSpacing = 2;
  s.HorizontalScaling = 80;
  // Taken by value before the next Push. A reference to the current state would not keep the
  // values to compare with.
  const TWrittenState outer = s;
  states.Push();
  // Replaces the whole inner state with defaults in one step, so a field that Pop failed to bring
  // back would differ from the copy.
  states.Current() = TWrittenState{};
  states.Pop();
  const TWrittenState& back = states.Current();
  EXPECT_EQ(back.DashPattern, outer.DashPattern);
  EXPECT_EQ(back.FillColor, outer.FillColor);
  EXPECT_EQ(back.StrokeColor, outer.StrokeColor);
  EXPECT_EQ(back.LineWidth, outer.LineWidth);
  EXPECT_EQ(back.CharSpacing, outer.CharSpacing);
  EXPECT_EQ(back.WordSpacing, outer.WordSpacing);
  EXPECT_EQ(back.HorizontalScaling, outer.HorizontalScaling);
}

// SetDash writes nothing when the pattern is already in force, so the page must know which pattern
// Q brings back. A wrong record would either drop a needed d operator or repeat one.
TEST_F(PageGraphicsTest, DashPatternFollowsTheRestoredLevel) {
  TPDFPage& p = Begin();
  // Trace: solid at first, dashed inside a level, solid again after Q, so the second case writes.
  // Then dashed outside, solid inside, dashed again after Q, so the fourth case is silent and the
  // fifth writes.
  ExpectLines(p, {
      {"a pattern set inside a level",
       [](TPDFPage& q) {
         q.GStateSave();
         q.SetDash("[4 4] 0");
         q.GStateRestore();
       },
       "q\n[4 4] 0 d\nQ\n"},
      {"is written again after the level is closed", [](TPDFPage& q) { q.SetDash("[4 4] 0"); }, "[4 4] 0 d\n"},
      {"a solid line inside the level",
       [](TPDFPage& q) {
         q.GStateSave();
         q.NoDash();
         q.GStateRestore();
       },
       "q\n[] 0 d\nQ\n"},
      {"the dashed pattern is back in force", [](TPDFPage& q) { q.SetDash("[4 4] 0"); }, ""},
      {"so solid must be written again", [](TPDFPage& q) { q.NoDash(); }, "[] 0 d\n"},
  });
}

// The recorded state is kept in points: at 144 units per inch a width of 6 is stored as 3. Unlike
// the dash, colours and widths are recorded but not used to leave out repeated operators.
TEST_F(PageGraphicsTest, ColoursAndWidthFollowTheRestoredLevel) {
  TPDFPage& p = Begin(144);
  p.SetRGBFillColor(1, 0, 0);
  p.SetLineWidth(6);
  p.GStateSave();
  p.SetRGBFillColor(0, 1, 0);
  p.SetRGBStrokeColor(0, 0, 1);
  p.SetLineWidth(2);
  EXPECT_EQ(p.WrittenState().FillColor, (TRGBColor{0, 1, 0}));
  EXPECT_EQ(p.WrittenState().LineWidth, 1) << "in points";
  p.GStateRestore();
  EXPECT_EQ(p.WrittenState().FillColor, (TRGBColor{1, 0, 0}));
  EXPECT_EQ(p.WrittenState().StrokeColor, (TRGBColor{0, 0, 0})) << "the default black";
  EXPECT_EQ(p.WrittenState().LineWidth, 3);
  // Both values equal what the restored level already holds, yet the two lines still appear.
  const std::size_t mark = p.Content().Count();
  p.SetRGBFillColor(1, 0, 0);
  p.SetLineWidth(6);
  EXPECT_EQ(LinesSince(p, mark), "1 0 0 rg\n3 w\n") << "colours and widths are written on every call";
}

// A path being built can be set aside while state is written, taken, and
// clipped to again.
TEST_F(PageGraphicsTest, ThePendingPathCanBeSetAsideTakenAndClippedTo) {
  TPDFPage& p = Begin();
  const std::size_t mark = p.Content().Count();
  // This first path is a move ended by NewPath. It is written out with its n and shows that an
  // ended path does not mix with the one built next.
  p.MoveTo(0, 0);
  p.NewPath();
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  // The callback's lines go straight to the content while the segments stay in the held list. The
  // level opened here is left open and is used again at the end of the test.
  p.BeforePendingPath([&p] {
    p.GStateSave();
    p.SetRGBFillColor(1, 1, 1);
  });
  EXPECT_EQ(LinesSince(p, mark), "0 842 m\nn\nq\n1 1 1 rg\n") << "the state stands before the path";
  EXPECT_EQ(p.HeldPath(), (std::vector<std::string>{"0 842 m", "10 842 l"}));
  EXPECT_TRUE(p.PathPending()) << "the path is still being built";
  // Continues from (10, 0) as if nothing had been written in between.
  p.LineTo(10, 10);

  // A rectangle starts a subpath of its own, so the move before it draws nothing, and neither does
  // the last move. Both are missing from the taken path, while the first move stays because lines
  // follow it.
  p.MoveTo(20, 20);
  p.Rectangle(20, 20, 30, 30);
  p.MoveTo(40, 40);
  // Taken without the moves that start nothing.
  const std::vector<std::string> path = p.TakePendingPath();
  EXPECT_EQ(path, (std::vector<std::string>{"0 842 m", "10 842 l", "10 832 l", "20 822 10 -10 re"}));
  EXPECT_FALSE(p.PathPending());
  EXPECT_FALSE(p.HoldsPath());
  EXPECT_EQ(LinesSince(p, mark), "0 842 m\nn\nq\n1 1 1 rg\n");

  // Clipping writes a copy of the given lines, then W or W* for even-odd, then n to end the path
  // without painting. The same vector serves twice, and an empty one writes nothing at all.
  p.ClipToPath(path, false);
  p.ClipToPath(path, true);
  p.ClipToPath({}, false);
  const std::string lines = "0 842 m\n10 842 l\n10 832 l\n20 822 10 -10 re\n";
  EXPECT_EQ(LinesSince(p, mark), "0 842 m\nn\nq\n1 1 1 rg\n" + lines + "W\nn\n" + lines + "W*\nn\n");

  // Nothing pending: nothing to take, nothing set aside.
  EXPECT_TRUE(p.TakePendingPath().empty());
  // With no path pending the callback simply runs. GStateRestore first ends the text object and
  // then closes the level left open by the first callback, which is why a Q can be written.
  const std::size_t second = p.Content().Count();
  p.BeginText();
  p.BeforePendingPath([&p] { p.GStateRestore(); });
  EXPECT_EQ(LinesSince(p, second), "BT\nET\nQ\n");
}

// PDF does not allow state operators between path construction and painting. Holding the path back
// lets callers mix the two freely, and the state still takes effect because it is written before
// the path is painted.
TEST_F(PageGraphicsTest, StateWrittenWhileAPathIsBuiltStandsBeforeIt) {
  TPDFPage& p = Begin();
  AddImage();
  const std::size_t mark = p.Content().Count();
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  p.SetLineWidth(2);
  p.SetRGBStrokeColor(1, 0, 0);
  p.SetDash("[4 4] 0");
  p.GStateSave();
  p.GStateRestore();
  // A picture's own transformation stays inside its level.
  p.ShowImage(0, 0, 0, 4, 4, 0);
  // The picture sits at y = 842 - 4 = 838. Its cm lines are enclosed by q and Q, so they cannot
  // move the held path, which is written later.
  EXPECT_EQ(LinesSince(p, mark), "2 w\n1 0 0 RG\n[4 4] 0 d\nq\nQ\nq\n1 0 0 1 0 838 cm\n4 0 0 4 0 0 cm\n/Im0 Do\nQ\n");
  EXPECT_EQ(p.HeldPath(), (std::vector<std::string>{"0 842 m", "10 842 l"}));
  p.LineTo(10, 10);
  p.Stroke();
  // The earlier calls wrote ten lines: three for state, the empty level's q and Q, and five for
  // the picture. What follows is the path in one piece with its painting operator.
  EXPECT_EQ(LinesSince(p, mark + 10), "0 842 m\n10 842 l\n10 832 l\nS\n");
  // Checked as a fragment, since the page is still being written.
  EXPECT_TRUE(test::OperatorOrderIsValid(p.Content().Text(), test::ContentExtent::Fragment));
}

// Once W is set, the only thing that may follow is a painting or ending operator. The page throws
// instead of writing a sequence that the format forbids.
TEST_F(PageGraphicsTest, OperatorsThatWouldChangeAPathObjectAreLogicErrors) {
  TPDFPage& p = Begin();
  const std::vector<std::pair<const char*, Draw>> afterClip = {
      {"a width", [](TPDFPage& q) { q.SetLineWidth(1); }},
      {"a colour", [](TPDFPage& q) { q.SetRGBFillColor(1, 0, 0); }},
      {"a level", [](TPDFPage& q) { q.GStateSave(); }},
      {"a text object", [](TPDFPage& q) { q.BeginText(); }},
      {"more of the path", [](TPDFPage& q) { q.LineTo(3, 3); }},
  };
  for (const auto& [name, draw] : afterClip) {
    p.MoveTo(0, 0);
    p.LineTo(5, 5);
    p.Clip();
    // The mark is taken after the exception, and NewPath then adds just "n": the path and its W
    // are already in the content by that point. The page stays usable, so the next case can start
    // a new path.
    EXPECT_THROW(draw(p), std::logic_error) << name;
    const std::size_t mark = p.Content().Count();
    p.NewPath();
    EXPECT_EQ(LinesSince(p, mark), "n\n") << "the painting operator still ends the path object after " << name;
  }
  p.MoveTo(0, 0);
  // A held path is written after the cm, so points computed before it would be transformed as
  // well. Doubling the scale would double the distance of (0, 842) from the origin.
  EXPECT_THROW(p.Concat(2, 0, 0, 2, 0, 0), std::logic_error) << "it would move the path built before it";
  // Q undoes the matrix before the held path is written, so the same call does no harm here.
  p.GStateSave();
  EXPECT_NO_THROW(p.Concat(2, 0, 0, 2, 0, 0)) << "inside a level of its own";
  p.GStateRestore();
  EXPECT_TRUE(test::OperatorOrderIsValid(p.Content().Text(), test::ContentExtent::Fragment));
}

// The page puts the held path aside, lets the callback build and paint paths of its own, and then
// takes the first path back.
TEST_F(PageGraphicsTest, DrawingBesideAHeldPathLeavesItHeld) {
  TPDFPage& p = Begin();
  p.MoveTo(0, 0);
  p.LineTo(10, 0);
  const std::size_t mark = p.Content().Count();
  p.DrawBesidePath([&p] {
    p.Rectangle(1, 1, 2, 2);
    p.Fill();
    p.MoveTo(3, 3);  // left unpainted: dropped
  });
  EXPECT_EQ(LinesSince(p, mark), "1 841 1 -1 re\nf\n");
  EXPECT_EQ(p.HeldPath(), (std::vector<std::string>{"0 842 m", "10 842 l"}));
  EXPECT_TRUE(p.PathPending()) << "the held path's segments still clip";

  // The path has to come back on the way out of an exception too, or a caller that catches it
  // would go on building on an empty list.
  EXPECT_THROW(p.DrawBesidePath([] { throw std::runtime_error("drawing failed"); }), std::runtime_error);
  EXPECT_EQ(p.HeldPath().size(), 2u) << "held again after an exception";
}

// Works on the finished list of lines and puts an h after each run of lines or curves that lacks
// one. "1 0 l" gets one before the next move, the curve keeps the single h it already has, and a
// rectangle needs none because re closes itself.
TEST_F(PageGraphicsTest, CloseFiguresClosesEveryOpenSubpath) {
  TPDFPage& p = Begin();
  p.RawMoveTo(0, 0);
  p.RawLineTo(1, 0);
  p.RawMoveTo(5, 5);  // a move alone is no figure
  p.RawMoveTo(2, 2);
  p.RawCurveTo(3, 3, 4, 4, 5, 2);
  p.ClosePath();
  p.RawRectangle(0, 0, 1, 1);
  p.RawMoveTo(7, 7);
  p.RawLineTo(8, 8);
  p.CloseFigures();
  EXPECT_EQ(p.HeldPath(), (std::vector<std::string>{"0 0 m", "1 0 l", "h", "5 5 m", "2 2 m", "3 3 4 4 5 2 c", "h",
                                                    "0 0 1 1 re", "7 7 m", "8 8 l", "h"}));
}

TEST_F(PageGraphicsTest, TilingPatternsAreResourcesOfTheirPage) {
  // Switched on before the document begins, so the patterns go through a protected file. The
  // checks at the end read dictionaries only and not the stream contents.
  doc.SetProtectionEnabled(true);
  TPDFPage& p = Begin(144);
  TTilingPattern cell;
  cell.CellWidth = 16;
  cell.CellHeight = 8;
  cell.Foreground = {1, 0, 0};
  cell.Rects = {{0, 2, 16, 2}};
  // Asking for the name also registers the cell with the page. Cells are matched by value: the
  // same one gives P1 again, and the changed background makes P2.
  const std::string name = p.TilingPattern(cell);
  EXPECT_EQ(name, "P1");
  EXPECT_EQ(p.TilingPattern(cell), "P1") << "the same cell is one resource";
  cell.Background = TRGBColor{1, 1, 1};
  EXPECT_EQ(p.TilingPattern(cell), "P2");
  // At two units per point the cell of 16 by 8 becomes 8 by 4 points. The bar from y = 2 to 4
  // counts from the top, so it lies 1 to 2 points down and its lower edge is at 4 - 2 = 2. The
  // background is painted first, or it would cover the bar.
  EXPECT_EQ(cell.Content(2), "1 1 1 rg\r\n0 0 8 4 re\r\nf\r\n1 0 0 rg\r\n0 2 8 1 re\r\nf\r\n");

  const std::size_t mark = p.Content().Count();
  p.SetFillPattern("P1");
  p.SetFillPattern("P1");
  p.SetFillPattern("P2");
  p.SetRGBFillColor(0, 0, 1);
  p.SetFillPattern("P2");
  // The colour space is selected once and stays in force between patterns, and naming the same
  // pattern again writes nothing. The rg operator switches the space back to RGB, so P2 needs
  // /Pattern cs again although it was the last pattern.
  EXPECT_EQ(LinesSince(p, mark), "/Pattern cs\n/P1 scn\n/P2 scn\n0 0 1 rg\n/Pattern cs\n/P2 scn\n");
  p.Rectangle(0, 0, 100, 100);
  p.Fill();
  doc.EndDoc();

  const std::string file = dir.File("g.pdf");
  ASSERT_TRUE(test::CheckPdf(file));
  const test::PdfInspector pdf = test::PdfInspector::FromFile(file);
  int patterns = 0;
  // Two distinct cells must give exactly two pattern objects, however often they were requested or
  // selected. The matrix moves the pattern's origin to the top left corner of the page, so tiles
  // line up with device coordinates.
  for (const test::PdfObject& object : pdf.Objects()) {
    if (object.Dictionary.find("/PatternType 1") != std::string::npos) {
      ++patterns;
      EXPECT_NE(object.Dictionary.find("/BBox [0 0 8 4]"), std::string::npos) << object.Dictionary;
      EXPECT_NE(object.Dictionary.find("/Matrix [1 0 0 1 0 842]"), std::string::npos) << "from the page's top";
    }
    if (object.Dictionary.find("/Pattern <<") != std::string::npos) {
      EXPECT_NE(object.Dictionary.find("/P2 "), std::string::npos) << "in the page's resources";
    }
  }
  EXPECT_EQ(patterns, 2);
}

TEST_F(PageGraphicsTest, APathNothingPaintsIsNotWritten) {
  TPDFPage& p = Begin();
  p.SetRGBFillColor(1, 0, 0);
  p.Rectangle(0, 0, 10, 10);
  p.Fill();
  // This path is still held when EndDoc runs. Nothing has painted or ended it, so it is dropped.
  p.MoveTo(20, 20);
  p.LineTo(30, 30);
  doc.EndDoc();
  const test::PdfInspector pdf = test::PdfInspector::FromFile(dir.File("g.pdf"));
  std::string content;
  for (const test::PdfObject& object : pdf.Objects())
    if (object.HasStream) content = object.Stream;  // the page's only stream
  // Comes first for a reason: the absence check below would also pass on an empty stream or on one
  // that is not plain text.
  ASSERT_NE(content.find(" re\r\nf\r\n"), std::string::npos) << content;
  EXPECT_EQ(content.find("30 812 l"), std::string::npos);
  // Here the page is finished, so the text is judged as a whole and not as a fragment.
  EXPECT_TRUE(test::OperatorOrderIsValid(content));
}

// Clip needs a path with at least one segment. Without one it adds nothing, so calling it on an
// empty path does not leave a stray W in the content.
TEST_F(PageGraphicsTest, ClipWritesWOnlyWhileAPathIsBuilt) {
  TPDFPage& p = Begin();
  ExpectLines(p, {
      {"on a new page", [](TPDFPage& q) { q.Clip(); }, ""},
      {"moves alone", [](TPDFPage& q) {
         // A move alone does not count as a path, so no W follows it.
         q.MoveTo(1, 1);
         q.Clip();
       }, "1 841 m\n"},
      {"after a line", [](TPDFPage& q) {
         q.LineTo(2, 2);
         q.Clip();
       }, "2 840 l\nW\n"},
      {"after a paint operator", [](TPDFPage& q) {
         // Stroke uses up whatever path there was, and the Clip after it finds none.
         q.Stroke();
         q.Clip();
       }, "S\n"},
      {"after a rectangle", [](TPDFPage& q) {
         q.Rectangle(0, 0, 1, 1);
         q.Clip();
         q.NewPath();
       }, "0 842 1 -1 re\nW\nn\n"},
      {"after n the path is gone", [](TPDFPage& q) { q.Clip(); }, ""},
      {"an ellipse", [](TPDFPage& q) {
         // Composite shapes must mark the path as clippable just as a plain line does. W comes
         // before the painting operator, as the format requires.
         q.Ellipse(0, 0, 2, 2);
         q.Clip();
         q.Fill();
       },
       "2 841 m\n"
       "2 840.4477 1.5523 840 1 840 c\n"
       "0.4477 840 0 840.4477 0 841 c\n"
       "0 841.5523 0.4477 842 1 842 c\n"
       "1.5523 842 2 841.5523 2 841 c\n"
       "W\nf\n"},
      {"an arc by angles", [](TPDFPage& q) {
         // Equal angles still give a move and a line of length zero, and that line is enough for W
         // to be written.
         q.ArcByAngles(0, 0, 5, 5, 10, 10);
         q.Clip();
         q.EoFill();
       },
       "4.4696 839.8473 m\n4.4696 839.8473 l\nW\nf*\n"},
      {"a pie", [](TPDFPage& q) {
         q.Pie(0, 0, 3, 3, 3, 1.5, 3, 1.5);
         q.Clip();
         q.NewPath();
       },
       "2.4999 840.4999 m\n"
       "2.4999 839.9476 2.0522 839.4999 1.4999 839.4999 c\n"
       "0.9476 839.4999 0.4999 839.9476 0.4999 840.4999 c\n"
       "0.4999 841.0522 0.9476 841.4999 1.4999 841.4999 c\n"
       "2.0522 841.4999 2.4999 841.0522 2.4999 840.4999 c\n"
       "1.5 840.5 l\n2.5 840.5 m\n1.5 840.5 l\nW\nn\n"},
  });
}

// The ellipse is set in half a point from its box: a box of 100 has centre 50 and radius 49.5,
// running from 0.5 to 99.5. Each path starts at the end angle and goes back clockwise to the start
// angle.
TEST_F(PageGraphicsTest, Arcs) {
  TPDFPage& p = Begin();
  struct Case {
    const char* name;
    std::function<TRealPoint(TPDFPage&)> draw;
    const char* lines;
    // In device units from the top and not in points: the first arc starts at 841.4999 on the page
    // and returns y = 0.5. For 0 to 45 degrees it is 50 + 49.5 * cos 45 = 85.0018.
    long double x, y;  // the returned point
  };
  // A curve covers 90 degrees at most, and the remainder comes last: 350 degrees is split into 90,
  // 90, 90 and 80. Equal radials mean a full turn for Arc, while equal angles mean a single point
  // for ArcByAngles. A box 0.5 wide would have a radius of (0.5 - 1) / 2 = -0.25, which is raised
  // to 0.
  const std::vector<Case> cases = {
      {"Arc: the upper right quarter, drawn from the end radial",
       [](TPDFPage& q) { return q.Arc(0, 0, 100, 100, 100, 50, 50, 0); },
       "49.9999 841.4999 m\n"
       "77.338 841.4999 99.4999 819.338 99.4999 791.9999 c\n",
       50, 0.5L},
      {"Arc: equal radials make the full ellipse in quarter turns",
       [](TPDFPage& q) { return q.Arc(0, 0, 100, 100, 100, 50, 100, 50); },
       "99.4999 791.9999 m\n"
       "99.4999 764.6618 77.338 742.4999 49.9999 742.4999 c\n"
       "22.6618 742.4999 0.4999 764.6618 0.4999 791.9999 c\n"
       "0.4999 819.338 22.6618 841.4999 49.9999 841.4999 c\n"
       "77.338 841.4999 99.4999 819.338 99.4999 791.9999 c\n",
       99.5L, 50},
      {"ArcByAngles 0 to 100: pieces of 90 and 10 degrees",
       [](TPDFPage& q) { return q.ArcByAngles(0, 0, 100, 100, 0, 100); },
       "41.4043 840.7479 m\n"
       "68.3271 845.4951 94.0007 827.5183 98.7479 800.5955 c\n"
       "99.2483 797.7576 99.4999 794.8815 99.4999 791.9999 c\n",
       41.4044L, 1.252L},
      {"ArcByAngles 0 to 350: 90, 90, 90 and 80 degrees",
       [](TPDFPage& q) { return q.ArcByAngles(0, 0, 100, 100, 0, 350); },
       "98.7479 783.4043 m\n"
       "94.0007 756.4815 68.3271 738.5047 41.4043 743.2519 c\n"
       "14.4815 747.9991 -3.4953 773.6727 1.2519 800.5955 c\n"
       "5.9991 827.5183 31.6727 845.4951 58.5955 840.7479 c\n"
       "82.2526 836.5765 99.4999 816.0219 99.4999 791.9999 c\n",
       98.748L, 58.5956L},
      {"ArcByAngles 0 to 45: one piece",
       [](TPDFPage& q) { return q.ArcByAngles(0, 0, 100, 100, 0, 45); },
       "85.0017 827.0017 m\n"
       "94.2847 817.7186 99.4999 805.1281 99.4999 791.9999 c\n",
       85.0018L, 14.9982L},
      {"ArcByAngles 0 to 90: exactly one quarter",
       [](TPDFPage& q) { return q.ArcByAngles(0, 0, 100, 100, 0, 90); },
       "49.9999 841.4999 m\n"
       "77.338 841.4999 99.4999 819.338 99.4999 791.9999 c\n",
       50, 0.5L},
      {"ArcByAngles with equal angles: a move and a line at one point",
       [](TPDFPage& q) { return q.ArcByAngles(0, 0, 100, 100, 30, 30); },
       "92.8683 816.75 m\n"
       "92.8683 816.75 l\n",
       92.8683L, 25.25L},
      {"a box narrower than one point has the radius 0",
       [](TPDFPage& q) { return q.Arc(0, 0, 0.5L, 100, 100, 50, 50, 0); },
       "0.2499 791.9999 m\n"
       "0.2499 764.6618 0.2499 742.4999 0.2499 742.4999 c\n"
       "0.2499 742.4999 0.2499 764.6618 0.2499 791.9999 c\n"
       "0.2499 819.338 0.2499 841.4999 0.2499 841.4999 c\n"
       "0.2499 841.4999 0.2499 819.338 0.2499 791.9999 c\n",
       0.25L, 50},
  };
  for (const auto& c : cases) {
    const TRealPoint r = c.draw(p);
    // Compares the text to four decimals. The returned point is checked apart from it, because it
    // is not part of the content.
    EXPECT_EQ(TakeHeldPath(p), c.lines) << c.name;
    EXPECT_NEAR(static_cast<double>(r.x), static_cast<double>(c.x), 1e-4) << c.name;
    EXPECT_NEAR(static_cast<double>(r.y), static_cast<double>(c.y), 1e-4) << c.name;
  }
  // The arc continues with a line to the centre, and the second radius is a separate subpath with
  // its own move. A fill closes the first subpath by itself, so the second radius matters when the
  // pie is stroked.
  p.Pie(0, 0, 100, 100, 100, 50, 50, 0);
  EXPECT_EQ(TakeHeldPath(p),
            "49.9999 841.4999 m\n"
            "77.338 841.4999 99.4999 819.338 99.4999 791.9999 c\n"
            "50 792 l\n"
            "50 841.5 m\n"
            "50 792 l\n");
}

TEST_F(PageGraphicsTest, Images) {
  TPDFPage& p = Begin();
  AddImage();          // Im0: colour
  AddImage(1, false);  // Im1: one bit
  // The matrices apply in reverse order to the picture: it is scaled first, then turned about its
  // bottom-left corner, then moved into place. At 0.0005 degrees the rotation is left out; at
  // 0.002 degrees it is written, but its sine of 0.000035 rounds to 0, so the line looks like an
  // identity.
  ExpectLines(p, {
      {"below the rotation threshold", [](TPDFPage& q) { q.ShowImage(0, 10, 20, 100, 50, 0.0005L); },
       "q\n"
       "1 0 0 1 10 772 cm\n"
       "100 0 0 50 0 0 cm\n"
       "/Im0 Do\n"
       "Q\n"},
      {"rotated about the bottom-left corner", [](TPDFPage& q) { q.ShowImage(1, 10, 20, 100, 50, 90); },
       "q\n"
       "1 0 0 1 10 772 cm\n"
       "0 1 -1 0 0 0 cm\n"
       "100 0 0 50 0 0 cm\n"
       "/Im1 Do\n"
       "Q\n"},
      {"just above the threshold", [](TPDFPage& q) { q.ShowImage(0, 10, 20, 100, 50, 0.002L); },
       "q\n"
       "1 0 0 1 10 772 cm\n"
       "1 0 0 1 0 0 cm\n"
       "100 0 0 50 0 0 cm\n"
       "/Im0 Do\n"
       "Q\n"},
  });
  // The one-bit picture sets the first flag and the colour picture the second. Picture 0 was shown
  // twice, yet the page lists it once, in the order of first use.
  EXPECT_TRUE(p.UsesImageB());
  EXPECT_TRUE(p.UsesImageC());
  ASSERT_EQ(p.PageImages().size(), 2u) << "each image once";
  EXPECT_EQ(p.PageImages()[0], &doc.Images().Items(0));
  EXPECT_EQ(p.PageImages()[1], &doc.Images().Items(1));
  EXPECT_EQ(p.SaveDepth(), 1);

  p.BeginText();
  const std::size_t mark = p.Content().Count();
  // The index is checked before anything else happens, and so the text object opened above stays
  // open and the page's list of pictures stays as it was.
  for (int index : {-1, 2}) EXPECT_EQ(MessageOf([&] { p.ShowImage(index, 0, 0, 1, 1, 0); }), "Out of range") << index;
  EXPECT_EQ(LinesSince(p, mark), "") << "nothing is appended, not even ET";
  EXPECT_EQ(p.PageImages().size(), 2u);
}

// Gray samples count with the one-bit pictures although they have 8 bits: what decides is whether
// there is colour.
TEST_F(PageGraphicsTest, GrayImagesAreBlackAndWhiteProcedures) {
  TPDFPage& p = Begin();
  AddImage(8, true);
  p.RawShowImage(0, 0, 0, 1, 1, 0);
  EXPECT_TRUE(p.UsesImageB());
  EXPECT_FALSE(p.UsesImageC());
}

// The colour of pixel (X, Y) of a binary PPM file.
struct Rgb {
  // Plain ints, so that -1 can stand for a pixel that could not be read.
  int r, g, b;
};
// Expects the four header fields at the start and then one run of samples, three bytes a pixel,
// row by row from the top.
Rgb PixelOf(const std::string& ppm, int x, int y) {
  std::istringstream in(ppm);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // Exactly one white-space byte separates the header from the samples. Reading it with >> would
  // also skip samples that happen to look like white space.
  in.get();
  // In a picture 600 pixels wide, pixel (100, 75) begins 3 * (75 * 600 + 100) = 135,300 bytes
  // after the header.
  const auto offset = static_cast<std::size_t>(in.tellg()) + 3 * (static_cast<std::size_t>(y) * width + x);
  if (magic != "P6" || x >= width || y >= height || offset + 2 >= ppm.size()) return {-1, -1, -1};
  // Through unsigned char first, because a sample of 255 would come out as -1 where char is
  // signed.
  const auto at = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(ppm[i])); };
  return {at(offset), at(offset + 1), at(offset + 2)};
}

// One page with every operator, at 72 device units per inch so that a
// rendering at 72 dpi has one pixel per device unit.
void DrawEveryOperator(TPDFPage& p) {
  p.SetRGBFillColor(1, 0, 0);  // red rectangle
  p.Rectangle(50, 50, 150, 100);
  p.Fill();
  p.SetRGBFillColor(0, 1, 0);  // green ellipse
  p.Ellipse(200, 50, 300, 150);
  p.Fill();
  p.SetRGBFillColor(0, 0, 1);  // blue rounded rectangle
  p.RoundRect(350, 50, 500, 150, 40, 40);
  p.Fill();

  p.SetRGBStrokeColor(0, 0, 0);  // dashed line
  p.SetLineWidth(4);
  // Dashes start at x = 50, so 50 to 60 is black and 60 to 70 is blank; the probes at 55 and 65
  // test one of each.
  p.SetDash("[10 10] 0");
  p.MoveTo(50, 200);
  p.LineTo(500, 200);
  p.Stroke();
  // The dash would otherwise stay in force for the curve, the arcs and the borders drawn later.
  p.NoDash();
  p.MoveTo(50, 230);  // a curve
  p.CurveTo(150, 180, 350, 280, 500, 230);
  p.Stroke();

  p.SetRGBFillColor(1, 1, 0);  // yellow pie: the upper right quarter
  // The radials point east and north from the centre (100, 300), and the pie runs counterclockwise
  // from the first to the second.
  p.Pie(50, 250, 150, 350, 150, 300, 100, 250);
  p.Fill();
  p.SetLineWidth(6);  // the lower left quarter of a circle, by angles
  p.ArcByAngles(200, 250, 300, 350, 180, 270);
  p.Stroke();
  p.Arc(200, 250, 300, 350, 250, 350, 300, 300);  // by radials: south to east
  p.Stroke();

  // A clip can only be narrowed, never widened, within a level. The level is what lets the shapes
  // after GStateRestore be seen.
  p.GStateSave();  // an elliptic clip around a larger magenta square
  p.Ellipse(350, 250, 450, 350);
  p.Clip();
  // W takes effect when the path ends, so n has to come before the square is painted.
  p.NewPath();
  p.SetRGBFillColor(1, 0, 1);
  p.Rectangle(340, 240, 460, 360);
  p.Fill();
  p.GStateRestore();

  p.ShowImage(0, 50, 400, 100, 50, 0);
  // Turned about its bottom-left corner at (400, 500), the picture covers x from 350 to 400 and y
  // from 400 to 500.
  p.ShowImage(0, 400, 450, 100, 50, 90);

  p.SetRGBFillColor(1, 0.5, 0);  // orange bar standing up from (450, 542)
  // This call takes points from the bottom: y = 300 is 542 in device units. After the quarter turn
  // the length of 80 runs upwards and the width of 20 to the left, from x = 450 to 430.
  p.RawRotatedRectangle(450, 300, 80, 20, 90);
  p.Fill();

  p.SetRGBFillColor(0.5, 0.5, 0.5);  // gray frame: even-odd
  p.Rectangle(50, 500, 150, 600);
  // Both rectangles are drawn in the same direction, so the nonzero rule would fill the inner one
  // too. Even-odd is what leaves the hole.
  p.Rectangle(75, 525, 125, 575);
  p.EoFill();
  p.SetRGBFillColor(0, 1, 1);  // cyan square with a black border
  // Half of the border lies on each side of the edge, so it covers x from 198 to 202 and the probe
  // at x = 200 hits black.
  p.SetLineWidth(4);
  p.Rectangle(200, 500, 300, 600);
  p.FillAndStroke();
  p.Rectangle(500, 500, 550, 550);  // even-odd with a border
  p.Rectangle(510, 510, 540, 540);
  p.EoFillAndStroke();
  // The three transformations change nothing, so the operators are exercised without moving the
  // triangle that follows.
  p.Translate(0, 0);
  p.Rotate(0);
  p.Concat(1, 0, 0, 1, 0, 0);
  p.MoveTo(500, 700);
  p.LineTo(550, 700);
  p.LineTo(525, 650);
  p.ClosePath();
  p.Stroke();
}

TEST_F(PageGraphicsTest, PageWithEveryOperatorRendersItsShapesInPlace) {
  // Created before the document begins and alive until the test ends, so the clock is fixed the
  // whole time.
  test::FixedClock clock;
  TPDFPage& p = Begin();
  AddImage();
  DrawEveryOperator(p);
  doc.EndDoc();
  const std::string pdf = dir.File("g.pdf");
  ASSERT_TRUE(test::CheckPdf(pdf));

  // At 72 dpi a probe can use the drawing coordinates as they are. The -singlefile option leaves
  // the page number out of the output name, which gives render.ppm.
  const auto result = test::RunCommand({"pdftoppm", "-r", "72", "-singlefile", pdf, dir.File("render")});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  const std::string ppm = test::ReadFileBytes(dir.File("render.ppm"));

  struct Probe {
    const char* what;
    int x, y;
    Rgb colour;
  };
  const Rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
      yellow{255, 255, 0}, magenta{255, 0, 255}, orange{255, 128, 0}, gray{128, 128, 128}, cyan{0, 255, 255};
  // Most probes sit well inside a shape or well outside it, away from smoothed edges. Pairs such
  // as the dash and its gap, or the pie and its empty quarter, show a shape's extent as well as
  // its presence.
  const Probe probes[] = {
      {"rectangle", 100, 75, red},
      {"below the rectangle", 100, 110, white},
      {"ellipse centre", 250, 100, green},
      {"outside the ellipse, inside its box", 205, 55, white},
      {"rounded rectangle", 425, 100, blue},
      {"rounded corner cut off", 352, 52, white},
      {"rounded rectangle near its edge", 360, 100, blue},
      {"first dash", 55, 200, black},
      {"first gap", 65, 200, white},
      {"pie: upper right quarter", 120, 280, yellow},
      {"pie: lower left quarter", 80, 320, white},
      {"arc by angles at 225 degrees", 215, 335, black},
      {"arc by angles: nothing at 45 degrees", 285, 265, white},
      {"arc by radials at 315 degrees", 285, 335, black},
      {"no arc at 135 degrees", 215, 265, white},
      {"elliptic clip: inside", 400, 300, magenta},
      {"elliptic clip: corner of the square", 352, 252, white},
      {"image, top left", 75, 412, red},
      {"image, top right", 125, 412, green},
      {"image, bottom left", 75, 437, blue},
      {"image, bottom right", 125, 437, white},
      {"rotated image: its top left", 362, 475, red},
      {"rotated image: its top right", 362, 425, green},
      {"rotated image: its bottom left", 387, 475, blue},
      {"rotated bar", 440, 500, orange},
      {"beside the rotated bar", 460, 500, white},
      {"even-odd frame", 60, 510, gray},
      {"even-odd hole", 100, 550, white},
      {"filled and stroked: fill", 250, 550, cyan},
      {"filled and stroked: border", 200, 550, black},
  };
  for (const auto& probe : probes) {
    const Rgb got = PixelOf(ppm, probe.x, probe.y);
    // The margin of 8 absorbs rounding in the renderer: a component of 0.5 is 127.5 and may come
    // out as 127 or 128.
    EXPECT_NEAR(got.r, probe.colour.r, 8) << probe.what;
    EXPECT_NEAR(got.g, probe.colour.g, 8) << probe.what;
    EXPECT_NEAR(got.b, probe.colour.b, 8) << probe.what;
  }
}

}  // namespace
}  // namespace kelvo
