// The translator's frame: the recording's size, the handle table, the
// dispatch table and text-mode gating, the coordinate mapping, malformed
// records, and the page's content after closing a short recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "metafile/RecordTable.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/metafile/TranslatorFixture.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::Lines;
using test::RecordBytes;
using test::Xform;

class TranslatorTest : public test::TranslatorFixture {};

// A text record that no handler reads (it holds no more than its type and
// size): it takes part in text mode and draws nothing.
Bytes BareText(DWORD type = EMR_EXTTEXTOUTW) { return RecordBytes(type, {}); }
// A record that ends text mode and has no effect of its own.
Bytes Comment() { return RecordBytes(EMR_GDICOMMENT, {0}); }

// The size of a recording that holds nothing: bounds right and bottom -1.
TEST_F(TranslatorTest, EmptyRecordingSizeFollowsTheFactor) {
  struct TCase {
    int Resolution;
    LONG Size;  // Round(-factor) + 1, halves to even
  };
  const TCase cases[] = {{72, 0}, {48, 1}, {96, 0}, {200, -1}, {24, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Resolution);
    doc.SetResolution(c.Resolution);
    TMetafile empty = EmfBuilder().Bounds({0, 0, -1, -1}).Load();
    TEMWParser parser(page());
    parser.LoadMetafile(empty);
    const TPoint size = parser.GetMetafileSize();
    EXPECT_EQ(size.X, c.Size);
    EXPECT_EQ(size.Y, c.Size);
  }
}

TEST_F(TranslatorTest, SizeOfARecordingInPageUnits) {
  TMetafile metafile = EmfBuilder().Bounds({0, 0, 99, 49}).Load();
  TEMWParser parser(page());
  EXPECT_EQ(parser.FactorX(), 0.75L);
  EXPECT_EQ(parser.FactorY(), 0.75L);
  EXPECT_EQ(parser.GetMetafileSize().X, 0) << "no metafile loaded";
  parser.LoadMetafile(metafile);
  const TPoint size = parser.GetMetafileSize();
  EXPECT_EQ(size.X, 75);  // Round(74.25) + 1
  EXPECT_EQ(size.Y, 38);  // Round(36.75) + 1
  // Bounds far out stay within 32 bits.
  doc.SetResolution(7200);
  TMetafile huge = EmfBuilder().Bounds({0, 0, 2000000000, -2000000000}).Load();
  TEMWParser big(page());
  big.LoadMetafile(huge);
  EXPECT_EQ(big.GetMetafileSize().X, 2147483647);
  EXPECT_EQ(big.GetMetafileSize().Y, -2147483647 - 1);
}

TEST_F(TranslatorTest, ExecuteStartsFromTheResetState) {
  const Lines lines = Translate(EmfBuilder());
  EXPECT_TRUE(lines.empty());
  TEMWParser& p = parser();
  EXPECT_EQ(p.Mapping().MapMode, MM_TEXT);
  EXPECT_TRUE(p.Text().OpaqueBackground);
  EXPECT_TRUE(p.Brush().AlternateFill);
  EXPECT_TRUE(p.Path().ArcCounterClockwise);
  EXPECT_TRUE(p.StateDirty());
  EXPECT_FALSE(p.TextMode());
  EXPECT_FALSE(p.Path().InPath);
  EXPECT_EQ(p.Text().Background, RGB(255, 255, 255));
  // The context's default white brush is already written.
  EXPECT_EQ(p.Brush().Color, RGB(255, 255, 255));
  EXPECT_EQ(p.LastFillColor(), RGB(255, 255, 255));
  EXPECT_EQ(p.Pen().Color, RGB(0, 0, 0));
  EXPECT_EQ(p.World().ScaleX, 1);
  EXPECT_EQ(p.World().ScaleY, 1);
  EXPECT_EQ(p.Mapping().WindowExt.cx, 1);
  EXPECT_EQ(p.Mapping().ViewportExt.cy, 1);
  EXPECT_TRUE(p.DCKeepsTransform());
  EXPECT_EQ(GetGraphicsMode(p.ShadowDC()), GM_ADVANCED);
  // The font of a fresh context, read back as a LOGFONTA.
  EXPECT_STREQ(p.Text().Font.lfFaceName, "System");
  EXPECT_EQ(p.Text().Font.lfWeight, FW_BOLD);
  EXPECT_EQ(p.HandleCount(), 1);
  EXPECT_TRUE(p.Handles().empty()) << "released at the end";
}

