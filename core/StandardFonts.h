#pragma once
// The fourteen standard PDF fonts: their lookup keys, base font names and
// ascents, in the order of the standard index (the order of the rows of
// StandardFontWidths).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/StandardFontWidths.h"
#include "core/TPDFTypes.h"

namespace kelvo {

extern const std::array<std::string_view, kStandardFontCount> StandardFontNames;
// Ascents in thousandths of the font size.
extern const std::array<int, kStandardFontCount> StandardFontAscents;

// Rows 0 to 11 (Helvetica, Times, Courier) are written with WinAnsiEncoding;
// Symbol and ZapfDingbats keep their built-in encodings.
constexpr bool StandardFontHasEncoding(std::size_t index) { return index < 12; }

// The standard index of an upper-cased face name and a style: "HELVETICA",
// "TIMES" and "COURIER" in four styles, "SYMBOL" and "ZAPFDINGBATS" in any.
// Names are compared whole: "HELVETICA-BOLD" is no standard key.
std::optional<std::size_t> FindStandardFont(std::string_view key, TFontStyles style);

}  // namespace kelvo
