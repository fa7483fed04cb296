#include "platform/fonts/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H
#include FT_ADVANCES_H

#include <fcntl.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "platform/fonts/FontLibraries.h"

namespace kelvo {

namespace {

// The tables that the subset writers need; a face without one of them
// could only fail later, when the document is written. The hinting tables
// (cvt, fpgm, prep) are carried when a face has them.
constexpr std::array<std::uint32_t, 9> kEmbedderTables = {
    SfntTag("cmap"), SfntTag("glyf"), SfntTag("head"), SfntTag("hhea"), SfntTag("hmtx"),
    SfntTag("loca"), SfntTag("maxp"), SfntTag("name"), SfntTag("post")};

// ulCodePageRange1 bit -> charset.
struct TCodePageBit {
  int Bit;
  BYTE Charset;
};
constexpr std::array<TCodePageBit, 16> kCodePageCharsets = {{{0, ANSI_CHARSET},
                                                             {1, EASTEUROPE_CHARSET},
                                                             {2, RUSSIAN_CHARSET},
                                                             {3, GREEK_CHARSET},
                                                             {4, TURKISH_CHARSET},
                                                             {5, HEBREW_CHARSET},
                                                             {6, ARABIC_CHARSET},
                                                             {7, BALTIC_CHARSET},
                                                             {8, VIETNAMESE_CHARSET},
                                                             {16, THAI_CHARSET},
                                                             {17, SHIFTJIS_CHARSET},
                                                             {18, GB2312_CHARSET},
                                                             {19, HANGUL_CHARSET},
                                                             {20, CHINESEBIG5_CHARSET},
                                                             {21, JOHAB_CHARSET},
                                                             {31, SYMBOL_CHARSET}}};

constexpr FT_Int32 kUnscaled = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

// One FreeType library for every face. Opening and closing faces goes
// through it and is serialised; each face serialises its own calls.
struct TFreeType {
  FT_Library Library = nullptr;
  std::mutex Mutex;
  TFreeType() {
    if (fontlib::FT_Init_FreeType(&Library) != 0) Library = nullptr;
  }
  ~TFreeType() {
    if (Library != nullptr) fontlib::FT_Done_FreeType(Library);
  }
};

TFreeType& FreeType() {
  static TFreeType instance;
  return instance;
}

FT_Face OpenFace(const std::string& path, int index) {
  TFreeType& ft = FreeType();
  std::lock_guard lock(ft.Mutex);
  if (ft.Library == nullptr) return nullptr;
  FT_Face face = nullptr;
  if (fontlib::FT_New_Face(ft.Library, path.c_str(), index, &face) != 0) return nullptr;
  return face;
}

void CloseFace(FT_Face face) {
  if (face == nullptr) return;
  TFreeType& ft = FreeType();
  std::lock_guard lock(ft.Mutex);
  fontlib::FT_Done_Face(face);
}

struct TFaceCloser {
  void operator()(FT_Face face) const { CloseFace(face); }
};
using TFacePtr = std::unique_ptr<FT_FaceRec_, TFaceCloser>;

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// A table's length when the face has it and it lies within the file.
std::optional<FT_ULong> TableSize(FT_Face face, std::uint32_t tag) {
  FT_ULong length = 0;
  if (fontlib::FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return std::nullopt;
  if (face->stream != nullptr && length > face->stream->size) return std::nullopt;
  return length;
}

std::optional<std::vector<std::uint8_t>> LoadTable(FT_Face face, std::uint32_t tag) {
  const auto length = TableSize(face, tag);
  if (!length) return std::nullopt;
  std::vector<std::uint8_t> bytes(*length);
  FT_ULong got = *length;
  if (*length != 0 && fontlib::FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &got) != 0) return std::nullopt;
  return bytes;
}

// The Windows map as the embedders choose it: the first (3,1) record, else
// the last (3,0) one; it must be a format 4 subtable that fits in the table.
struct TChosenMap {
  bool Symbol = false;
  bool HasSymbolRecord = false;
  std::vector<std::uint16_t> End, Start, Delta, RangeOffset, GlyphIds;
};

std::optional<TChosenMap> ReadWindowsMap(const std::vector<std::uint8_t>& cmap) {
  if (cmap.size() < 4) return std::nullopt;
  const std::size_t records = Be16(&cmap[2]);
  std::optional<std::uint32_t> offset;
  bool symbol = false;
  bool symbolRecord = false;
  for (std::size_t i = 0; i < records; ++i) {
    const std::size_t at = 4 + 8 * i;
    if (at + 8 > cmap.size()) return std::nullopt;
    const std::uint16_t platform = Be16(&cmap[at]);
    const std::uint16_t encoding = Be16(&cmap[at + 2]);
    if (platform != 3 || (encoding != 0 && encoding != 1)) continue;
    if (encoding == 0) symbolRecord = true;
    offset = Be32(&cmap[at + 4]);
    symbol = encoding == 0;
    if (encoding == 1) break;
  }
  if (!offset || *offset > cmap.size() || cmap.size() - *offset < 16) return std::nullopt;
  const std::uint8_t* sub = cmap.data() + *offset;
  const std::size_t available = cmap.size() - *offset;
  const std::size_t length = Be16(sub + 2);
  if (Be16(sub) != 4 || length > available) return std::nullopt;
  const std::size_t segCount = Be16(sub + 6) / 2;
  if (segCount == 0 || length < 16 + 8 * segCount) return std::nullopt;
  TChosenMap map;
  map.Symbol = symbol;
  map.HasSymbolRecord = symbolRecord;
  for (std::size_t i = 0; i < segCount; ++i) {
    map.End.push_back(Be16(sub + 14 + 2 * i));
    map.Start.push_back(Be16(sub + 16 + 2 * segCount + 2 * i));
    map.Delta.push_back(Be16(sub + 16 + 4 * segCount + 2 * i));
    map.RangeOffset.push_back(Be16(sub + 16 + 6 * segCount + 2 * i));
  }
  for (std::size_t at = 16 + 8 * segCount; at + 2 <= length; at += 2) map.GlyphIds.push_back(Be16(sub + at));
  return map;
}

// One record of a `name` table with its text, as the table stores it.
struct TNameRecord {
  unsigned Platform = 0, Encoding = 0, Language = 0, NameId = 0;
  const std::uint8_t* Text = nullptr;
  std::size_t Length = 0;
};

// The records that can give the family name: name ID 1 on the Windows
// platform in one of its Unicode or symbol encodings, or in Macintosh Roman
// English.
bool FamilyCandidate(const TNameRecord& r) {
  if (r.NameId != TT_NAME_ID_FONT_FAMILY) return false;
  if (r.Platform == TT_PLATFORM_MICROSOFT)
    return r.Encoding == TT_MS_ID_SYMBOL_CS || r.Encoding == TT_MS_ID_UNICODE_CS || r.Encoding == TT_MS_ID_UCS_4;
  return r.Platform == TT_PLATFORM_MACINTOSH && r.Encoding == TT_MAC_ID_ROMAN && r.Language == TT_MAC_LANGID_ENGLISH;
}

// The English family name (name ID 1) of the Windows platform, else any
// Windows family name, else the Macintosh Roman one; records in table order.
std::u16string ChooseFamilyName(const std::vector<TNameRecord>& records) {
  std::optional<std::u16string> windows, english, mac;
  for (const TNameRecord& name : records) {
    if (!FamilyCandidate(name)) continue;
    if (name.Platform == TT_PLATFORM_MICROSOFT) {
      std::u16string text;
      for (std::size_t k = 0; k + 1 < name.Length; k += 2)
        text.push_back(static_cast<char16_t>((name.Text[k] << 8) | name.Text[k + 1]));
      if (name.Language == TT_MS_LANGID_ENGLISH_UNITED_STATES && !english) english = text;
      if (!windows) windows = text;
    } else if (!mac) {
      std::u16string text;
      for (std::size_t k = 0; k < name.Length; ++k)
        text.push_back(name.Text[k] < 0x80 ? static_cast<char16_t>(name.Text[k]) : u'?');
      mac = text;
    }
  }
  std::u16string result = english ? *english : windows ? *windows : mac ? *mac : std::u16string();
  while (!result.empty() && result.back() == 0) result.pop_back();
  if (result.size() > LF_FACESIZE - 1) result.resize(LF_FACESIZE - 1);
  return result;
}

std::u16string FamilyName(FT_Face face) {
  std::vector<TNameRecord> records;
  const FT_UInt count = fontlib::FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name;
    if (fontlib::FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id, name.string,
                       name.string_len});
  }
  return ChooseFamilyName(records);
}

