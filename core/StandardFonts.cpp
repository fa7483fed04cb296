#include "core/StandardFonts.h"

namespace kelvo {

const std::array<std::string_view, kStandardFontCount> StandardFontNames = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
    "Times-Bold",  "Times-Italic",   "Times-BoldItalic",  "Courier",               "Courier-Bold",
    "Courier-Oblique", "Courier-BoldOblique", "Symbol",   "ZapfDingbats"};

const std::array<int, kStandardFontCount> StandardFontAscents = {728, 728, 728, 728, 613, 633, 613,
                                                                  633, 693, 677, 694, 677, 1000, 1000};

std::optional<std::size_t> FindStandardFont(std::string_view key, TFontStyles style) {
  struct TFamily {
    std::string_view Key;
    std::size_t First;
  };
  static constexpr TFamily kFamilies[] = {{"HELVETICA", 0}, {"TIMES", 4}, {"COURIER", 8}};
  for (const TFamily& family : kFamilies) {
    if (key != family.Key) continue;
    std::size_t index = family.First;
    if (style.Contains(TFontStyle::fsBold)) index += 1;
    if (style.Contains(TFontStyle::fsItalic)) index += 2;
    return index;
  }
  if (key == "SYMBOL") return 12;
  if (key == "ZAPFDINGBATS") return 13;
  return std::nullopt;
}

}  // namespace kelvo
