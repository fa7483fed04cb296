#pragma once
// What the font resources and the translator ask of the installed fonts,
// through the font enumeration: whether and in which spelling and style a
// face is offered, which face serves a charset, and which face can show
// characters that the face asked for cannot.
#include <string>
#include <string_view>

#include "core/TPDFTypes.h"

namespace kelvo {

// True when the enumeration offers Name as a TrueType face; Name then holds
// the enumeration's spelling and Style the style found (the style itself,
// else without italic, then without bold, then plain, then the face's first
// style). False, with both unchanged, when no TrueType font of the face is
// offered. At most 31 characters of Name reach the enumeration.
bool ResolveFontFace(std::string& name, TFontStyles& style);

// Whether the first font offered for the face and charset is TrueType;
// false for an empty name or a face that is not offered.
bool IsTrueTypeFace(std::string_view faceName, TFontCharset charset);

// The first TrueType face offered for the charset (DEFAULT_CHARSET: that of
// the system font), or the empty string.
std::string FindFontForCharset(TFontCharset charset);

// The charset of the system's default font: the stock system font as the
// screen realises it; DEFAULT_CHARSET when that cannot be read.
TFontCharset SystemFontCharset();

// The installed face that shows the most of Chars, for text whose own face
// has no TrueType data: among faces that show as many, Preferred (a face
// name as the enumeration spells it) when it is one of them, else the face
// with the most glyphs, else the first in the list. Empty when no face is
// installed or none shows any of the characters.
std::string FindFallbackFace(std::u16string_view chars, std::string_view preferred = {});

}  // namespace kelvo
