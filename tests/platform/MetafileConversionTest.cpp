#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/EmfDump.h"
#include "platform/io/TFileStream.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "platform/gdi/WmfConverter.h"
#include "tests/support/DibBuilder.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfBuilder.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::LoadMetafileBytes;
using test::WmfBuilder;


// A box of 1000 x 500 units at 1000 units per inch: the converted device
// has one pixel per unit, so the records keep the metafile's numbers.
WmfBuilder Box() { return WmfBuilder(0, 0, 1000, 500, 1000); }

// The converted records after the mapping that every conversion starts
// with, without the final EMR_EOF.
std::vector<std::string> Converted(const WmfBuilder& wmf) {
  const std::vector<std::string> lines = DumpEmf(LoadMetafileBytes(wmf.Build()));
  EXPECT_GE(lines.size(), 6u);
  if (lines.size() < 6) return {};
  return std::vector<std::string>(lines.begin() + 5, lines.end() - 1);
}

TEST(MetafileConversionTest, HeaderAndMappingComeFromThePlaceableBox) {
  const std::vector<std::string> lines = DumpEmf(LoadMetafileBytes(WmfBuilder(-100, 50, 900, 550, 1000).Build()));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "EMR_HEADER 108 bounds=(0,0,999,499) frame=(0,0,2540,1270) device=(10000,10000) "
                       "mm=(254,254) handles=1 records=6 bytes=188",
                       "EMR_SETMAPMODE 12 mode=8",
                       "EMR_SETWINDOWORGEX 16 org=(-100,50)",
                       "EMR_SETWINDOWEXTEX 16 ext=(1000,500)",
                       "EMR_SETVIEWPORTEXTEX 16 ext=(1000,500)",
                       "EMR_EOF 20",
                   }));
}

