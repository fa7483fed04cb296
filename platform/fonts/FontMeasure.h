#pragma once
// What GDI answers about a font selected into a device context: its text
// metrics, outline metrics, character widths, table data and the extent of
// a text. Sizes are the device pixels of the realised font; advances are
// rounded to whole pixels glyph by glyph, as GDI rounds them.
#include <string_view>

#include "platform/fonts/FontTypes.h"
#include "platform/fonts/TRealizedFont.h"

namespace kelvo {

// False when the font has no face.
bool GetTextMetricsA(const TRealizedFont& font, TEXTMETRICA& metrics);

// Fills at most size bytes of the record (the 212 bytes of the fixed part;
// no names follow it) and returns the number of bytes filled; otmSize keeps
// the value the caller put there. With no record, the size it needs. 0 when
// the font has no face.
UINT GetOutlineTextMetricsA(const TRealizedFont& font, UINT size, OUTLINETEXTMETRICA* metrics);

// Widths of the single-byte codes first to last (at most 255): A + B + C is
// the glyph's advance; a code without a glyph has glyph 0's widths.
bool GetCharABCWidthsA(const TRealizedFont& font, UINT first, UINT last, ABC* widths);

// A table of the face (table: the tag with its first character in the
// lowest byte; 0 for the whole file). With no buffer or a length of 0, the
// number of bytes from offset to the table's end; otherwise the number of
// bytes copied. GDI_ERROR for a table the face lacks or an offset past it.
DWORD GetFontData(const TRealizedFont& font, DWORD table, DWORD offset, void* buffer, DWORD length);

// Extent of a text as the class library's canvas measures it: single-byte
// text, or UTF-16 code units.
int TextWidth(const TRealizedFont& font, std::string_view text);
int TextWidthW(const TRealizedFont& font, std::u16string_view text);
// The cell height (tmHeight), whatever the text.
int TextHeight(const TRealizedFont& font, std::string_view text);

}  // namespace kelvo