TEST_F(TranslatorTest, ExecuteResetsTheTextSpacingsAtItsStartAndEnd) {
  page().SetHorizontalScaling(80);
  page().RawSetCharacterSpacing(2);
  page().SetWordSpacing(3);
  page().SetBaseLine(true);
  page().EndText();
  const Lines lines = TranslateAll(EmfBuilder());
  const Lines expected = {"BT", "100 Tz", "0 Tc", "0 Tw", "ET"};
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + std::min(lines.size(), expected.size())), expected);
  const TWrittenState& state = page().WrittenState();
  EXPECT_EQ(state.HorizontalScaling, 100);
  EXPECT_EQ(state.CharSpacing, 0);
  EXPECT_EQ(state.WordSpacing, 0);
  EXPECT_FALSE(page().BaseLine());
}

TEST_F(TranslatorTest, ObjectIndicesOutsideTheTableDoNothing) {
  // nHandles 1: the only slot is the metafile's own index 0.
  const Lines lines = Translate(EmfBuilder()
                                    .CreatePen(1, PS_DASH, 5, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .CreateBrush(7, BS_SOLID, RGB(0, 0, 255))
                                    .SelectObject(7)
                                    .SelectObject(0x7FFFFFFF)
                                    .DeleteObject(1));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(parser().Pen().Color, 0u);
  EXPECT_EQ(parser().Brush().Color, RGB(255, 255, 255)) << "still the default brush";
}

TEST_F(TranslatorTest, ObjectsLiveInTheirSlotsUntilDeletedOrReplaced) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                    .CreateBrush(1, BS_SOLID, RGB(0, 255, 0))  // replaces the red one
                                    .SelectObject(1)
                                    .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                    .DeleteObject(2)
                                    .SelectObject(2)  // empty slot
                                    .Record(EMR_SETMAPMODE, MM_TEXT));
  EXPECT_EQ(lines, (Lines{"0 1 0 rg"}));
  EXPECT_EQ(parser().HandleCount(), 3);
  EXPECT_EQ(parser().Brush().Color, RGB(0, 255, 0));
}

TEST_F(TranslatorTest, EveryTypeHasOneRowInTheRecordTable) {
  for (DWORD type = 0; type <= kLastDispatchedRecord; ++type) {
    const TRecordEntry* entry = FindRecordEntry(type);
    ASSERT_NE(entry, nullptr) << type;
    EXPECT_EQ(entry->Type(), type);
    EXPECT_EQ(entry->Name(), EmfRecordName(type)) << type;
    EXPECT_EQ(entry->MinSize(), EmfRecordType(type).FixedSize) << type;
  }
  EXPECT_EQ(FindRecordEntry(121), nullptr);
  EXPECT_EQ(FindRecordEntry(0xFFFFFFFF), nullptr);
  EXPECT_EQ(FindRecordEntry(EMR_RESTOREDC)->Name(), "EMR_RESTOREDC");
  EXPECT_EQ(FindRecordEntry(EMR_CREATEPEN)->MinSize(), 28u);
  EXPECT_NE(FindRecordEntry(EMR_SELECTOBJECT)->Handler, nullptr);
  EXPECT_EQ(FindRecordEntry(EMR_GDICOMMENT)->Handler, nullptr);
}

