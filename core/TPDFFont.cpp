#include "core/TPDFFont.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/PdfSyntax.h"
#include "core/StandardFonts.h"
#include "core/TPDFDocument.h"
#include "core/TPDFStreamObject.h"
#include "core/TextHelpers.h"
#include "fonts/TAnsiFontSubset.h"
#include "fonts/TTTFData.h"
#include "platform/fonts/FontMeasure.h"
#include "platform/fonts/TRealizedFont.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo {

namespace {

// A character height of 1000 units: metrics come out in thousandths of the
// font size.
constexpr LONG kMeasuringHeight = -1000;

// Written for every TrueType face alike.
constexpr const char* kCapHeightLine = "/CapHeight 666";
constexpr const char* kFlagsLine = "/Flags 32";
constexpr const char* kStemVLine = "/StemV 87";

std::string Ref(int objectNumber) { return IntToStr(objectNumber) + " 0 R"; }

// Bytes that may stand in a PDF name as themselves; every other byte is
// written "#" and two hexadecimal digits (a blank as "#20").
bool IsNameChar(unsigned char c) { return c > 0x20 && c < 0x7F && std::strchr("#()<>[]{}/%", c) == nullptr; }

}  // namespace

TPDFFont::TPDFFont() = default;
TPDFFont::~TPDFFont() = default;

std::unique_ptr<TPDFFont> TPDFFont::CreateStandard(std::size_t index) {
  std::unique_ptr<TPDFFont> font(new TPDFFont());
  font->standard_ = true;
  font->standardIndex_ = index;
  font->resourceName_ = "F" + IntToStr(static_cast<long long>(index));
  return font;
}

std::unique_ptr<TPDFFont> TPDFFont::CreateTrueType(std::string faceName, TFontStyles style, bool unicode,
                                                   bool symbolic, bool embed) {
  std::unique_ptr<TPDFFont> font(new TPDFFont());
  font->unicode_ = unicode;
  font->faceName_ = std::move(faceName);
  font->style_ = style;
  font->symbolic_ = symbolic;
  font->embed_ = embed;
  font->LoadMetrics();
  return font;
}

void TPDFFont::LoadMetrics() {
  LOGFONTA lf;
  lf.lfHeight = kMeasuringHeight;
  lf.lfWeight = style_.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.Contains(TFontStyle::fsItalic) ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  std::memcpy(lf.lfFaceName, faceName_.data(), std::min(faceName_.size(), LF_FACESIZE - 1));
  const TRealizedFont font = TRealizedFont::Realize(lf);

  // The face has just been offered as a TrueType face; a measurement that
  // fails anyway leaves its zeros.
  TEXTMETRICA tm;
  GetTextMetricsA(font, tm);
  ascent_ = tm.tmAscent;
  fixedPitch_ = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
  outlineMetrics_ = OUTLINETEXTMETRICA();
  outlineMetrics_.otmSize = sizeof(OUTLINETEXTMETRICA);
  GetOutlineTextMetricsA(font, sizeof(OUTLINETEXTMETRICA), &outlineMetrics_);

  if (unicode_) {
    ttfData_ = std::make_unique<TTTFData>(faceName_, style_.Bits(), embed_);
    return;
  }
  std::array<ABC, 256> abc{};
  GetCharABCWidthsA(font, 0, 255, abc.data());
  widths_ = std::make_unique<std::array<std::int32_t, 256>>();
  for (std::size_t code = 0; code < 256; ++code) {
    const ABC& w = abc[fixedPitch_ ? 0 : code];
    (*widths_)[code] = w.abcA + static_cast<std::int32_t>(w.abcB) + w.abcC;
  }
}

int TPDFFont::GetAscent() const { return standard_ ? StandardFontAscents[standardIndex_] : ascent_; }

int TPDFFont::CodeWidth(std::uint8_t code) const {
  if (standard_) return StandardFontWidths[standardIndex_][code];
  if (widths_) return (*widths_)[code];
  if (ttfData_) return ttfData_->GetCharWidth(WinAnsiToUnicode(code));
  return 0;
}

void TPDFFont::MarkUsedChars(std::string_view text) {
  for (char c : text) MarkUsedChar(static_cast<std::uint8_t>(c));
}

void TPDFFont::MarkUsedChar(std::uint8_t code) {
  if (standard_ || unicode_) return;
  usedChars_[code] = 1;
  lastUsed_ = std::max(lastUsed_, code);
  firstUsed_ = std::min(firstUsed_, code);
}

// ---- Font writer

void TPDFFont::Save(TPDFDocument& document) {
  if (!usedOnPage_) return;
  if (standard_)
    SaveStandard(document);
  else if (unicode_)
    SaveUnicode(document);
  else
    SaveSingleByte(document);
}

void TPDFFont::SaveStandard(TPDFDocument& document) {
  document.StartObj(objectNumber_);
  document.Write("/Type /Font");
  document.Write("/Subtype /Type1");
  document.Write("/BaseFont /" + std::string(StandardFontNames[standardIndex_]));
  if (StandardFontHasEncoding(standardIndex_)) document.Write("/Encoding /WinAnsiEncoding");
  document.Write("/FirstChar 32");
  document.Write("/LastChar 255");
  document.EndDict();
  document.EndObj();
}

std::string FontBaseName(std::string_view faceName, TFontStyles style) {
  std::string name;
  for (const char c : faceName) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsNameChar(byte))
      name += c;
    else
      name += "#" + ByteToHex(byte);
  }
  if (style.Contains(TFontStyle::fsBold)) name += "#20Bold";
  if (style.Contains(TFontStyle::fsItalic)) name += "#20Italic";
  return name;
}