TEST(MetafileConversionTest, EachRecordBecomesItsEnhancedRecord) {
  struct Case {
    const char* name;
    std::function<void(WmfBuilder&)> add;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"map mode and window",
       [](WmfBuilder& w) { w.SetMapMode(8).SetWindowOrg(10, 20).SetWindowExt(300, 400).SetViewportOrg(1, 2); },
       {"EMR_SETMAPMODE 12 mode=8", "EMR_SETWINDOWORGEX 16 org=(10,20)", "EMR_SETWINDOWEXTEX 16 ext=(300,400)",
        "EMR_SETVIEWPORTORGEX 16 org=(1,2)"}},
      {"viewport extent", [](WmfBuilder& w) { w.SetViewportExt(30, -40); }, {"EMR_SETVIEWPORTEXTEX 16 ext=(30,-40)"}},
      {"offset window origin writes the new origin",
       [](WmfBuilder& w) { w.SetWindowOrg(10, 20).OffsetWindowOrg(5, -5); },
       {"EMR_SETWINDOWORGEX 16 org=(10,20)", "EMR_SETWINDOWORGEX 16 org=(15,15)"}},
      {"scale window extent",
       [](WmfBuilder& w) { w.Record(META_SCALEWINDOWEXT, {1, 2, 1, 3}); },
       {"EMR_SCALEWINDOWEXTEX 24 x=(3,1) y=(2,1)"}},
      {"lines", [](WmfBuilder& w) { w.MoveTo(1, 2).LineTo(3, 4); },
       {"EMR_MOVETOEX 16 pt=(1,2)", "EMR_LINETO 16 pt=(3,4)"}},
      {"polyline", [](WmfBuilder& w) { w.Poly(META_POLYLINE, {{1, 2}, {30, 40}}); },
       {"EMR_POLYLINE16 36 bounds=(1,2,30,40) n=2 pts=(1,2)(30,40)"}},
      {"polygon", [](WmfBuilder& w) { w.Poly(META_POLYGON, {{1, 2}, {3, 4}, {5, 0}}); },
       {"EMR_POLYGON16 40 bounds=(1,0,5,4) n=3 pts=(1,2)(3,4)(5,0)"}},
      {"polypolygon", [](WmfBuilder& w) { w.PolyPolygon({{{0, 0}, {1, 1}, {2, 0}}, {{5, 5}, {6, 6}, {7, 5}}}); },
       {"EMR_POLYPOLYGON16 64 bounds=(0,0,7,6) polys=2 n=6 counts=[3,3] pts=(0,0)(1,1)(2,0)(5,5)(6,6)(7,5)"}},
      {"shapes",
       [](WmfBuilder& w) {
         w.Rectangle(1, 2, 3, 4).Ellipse(5, 6, 7, 8).RoundRect(1, 2, 30, 40, 5, 6);
         w.ArcLike(META_ARC, 0, 0, 100, 100, 100, 50, 50, 0).ArcLike(META_CHORD, 0, 0, 10, 10, 1, 2, 3, 4);
         w.ArcLike(META_PIE, 0, 0, 10, 10, 5, 6, 7, 8);
       },
       {"EMR_RECTANGLE 24 box=(1,2,3,4)", "EMR_ELLIPSE 24 box=(5,6,7,8)",
        "EMR_ROUNDRECT 32 box=(1,2,30,40) corner=(5,6)", "EMR_ARC 40 box=(0,0,100,100) start=(100,50) end=(50,0)",
        "EMR_CHORD 40 box=(0,0,10,10) start=(1,2) end=(3,4)", "EMR_PIE 40 box=(0,0,10,10) start=(5,6) end=(7,8)"}},
      {"pixel", [](WmfBuilder& w) { w.SetPixel(3, 4, 0x00123456); }, {"EMR_SETPIXELV 20 pt=(3,4) color=0x00123456"}},
      {"modes and colours",
       [](WmfBuilder& w) {
         w.SetBkColor(0x00FF0000).SetBkMode(1).SetTextColor(0x000000FF).SetTextAlign(24).SetPolyFillMode(2);
         w.SetStretchBltMode(3).SetRop2(13);
       },
       {"EMR_SETBKCOLOR 12 color=0x00FF0000", "EMR_SETBKMODE 12 mode=1", "EMR_SETTEXTCOLOR 12 color=0x000000FF",
        "EMR_SETTEXTALIGN 12 align=0x00000018", "EMR_SETPOLYFILLMODE 12 mode=2", "EMR_SETSTRETCHBLTMODE 12 mode=3",
        "EMR_SETROP2 12 mode=13"}},
      {"save and restore", [](WmfBuilder& w) { w.SaveDC().SaveDC().RestoreDC(-2).RestoreDC(-1); },
       {"EMR_SAVEDC 8", "EMR_SAVEDC 8", "EMR_RESTOREDC 12 level=-2"}},
      {"restore by number", [](WmfBuilder& w) { w.SaveDC().SaveDC().RestoreDC(1); },
       {"EMR_SAVEDC 8", "EMR_SAVEDC 8", "EMR_RESTOREDC 12 level=-2"}},
      {"clip rectangles", [](WmfBuilder& w) { w.IntersectClipRect(1, 2, 3, 4).ExcludeClipRect(5, 6, 7, 8); },
       {"EMR_INTERSECTCLIPRECT 24 box=(1,2,3,4)", "EMR_EXCLUDECLIPRECT 24 box=(5,6,7,8)"}},
      {"text out", [](WmfBuilder& w) { w.TextOut(10, 20, "abc"); },
       {"EMR_EXTTEXTOUTA 80 bounds=(0,0,-1,-1) gm=1 ref=(10,20) n=3 options=0x00000000 rect=(0,0,-1,-1) "
        "text=\"abc\""}},
      {"ext text out, advances widened",
       [](WmfBuilder& w) { w.ExtTextOut(10, 20, ETO_CLIPPED, {1, 2, 300, 40}, "ab\xE9", {7, -8, 300}); },
       {"EMR_EXTTEXTOUTA 92 bounds=(0,0,-1,-1) gm=1 ref=(10,20) n=3 options=0x00000004 rect=(1,2,300,40) "
        "text=\"ab\\xE9\" dx=[7,-8,300]"}},
      {"ext text out without advances", [](WmfBuilder& w) { w.ExtTextOut(1, 2, 0, {}, "x"); },
       {"EMR_EXTTEXTOUTA 80 bounds=(0,0,-1,-1) gm=1 ref=(1,2) n=1 options=0x00000000 rect=(0,0,-1,-1) "
        "text=\"x\""}},
      {"ext text out with y advances", [](WmfBuilder& w) { w.ExtTextOut(1, 2, ETO_PDY, {}, "ab", {5, 0, 6, 1}); },
       {"EMR_EXTTEXTOUTA 96 bounds=(0,0,-1,-1) gm=1 ref=(1,2) n=2 options=0x00002000 rect=(0,0,-1,-1) "
        "text=\"ab\" dx=[5,0,6,1]"}},
      {"pattern blit", [](WmfBuilder& w) { w.PatBlt(10, 20, 30, 40, PATCOPY); },
       {"EMR_BITBLT 100 bounds=(10,20,39,59) dest=(10,20,30,40) rop=0x00F00021 src=(0,0) bmi=0 bits=0"}},
      {"DIB blit without a bitmap", [](WmfBuilder& w) { w.DibBitBlt(1, 2, 3, 4, 0, 0, PATCOPY, {}); },
       {"EMR_BITBLT 100 bounds=(1,2,3,5) dest=(1,2,3,4) rop=0x00F00021 src=(0,0) bmi=0 bits=0"}},
      {"unknown records are skipped", [](WmfBuilder& w) { w.Record(0x0626, {1, 2, 3}).Record(0x0999, {}).LineTo(1, 1); },
       {"EMR_LINETO 16 pt=(1,1)"}},
      {"short records are skipped", [](WmfBuilder& w) { w.Record(META_LINETO, {5}).Record(META_POLYGON, {3, 1, 2}); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WmfBuilder w = Box();
    c.add(w);
    EXPECT_EQ(Converted(w), c.expected);
  }
}

TEST(MetafileConversionTest, ObjectsTakeTheLowestFreeSlot) {
  WmfBuilder w = Box();
  w.CreatePen(0, 1, 0x0000FF)              // slot 0 -> index 1
      .CreateBrush(0, 0x00FF00)            // slot 1 -> index 2
      .CreatePalette()                     // slot 2: taken, not converted
      .CreateFont(-12, 700, "Arial")       // slot 3 -> index 4
      .DeleteObject(1)                     // frees slot 1
      .DeleteObject(2)                     // frees slot 2, nothing to write
      .CreateBrush(1, 0)                   // slot 1 again -> index 2
      .CreatePen(5, 0, 0)                  // slot 2 -> index 3
      .SelectObject(0)
      .SelectObject(2)                     // the pen now in slot 2
      .SelectObject(9);                    // empty: nothing
  const TMetafile m = LoadMetafileBytes(w.Build());
  const std::vector<std::string> lines = DumpEmf(m);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end() - 1),
            (std::vector<std::string>{
                "EMR_CREATEPEN 28 ih=1 style=0x00000000 width=1 color=0x000000FF",
                "EMR_CREATEBRUSHINDIRECT 24 ih=2 style=0 color=0x0000FF00 hatch=0",
                "EMR_EXTCREATEFONTINDIRECTW 104 ih=4 height=-12 width=0 escapement=0 weight=700 italic=0 "
                "charset=0 face=\"Arial\"",
                "EMR_DELETEOBJECT 12 ih=2",
                "EMR_CREATEBRUSHINDIRECT 24 ih=2 style=1 color=0x00000000 hatch=0",
                "EMR_CREATEPEN 28 ih=3 style=0x00000005 width=0 color=0x00000000",
                "EMR_SELECTOBJECT 12 ih=1",
                "EMR_SELECTOBJECT 12 ih=3",
            }));
  EXPECT_EQ(m.Header().nHandles, 5);
}

