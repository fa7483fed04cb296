#pragma once
// GDI font structures and constants, defined from their documented layouts.
// Where the engine keeps a structure as bytes (a LOGFONTW inside a metafile
// record, the outline metrics record) the layout is the 32-bit Windows one.
#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

namespace kelvo {

using WCHAR = char16_t;
using LPARAM = std::intptr_t;
// All bits set: what GetFontData answers for a table it cannot deliver.
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// The face field of a LOGFONT: 31 characters and a terminating zero.
constexpr std::size_t LF_FACESIZE = 32;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE JOHAB_CHARSET = 130;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE OEM_CHARSET = 255;

// lfPitchAndFamily.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// tmPitchAndFamily. TMPF_FIXED_PITCH is set for a variable-pitch face: the
// name says the opposite of what the bit means, as on Windows.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Font types reported by the enumeration.
constexpr DWORD RASTER_FONTTYPE = 1;
constexpr DWORD DEVICE_FONTTYPE = 2;
constexpr DWORD TRUETYPE_FONTTYPE = 4;

// GetCharacterPlacement flags.
constexpr DWORD GCP_DBCS = 0x0001;
constexpr DWORD GCP_REORDER = 0x0002;
constexpr DWORD GCP_USEKERNING = 0x0008;
constexpr DWORD GCP_GLYPHSHAPE = 0x0010;
constexpr DWORD GCP_LIGATE = 0x0020;
constexpr DWORD GCP_DIACRITIC = 0x0100;
constexpr DWORD GCP_KASHIDA = 0x0400;
constexpr DWORD GCP_MAXEXTENT = 0x100000;

// Stock object index of the system font.
constexpr int SYSTEM_FONT = 13;

struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTA) == 60);

struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICA {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};
static_assert(sizeof(TEXTMETRICA) == 56);

struct PANOSE {
  BYTE bFamilyType = 0;
  BYTE bSerifStyle = 0;
  BYTE bWeight = 0;
  BYTE bProportion = 0;
  BYTE bContrast = 0;
  BYTE bStrokeVariation = 0;
  BYTE bArmStyle = 0;
  BYTE bLetterform = 0;
  BYTE bMidline = 0;
  BYTE bXHeight = 0;
};
static_assert(sizeof(PANOSE) == 10);

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};
struct POINT {
  LONG x = 0;
  LONG y = 0;
};

// The four name fields hold byte offsets from the start of the record (as
// Windows stores them), kept 32 bits wide so that the record has the 32-bit
// Windows size on every build; they are 0 here, no names follow the record.
struct OUTLINETEXTMETRICA {
  UINT otmSize = 0;
  TEXTMETRICA otmTextMetrics;
  BYTE otmFiller = 0;
  PANOSE otmPanoseNumber;
  UINT otmfsSelection = 0;
  UINT otmfsType = 0;
  INT otmsCharSlopeRise = 0;
  INT otmsCharSlopeRun = 0;
  INT otmItalicAngle = 0;
  UINT otmEMSquare = 0;
  INT otmAscent = 0;
  INT otmDescent = 0;
  UINT otmLineGap = 0;
  UINT otmsCapEmHeight = 0;
  UINT otmsXHeight = 0;
  RECT otmrcFontBox;
  INT otmMacAscent = 0;
  INT otmMacDescent = 0;
  UINT otmMacLineGap = 0;
  UINT otmusMinimumPPEM = 0;
  POINT otmptSubscriptSize;
  POINT otmptSubscriptOffset;
  POINT otmptSuperscriptSize;
  POINT otmptSuperscriptOffset;
  UINT otmsStrikeoutSize = 0;
  INT otmsStrikeoutPosition = 0;
  INT otmsUnderscoreSize = 0;
  INT otmsUnderscorePosition = 0;
  DWORD otmpFamilyName = 0;
  DWORD otmpFaceName = 0;
  DWORD otmpStyleName = 0;
  DWORD otmpFullName = 0;
};
static_assert(sizeof(OUTLINETEXTMETRICA) == 212);
static_assert(offsetof(OUTLINETEXTMETRICA, otmfsSelection) == 72);
static_assert(offsetof(OUTLINETEXTMETRICA, otmItalicAngle) == 88);
static_assert(offsetof(OUTLINETEXTMETRICA, otmAscent) == 96);
static_assert(offsetof(OUTLINETEXTMETRICA, otmrcFontBox) == 116);

struct ABC {
  INT abcA = 0;
  UINT abcB = 0;
  INT abcC = 0;
};

// Results of GetCharacterPlacement. Of the arrays, lpGlyphs and lpDx are
// filled when given; lpOutString, lpOrder, lpCaretPos and lpClass are left
// as they are.
struct GCP_RESULTSW {
  DWORD lStructSize = 0;
  WCHAR* lpOutString = nullptr;
  UINT* lpOrder = nullptr;
  INT* lpDx = nullptr;
  INT* lpCaretPos = nullptr;
  char* lpClass = nullptr;
  WCHAR* lpGlyphs = nullptr;
  UINT nGlyphs = 0;
  INT nMaxFit = 0;
};
struct GCP_RESULTSA {
  DWORD lStructSize = 0;
  char* lpOutString = nullptr;
  UINT* lpOrder = nullptr;
  INT* lpDx = nullptr;
  INT* lpCaretPos = nullptr;
  char* lpClass = nullptr;
  WCHAR* lpGlyphs = nullptr;
  UINT nGlyphs = 0;
  INT nMaxFit = 0;
};

// A logical font made by CreateFontIndirectA/W: what a device context holds
// when the font is selected into it. It is realised against the installed
// faces when measured (TRealizedFont).
struct TFontObject {
  LOGFONTW LogFont;
};

}  // namespace kelvo
