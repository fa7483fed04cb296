#include "platform/fonts/FontLibraries.h"

#include <dlfcn.h>

#include <string>

#include "platform/base/Exception.h"

namespace kelvo {

namespace {

// The sonames of the interfaces the headers describe.
constexpr const char* kFontconfig = "libfontconfig.so.1";
constexpr const char* kFreeType = "libfreetype.so.6";
constexpr const char* kHarfBuzz = "libharfbuzz.so.0";

std::string LoadError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

// Loaded for good: the faces found stay in use until the process ends.
void* Open(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw Exception("Cannot load the font library " + std::string(soname) + ": " + LoadError());
  return handle;
}

template <class F>
void Resolve(void* handle, const char* soname, const char* name, F& function) {
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr)
    throw Exception("The font library " + std::string(soname) + " has no " + name + ": " + LoadError());
  function = reinterpret_cast<F>(symbol);
}

TFontLibraries Load() {
  TFontLibraries libraries;
  void* fontconfig = Open(kFontconfig);
  void* freetype = Open(kFreeType);
  void* harfbuzz = Open(kHarfBuzz);
#define KELVO_RESOLVE_FONTCONFIG(name) Resolve(fontconfig, kFontconfig, #name, libraries.name);
#define KELVO_RESOLVE_FREETYPE(name) Resolve(freetype, kFreeType, #name, libraries.name);
#define KELVO_RESOLVE_HARFBUZZ(name) Resolve(harfbuzz, kHarfBuzz, #name, libraries.name);
  KELVO_FONTCONFIG_FUNCTIONS(KELVO_RESOLVE_FONTCONFIG)
  KELVO_FREETYPE_FUNCTIONS(KELVO_RESOLVE_FREETYPE)
  KELVO_HARFBUZZ_FUNCTIONS(KELVO_RESOLVE_HARFBUZZ)
#undef KELVO_RESOLVE_FONTCONFIG
#undef KELVO_RESOLVE_FREETYPE
#undef KELVO_RESOLVE_HARFBUZZ
  return libraries;
}

}  // namespace

const TFontLibraries& FontLibraries() {
  // A failed load is tried again by the next caller; a load that succeeded
  // is kept.
  static const TFontLibraries libraries = Load();
  return libraries;
}

}  // namespace kelvo