TEST(MetafileConversionTest, FontFaceIsWidenedFromItsCodePage) {
  const TMetafile m = LoadMetafileBytes(Box().CreateFont(-20, 400, "Caf\xE9 \x80", 0, 900).Build());
  const std::vector<std::string> lines = DumpEmf(m);
  EXPECT_EQ(lines.at(5),
            "EMR_EXTCREATEFONTINDIRECTW 104 ih=1 height=-20 width=0 escapement=900 weight=400 italic=0 charset=0 "
            "face=\"Caf\\u00E9 \\u20AC\"");
}

// A clip region is kept in device pixels; a filled region in logical units,
// with device bounds.
TEST(MetafileConversionTest, ClipRegionsAreWrittenInDevicePixelsFilledRegionsInLogicalUnits) {
  // Window (0, 0)-(1000, 500) on a viewport twice its size: pixels are
  // logical units times two.
  WmfBuilder w = Box();
  w.SetViewportExt(2000, 1000)
      .CreateRegion({{10, 20, 30, 40}, {50, 20, 60, 40}})  // slot 0
      .SelectClipRegion(0)
      .CreatePen(0, 1, 0)  // slot 1
      .SelectClipRegion(1)  // not a region: default clipping
      .CreateBrush(0, 0x0000FF)  // slot 2
      .Record(META_FILLREGION, {0, 2})
      .DeleteObject(0)
      .SelectObject(0);  // deleted: nothing
  const std::vector<std::string> lines = Converted(w);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "EMR_SETVIEWPORTEXTEX 16 ext=(2000,1000)",
                       "EMR_EXTSELECTCLIPRGN 80 mode=5 cb=64 rects=(20,40,60,80)(100,40,120,80)",
                       "EMR_CREATEPEN 28 ih=2 style=0x00000000 width=1 color=0x00000000",
                       "EMR_EXTSELECTCLIPRGN 16 mode=5 cb=0",
                       "EMR_CREATEBRUSHINDIRECT 24 ih=3 style=0 color=0x000000FF hatch=0",
                       "EMR_FILLRGN 96 bounds=(20,40,119,79) ih=3 cb=64 rects=(10,20,30,40)(50,20,60,40)",
                   }));
}

