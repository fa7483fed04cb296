#pragma once
// Enumerations and small types shared by the document core.
#include <cstdint>
#include <initializer_list>

namespace kelvo {

// A set of enumeration members, one bit per member (members below 8).
template <class E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  constexpr void Include(E m) { bits_ |= Bit(m); }
  constexpr void Exclude(E m) { bits_ &= static_cast<std::uint8_t>(~Bit(m)); }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint8_t Bits() const { return bits_; }
  constexpr bool operator==(const TSet&) const = default;

private:
  static constexpr std::uint8_t Bit(E m) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(m)); }
  std::uint8_t bits_ = 0;
};

enum class TCompressionType : std::uint8_t { ctNone, ctFlate };
enum class TPageLayout : std::uint8_t { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum class TPageMode : std::uint8_t { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum class TViewerPreference : std::uint8_t { vpHideToolBar, vpHideMenuBar, vpHideWindowUI, vpFitWindow, vpCenterWindow };
using TViewerPreferences = TSet<TViewerPreference>;
enum class TPDFVersion : std::uint8_t { v13, v14 };
enum class TPDFKeyLength : std::uint8_t { kl40, kl128 };
enum class TPDFCriptoOption : std::uint8_t {
  coPrint,
  coModifyStructure,
  coCopyInformation,
  coModifyAnnotation,
  coPrintHi,
  coFillAnnotation,
  coExtractInfo,
  coAssemble
};
using TPDFCtiptoOptions = TSet<TPDFCriptoOption>;

// Page-size code: 0 custom, 1 to 19 fixed sizes.
using TPaperSize = std::uint8_t;
// Page orientation; values other than these two are stored and change nothing.
using TPaperOrientation = std::uint8_t;
constexpr TPaperOrientation orPortrait = 0;
constexpr TPaperOrientation orLandscape = 1;

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
// A GDI character-set code.
using TFontCharset = std::uint8_t;

enum class TImageEncoding : std::uint8_t { ieFlate, ieJPEG, ieG3OneDim, ieG3TwoDim, ieG4 };

}  // namespace kelvo
