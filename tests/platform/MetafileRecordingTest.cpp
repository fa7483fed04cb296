#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/EmfDump.h"
#include "platform/gdi/EmfRecordType.h"
#include "platform/gdi/EmfRecorder.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/support/DibBuilder.h"
#include "tests/support/EmfBuilder.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;

// A source device with simple numbers: 1000 x 1000 pixels over 100 x 100 mm
// (254 dpi), so that 0.01 mm is 0.1 pixel and 0.1 mm one pixel.
EmfBuilder SimpleDevice() {
  return EmfBuilder().Device({1000, 1000}, {100, 100}).Frame({0, 0, 10000, 10000}).Bounds({0, 0, 999, 999});
}

// Draws each metafile at (0, 0) on a fresh A4 page recording (96 dpi).
TMetafile RecordPage(const std::vector<const TMetafile*>& sources, int width = 794, int height = 1123) {
  TMetafile page;
  page.SetWidth(width);
  page.SetHeight(height);
  {
    TMetafileCanvas canvas(page, nullptr);
    for (const TMetafile* source : sources) canvas.Draw(0, 0, *source);
  }
  page.SetEnhanced(true);
  return page;
}

// The lines of the recording without its header and end.
std::vector<std::string> Body(const TMetafile& m) {
  std::vector<std::string> lines = DumpEmf(m);
  return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

// The records of the given type, as views into the recording's bytes (the
// recording must outlive them).
std::vector<TEmfRecord> RecordsOf(const TMetafile& m, DWORD type) {
  std::vector<TEmfRecord> found;
  m.EnumRecords([&](const TEmfRecord& r) {
    if (r.Type() == type) found.push_back(r);
    return true;
  });
  return found;
}

// The transform in force at the end of the recording.
XFORM LastTransform(const TMetafile& page) {
  const std::vector<TEmfRecord> xforms = RecordsOf(page, EMR_SETWORLDTRANSFORM);
  EXPECT_FALSE(xforms.empty());
  return xforms.empty() ? XFORM{} : xforms.back().Xform(8);
}

// Where the recorded transform puts a logical point.
POINTL Apply(const XFORM& x, long double px, long double py) {
  return {static_cast<LONG>(std::lround(px * x.eM11 + py * x.eM21 + x.eDx)),
          static_cast<LONG>(std::lround(px * x.eM12 + py * x.eM22 + x.eDy))};
}

TEST(MetafileRecordingTest, NothingDrawnGivesBoundsEndingAtMinusOne) {
  const TMetafile page = RecordPage({});
  const ENHMETAHEADER h = page.Header();
  EXPECT_EQ(h.rclBounds.right, -1);
  EXPECT_EQ(h.rclBounds.bottom, -1);
  EXPECT_EQ(h.nHandles, 1);
  // The recording is in the reference device's pixels.
  EXPECT_EQ(h.szlDevice.cx, 1920);
  EXPECT_EQ(h.szlMillimeters.cx, 508);
  EXPECT_EQ(h.rclFrame.right, 21008);  // 794 pixels at 96 dpi in 0.01 mm
  EXPECT_EQ(Body(page), std::vector<std::string>{});
  EXPECT_EQ(page.Width(), 794);
}

TEST(MetafileRecordingTest, DrawRecordsColoursThenTheMetafileInItsOwnSaveLevel) {
  TMetafile source = SimpleDevice().Rectangle({10, 20, 110, 70}).Load();
  source.SetWidth(1001);  // placement scale exactly 1
  source.SetHeight(1001);
  const TMetafile page = RecordPage({&source});
  EXPECT_EQ(Body(page), (std::vector<std::string>{
                            "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
                            "EMR_SETTEXTCOLOR 12 color=0x00000000",
                            "EMR_SAVEDC 8",
                            "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
                            "EMR_RECTANGLE 24 box=(10,20,110,70)",
                            "EMR_RESTOREDC 12 level=-1",
                        }));
  EXPECT_EQ(page.Header().rclBounds.right, 999);
  EXPECT_EQ(page.Header().rclBounds.bottom, 999);
}

// Each map mode: the recorded transform must take a logical point to the
// pixel where Windows draws it. The source device is 1000 x 1000 pixels
// over 100 x 100 mm; the placement scale is 1.
TEST(MetafileRecordingTest, EveryMapModeLandsWhereWindowsDrawsIt) {
  struct Case {
    const char* name;
    std::function<void(EmfBuilder&)> mapping;
    POINTL logical;
    long double x, y;  // the device pixel Windows maps it to
  };
  const Case cases[] = {
      {"text", [](EmfBuilder&) {}, {120, 80}, 120, 80},
      {"text with origins", [](EmfBuilder& b) { b.SetWindowOrg(10, 20).SetViewportOrg(5, 5); }, {120, 80}, 115, 65},
      // 0.1 mm units: one pixel each, y up.
      {"lometric", [](EmfBuilder& b) { b.SetMapMode(MM_LOMETRIC); }, {300, -400}, 300, 400},
      {"himetric", [](EmfBuilder& b) { b.SetMapMode(MM_HIMETRIC); }, {3000, -4000}, 300, 400},
      // 0.01 inch: the window spans MulDiv(100, 1000, 254) = 394 units.
      {"loenglish", [](EmfBuilder& b) { b.SetMapMode(MM_LOENGLISH); }, {197, -394}, 500, 1000},
      // 0.001 inch: 3937 units.
      {"hienglish", [](EmfBuilder& b) { b.SetMapMode(MM_HIENGLISH); }, {3937, -3937}, 1000, 1000},
      // 1/1440 inch: 5669 units.
      {"twips", [](EmfBuilder& b) { b.SetMapMode(MM_TWIPS); }, {5669, -5669}, 1000, 1000},
      {"metric with origins",
       [](EmfBuilder& b) { b.SetMapMode(MM_LOMETRIC).SetWindowOrg(100, -100).SetViewportOrg(50, 60); },
       {300, -400},
       250,
       360},
      // Extents are ignored outside the scalable modes.
      {"metric ignores extents",
       [](EmfBuilder& b) { b.SetMapMode(MM_LOMETRIC).SetWindowExt(10, 10).SetViewportExt(500, 500); },
       {300, -400},
       300,
       400},
      {"anisotropic",
       [](EmfBuilder& b) {
         b.SetMapMode(MM_ANISOTROPIC).SetWindowOrg(100, 100).SetWindowExt(200, 400);
         b.SetViewportOrg(50, 60).SetViewportExt(400, 400);
       },
       {300, 500},
       450,
       460},
      // The x units would be half the size of the y units: the y extent of
      // the viewport shrinks to 250, so both are 0.5 pixel.
      {"isotropic",
       [](EmfBuilder& b) { b.SetMapMode(MM_ISOTROPIC).SetWindowExt(1000, 500).SetViewportExt(500, 500); },
       {400, 400},
       200,
       200},
      // A fresh isotropic mode starts from the metric extents, y up.
      {"isotropic defaults", [](EmfBuilder& b) { b.SetMapMode(MM_ISOTROPIC); }, {300, -400}, 300, 400},
      // Anisotropic keeps the extents of the mode before it.
      {"anisotropic after metric",
       [](EmfBuilder& b) { b.SetMapMode(MM_LOMETRIC).SetMapMode(MM_ANISOTROPIC).SetWindowOrg(0, 100); },
       {300, -400},
       300,
       500},
      // Viewport (1, 1) * (3, 2) = (3, 2); window (4, 4) * (1/2, 1) = (2, 4).
      {"scaled extents",
       [](EmfBuilder& b) {
         b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(4, 4).ScaleViewportExt(3, 1, 2, 1).ScaleWindowExt(1, 2, 1, 1);
       },
       {10, 10},
       15,
       5},
      {"world transform", [](EmfBuilder& b) { b.SetWorldTransform({2, 0, 0, 3, 10, 20}); }, {10, 10}, 30, 50},
      {"world then page",
       [](EmfBuilder& b) {
         b.SetWorldTransform({2, 0, 0, 2, 0, 0}).SetMapMode(MM_ANISOTROPIC).SetWindowExt(10, 10);
         b.SetViewportExt(20, 20).SetViewportOrg(7, 0);
       },
       {10, 10},
       47,
       40},
      {"modified world",
       [](EmfBuilder& b) {
         b.SetWorldTransform({2, 0, 0, 2, 0, 0}).ModifyWorldTransform({1, 0, 0, 1, 5, 5}, MWT_LEFTMULTIPLY);
       },
       {10, 10},
       30,
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmfBuilder b = SimpleDevice();
    c.mapping(b);
    b.Rectangle({c.logical.x, c.logical.y, c.logical.x + 1, c.logical.y + 1});
    TMetafile source = b.Load();
    source.SetWidth(1001);
    source.SetHeight(1001);
    const TMetafile page = RecordPage({&source});
    const std::vector<TEmfRecord> xforms = RecordsOf(page, EMR_SETWORLDTRANSFORM);
    ASSERT_FALSE(xforms.empty());
    const POINTL p = Apply(xforms.back().Xform(8), c.logical.x, c.logical.y);
    EXPECT_EQ(p.x, std::lround(c.x));
    EXPECT_EQ(p.y, std::lround(c.y));
    // The recording itself never leaves MM_TEXT, and the mapping records
    // are not copied.
    for (DWORD t : {EMR_SETWINDOWEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTEXTEX, EMR_SETVIEWPORTORGEX,
                    EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX, EMR_MODIFYWORLDTRANSFORM}) {
      EXPECT_TRUE(RecordsOf(page, t).empty()) << EmfRecordName(t);
    }
    for (const TEmfRecord& r : RecordsOf(page, EMR_SETMAPMODE)) EXPECT_EQ(r.U32(8), DWORD{MM_TEXT});
  }
}

TEST(MetafileRecordingTest, PlacementStretchesTheFrameOntoTheReportedSize) {
  // Frame 1000 pixels wide, reported width 1000: the frame's right edge
  // lands on pixel 999, edges included.
  TMetafile source = SimpleDevice().SetMapMode(MM_LOMETRIC).Rectangle({0, 0, 1000, -1000}).Load();
  source.SetWidth(1000);
  source.SetHeight(1000);
  const XFORM x = LastTransform(RecordPage({&source}));
  EXPECT_FLOAT_EQ(x.eM11, 0.999f);
  EXPECT_FLOAT_EQ(x.eM22, -0.999f);
  EXPECT_EQ(Apply(x, 1000, -1000).x, 999);
  EXPECT_EQ(Apply(x, 1000, -1000).y, 999);
}

TEST(MetafileRecordingTest, FrameOffsetMovesTheDrawingToThePageCorner) {
  // A frame starting 10 mm in: device pixel 100 is the picture's left edge.
  TMetafile source = SimpleDevice().Frame({1000, 2000, 11000, 12000}).Rectangle({100, 200, 150, 250}).Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  const XFORM x = LastTransform(RecordPage({&source}));
  EXPECT_EQ(Apply(x, 100, 200).x, 0);
  EXPECT_EQ(Apply(x, 100, 200).y, 0);
}

// A metafile made for a 600 dpi printer is drawn at its physical size: its
// frame, one inch by half an inch, becomes 96 by 48 screen pixels, and its
// metric units follow the printer's resolution inside that frame.
TEST(MetafileRecordingTest, MetafileMadeFor600DpiIsDrawnAtItsPhysicalSize) {
  const TMetafile source = EmfBuilder()
                               .Device({6000, 6000}, {254, 254})
                               .Frame({0, 0, 2540, 1270})  // one inch by half an inch
                               .Bounds({0, 0, 599, 299})
                               .SetMapMode(MM_LOMETRIC)
                               .Rectangle({0, 0, 254, -127})  // the frame, in 0.1 mm
                               .Load();
  EXPECT_EQ(source.Width(), 96);
  EXPECT_EQ(source.Height(), 48);
  const TMetafile page = RecordPage({&source});
  const XFORM x = LastTransform(page);
  EXPECT_NEAR(x.eM11, 6000.0 / 2540 * 95 / 600, 1e-5);
  EXPECT_NEAR(x.eM22, -6000.0 / 2540 * 47 / 300, 1e-5);
  EXPECT_EQ(Apply(x, 0, 0).x, 0);
  EXPECT_EQ(Apply(x, 0, 0).y, 0);
  EXPECT_EQ(Apply(x, 254, -127).x, 95);
  EXPECT_EQ(Apply(x, 254, -127).y, 47);
  EXPECT_EQ(page.Header().rclBounds.right, 94);
  EXPECT_EQ(page.Header().rclBounds.bottom, 46);
}

TEST(MetafileRecordingTest, ARunOfMappingRecordsGivesOneTransform) {
  TMetafile source = SimpleDevice()
                         .SetMapMode(MM_ANISOTROPIC)
                         .SetWindowExt(1, 1)
                         .SetViewportExt(3, 3)
                         .SetWindowOrg(1, 1)
                         .SetViewportOrg(2, 2)
                         .Rectangle({0, 0, 1, 1})
                         .Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  const TMetafile page = RecordPage({&source});
  const std::vector<TEmfRecord> xforms = RecordsOf(page, EMR_SETWORLDTRANSFORM);
  ASSERT_EQ(xforms.size(), 2u);  // the first one of every played metafile, and this run's
  EXPECT_EQ(DumpEmfRecord(xforms[1]), "EMR_SETWORLDTRANSFORM 32 xform=(3,0,0,3,-1,-1)");
}

// The frame is only a hint: when it cannot be used, the bounds place the
// picture, and when they cannot either, it is played at scale 1 from the
// bounds' corner.
TEST(MetafileRecordingTest, UnusableFrameFallsBackToBoundsThenToScaleOne) {
  struct Case {
    const char* name;
    RECTL frame;
    RECTL bounds;
    SIZEL millimetres;
    int width;
    long double scale;
    LONG offset;
  };
  const Case cases[] = {
      {"empty frame", {0, 0, 0, 0}, {10, 10, 109, 59}, {100, 100}, 100, 1, -10},
      {"inverted frame", {500, 500, 100, 100}, {10, 10, 109, 59}, {100, 100}, 100, 1, -10},
      {"frame beyond 2^24 pixels", {0, 0, 2000000000, 2000000000}, {10, 10, 109, 59}, {1, 1}, 100, 1, -10},
      {"no millimetres", {0, 0, 10000, 10000}, {10, 10, 109, 59}, {0, 0}, 100, 1, -10},
      {"neither", {0, 0, 0, 0}, {50, 60, 40, 30}, {100, 100}, 0, 1, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMetafile source =
        EmfBuilder().Device({1000, 1000}, c.millimetres).Frame(c.frame).Bounds(c.bounds).Rectangle({0, 0, 5, 5}).Load();
    EXPECT_EQ(source.Width(), c.width);
    const XFORM x = LastTransform(RecordPage({&source}));
    EXPECT_TRUE(std::isfinite(x.eM11) && std::isfinite(x.eDx) && std::isfinite(x.eM22) && std::isfinite(x.eDy));
    EXPECT_NEAR(x.eM11, c.scale, 1e-6);
    EXPECT_NEAR(x.eDx, c.offset, 1e-6);
  }
}

TEST(MetafileRecordingTest, TransformsStayFinite) {
  // A world transform that is not finite, one that cannot be inverted, and
  // extents whose product would overflow a float are all refused.
  TMetafile source = SimpleDevice()
                         .SetWorldTransform({std::nanf(""), 0, 0, 1, 0, 0})
                         .SetWorldTransform({0, 0, 0, 0, 0, 0})
                         .SetWorldTransform({1e30f, 0, 0, 1e30f, 0, 0})
                         .SetMapMode(MM_ANISOTROPIC)
                         .SetWindowExt(1, 1)
                         .SetViewportExt(2000000000, 2000000000)
                         .SetWindowExt(0, 5)
                         .Rectangle({0, 0, 1, 1})
                         .Load();
  const TMetafile page = RecordPage({&source});
  for (const TEmfRecord& r : RecordsOf(page, EMR_SETWORLDTRANSFORM)) {
    const XFORM x = r.Xform(8);
    for (float v : {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(MetafileRecordingTest, ScaleChangeIsAnnouncedByAMapModeRecord) {
  TMetafile source = SimpleDevice()
                         .ExtTextOutA(0, 0, "a")
                         .SetWorldTransform({1, 0, 0, 1, 5, 5})  // offset only
                         .ExtTextOutA(0, 0, "b")
                         .SetWorldTransform({2, 0, 0, 2, 5, 5})  // scale
                         .ExtTextOutA(0, 0, "c")
                         .SetWorldTransform({2, 0, 0, 2, 5, 5})  // no change: nothing written
                         .Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  const std::vector<std::string> body = Body(RecordPage({&source}));
  const std::vector<std::string> expected = {
      "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
      "EMR_SETTEXTCOLOR 12 color=0x00000000",
      "EMR_SAVEDC 8",
      "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
      "EMR_EXTTEXTOUTA 80 bounds=(0,0,-1,-1) gm=2 ref=(0,0) n=1 options=0x00000000 rect=(0,0,0,0) text=\"a\"",
      "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,5,5)",
      "EMR_EXTTEXTOUTA 80 bounds=(0,0,-1,-1) gm=2 ref=(0,0) n=1 options=0x00000000 rect=(0,0,0,0) text=\"b\"",
      "EMR_SETMAPMODE 12 mode=1",
      "EMR_SETWORLDTRANSFORM 32 xform=(2,0,0,2,5,5)",
      "EMR_EXTTEXTOUTA 80 bounds=(0,0,-1,-1) gm=2 ref=(0,0) n=1 options=0x00000000 rect=(0,0,0,0) text=\"c\"",
      "EMR_RESTOREDC 12 level=-1",
  };
  EXPECT_EQ(body, expected);
}

TEST(MetafileRecordingTest, SaveAndRestoreKeepTheMappingInStep) {
  TMetafile source = SimpleDevice()
                         .SaveDC()
                         .SetMapMode(MM_ANISOTROPIC)
                         .SetWindowExt(1, 1)
                         .SetViewportExt(2, 2)
                         .SaveDC()
                         .SetViewportOrg(10, 10)
                         .RestoreDC(-2)  // back to MM_TEXT
                         .Rectangle({1, 1, 2, 2})
                         .Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  EXPECT_EQ(Body(RecordPage({&source})), (std::vector<std::string>{
                                             "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
                                             "EMR_SETTEXTCOLOR 12 color=0x00000000",
                                             "EMR_SAVEDC 8",
                                             "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
                                             "EMR_SAVEDC 8",
                                             "EMR_SETMAPMODE 12 mode=1",
                                             "EMR_SETWORLDTRANSFORM 32 xform=(2,0,0,2,0,0)",
                                             "EMR_SAVEDC 8",
                                             // The origin set at the inner level is never drawn with.
                                             // The restore brings back the transform of its
                                             // save, which is the mapping in force again.
                                             "EMR_RESTOREDC 12 level=-2",
                                             "EMR_RECTANGLE 24 box=(1,1,2,2)",
                                             "EMR_RESTOREDC 12 level=-1",
                                         }));
}

// A restore brings back the transform in force at its save: the same
// mapping set again afterwards must be written again, or the second
// rectangle would be drawn with the restored full-size transform.
TEST(MetafileRecordingTest, TheSameMappingAfterARestoreIsWrittenAgain) {
  TMetafile source = SimpleDevice()
                         .SaveDC()
                         .SetMapMode(MM_ANISOTROPIC)
                         .SetWindowExt(100, 100)
                         .SetViewportExt(50, 50)
                         .Rectangle({0, 0, 100, 100})
                         .RestoreDC(-1)
                         .SetMapMode(MM_ANISOTROPIC)
                         .SetWindowExt(100, 100)
                         .SetViewportExt(50, 50)
                         .Rectangle({100, 0, 200, 100})
                         .Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  EXPECT_EQ(Body(RecordPage({&source})), (std::vector<std::string>{
                                             "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
                                             "EMR_SETTEXTCOLOR 12 color=0x00000000",
                                             "EMR_SAVEDC 8",
                                             "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
                                             "EMR_SAVEDC 8",
                                             "EMR_SETMAPMODE 12 mode=1",
                                             "EMR_SETWORLDTRANSFORM 32 xform=(0.5,0,0,0.5,0,0)",
                                             "EMR_RECTANGLE 24 box=(0,0,100,100)",
                                             "EMR_RESTOREDC 12 level=-1",
                                             "EMR_SETMAPMODE 12 mode=1",
                                             "EMR_SETWORLDTRANSFORM 32 xform=(0.5,0,0,0.5,0,0)",
                                             "EMR_RECTANGLE 24 box=(100,0,200,100)",
                                             "EMR_RESTOREDC 12 level=-1",
                                         }));
}

// The next metafile played starts from the recording's own transform, not
// from whatever the previous one wrote last.
TEST(MetafileRecordingTest, EachPlayedMetafileStartsFromTheRecordingsTransform) {
  TMetafile scaled = SimpleDevice().SetWorldTransform({2, 0, 0, 2, 0, 0}).Rectangle({0, 0, 1, 1}).Load();
  TMetafile plain = SimpleDevice().SetWorldTransform({2, 0, 0, 2, 0, 0}).Rectangle({0, 0, 1, 1}).Load();
  for (TMetafile* m : {&scaled, &plain}) {
    m->SetWidth(1001);
    m->SetHeight(1001);
  }
  const std::vector<std::string> body = Body(RecordPage({&scaled, &plain}));
  EXPECT_EQ(std::count(body.begin(), body.end(), "EMR_SETWORLDTRANSFORM 32 xform=(2,0,0,2,0,0)"), 2);
}

// A restore can never reach past the played metafile's own levels, and one
// given by number is written counting back; levels left open are closed
// with the metafile's own.
TEST(MetafileRecordingTest, RestoresStayInsideThePlayedMetafile) {
  TMetafile source = SimpleDevice()
                         .RestoreDC(-1)  // nothing saved: dropped
                         .SaveDC()
                         .SaveDC()
                         .SaveDC()
                         .RestoreDC(2)  // to the second save: two levels
                         .RestoreDC(-5)  // deeper than saved: dropped
                         .RestoreDC(0)   // no such level: dropped
                         .SaveDC()
                         .Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  std::vector<DWORD> levels;
  const TMetafile page = RecordPage({&source});
  for (const TEmfRecord& r : RecordsOf(page, EMR_RESTOREDC)) levels.push_back(r.U32(8));
  // -2 for RestoreDC(2); then one save and the one above it are open: the
  // closing restore takes both and the metafile's own level.
  EXPECT_EQ(levels, (std::vector<DWORD>{static_cast<DWORD>(-2), static_cast<DWORD>(-3)}));
}

TEST(MetafileRecordingTest, TwoMetafilesAreRecordedInOrderEachInItsOwnLevel) {
  TMetafile first = SimpleDevice().Handles(3).CreatePen(1, 0, 1, 0xFF).CreateBrush(2, 0, 0xFF00).SelectObject(1)
                        .Rectangle({0, 0, 10, 10}).DeleteObject(2).Load();
  TMetafile second = SimpleDevice().Handles(5).SetMapMode(MM_LOMETRIC).Ellipse({0, 0, 10, -10}).Load();
  first.SetWidth(1001);
  first.SetHeight(1001);
  second.SetWidth(1001);
  second.SetHeight(1001);
  const TMetafile page = RecordPage({&first, &second});
  EXPECT_EQ(Body(page), (std::vector<std::string>{
                            "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
                            "EMR_SETTEXTCOLOR 12 color=0x00000000",
                            "EMR_SAVEDC 8",
                            "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
                            "EMR_CREATEPEN 28 ih=1 style=0x00000000 width=1 color=0x000000FF",
                            "EMR_CREATEBRUSHINDIRECT 24 ih=2 style=0 color=0x0000FF00 hatch=0",
                            "EMR_SELECTOBJECT 12 ih=1",
                            "EMR_RECTANGLE 24 box=(0,0,10,10)",
                            "EMR_DELETEOBJECT 12 ih=2",
                            // The pen is still alive: deleted before the level closes.
                            "EMR_DELETEOBJECT 12 ih=1",
                            "EMR_RESTOREDC 12 level=-1",
                            "EMR_SETBKCOLOR 12 color=0x00FFFFFF",
                            "EMR_SETTEXTCOLOR 12 color=0x00000000",
                            "EMR_SAVEDC 8",
                            "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,1,0,0)",
                            "EMR_SETMAPMODE 12 mode=1",
                            "EMR_SETWORLDTRANSFORM 32 xform=(1,0,0,-1,0,0)",
                            "EMR_ELLIPSE 24 box=(0,0,10,-10)",
                            "EMR_RESTOREDC 12 level=-1",
                        }));
  EXPECT_EQ(page.Header().nHandles, 5);
}

TEST(MetafileRecordingTest, ObjectRecordsOutsideTheHandleTableAreDropped) {
  TMetafile source = SimpleDevice()
                         .Handles(2)
                         .CreatePen(0, 0, 1, 0)  // index 0 is the metafile itself
                         .CreatePen(2, 0, 1, 0)  // beyond nHandles
                         .SelectObject(7)
                         .DeleteObject(9)
                         .SelectStockObject(5)
                         .CreateBrush(1, 0, 0)
                         .Load();
  std::vector<std::string> objects;
  for (const std::string& line : Body(RecordPage({&source}))) {
    if (line.find("OBJECT") != std::string::npos || line.find("CREATE") != std::string::npos) objects.push_back(line);
  }
  EXPECT_EQ(objects, (std::vector<std::string>{
                         "EMR_SELECTOBJECT 12 ih=stock+5",
                         "EMR_CREATEBRUSHINDIRECT 24 ih=1 style=0 color=0x00000000 hatch=0",
                         "EMR_DELETEOBJECT 12 ih=1",
                     }));
}

TEST(MetafileRecordingTest, CommentsAndOpenPathsDoNotReachThePage) {
  TMetafile source = SimpleDevice().GdiComment({'E', 'M', 'F', '+', 1, 2, 3, 4}).BeginPath().LineTo(5, 5).Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  const std::vector<std::string> body = Body(RecordPage({&source}));
  EXPECT_EQ(std::vector<std::string>(body.begin() + 4, body.end()), (std::vector<std::string>{
                                                                        "EMR_BEGINPATH 8",
                                                                        "EMR_LINETO 16 pt=(5,5)",
                                                                        "EMR_ABORTPATH 8",
                                                                        "EMR_RESTOREDC 12 level=-1",
                                                                    }));
  // A path that was painted is closed: nothing is dropped.
  TMetafile closed = SimpleDevice().BeginPath().LineTo(5, 5).EndPath().StrokePath().Load();
  const TMetafile page = RecordPage({&closed});
  EXPECT_TRUE(RecordsOf(page, EMR_ABORTPATH).empty());
}

TEST(MetafileRecordingTest, DeviceUnitFieldsBecomeRecordingPixels) {
  // Half-size placement: device pixels 0..1000 land on 0..500.
  TMetafile source = SimpleDevice()
                         .Bounds({100, 100, 299, 199})
                         .StretchDIBits({100, 100, 299, 199}, {10, 10, 20, 20}, {0, 0, 2, 2}, SRCCOPY,
                                        test::MakeDib24(2, 2, 0xFF))
                         .ExtSelectClipRgn(RGN_COPY, {{0, 0, 10, 10}, {20, 0, 30, 10}})
                         .FillRgn({0, 0, 9, 9}, 1, {{0, 0, 10, 10}})
                         .Polygon16({{0, 0}, {1, 1}, {2, 0}}, {100, 100, 201, 201})
                         .BeginPath()
                         .EndPath()
                         .FillPath({100, 100, 299, 199})
                         .Load();
  source.SetWidth(501);
  source.SetHeight(501);
  const TMetafile page = RecordPage({&source});
  EXPECT_EQ(RecordsOf(page, EMR_STRETCHDIBITS).at(0).Rect(8).left, 50);
  EXPECT_EQ(RecordsOf(page, EMR_STRETCHDIBITS).at(0).Rect(8).right, 149);  // inclusive stays inclusive
  EXPECT_EQ(RecordsOf(page, EMR_POLYGON16).at(0).Rect(8).right, 100);
  EXPECT_EQ(RecordsOf(page, EMR_FILLPATH).at(0).Rect(8).right, 149);
  const TEmfRecord clip = RecordsOf(page, EMR_EXTSELECTCLIPRGN).at(0);
  EXPECT_EQ(clip.Rect(16 + 32).right, 5);
  EXPECT_EQ(clip.Rect(16 + 48).left, 10);
  EXPECT_EQ(clip.Rect(16 + 48).right, 15);
  EXPECT_EQ(clip.Rect(16 + 16).right, 15);  // rcBound
  // A painted region is in logical units: the transform maps it.
  EXPECT_EQ(RecordsOf(page, EMR_FILLRGN).at(0).Rect(32 + 32).right, 10);
  EXPECT_EQ(RecordsOf(page, EMR_FILLRGN).at(0).Rect(8).right, 4);
  // The recording's bounds: the played bounds in recording pixels.
  const ENHMETAHEADER h = page.Header();
  EXPECT_EQ(h.rclBounds.left, 50);
  EXPECT_EQ(h.rclBounds.top, 50);
  EXPECT_EQ(h.rclBounds.right, 149);
  EXPECT_EQ(h.rclBounds.bottom, 99);
}

TEST(MetafileRecordingTest, BoundsOfSeveralMetafilesAreTheirUnion) {
  TMetafile a = SimpleDevice().Bounds({0, 0, 9, 9}).Load();
  TMetafile b = SimpleDevice().Bounds({100, 200, 299, 399}).Load();
  TMetafile empty = SimpleDevice().Bounds({0, 0, -1, -1}).Load();
  for (TMetafile* m : {&a, &b, &empty}) {
    m->SetWidth(1001);
    m->SetHeight(1001);
  }
  const ENHMETAHEADER h = RecordPage({&empty, &a, &b}).Header();
  EXPECT_EQ(h.rclBounds.left, 0);
  EXPECT_EQ(h.rclBounds.top, 0);
  EXPECT_EQ(h.rclBounds.right, 299);
  EXPECT_EQ(h.rclBounds.bottom, 399);
  EXPECT_EQ(RecordPage({&empty}).Header().rclBounds.right, -1);
}

// Header bounds that say nothing is drawn are not believed of a metafile
// that draws: it covers its place on the page, or, without a usable frame,
// what its records say they draw.
TEST(MetafileRecordingTest, EmptyHeaderBoundsOfAMetafileThatDraws) {
  TMetafile framed = SimpleDevice().Bounds({0, 0, -1, -1}).Rectangle({10, 10, 20, 20}).Load();
  framed.SetWidth(1001);
  framed.SetHeight(1001);
  ENHMETAHEADER h = RecordPage({&framed}).Header();
  EXPECT_EQ(h.rclBounds.left, 0);
  EXPECT_EQ(h.rclBounds.top, 0);
  EXPECT_EQ(h.rclBounds.right, 1000);
  EXPECT_EQ(h.rclBounds.bottom, 1000);

  const TMetafile unframed = EmfBuilder()
                                 .Frame({0, 0, 0, 0})
                                 .Bounds({0, 0, -1, -1})
                                 .Polygon16({{30, 40}, {60, 40}, {60, 50}}, {30, 40, 60, 50})
                                 .Load();
  ASSERT_EQ(unframed.Width(), 0);
  h = RecordPage({&unframed}).Header();
  EXPECT_EQ(h.rclBounds.left, 30);
  EXPECT_EQ(h.rclBounds.top, 40);
  EXPECT_EQ(h.rclBounds.right, 60);
  EXPECT_EQ(h.rclBounds.bottom, 50);

  // Nothing drawn: the bounds stay empty.
  TMetafile stateOnly = SimpleDevice().Bounds({0, 0, -1, -1}).SetBkMode(TRANSPARENT).MoveTo(5, 5).Load();
  stateOnly.SetWidth(1001);
  stateOnly.SetHeight(1001);
  EXPECT_EQ(RecordPage({&stateOnly}).Header().rclBounds.right, -1);
}

TEST(MetafileRecordingTest, DrawAtAnOffsetMovesThePlacement) {
  TMetafile source = SimpleDevice().Rectangle({0, 0, 1, 1}).Load();
  source.SetWidth(1001);
  source.SetHeight(1001);
  TMetafile page;
  page.SetWidth(100);
  page.SetHeight(100);
  {
    TMetafileCanvas canvas(page, nullptr);
    canvas.Draw(30, 40, source);
  }
  const XFORM x = LastTransform(page);
  EXPECT_FLOAT_EQ(x.eDx, 30);
  EXPECT_FLOAT_EQ(x.eDy, 40);
}

TEST(MetafileRecordingTest, RecordingFollowsTheReferenceDevice) {
  TDeviceContext printer;
  printer.HorzRes = 4800;
  printer.VertRes = 6600;
  printer.HorzSize = 203;
  printer.VertSize = 279;
  TMetafile page;
  page.SetWidth(4800);
  page.SetHeight(6600);
  { TMetafileCanvas canvas(page, &printer); }
  const ENHMETAHEADER h = page.Header();
  EXPECT_EQ(h.szlDevice.cx, 4800);
  EXPECT_EQ(h.szlMillimeters.cy, 279);
  EXPECT_EQ(h.rclFrame.right, 20300);
}

}  // namespace
}  // namespace kelvo
