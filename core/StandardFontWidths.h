#pragma once
// Advance widths of the fourteen standard fonts, in thousandths of the font
// size, for the single-byte codes 0 to 255. Rows in the order of the
// standard index: Helvetica, Helvetica-Bold, Helvetica-Oblique,
// Helvetica-BoldOblique, the Times and the Courier families in the same
// order, Symbol, ZapfDingbats. Rows 0 to 11 are indexed by WinAnsiEncoding,
// rows 12 and 13 by the fonts' built-in encodings. The table is generated
// by scripts/gen_standard_font_widths.py.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvo {

inline constexpr std::size_t kStandardFontCount = 14;

extern const std::array<std::array<std::uint16_t, 256>, kStandardFontCount> StandardFontWidths;

}  // namespace kelvo