TEST_F(TranslatorTest, OnlyTheKeepSetLeavesTextModeOn) {
  const std::set<DWORD> keep = {EMR_SETBKMODE,    EMR_SETTEXTALIGN,  EMR_SETTEXTCOLOR,
                                EMR_SETBKCOLOR,   EMR_MOVETOEX,      EMR_SAVEDC,
                                EMR_RESTOREDC,    EMR_SELECTOBJECT,  EMR_CREATEPEN,
                                EMR_CREATEBRUSHINDIRECT, EMR_DELETEOBJECT, EMR_BITBLT,
                                EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW,
                                EMR_SMALLTEXTOUT};
  Translate(EmfBuilder());
  for (DWORD type = 0; type <= 130; ++type) {
    SCOPED_TRACE(type);
    parser().SetTextMode(true);
    // Records of no more than their type and size: no handler reads them.
    Dispatch(RecordBytes(type, {}));
    EXPECT_EQ(parser().TextMode(), keep.count(type) == 1);
  }
}

TEST_F(TranslatorTest, TextModeLastsThroughTheKeepSetAndEndsWithTheBrushColour) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(3)
                                    .CreateBrush(1, BS_SOLID, RGB(255, 0, 0))
                                    .SelectObject(1)
                                    .Raw(BareText())
                                    .SetTextColor(RGB(0, 255, 0))
                                    .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                                    .SelectObject(2)
                                    .Raw(BareText(EMR_SMALLTEXTOUT))
                                    .Raw(Comment()));
  // The brush of a selection in text mode is written only when text mode
  // ends.
  EXPECT_EQ(lines, (Lines{"1 0 0 rg", "0 1 0 rg", "0 0 1 rg"}));
  EXPECT_FALSE(parser().TextMode());
}

TEST_F(TranslatorTest, LeavingTextModeWritesTheBrushOnlyWhenItDiffers) {
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .CreateBrush(1, BS_SOLID, RGB(0, 255, 0))
                                    .SelectObject(1)
                                    .Raw(BareText(EMR_EXTTEXTOUTA))
                                    .SetTextColor(RGB(0, 255, 0))
                                    .Raw(Comment()));
  // The text colour written in text mode is the brush colour already.
  EXPECT_EQ(lines, (Lines{"0 1 0 rg", "0 1 0 rg"}));
}

TEST_F(TranslatorTest, EndOfFileAndUnknownTypesEndTextMode) {
  for (bool unknown : {false, true}) {
    SCOPED_TRACE(unknown);
    EmfBuilder builder;
    builder.Handles(2).CreateBrush(1, BS_SOLID, RGB(0, 0, 255)).SelectObject(1).Raw(BareText());
    builder.SetTextColor(RGB(255, 0, 0));
    if (unknown) builder.Record(121u).Record(EMR_SETTEXTCOLOR, RGB(0, 255, 0));
    const Lines lines = Translate(builder);
    // Type 121 ends text mode like EMR_EOF; the colour record after it is
    // outside text mode and writes nothing.
    EXPECT_EQ(lines, (Lines{"0 0 1 rg", "1 0 0 rg", "0 0 1 rg"}));
    EXPECT_FALSE(parser().TextMode());
  }
}

TEST_F(TranslatorTest, TextInsideAPathBracketIsDropped) {
  Translate(EmfBuilder());
  parser().SetInPath(true);
  for (DWORD type : {EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW, EMR_SMALLTEXTOUT}) {
    EXPECT_TRUE(Dispatch(BareText(type)).empty());
    EXPECT_FALSE(parser().TextMode()) << type;
  }
  // Outside the bracket, the same record starts text mode.
  parser().SetInPath(false);
  Dispatch(BareText());
  EXPECT_TRUE(parser().TextMode());
}

