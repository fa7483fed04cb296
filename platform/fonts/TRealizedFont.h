#pragma once
// A logical font realised against the installed faces, as the Windows font
// mapper does when a font is selected into a device context: the face that
// serves it, its size in pixels and its charset.
#include <memory>
#include <string_view>

#include "platform/fonts/FontFaceList.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

class TRealizedFont {
public:
  // Realises a logical font whose lfHeight and lfWidth are device pixels
  // (the device context has mapped them). The named face when it is offered,
  // in the nearest style it has; otherwise a fallback face that only
  // measures: it is never reported as the named face.
  static TRealizedFont Realize(const LOGFONTW& logFont, const TFontFaceList& faces = TFontFaceList::Installed());
  static TRealizedFont Realize(const LOGFONTA& logFont, const TFontFaceList& faces = TFontFaceList::Installed());

  // A given face at the size of a logical font.
  TRealizedFont(const TFontFace& face, const LOGFONTW& logFont, BYTE charset, bool fallback);
  // No face at all: every measurement fails.
  TRealizedFont() = default;

  // Null when no face could be found.
  const TFontFace* Face() const { return face_; }
  // The list entry of the named face (null for a fallback).
  const TInstalledFace* Entry() const { return entry_; }
  bool IsFallback() const { return fallback_; }
  const LOGFONTW& LogFont() const { return logFont_; }
  BYTE Charset() const { return charset_; }
  // Pixels per em, and per font unit vertically and horizontally (the
  // latter with the stretch of a nonzero lfWidth).
  double Em() const { return em_; }
  double Scale() const { return scale_; }
  double XScale() const { return scale_ * stretch_; }

  // The character that a single-byte code stands for in this font: U+F000
  // plus the code for a symbol face, else the code page 1252 character.
  char16_t CharOfAnsiCode(BYTE code) const;
  // Advance of a glyph in whole pixels, as GDI rounds it.
  int GlyphAdvance(WORD glyph) const;

private:
  static TRealizedFont RealizeEntry(const TInstalledFace& entry, const LOGFONTW& logFont);

  const TFontFace* face_ = nullptr;
  const TInstalledFace* entry_ = nullptr;
  bool fallback_ = false;
  LOGFONTW logFont_;
  BYTE charset_ = ANSI_CHARSET;
  double em_ = 0;
  double scale_ = 0;
  double stretch_ = 1;
};

// The LOGFONTW of a LOGFONTA (face name through code page 1252).
LOGFONTW LogFontAToW(const LOGFONTA& logFont);
// The face name of a LOGFONTW, up to its terminating zero and at most 31
// characters.
std::u16string_view FaceNameOf(const LOGFONTW& logFont);

// GDI font objects. The object keeps the logical font; a device context
// realises it when text is measured.
using HFONT = std::shared_ptr<const TFontObject>;
HFONT CreateFontIndirectW(const LOGFONTW& logFont);
HFONT CreateFontIndirectA(const LOGFONTA& logFont);
// The stock font of an index: SYSTEM_FONT (face "System", ANSI_CHARSET);
// null for other indices.
HFONT GetStockFont(int index);

}  // namespace kelvo
