#pragma once
// EnumFontFamiliesExA over the installed faces, with the Windows rules:
// a face name with DEFAULT_CHARSET offers every style of the face in every
// charset it has; a face name with a charset, the styles that have that
// charset; an empty name with a charset, one entry per face that has it
// (its first style); an empty name with DEFAULT_CHARSET, one entry per face
// and charset. Names compare case-insensitively.
#include "platform/fonts/FontFaceList.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

// The callback receives the offered font (lfFaceName in the list's
// spelling, lfWeight, lfItalic, lfCharSet, and the pitch and family), its
// text metrics at an em of unitsPerEm pixels, and TRUETYPE_FONTTYPE; a
// result of 0 stops the enumeration.
using FONTENUMPROCA = int (*)(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType, LPARAM lParam);

// The result is the last value the callback returned, 1 when nothing was
// offered. flags is reserved, as on Windows.
int EnumFontFamiliesExA(const LOGFONTA& logFont, FONTENUMPROCA proc, LPARAM lParam, DWORD flags = 0,
                        const TFontFaceList& faces = TFontFaceList::Installed());

}  // namespace kelvo