TEST_F(TranslatorTest, AnisotropicMapping) {
  Translate(EmfBuilder()
                .SetMapMode(MM_ANISOTROPIC)
                .SetWindowExt(1000, 1000)
                .SetViewportExt(500, -500)
                .SetWindowOrg(100, 40)
                .SetViewportOrg(10, 20));
  TEMWParser& p = parser();
  // (200 - 40) * -500 / 1000 + 20 = -60, times the factor 0.75.
  EXPECT_EQ(p.MapY(true, 200), -45);
  // (300 - 100) * 0.5 + 10 = 110.
  EXPECT_EQ(p.MapX(true, 300), 82.5L);
  EXPECT_EQ(p.ScaleFactorX(), 0.5L);
  EXPECT_EQ(p.ScaleFactorY(), 0.5L);
  EXPECT_EQ(p.LogicalToDeviceY(200), -60);
  // Values already in device pixels only take the factor.
  EXPECT_EQ(p.MapX(false, 10), 7.5L);
  EXPECT_EQ(p.MapY(false, -4), -3);
}

TEST_F(TranslatorTest, WorldScaleAndOffsetFollowTheViewport) {
  Translate(EmfBuilder()
                .SetMapMode(MM_ANISOTROPIC)
                .SetWindowExt(1000, 1000)
                .SetViewportExt(500, -500)
                .SetWorldTransform(Xform(2, 0, 0, 3, 8, 4)));
  TEMWParser& p = parser();
  EXPECT_EQ(p.World().ScaleX, 2);
  EXPECT_EQ(p.World().ScaleY, 3);
  EXPECT_EQ(p.World().OffsetX, 6);
  EXPECT_EQ(p.World().OffsetY, 3);
  // 200 * -0.5 * 3 * 0.75 + 3.
  EXPECT_EQ(p.MapY(true, 200), -222);
  EXPECT_EQ(p.MapX(true, 100), 100 * 0.5L * 2 * 0.75L + 6);
}

TEST_F(TranslatorTest, MetricModesAreNeitherScaledNorFlipped) {
  Translate(EmfBuilder().SetMapMode(MM_LOMETRIC).SetViewportOrg(10, 20).SetWindowOrg(500, 500));
  TEMWParser& p = parser();
  EXPECT_EQ(p.LogicalToDeviceX(100), 110);
  EXPECT_EQ(p.LogicalToDeviceY(-100), -80);
  EXPECT_EQ(p.MapX(true, 100), 82.5L);
  EXPECT_EQ(p.MapY(true, -100), -60);
  EXPECT_EQ(p.ScaleFactorX(), 1);
  EXPECT_EQ(p.ScaleFactorY(), 1);
}

TEST_F(TranslatorTest, ZeroExtentsAreRefused) {
  Translate(EmfBuilder()
                .SetMapMode(MM_ANISOTROPIC)
                .SetWindowExt(200, 100)
                .SetWindowExt(0, 50)
                .SetViewportExt(10, 0));
  TEMWParser& p = parser();
  EXPECT_EQ(p.Mapping().WindowExt.cx, 200);
  EXPECT_EQ(p.Mapping().WindowExt.cy, 100);
  EXPECT_EQ(p.Mapping().ViewportExt.cx, 1);
  EXPECT_TRUE(std::isfinite(p.MapX(true, 5)));
  EXPECT_TRUE(std::isfinite(p.ScaleFactorY()));
}

TEST_F(TranslatorTest, ShortRecordsAreIgnored) {
  Bytes shortMapMode = RecordBytes(EMR_SETMAPMODE, {});
  Bytes shortPen = RecordBytes(EMR_CREATEPEN, {1, PS_DASH, 3});
  Bytes shortFont = RecordBytes(EMR_EXTCREATEFONTINDIRECTW, {1, 10, 0, 0, 0, 400});
  Bytes shortTransform = RecordBytes(EMR_MODIFYWORLDTRANSFORM, {0x40000000, 0, 0, 0x40000000, 0, 0});
  const Lines lines = Translate(EmfBuilder()
                                    .Handles(2)
                                    .SetMapMode(MM_ANISOTROPIC)
                                    .Raw(shortMapMode)
                                    .Raw(shortPen)
                                    .SelectObject(1)
                                    .Raw(shortFont)
                                    .SelectObject(1)
                                    .Raw(shortTransform));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(parser().Mapping().MapMode, MM_ANISOTROPIC);
  EXPECT_EQ(parser().World().ScaleX, 1);
  EXPECT_STREQ(parser().Text().Font.lfFaceName, "System");
}

