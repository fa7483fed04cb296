#pragma once
// GetCharacterPlacement: the glyphs a text becomes in a realised font,
// shaped by HarfBuzz (composition of base letters with combining marks,
// contextual forms, visual order). Ligatures and kerning are applied only
// when GCP_LIGATE and GCP_USEKERNING ask for them, as on Windows.
#include "platform/fonts/FontTypes.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

// On input results.nGlyphs is the size of the arrays given (lpGlyphs,
// lpDx); on output the number of glyphs, and nMaxFit the number of
// characters. The result is the extent (width in the low word, tmHeight in
// the high word), 0 on failure: no face, a fallback face (its glyphs are
// not those of the font a page would write), no text, or more glyphs than
// the arrays hold. maxExtent is not used (no GCP_MAXEXTENT fitting).
DWORD GetCharacterPlacementW(const TRealizedFont& font, const WCHAR* text, int count, int maxExtent,
                             GCP_RESULTSW& results, DWORD flags);
// The same for single-byte text in the font's code page.
DWORD GetCharacterPlacementA(const TRealizedFont& font, const char* text, int count, int maxExtent,
                             GCP_RESULTSA& results, DWORD flags);

}  // namespace kelvo