// A file read with pread, closed when done.
class TFontFile {
public:
  // Opening does not wait on a path that names a pipe.
  explicit TFontFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~TFontFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFontFile(const TFontFile&) = delete;
  TFontFile& operator=(const TFontFile&) = delete;

  std::uint64_t Size() const { return size_; }
  // Length bytes from Offset; false unless they all lie in the file.
  bool Read(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& out) const {
    if (fd_ < 0 || offset > size_ || length > size_ - offset) return false;
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

LONG NormalWeight(int weightClass) {
  if (weightClass >= 1 && weightClass <= 9) return weightClass * 100;
  if (weightClass <= 0) return FW_NORMAL;
  return std::min(weightClass, 1000);
}

}  // namespace

TFacePeek TFontFace::Peek(const std::string& path, int index) {
  TFacePeek unsure;
  unsure.Outcome = TFacePeek::Unsure;
  TFacePeek refused;
  refused.Outcome = TFacePeek::Refused;
  if (index < 0 || index > 0xFFFF) return refused;  // Scan refuses these before opening anything
  const TFontFile file(path);
  std::vector<std::uint8_t> b;
  if (!file.Read(0, 12, b)) return unsure;
  std::uint64_t directory = 0;
  if (Be32(b.data()) == SfntTag("ttcf")) {
    const std::uint32_t count = Be32(b.data() + 8);
    if (static_cast<std::uint32_t>(index) >= count || !file.Read(12 + 4 * static_cast<std::uint64_t>(index), 4, b))
      return unsure;
    directory = Be32(b.data());
    if (!file.Read(directory, 12, b)) return unsure;
  } else if (index != 0) {
    return unsure;
  }
  const std::uint32_t version = Be32(b.data());
  if (version != 0x00010000 && version != SfntTag("true")) return unsure;
  const std::size_t tables = Be16(b.data() + 4);
  if (tables == 0 || tables > 512 || !file.Read(directory + 12, 16 * tables, b)) return unsure;

  // Every entry inside the file and each tag once: then the faces the
  // font library opens have exactly these tables.
  struct TEntry {
    std::uint32_t Tag, Offset, Length;
  };
  std::vector<TEntry> entries;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::uint8_t* e = b.data() + 16 * i;
    const TEntry entry{Be32(e), Be32(e + 8), Be32(e + 12)};
    if (static_cast<std::uint64_t>(entry.Offset) + entry.Length > file.Size()) return unsure;
    for (const TEntry& other : entries)
      if (other.Tag == entry.Tag) return unsure;
    entries.push_back(entry);
  }
  auto find = [&](std::uint32_t tag) -> const TEntry* {
    for (const TEntry& e : entries)
      if (e.Tag == tag) return &e;
    return nullptr;
  };
  for (std::uint32_t tag : kEmbedderTables)
    if (find(tag) == nullptr) return refused;
  const TEntry* head = find(SfntTag("head"));
  const TEntry* os2 = find(SfntTag("OS/2"));
  const TEntry* nameTable = find(SfntTag("name"));
  if (os2 == nullptr) return refused;