TEST_F(TranslatorTest, TransformsThatAreNotNumbersAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (bool keeps : {true, false}) {
    SCOPED_TRACE(keeps);
    if (!keeps) RefuseWorldTransforms();
    Translate(EmfBuilder()
                  .SetWorldTransform(Xform(2, 0, 0, 2, 1, 1))
                  .SetWorldTransform(Xform(nan, 0, 0, 1, 0, 0))
                  .ModifyWorldTransform(Xform(1, 0, 0, 1, inf, 0), MWT_LEFTMULTIPLY)
                  .ModifyWorldTransform(Xform(1e20f, 0, 0, 1e20f, 0, 0), MWT_LEFTMULTIPLY)
                  .ModifyWorldTransform(Xform(1e20f, 0, 0, 1e20f, 0, 0), MWT_LEFTMULTIPLY));
    // The second product no longer fits a 32-bit float and is refused.
    EXPECT_EQ(parser().DCKeepsTransform(), keeps);
    EXPECT_EQ(parser().World().ScaleY, 2 * static_cast<long double>(1e20f));
    EXPECT_EQ(parser().World().OffsetX, 0.75L);
    EXPECT_TRUE(std::isfinite(parser().MapX(true, 10)));
  }
}

// Translates a given metafile in place of the page's recording.
class SubstituteTranslator : public TRecordingTranslator {
public:
  explicit SubstituteTranslator(const TMetafile& metafile) : metafile_(metafile) {}
  std::unique_ptr<TRecordingTranslation> Prepare(TPDFPage& page, const TMetafile&) const override {
    return TEMWTranslator::Instance().Prepare(page, metafile_);
  }

private:
  const TMetafile& metafile_;
};

// Closing a page's recording: the translated lines stand before the page's
// base "q", after one empty line. The recording saves the state first and
// restores it last, so the restore reads the context's pen and brush back.
TEST_F(TranslatorTest, ContentLinesOfAShortRecording) {
  const Bytes recording = EmfBuilder()
                              .Bounds({0, 0, 99, 99})
                              .Handles(3)
                              .SaveDC()
                              .CreatePen(1, PS_DASH, 4, RGB(255, 0, 0))
                              .SelectObject(1)
                              .CreateBrush(2, BS_SOLID, RGB(0, 0, 255))
                              .SelectObject(2)
                              .SelectStockObject(NULL_PEN)
                              .SelectStockObject(BLACK_PEN)
                              .SelectStockObject(LTGRAY_BRUSH)
                              .DeleteObject(1)
                              .DeleteObject(2)
                              .RestoreDC(-1)
                              .Build();
  TMetafile metafile;
  metafile.SetData(recording);
  const SubstituteTranslator substitute(metafile);
  doc.SetTranslator(&substitute);
  page().CloseCanvas();
  doc.SetTranslator(&TEMWTranslator::Instance());
  EXPECT_EQ(page().Content().Text(),
            "0.75 w\r\n"
            "1 1 1 rg\r\n"
            "1 0 0 RG\r\n"
            "[4 4] 0 d\r\n"
            "1 J\r\n"
            "1 j\r\n"
            "3 w\r\n"
            "0 0 1 rg\r\n"
            "0 0 0 RG\r\n"
            "[] 0 d\r\n"
            "0 J\r\n"
            "0 j\r\n"
            "0.75 w\r\n"
            "0.6667 0.6667 0.6667 rg\r\n"
            "1 1 1 rg\r\n"
            "\r\n"
            "q\r\n");
}

}  // namespace
}  // namespace kelvo
