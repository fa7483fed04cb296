#include "platform/fonts/CharacterPlacement.h"

#include <hb.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fonts/FontLibraries.h"
#include "platform/fonts/FontMeasure.h"

namespace kelvo {

namespace {

struct TShaped {
  std::vector<WORD> Glyphs;
  std::vector<INT> Advances;  // whole pixels
};

bool Shape(const TRealizedFont& font, const char16_t* text, int count, DWORD flags, TShaped& shaped) {
  hb_font_t* hbFont = font.Face()->ShapingFont();
  if (hbFont == nullptr) return false;
  hb_buffer_t* buffer = fontlib::hb_buffer_create();
  if (!fontlib::hb_buffer_allocation_successful(buffer)) {
    fontlib::hb_buffer_destroy(buffer);
    return false;
  }
  fontlib::hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text), count, 0, count);
  fontlib::hb_buffer_guess_segment_properties(buffer);
  // No language of the machine's locale: the glyphs must not depend on it.
  fontlib::hb_buffer_set_language(buffer, HB_LANGUAGE_INVALID);

  std::vector<hb_feature_t> features;
  auto disable = [&](const char* tag) {
    hb_feature_t feature;
    if (fontlib::hb_feature_from_string(tag, -1, &feature)) features.push_back(feature);
  };
  if ((flags & GCP_LIGATE) == 0) {
    disable("-liga");
    disable("-clig");
  }
  if ((flags & GCP_USEKERNING) == 0) disable("-kern");
  fontlib::hb_shape(hbFont, buffer, features.data(), static_cast<unsigned>(features.size()));

  unsigned length = 0;
  const hb_glyph_info_t* infos = fontlib::hb_buffer_get_glyph_infos(buffer, &length);
  const hb_glyph_position_t* positions = fontlib::hb_buffer_get_glyph_positions(buffer, &length);
  const bool ok = fontlib::hb_buffer_allocation_successful(buffer);
  if (ok) {
    const double sx = font.XScale();
    for (unsigned i = 0; i < length; ++i) {
      shaped.Glyphs.push_back(static_cast<WORD>(infos[i].codepoint));
      const double advance = std::round(positions[i].x_advance * sx);
      shaped.Advances.push_back(advance > 2147483647.0 ? 2147483647 : static_cast<INT>(advance));
    }
  }
  fontlib::hb_buffer_destroy(buffer);
  return ok && length != 0;
}

template <class TResults>
DWORD Place(const TRealizedFont& font, const char16_t* text, int count, TResults& results, DWORD flags) {
  if (font.Face() == nullptr || font.IsFallback() || text == nullptr || count <= 0) return 0;
  TShaped shaped;
  if (!Shape(font, text, count, flags, shaped)) return 0;
  if ((results.lpGlyphs != nullptr || results.lpDx != nullptr) && shaped.Glyphs.size() > results.nGlyphs) return 0;
  std::int64_t width = 0;
  for (std::size_t i = 0; i < shaped.Glyphs.size(); ++i) {
    if (results.lpGlyphs != nullptr) results.lpGlyphs[i] = static_cast<WCHAR>(shaped.Glyphs[i]);
    if (results.lpDx != nullptr) results.lpDx[i] = shaped.Advances[i];
    width += shaped.Advances[i];
  }
  results.nGlyphs = static_cast<UINT>(shaped.Glyphs.size());
  results.nMaxFit = count;
  TEXTMETRICA tm;
  GetTextMetricsA(font, tm);
  const auto low = static_cast<DWORD>(width) & 0xFFFFu;
  const auto high = static_cast<DWORD>(tm.tmHeight) & 0xFFFFu;
  return (high << 16) | low;
}

}  // namespace

DWORD GetCharacterPlacementW(const TRealizedFont& font, const WCHAR* text, int count, int, GCP_RESULTSW& results,
                             DWORD flags) {
  return Place(font, text, count, results, flags);
}

DWORD GetCharacterPlacementA(const TRealizedFont& font, const char* text, int count, int, GCP_RESULTSA& results,
                             DWORD flags) {
  if (text == nullptr || count <= 0) return 0;
  std::u16string wide;
  wide.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) wide.push_back(font.CharOfAnsiCode(static_cast<BYTE>(text[i])));
  return Place(font, wide.data(), count, results, flags);
}

}  // namespace kelvo