  TFacePeek peek;
  peek.Outcome = TFacePeek::Known;
  if (head->Length < 54 || !file.Read(head->Offset, 8, b)) return unsure;
  peek.FontRevision = static_cast<std::int32_t>(Be32(b.data() + 4));
  if (os2->Length < 78 || !file.Read(os2->Offset, 64, b)) return unsure;
  if (Be16(b.data()) > 5) return unsure;
  peek.Weight = NormalWeight(Be16(b.data() + 4));
  peek.Italic = (Be16(b.data() + 62) & 1u) != 0;

  // The name records that can give the family: each must be one that the
  // font library keeps (text of some length, inside the string storage).
  std::vector<std::uint8_t> name;
  if (nameTable->Length < 6 || nameTable->Length > (std::uint32_t{1} << 24) ||
      !file.Read(nameTable->Offset, nameTable->Length, name))
    return unsure;
  const std::size_t count = Be16(name.data() + 2);
  const std::size_t storage = Be16(name.data() + 4);
  if (Be16(name.data()) != 0 || 6 + 12 * count > name.size()) return unsure;
  std::vector<TNameRecord> records;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* r = name.data() + 6 + 12 * i;
    TNameRecord record{Be16(r), Be16(r + 2), Be16(r + 4), Be16(r + 6), nullptr, Be16(r + 8)};
    if (!FamilyCandidate(record)) continue;
    const std::size_t at = storage + Be16(r + 10);
    if (record.Length == 0 || at < 6 + 12 * count || at + record.Length > name.size()) return unsure;
    record.Text = name.data() + at;
    records.push_back(record);
  }
  peek.Family = ChooseFamilyName(records);
  if (peek.Family.empty()) return refused;
  return peek;
}

