#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/gdi/EmfDump.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/EmfRecordType.h"
#include "platform/fonts/FontTypes.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WmfBuilder.h"

namespace kelvo {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::LoadMetafileBytes;
using test::WmfBuilder;


std::string LoadError(const Bytes& bytes) {
  try {
    LoadMetafileBytes(bytes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<DWORD> Types(const TMetafile& m) {
  std::vector<DWORD> types;
  m.EnumRecords([&](const TEmfRecord& r) {
    types.push_back(r.Type());
    return true;
  });
  return types;
}

TEST(MetafileContainerTest, RecordNamesFollowTheirNumbers) {
#define KELVO_EXPECT_NAME(n) EXPECT_EQ(EmfRecordName(n), #n)
  KELVO_EXPECT_NAME(EMR_HEADER);
  KELVO_EXPECT_NAME(EMR_EOF);
  KELVO_EXPECT_NAME(EMR_SETMAPMODE);
  KELVO_EXPECT_NAME(EMR_SCALEWINDOWEXTEX);
  KELVO_EXPECT_NAME(EMR_MODIFYWORLDTRANSFORM);
  KELVO_EXPECT_NAME(EMR_PIE);
  KELVO_EXPECT_NAME(EMR_ABORTPATH);
  KELVO_EXPECT_NAME(EMR_RESERVED_69);
  KELVO_EXPECT_NAME(EMR_GDICOMMENT);
  KELVO_EXPECT_NAME(EMR_EXTSELECTCLIPRGN);
  KELVO_EXPECT_NAME(EMR_STRETCHDIBITS);
  KELVO_EXPECT_NAME(EMR_POLYDRAW16);
  KELVO_EXPECT_NAME(EMR_EXTCREATEPEN);
  KELVO_EXPECT_NAME(EMR_RESERVED_107);
  KELVO_EXPECT_NAME(EMR_SMALLTEXTOUT);
  KELVO_EXPECT_NAME(EMR_ALPHABLEND);
  KELVO_EXPECT_NAME(EMR_RESERVED_117);
  KELVO_EXPECT_NAME(EMR_SETTEXTJUSTIFICATION);
  KELVO_EXPECT_NAME(EMR_COLORMATCHTOTARGETW);
  KELVO_EXPECT_NAME(EMR_CREATECOLORSPACEW);
#undef KELVO_EXPECT_NAME
  EXPECT_EQ(EmfRecordName(0), "EMR_UNKNOWN");
  EXPECT_EQ(EmfRecordName(123), "EMR_UNKNOWN");
}

// A place or a listed field beyond a record's fixed part would be read from
// its arrays, or from past the end of a record of that size.
TEST(MetafileContainerTest, EveryPlaceOfTheRecordTableLiesInTheFixedPart) {
  auto width = [](TEmfFieldKind kind) -> std::size_t {
    switch (kind) {
      case TEmfFieldKind::Byte: return 1;
      case TEmfFieldKind::Word: return 2;
      case TEmfFieldKind::Pair: return 8;
      case TEmfFieldKind::Rect: return 16;
      case TEmfFieldKind::Xform: return 24;
      case TEmfFieldKind::WideFace: return 2 * LF_FACESIZE;
      case TEmfFieldKind::TextA:
      case TEmfFieldKind::TextW:
      case TEmfFieldKind::Advances: return TEmrTextLayout::Size;
      // Arrays start where the fixed part ends.
      case TEmfFieldKind::Points16:
      case TEmfFieldKind::Points32:
      case TEmfFieldKind::Counts:
      case TEmfFieldKind::PolyPoints16:
      case TEmfFieldKind::Rects: return 0;
      default: return 4;
    }
  };
  for (DWORD type = 0; type <= EMR_MAX; ++type) {
    const TEmfRecordType& row = EmfRecordType(type);
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.Type, type);
    if (row.BoundsAt != kNoField) {
      EXPECT_LE(row.BoundsAt + 16, row.FixedSize);
    }
    EXPECT_EQ(row.ObjectAt != kNoField, row.ObjectUse != TEmfObjectUse::None);
    if (row.ObjectAt != kNoField) {
      EXPECT_LE(row.ObjectAt + 4, row.FixedSize);
    }
    if (row.Region.DataAt != kNoField) {
      EXPECT_LE(row.Region.SizeAt + 4, row.FixedSize);
      EXPECT_EQ(row.Region.DataAt, row.FixedSize) << "the region data follows the fixed fields";
    }
    for (const TEmfField& field : row.Fields) {
      SCOPED_TRACE(field.Name);
      EXPECT_GE(field.Offset, TEmr::FixedSize);
      EXPECT_LE(field.Offset + width(field.Kind), row.FixedSize);
      if (field.CountAt != kNoField) {
        EXPECT_LE(field.CountAt + 4, row.FixedSize);
      }
    }
  }
  const TEmfRecordType& unknown = EmfRecordType(EMR_MAX + 1);
  EXPECT_EQ(unknown.Type, 0u);
  EXPECT_TRUE(unknown.Fields.empty());
}

TEST(MetafileContainerTest, RecordTableKnowsBoundsObjectsAndRegions) {
  struct TCase {
    DWORD Type;
    std::size_t FixedSize, BoundsAt, ObjectAt;
    TEmfObjectUse Use;
    std::size_t RegionSizeAt, RegionDataAt;
  };
  const TCase cases[] = {
      {EMR_POLYLINE16, 28, 8, 0, TEmfObjectUse::None, 0, 0},
      {EMR_STRETCHDIBITS, 80, 8, 0, TEmfObjectUse::None, 0, 0},
      {EMR_SELECTOBJECT, 12, 0, 8, TEmfObjectUse::Selects, 0, 0},
      {EMR_EXTCREATEPEN, 52, 0, 8, TEmfObjectUse::Creates, 0, 0},
      {EMR_DELETECOLORSPACE, 12, 0, 8, TEmfObjectUse::Deletes, 0, 0},
      {EMR_FILLRGN, 32, 8, 28, TEmfObjectUse::Uses, 24, 32},
      {EMR_FRAMERGN, 40, 8, 28, TEmfObjectUse::Uses, 24, 40},
      {EMR_PAINTRGN, 28, 8, 0, TEmfObjectUse::None, 24, 28},
      {EMR_EXTSELECTCLIPRGN, 16, 0, 0, TEmfObjectUse::None, 8, 16},
      {EMR_SMALLTEXTOUT, 36, 0, 0, TEmfObjectUse::None, 0, 0},
  };
  for (const TCase& c : cases) {
    const TEmfRecordType& row = EmfRecordType(c.Type);
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(row.FixedSize, c.FixedSize);
    EXPECT_EQ(row.BoundsAt, c.BoundsAt);
    EXPECT_EQ(row.ObjectAt, c.ObjectAt);
    EXPECT_EQ(row.ObjectUse, c.Use);
    EXPECT_EQ(row.Region.SizeAt, c.RegionSizeAt);
    EXPECT_EQ(row.Region.DataAt, c.RegionDataAt);
  }
}

TEST(MetafileContainerTest, RecordReaderAnswersZeroPastTheEnd) {
  const Bytes bytes = {43, 0, 0, 0, 12, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  const TEmfRecord r(bytes);
  EXPECT_EQ(r.Type(), 43u);
  EXPECT_EQ(r.Size(), 12u);
  EXPECT_EQ(r.U32(8), 0x12345678u);
  EXPECT_EQ(r.U16(10), 0x1234u);
  EXPECT_EQ(r.U8(11), 0x12u);
  EXPECT_EQ(r.U32(9), 0u);  // would end one byte past
  EXPECT_EQ(r.U16(11), 0u);
  EXPECT_EQ(r.U8(12), 0u);
  EXPECT_EQ(r.Rect(8).left, 0x12345678);
  EXPECT_EQ(r.Rect(8).top, 0);  // the rest lies beyond
  EXPECT_TRUE(r.Fits(8, 1, 4));
  EXPECT_FALSE(r.Fits(8, 2, 4));
  EXPECT_TRUE(r.Fits(12, 0, 4));
  EXPECT_FALSE(r.Fits(13, 0, 4));
  // Counts and offsets from a file cannot overflow their way back in.
  const std::size_t huge = std::numeric_limits<std::size_t>::max();
  EXPECT_FALSE(r.Fits(8, huge, 4));
  EXPECT_FALSE(r.Fits(huge, 1, 1));
  EXPECT_FALSE(r.Fits(4, huge / 2 + 2, 2));
  EXPECT_EQ(r.U32(huge), 0u);
  EXPECT_TRUE(r.Slice(8, huge).empty());
  EXPECT_EQ(r.Slice(8, 4).size(), 4u);
}

TEST(MetafileContainerTest, LoadsAnEnhancedMetafileWithItsHeaderAndSize) {
  const Bytes bytes = EmfBuilder()
                          .Bounds({1, 2, 300, 400})
                          .Frame({0, 0, 5080, 2540})  // 50.8 x 25.4 mm
                          .Device({1920, 1080}, {508, 286})
                          .Handles(4)
                          .Rectangle({0, 0, 10, 10})
                          .Build();
  const TMetafile m = LoadMetafileBytes(bytes);
  EXPECT_TRUE(m.Enhanced());
  EXPECT_FALSE(m.Empty());
  EXPECT_EQ(m.Data(), bytes);
  const ENHMETAHEADER h = m.Header();
  EXPECT_EQ(h.rclBounds.right, 300);
  EXPECT_EQ(h.rclFrame.right, 5080);
  EXPECT_EQ(h.szlDevice.cx, 1920);
  EXPECT_EQ(h.szlMillimeters.cy, 286);
  EXPECT_EQ(h.nHandles, 4);
  EXPECT_EQ(h.nBytes, bytes.size());
  // The frame in pixels of its device: 5080 * 1920 / 50800 and
  // 2540 * 1080 / 28600.
  EXPECT_EQ(m.Width(), 192);
  EXPECT_EQ(m.Height(), 96);
  EXPECT_EQ(Types(m), (std::vector<DWORD>{EMR_HEADER, EMR_RECTANGLE, EMR_EOF}));
}

TEST(MetafileContainerTest, LoadsFromAFileAndFromTheStreamPosition) {
  const Bytes bytes = EmfBuilder().Rectangle({0, 0, 10, 10}).Build();
  test::TempDir dir;
  test::WriteFileBytes(dir.File("a.emf"), std::string(bytes.begin(), bytes.end()));
  TMetafile fromFile;
  fromFile.LoadFromFile(dir.File("a.emf"));
  EXPECT_EQ(fromFile.Data(), bytes);

  // Trailing bytes after nBytes are not part of the metafile.
  Bytes padded = {1, 2, 3};
  padded.insert(padded.end(), bytes.begin(), bytes.end());
  padded.insert(padded.end(), {9, 9, 9, 9, 9, 9, 9, 9});
  TMemoryStream stream;
  stream.SetPointer(padded.data(), padded.size());
  stream.SetPosition(3);
  TMetafile fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.Data(), bytes);
}

TEST(MetafileContainerTest, MissingFileRaisesCannotOpen) {
  test::TempDir dir;
  TMetafile m;
  try {
    m.LoadFromFile(dir.File("missing.emf"));
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message().rfind("Cannot open file \"" + dir.File("missing.emf") + "\". ", 0), 0u) << e.Message();
  }
}

TEST(MetafileContainerTest, RefusesWhatIsNotAMetafile) {
  const Bytes emf = EmfBuilder().Build();
  Bytes badSignature = emf;
  badSignature[40] = 'X';
  Bytes badType = emf;
  badType[0] = 2;
  Bytes smallSize = emf;
  Put32(smallSize, 4, 84);
  Bytes oddSize = emf;
  Put32(oddSize, 4, 110);
  Bytes headerPastEnd = emf;
  Put32(headerPastEnd, 4, 200);
  Bytes tinyNBytes = emf;
  Put32(tinyNBytes, 48, 40);
  const Bytes plainWmf = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
  const Bytes badChecksum = WmfBuilder(0, 0, 100, 100, 96).Checksum(0x1234).Build();
  const Bytes noInch = WmfBuilder(0, 0, 100, 100, 0).Build();
  const Bytes text(200, 'x');
  struct Case {
    const char* name;
    const Bytes& bytes;
    const char* message;
  };
  const Bytes empty;
  const Bytes three = {1, 0, 0};
  Bytes shortEmf(emf.begin(), emf.begin() + 60);  // a header cut short
  Bytes cutEmf(emf.begin(), emf.end() - 4);        // shorter than nBytes
  const Bytes placeable = WmfBuilder(0, 0, 100, 100, 96).Build();
  const Bytes shortPlaceable(placeable.begin(), placeable.begin() + 30);
  const Case cases[] = {
      {"empty", empty, "Metafile is not valid"},
      {"three bytes", three, "Metafile is not valid"},
      {"text", text, "Metafile is not valid"},
      {"signature", badSignature, "Metafile is not valid"},
      {"type", badType, "Metafile is not valid"},
      {"header size below 88", smallSize, "Metafile is not valid"},
      {"header size not a multiple of 4", oddSize, "Metafile is not valid"},
      {"header beyond nBytes", headerPastEnd, "Metafile is not valid"},
      {"nBytes below the header", tinyNBytes, "Metafile is not valid"},
      {"non-placeable WMF", plainWmf, "Metafile is not valid"},
      {"placeable checksum", badChecksum, "Metafile is not valid"},
      {"placeable without units per inch", noInch, "Metafile is not valid"},
      {"header cut short", shortEmf, "Stream read error"},
      {"shorter than nBytes", cutEmf, "Stream read error"},
      {"placeable header cut short", shortPlaceable, "Stream read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadError(c.bytes), c.message);
  }
}

TEST(MetafileContainerTest, FailedLoadKeepsThePreviousMetafile) {
  TMetafile m = EmfBuilder().Rectangle({0, 0, 1, 1}).Load();
  const Bytes before = m.Data();
  const Bytes junk(100, 0);
  TMemoryStream stream;
  stream.SetPointer(junk.data(), junk.size());
  EXPECT_THROW(m.LoadFromStream(stream), EInvalidGraphic);
  EXPECT_EQ(m.Data(), before);
}

// A broken record ends the metafile there: what came before stays usable,
// and the data is made whole again with an EMR_EOF.
TEST(MetafileContainerTest, BrokenRecordEndsTheMetafile) {
  struct Case {
    const char* name;
    Bytes record;
  };
  const Case cases[] = {
      {"size below 8", {43, 0, 0, 0, 4, 0, 0, 0}},
      {"size not a multiple of 4", {43, 0, 0, 0, 10, 0, 0, 0, 0, 0}},
      {"size past nBytes", {43, 0, 0, 0, 0xF0, 0, 0, 0}},
      {"size of 4 GiB", {43, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMetafile m = EmfBuilder().LineTo(1, 1).Raw(c.record).Rectangle({0, 0, 1, 1}).Load();
    EXPECT_EQ(Types(m), (std::vector<DWORD>{EMR_HEADER, EMR_LINETO, EMR_EOF}));
    EXPECT_EQ(m.Header().nBytes, m.Data().size());
    EXPECT_EQ(m.Header().nRecords, 3u);
  }
}

TEST(MetafileContainerTest, EnumerationStopsAtTheFirstEofAndAddsAMissingOne) {
  const TMetafile afterEof = EmfBuilder().LineTo(1, 1).Eof().Rectangle({0, 0, 1, 1}).Load();
  EXPECT_EQ(Types(afterEof), (std::vector<DWORD>{EMR_HEADER, EMR_LINETO, EMR_EOF}));
  const TMetafile noEof = LoadMetafileBytes(EmfBuilder().LineTo(1, 1).BuildWithoutEof());
  EXPECT_EQ(Types(noEof), (std::vector<DWORD>{EMR_HEADER, EMR_LINETO, EMR_EOF}));
  // nBytes not a multiple of 4: the last whole record ends the metafile.
  Bytes odd = EmfBuilder().LineTo(1, 1).Build();
  odd.push_back(0);
  Put32(odd, 48, static_cast<std::uint32_t>(odd.size()));
  EXPECT_EQ(Types(LoadMetafileBytes(odd)), (std::vector<DWORD>{EMR_HEADER, EMR_LINETO, EMR_EOF}));
}

TEST(MetafileContainerTest, EveryRecordViewHoldsExactlyItsBytes) {
  const TMetafile m = EmfBuilder().ExtTextOutA(1, 2, "hello", 0, {}, {5, 5, 5, 5, 5}).LineTo(3, 4).Load();
  std::size_t offset = 0;
  const bool all = m.EnumRecords([&](const TEmfRecord& r) {
    EXPECT_EQ(r.Bytes().data(), m.Data().data() + offset);
    EXPECT_EQ(r.Size(), ReadU32(m.Data().data() + offset + 4));
    offset += r.Size();
    return true;
  });
  EXPECT_TRUE(all);
  EXPECT_EQ(offset, m.Data().size());
  int visited = 0;
  EXPECT_FALSE(EnumEnhMetaFile(m, [&](const TEmfRecord&) { return ++visited < 2; }));
  EXPECT_EQ(visited, 2);
}

TEST(MetafileContainerTest, SetDataChecksTheBytesAndKeepsTheSize) {
  TMetafile m;
  m.SetWidth(10);
  m.SetHeight(20);
  m.SetData(EmfBuilder().Frame({0, 0, 100000, 100000}).Build());
  EXPECT_EQ(m.Width(), 10);
  EXPECT_EQ(m.Height(), 20);
  EXPECT_THROW(m.SetData(Bytes(100, 0)), EInvalidGraphic);
}

TEST(MetafileContainerTest, EmptyMetafileHeaderHasNoBounds) {
  const TMetafile m;
  EXPECT_TRUE(m.Empty());
  EXPECT_EQ(m.Header().rclBounds.right, -1);
  EXPECT_EQ(m.Header().rclBounds.bottom, -1);
  EXPECT_TRUE(DumpEmf(m).empty());
}

TEST(MetafileContainerTest, PlaceableMetafileReportsItsBoxAtScreenResolution) {
  // 1440 units per inch: 2880 x 720 units are 2 x 0.5 inch, 192 x 48 pixels.
  const TMetafile m = LoadMetafileBytes(WmfBuilder(100, 100, 2980, 820, 1440).Rectangle(100, 100, 200, 200).Build());
  EXPECT_FALSE(m.Enhanced());
  EXPECT_EQ(m.Width(), 192);
  EXPECT_EQ(m.Height(), 48);
  const ENHMETAHEADER h = m.Header();
  EXPECT_EQ(h.rclFrame.right, 5080);  // 2 inches in 0.01 mm
  EXPECT_EQ(h.rclFrame.bottom, 1270);
}

TEST(MetafileContainerTest, DumpListsTheCommonFields) {
  const TMetafile m = EmfBuilder()
                          .Handles(2)
                          .SetWorldTransform({0.5f, 0, 0, 0.5f, 10, 20})
                          .CreateFont(1, {.height = -16, .weight = 700, .face = u"Times New Roman"})
                          .SelectStockObject(5)
                          .Polygon16({{1, 2}, {3, 4}}, {1, 2, 3, 4})
                          .ExtTextOutW(5, 6, u"Hi", ETO_CLIPPED, {0, 0, 9, 9}, {7, 8})
                          .ExtSelectClipRgn(RGN_COPY, {}, true)
                          .Record(EMR_SETMITERLIMIT, 10)
                          .Record(200)
                          .Load();
  EXPECT_EQ(DumpEmf(m), (std::vector<std::string>{
                            "EMR_HEADER 108 bounds=(0,0,99,99) frame=(0,0,2646,2646) device=(1920,1080) "
                            "mm=(508,286) handles=2 records=10 bytes=436",
                            "EMR_SETWORLDTRANSFORM 32 xform=(0.5,0,0,0.5,10,20)",
                            "EMR_EXTCREATEFONTINDIRECTW 104 ih=1 height=-16 width=0 escapement=0 weight=700 "
                            "italic=0 charset=0 face=\"Times New Roman\"",
                            "EMR_SELECTOBJECT 12 ih=stock+5",
                            "EMR_POLYGON16 36 bounds=(1,2,3,4) n=2 pts=(1,2)(3,4)",
                            "EMR_EXTTEXTOUTW 88 bounds=(0,0,-1,-1) gm=2 ref=(5,6) n=2 options=0x00000004 "
                            "rect=(0,0,9,9) text=\"Hi\" dx=[7,8]",
                            "EMR_EXTSELECTCLIPRGN 16 mode=5 cb=0",
                            "EMR_SETMITERLIMIT 12",
                            "EMR_UNKNOWN(200) 8",
                            "EMR_EOF 20",
                        }));
}

}  // namespace
}  // namespace kelvo