TEST(MetafileConversionTest, BitmapsKeepTheirDibAndGetDeviceBounds) {
  const Bytes dib = test::MakeDib24(2, 2, 0x00112233);  // 40-byte header, 16 bytes of bits
  WmfBuilder w = Box();
  w.SetViewportExt(2000, 1000)
      .StretchDib(10, 20, 30, 40, 0, 0, 2, 2, SRCCOPY, dib)
      .DibBitBlt(1, 2, 2, 2, 0, 0, SRCCOPY, dib)
      .DibStretchBlt(1, 2, 20, 20, 0, 0, 2, 2, SRCCOPY, dib)
      .SetDibToDev(5, 6, 2, 2, 0, 0, 0, 2, dib)
      .BitBlt16(0, 0, 16, 2, SRCCOPY, {0xFFFF, 0x0F0F});
  EXPECT_EQ(Converted(w), (std::vector<std::string>{
                              "EMR_SETVIEWPORTEXTEX 16 ext=(2000,1000)",
                              "EMR_STRETCHDIBITS 136 bounds=(20,40,79,119) dest=(10,20) destext=(30,40) src=(0,0) "
                              "srcext=(2,2) rop=0x00CC0020 usage=0 bmi=40 bits=16",
                              "EMR_BITBLT 156 bounds=(2,4,5,7) dest=(1,2,2,2) rop=0x00CC0020 src=(0,0) bmi=40 "
                              "bits=16",
                              "EMR_STRETCHBLT 164 bounds=(2,4,41,43) dest=(1,2,20,20) rop=0x00CC0020 src=(0,0) "
                              "srcext=(2,2) bmi=40 bits=16",
                              "EMR_SETDIBITSTODEVICE 132 bounds=(10,12,13,15) dest=(5,6) src=(0,0) srcext=(2,2) "
                              "usage=0 start=0 scans=2 bmi=40 bits=16",
                              // A one-bit Bitmap16 becomes a DIB with a black and white table.
                              "EMR_BITBLT 156 bounds=(0,0,31,3) dest=(0,0,16,2) rop=0x00CC0020 src=(0,0) bmi=48 "
                              "bits=8",
                          }));
}

TEST(MetafileConversionTest, ConversionStopsAtABrokenRecord) {
  struct Case {
    const char* name;
    DWORD size;
  };
  for (const Case& c : {Case{"size 0", 0}, Case{"size 2", 2}, Case{"past the end", 5000}, Case{"4 G words", 0xFFFFFFFF}}) {
    SCOPED_TRACE(c.name);
    WmfBuilder w = Box();
    w.LineTo(1, 1).RawRecord(c.size, META_LINETO, {2, 2}).LineTo(3, 3);
    EXPECT_EQ(Converted(w), std::vector<std::string>{"EMR_LINETO 16 pt=(1,1)"});
  }
}