std::shared_ptr<TFontFace> TFontFace::Scan(const std::string& path, int index) {
  if (index < 0 || index > 0xFFFF) return nullptr;  // named instances of variable fonts
  TFacePtr face(OpenFace(path, index));
  if (!face || !FT_IS_SFNT(face.get())) return nullptr;
  for (std::uint32_t tag : kEmbedderTables)
    if (!TableSize(face.get(), tag)) return nullptr;

  const auto* head = static_cast<const TT_Header*>(fontlib::FT_Get_Sfnt_Table(face.get(), FT_SFNT_HEAD));
  const auto* hhea = static_cast<const TT_HoriHeader*>(fontlib::FT_Get_Sfnt_Table(face.get(), FT_SFNT_HHEA));
  const auto* os2 = static_cast<const TT_OS2*>(fontlib::FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
  const auto* post = static_cast<const TT_Postscript*>(fontlib::FT_Get_Sfnt_Table(face.get(), FT_SFNT_POST));
  const auto* maxp = static_cast<const TT_MaxProfile*>(fontlib::FT_Get_Sfnt_Table(face.get(), FT_SFNT_MAXP));
  if (head == nullptr || hhea == nullptr || os2 == nullptr || post == nullptr || maxp == nullptr) return nullptr;
  if (head->Units_Per_EM < 16 || head->Units_Per_EM > 16384 || hhea->number_Of_HMetrics == 0) return nullptr;

  const auto cmap = LoadTable(face.get(), SfntTag("cmap"));
  if (!cmap) return nullptr;
  const auto map = ReadWindowsMap(*cmap);
  if (!map) return nullptr;

  auto result = std::shared_ptr<TFontFace>(new TFontFace());
  result->family_ = FamilyName(face.get());
  if (result->family_.empty()) return nullptr;
  result->path_ = path;
  result->index_ = index;
  result->symbol_ = map->Symbol;
  result->numGlyphs_ = maxp->numGlyphs;

  TFaceMetrics& m = result->metrics_;
  m.UnitsPerEm = head->Units_Per_EM;
  m.FontRevision = static_cast<std::int32_t>(head->Font_Revision);
  m.XMin = head->xMin;
  m.YMin = head->yMin;
  m.XMax = head->xMax;
  m.YMax = head->yMax;
  m.LowestRecPPEM = head->Lowest_Rec_PPEM;
  m.HheaAscender = hhea->Ascender;
  m.HheaDescender = hhea->Descender;
  m.HheaLineGap = hhea->Line_Gap;
  m.AdvanceWidthMax = hhea->advance_Width_Max;
  m.CaretSlopeRise = hhea->caret_Slope_Rise;
  m.CaretSlopeRun = hhea->caret_Slope_Run;
  m.WeightClass = os2->usWeightClass;
  m.FsSelection = os2->fsSelection;
  m.FsType = os2->fsType;
  m.AvgCharWidth = os2->xAvgCharWidth;
  m.WinAscent = os2->usWinAscent;
  m.WinDescent = os2->usWinDescent;
  m.TypoAscender = os2->sTypoAscender;
  m.TypoDescender = os2->sTypoDescender;
  m.TypoLineGap = os2->sTypoLineGap;
  if (os2->version >= 2) {
    m.XHeight = os2->sxHeight;
    m.CapHeight = os2->sCapHeight;
    m.DefaultChar = os2->usDefaultChar;
    m.BreakChar = os2->usBreakChar;
  } else {
    m.BreakChar = 0x20;
  }
  m.SubscriptXSize = os2->ySubscriptXSize;
  m.SubscriptYSize = os2->ySubscriptYSize;
  m.SubscriptXOffset = os2->ySubscriptXOffset;
  m.SubscriptYOffset = os2->ySubscriptYOffset;
  m.SuperscriptXSize = os2->ySuperscriptXSize;
  m.SuperscriptYSize = os2->ySuperscriptYSize;
  m.SuperscriptXOffset = os2->ySuperscriptXOffset;
  m.SuperscriptYOffset = os2->ySuperscriptYOffset;
  m.StrikeoutSize = os2->yStrikeoutSize;
  m.StrikeoutPosition = os2->yStrikeoutPosition;
  m.FirstCharIndex = os2->usFirstCharIndex;
  m.LastCharIndex = os2->usLastCharIndex;
  m.CodePageRange1 = static_cast<std::uint32_t>(os2->ulCodePageRange1);
  std::memcpy(&m.Panose, os2->panose, sizeof(PANOSE));
  m.ItalicAngle = static_cast<std::int32_t>(post->italicAngle);
  m.UnderlinePosition = post->underlinePosition;
  m.UnderlineThickness = post->underlineThickness;
  m.FixedPitch = post->isFixedPitch != 0;
  result->weight_ = NormalWeight(m.WeightClass);

  // OS/2 version 0 has no code page ranges; such a face (and one whose
  // ranges name no charset) is taken to cover the ANSI charset.
  if (os2->version >= 1)
    for (const TCodePageBit& bit : kCodePageCharsets)
      if ((m.CodePageRange1 >> bit.Bit) & 1u) result->charsets_.push_back(bit.Charset);
  if (map->HasSymbolRecord && !result->HasCharset(SYMBOL_CHARSET)) result->charsets_.push_back(SYMBOL_CHARSET);
  if (result->charsets_.empty()) result->charsets_.push_back(ANSI_CHARSET);
  return result;
}

TFontFace::~TFontFace() {
  if (shaping_ != nullptr) fontlib::hb_font_destroy(shaping_);
  CloseFace(face_);
}

bool TFontFace::HasCharset(BYTE charset) const {
  return std::find(charsets_.begin(), charsets_.end(), charset) != charsets_.end();
}

bool TFontFace::EnsureOpen() const {
  if (face_ != nullptr) return true;
  if (openFailed_) return false;
  TFacePtr face(OpenFace(path_, index_));
  std::optional<TChosenMap> map;
  if (face) {
    const auto cmap = LoadTable(face.get(), SfntTag("cmap"));
    if (cmap) map = ReadWindowsMap(*cmap);
  }
  if (!map) {
    openFailed_ = true;
    return false;
  }
  segments_.clear();
  for (std::size_t i = 0; i < map->End.size(); ++i)
    segments_.push_back({map->Start[i], map->End[i], map->Delta[i], map->RangeOffset[i]});
  glyphIds_ = std::move(map->GlyphIds);
  ordered_ = true;
  for (std::size_t i = 1; i < segments_.size(); ++i)
    if (segments_[i].Start <= segments_[i - 1].End || segments_[i].End < segments_[i].Start) ordered_ = false;
  face_ = face.release();
  return true;
}

WORD TFontFace::GlyphOfChar(char32_t c) const {
  if (c > 0xFFFF) return 0;
  std::lock_guard lock(mutex_);
  if (!EnsureOpen()) return 0;
  const std::size_t segCount = segments_.size();
  std::size_t i = 0;
  if (ordered_) {
    // Segments in ascending order that do not overlap: the first one that
    // holds the code is the one whose end is the first at or above it.
    const auto at = std::lower_bound(segments_.begin(), segments_.end(), c,
                                     [](const TSegment& s, char32_t code) { return s.End < code; });
    i = static_cast<std::size_t>(at - segments_.begin());
  }
  for (; i < segCount; ++i) {
    const TSegment& s = segments_[i];
    if (c < s.Start || c > s.End) {
      if (ordered_) return 0;
      continue;
    }
    if (s.RangeOffset == 0) return static_cast<WORD>((s.Delta + c) & 0xFFFF);
    // The range offset counts bytes from the segment's own entry.
    const std::size_t at = s.RangeOffset / 2 + (c - s.Start) + i;
    if (at < segCount) return 0;
    const std::size_t entry = at - segCount;
    if (entry >= glyphIds_.size() || glyphIds_[entry] == 0) return 0;
    return static_cast<WORD>((glyphIds_[entry] + s.Delta) & 0xFFFF);
  }
  return 0;
}

int TFontFace::Advance(WORD glyph) const {
  std::lock_guard lock(mutex_);
  if (!EnsureOpen()) return 0;
  if (glyph >= numGlyphs_) glyph = 0;
  FT_Fixed advance = 0;
  if (fontlib::FT_Get_Advance(face_, glyph, kUnscaled, &advance) != 0) return 0;
  return static_cast<int>(advance);
}

TGlyphMetrics TFontFace::GlyphMetrics(WORD glyph) const {
  std::lock_guard lock(mutex_);
  TGlyphMetrics result;
  if (!EnsureOpen()) return result;
  if (glyph >= numGlyphs_) glyph = 0;
  FT_Fixed advance = 0;
  if (fontlib::FT_Get_Advance(face_, glyph, kUnscaled, &advance) == 0) result.Advance = static_cast<int>(advance);
  if (fontlib::FT_Load_Glyph(face_, glyph, kUnscaled) == 0) {
    const FT_Glyph_Metrics& gm = face_->glyph->metrics;
    result.Advance = static_cast<int>(gm.horiAdvance);
    if (face_->glyph->outline.n_points > 0) {
      result.XMin = static_cast<int>(gm.horiBearingX);
      result.Width = static_cast<int>(gm.width);
    }
  }
  return result;
}

DWORD TFontFace::TableLength(std::uint32_t sfntTag) const {
  std::lock_guard lock(mutex_);
  if (!EnsureOpen()) return GDI_ERROR;
  const auto length = TableSize(face_, sfntTag);
  if (!length || *length >= GDI_ERROR) return GDI_ERROR;
  return static_cast<DWORD>(*length);
}

bool TFontFace::ReadTable(std::uint32_t sfntTag, DWORD offset, void* buffer, DWORD length) const {
  std::lock_guard lock(mutex_);
  if (!EnsureOpen()) return false;
  const auto size = TableSize(face_, sfntTag);
  if (!size || offset > *size || length > *size - offset) return false;
  if (length == 0) return true;
  FT_ULong got = length;
  return fontlib::FT_Load_Sfnt_Table(face_, sfntTag, offset, static_cast<FT_Byte*>(buffer), &got) == 0 && got == length;
}

hb_font_t* TFontFace::ShapingFont() const {
  std::lock_guard lock(mutex_);
  if (shaping_ != nullptr) return shaping_;
  if (openFailed_) return nullptr;
  hb_blob_t* blob = fontlib::hb_blob_create_from_file_or_fail(path_.c_str());
  if (blob == nullptr) return nullptr;
  hb_face_t* face = fontlib::hb_face_create(blob, static_cast<unsigned>(index_));
  fontlib::hb_blob_destroy(blob);
  hb_font_t* font = fontlib::hb_font_create(face);
  fontlib::hb_face_destroy(face);
  if (font == fontlib::hb_font_get_empty()) return nullptr;
  fontlib::hb_font_set_scale(font, metrics_.UnitsPerEm, metrics_.UnitsPerEm);
  shaping_ = font;
  return shaping_;
}

}  // namespace kelvo
