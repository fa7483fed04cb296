#pragma once
// fontconfig, FreeType and HarfBuzz, loaded into the process when a font is
// first needed rather than with the library: a document without text never
// pays for mapping them, and a process maps them once. Calls go through
// fontlib::Name(...), with the libraries' own signatures.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <hb.h>

// Every function the font code calls, by library.
#define KELVO_FONTCONFIG_FUNCTIONS(X)                                                                        \
  X(FcConfigDestroy) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontList) X(FcFontSetDestroy)         \
  X(FcFontSort) X(FcInitLoadConfigAndFonts) X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcPatternAddBool)   \
  X(FcPatternAddDouble) X(FcPatternAddInteger) X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) \
  X(FcPatternGetInteger) X(FcPatternGetString) X(FcWeightFromOpenTypeDouble)
#define KELVO_FREETYPE_FUNCTIONS(X)                                                                  \
  X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Get_Advance) X(FT_Get_Sfnt_Name) X(FT_Get_Sfnt_Name_Count) \
  X(FT_Get_Sfnt_Table) X(FT_Init_FreeType) X(FT_Load_Glyph) X(FT_Load_Sfnt_Table) X(FT_New_Face)
#define KELVO_HARFBUZZ_FUNCTIONS(X)                                                                        \
  X(hb_blob_create_from_file_or_fail) X(hb_blob_destroy) X(hb_buffer_add_utf16) X(hb_buffer_allocation_successful) \
  X(hb_buffer_create) X(hb_buffer_destroy) X(hb_buffer_get_glyph_infos) X(hb_buffer_get_glyph_positions)    \
  X(hb_buffer_guess_segment_properties) X(hb_buffer_set_language) X(hb_face_create) X(hb_face_destroy)      \
  X(hb_feature_from_string) X(hb_font_create) X(hb_font_destroy) X(hb_font_get_empty) X(hb_font_set_scale) \
  X(hb_shape)

namespace kelvo {

struct TFontLibraries {
#define KELVO_FONT_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
  KELVO_FONTCONFIG_FUNCTIONS(KELVO_FONT_FUNCTION_POINTER)
  KELVO_FREETYPE_FUNCTIONS(KELVO_FONT_FUNCTION_POINTER)
  KELVO_HARFBUZZ_FUNCTIONS(KELVO_FONT_FUNCTION_POINTER)
#undef KELVO_FONT_FUNCTION_POINTER
};

// The libraries, loaded on the first call; raises Exception, naming the
// library, when one cannot be loaded or lacks a function.
const TFontLibraries& FontLibraries();

namespace fontlib {
#define KELVO_FONT_FUNCTION_CALL(name)            \
  template <class... Args>                        \
  inline auto name(Args... args) {                \
    return FontLibraries().name(args...);         \
  }
KELVO_FONTCONFIG_FUNCTIONS(KELVO_FONT_FUNCTION_CALL)
KELVO_FREETYPE_FUNCTIONS(KELVO_FONT_FUNCTION_CALL)
KELVO_HARFBUZZ_FUNCTIONS(KELVO_FONT_FUNCTION_CALL)
#undef KELVO_FONT_FUNCTION_CALL
}  // namespace fontlib

}  // namespace kelvo