TEST(MetafileConversionTest, WrongSizeInTheHeaderIsTolerated) {
  // Some writers count the placeable header in the size, some give less.
  for (DWORD words : {DWORD{0}, DWORD{5}, DWORD{100000}}) {
    WmfBuilder w = Box();
    w.SizeInWords(words).LineTo(1, 1);
    EXPECT_EQ(Converted(w), std::vector<std::string>{"EMR_LINETO 16 pt=(1,1)"});
  }
}

TEST(MetafileConversionTest, ConvertRefusesABrokenPlaceableHeader) {
  EXPECT_THROW(TWmfConverter::Convert(Bytes(10, 0)), EInvalidGraphic);
  EXPECT_THROW(TWmfConverter::Convert(WmfBuilder(0, 0, 1, 1, 96).Checksum(1).Build()), EInvalidGraphic);
}

// The page recording of the same drawing as a placeable metafile and as an
// enhanced one: the drawing records are the same.
TEST(MetafileConversionTest, PlaceableAndEnhancedMetafileRecordTheSameDrawing) {
  const Bytes wmf = WmfBuilder(0, 0, 1000, 500, 1000)
                        .SetWindowOrg(0, 0)
                        .SetWindowExt(1000, 500)
                        .CreatePen(0, 2, 0x0000FF)
                        .SelectObject(0)
                        .Rectangle(100, 100, 400, 300)
                        .TextOut(50, 60, "Hi")
                        .Build();
  // The same drawing on a device of 1000 pixels per inch, frame 1 x 0.5 in.
  TMetafile emf = EmfBuilder()
                            .Device({10000, 10000}, {254, 254})
                            .Frame({0, 0, 2540, 1270})
                            .Bounds({0, 0, 999, 499})
                            .Handles(2)
                            .SetMapMode(MM_ANISOTROPIC)
                            .SetWindowExt(1000, 500)
                            .SetViewportExt(1000, 500)
                            .CreatePen(1, 0, 2, 0x0000FF)
                            .SelectObject(1)
                            .Rectangle({100, 100, 400, 300})
                            .Record(EMR_EXTTEXTOUTA, test::kNoBounds, GM_COMPATIBLE, 0.0f, 0.0f, POINTL{50, 60}, 2u,
                                    76u, 0u, RECTL{0, 0, -1, -1}, 0u, std::string("Hi"))
                            .Load();
  const TMetafile fromWmf = LoadMetafileBytes(wmf);
  // Both are sized by their physical size at the screen's resolution.
  EXPECT_EQ(fromWmf.Width(), 96);
  EXPECT_EQ(fromWmf.Height(), 48);
  EXPECT_EQ(emf.Width(), 96);
  EXPECT_EQ(emf.Height(), 48);
  auto record = [](const TMetafile& source) {
    TMetafile page;
    page.SetWidth(794);
    page.SetHeight(1123);
    {
      TMetafileCanvas canvas(page, nullptr);
      canvas.Draw(0, 0, source);
    }
    return DumpEmf(page);
  };
  const std::vector<std::string> a = record(fromWmf);
  const std::vector<std::string> b = record(emf);
  EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()), std::vector<std::string>(b.begin() + 1, b.end()));
}

TEST(MetafileConversionTest, MemoryBlockAndFileGiveTheSameMetafile) {
  const Bytes wmf = Box().SetMapMode(MM_ANISOTROPIC).Rectangle(1, 2, 3, 4).TextOut(1, 1, "x").Build();
  test::TempDir dir;
  test::WriteFileBytes(dir.File("a.wmf"), std::string(wmf.begin(), wmf.end()));
  TMetafile fromFile;
  fromFile.LoadFromFile(dir.File("a.wmf"));
  const TMetafile fromMemory = LoadMetafileBytes(wmf);
  EXPECT_EQ(fromFile.Data(), fromMemory.Data());
  EXPECT_EQ(fromFile.Width(), fromMemory.Width());
  EXPECT_EQ(fromFile.Height(), fromMemory.Height());
  EXPECT_EQ(fromFile.Enhanced(), fromMemory.Enhanced());
}

}  // namespace
}  // namespace kelvo