std::string TPDFFont::BaseName() const { return FontBaseName(faceName_, style_); }

int TPDFFont::SaveFontProgram(TPDFDocument& document) {
  if (!embed_) return 0;
  TMemoryStream program;
  if (unicode_) {
    ttfData_->SaveFontSubset(program);
  } else {
    // The program maps the Unicode values of the codes shown, so that a
    // reader finds each code's glyph through WinAnsiEncoding.
    std::vector<std::uint16_t> codes;
    for (int code = firstUsed_; code <= lastUsed_; ++code)
      if (usedChars_[static_cast<std::size_t>(code)] != 0)
        codes.push_back(WinAnsiToUnicode(static_cast<std::uint8_t>(code)));
    if (codes.empty()) return 0;
    SortWords(codes, static_cast<int>(codes.size()) - 1);
    SaveAnsiFontSubset(faceName_, style_.Bits(), program, codes);
  }
  if (program.Size() == 0) return 0;

  int number = 0;
  TStreamDictionary dictionary;
  dictionary.Keys = TStreamKeys::skOneLine;
  dictionary.AfterLength = " /Length1 " + IntToStr(program.Size());
  TPDFStreamObject::Write(document.Writer(), number, TStreamEncoding::Deflate(TDeflateLevel::dlBestCompression),
                          dictionary, std::as_const(program).Memory(), static_cast<std::size_t>(program.Size()));
  return number;
}

int TPDFFont::SaveDescriptor(TPDFDocument& document, int fontProgram) {
  const OUTLINETEXTMETRICA& m = outlineMetrics_;
  int descriptor = 0;
  document.StartObj(descriptor);
  document.Write("/Type /FontDescriptor");
  document.Write("/Ascent " + IntToStr(m.otmAscent));
  document.Write(kCapHeightLine);
  document.Write("/Descent " + IntToStr(m.otmDescent));
  document.Write(kFlagsLine);
  document.Write("/FontBBox [" + IntToStr(m.otmrcFontBox.left) + " " + IntToStr(m.otmrcFontBox.bottom) + " " +
                 IntToStr(m.otmrcFontBox.right) + " " + IntToStr(m.otmrcFontBox.top) + "]");
  document.Write("/FontName /" + BaseName());
  // The outline metrics hold tenths of a degree; a reader reads degrees.
  document.Write("/ItalicAngle " + FormatNum(static_cast<long double>(m.otmItalicAngle) / 10));
  document.Write(kStemVLine);
  if (fontProgram > 0) document.Write("/FontFile2 " + Ref(fontProgram));
  document.EndDict();
  document.EndObj();
  return descriptor;
}

void TPDFFont::SaveSingleByte(TPDFDocument& document) {
  const int program = SaveFontProgram(document);

  std::string widths;
  for (int code = firstUsed_; code <= lastUsed_; ++code) {
    widths += usedChars_[static_cast<std::size_t>(code)] != 0
                  ? IntToStr((*widths_)[static_cast<std::size_t>(code)]) + " "
                  : std::string("0 ");
    if (code % 16 == 0) widths += "\r\n";
  }

  const int descriptor = SaveDescriptor(document, program);
  document.StartObj(objectNumber_);
  document.Write("/Type /Font");
  document.Write("/Subtype /TrueType");
  document.Write("/BaseFont /" + BaseName());
  document.Write("/FirstChar " + IntToStr(firstUsed_));
  document.Write("/LastChar " + IntToStr(lastUsed_));
  document.Write(symbolic_ ? "/Encoding /MacRomanEncoding" : "/Encoding /WinAnsiEncoding");
  document.Write("/FontDescriptor " + Ref(descriptor));
  document.Write("/Widths [" + widths + "]");
  document.EndDict();
  document.EndObj();
}

void TPDFFont::SaveUnicode(TPDFDocument& document) {
  const int program = SaveFontProgram(document);
  const int descriptor = SaveDescriptor(document, program);

  int descendant = document.GetNextID();
  // Strings are encrypted with the key of the object that holds them.
  auto literal = [&](std::string_view text) { return "(" + EscapeString(document.EncryptFor(descendant, text)) + ")"; };
  document.StartObj(descendant);
  document.Write("/Type /Font");
  document.Write("/BaseFont /" + BaseName());
  document.Write("/Subtype /CIDFontType2");
  document.Write("/CIDSystemInfo <</Ordering" + literal("Identity") + "/Registry" + literal("Adobe") +
                 "/Supplement 0>>");
  document.Write("/DW 1000");
  document.Write("/W" + ttfData_->GetWidthsArray());
  document.Write("/FontDescriptor " + Ref(descriptor));
  document.EndDict();
  document.EndObj();

  int toUnicode = 0;
  TPDFStreamObject cmap(document.Writer(), toUnicode, TStreamEncoding::Deflate(TDeflateLevel::dlDefault));
  ttfData_->SaveToUnicodeCMap(resourceName_, cmap.Data());
  TStreamDictionary dictionary;
  dictionary.Keys = TStreamKeys::skOneLine;
  cmap.Finish(dictionary);

  document.StartObj(objectNumber_);
  document.Write("/Type /Font");
  document.Write("/Subtype /Type0");
  document.Write("/BaseFont /" + BaseName());
  document.Write("/Encoding /Identity-H");
  document.Write("/DescendantFonts [" + Ref(descendant) + "]");
  document.Write("/ToUnicode " + Ref(toUnicode));
  document.EndDict();
  document.EndObj();
}

}  // namespace kelvo
