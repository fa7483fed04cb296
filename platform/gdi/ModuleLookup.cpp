#include "platform/gdi/ModuleLookup.h"

#include <atomic>
#include <cctype>

namespace kelvo {

struct TModule {
  std::string_view Name;
};

namespace {

constexpr TModule kMsimg32{"msimg32.dll"};
std::atomic<bool> msimg32Present{true};
std::atomic<bool> alphaBlendPresent{true};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k]))) return false;
  return true;
}

}  // namespace

HMODULE LoadLibraryA(std::string_view fileName) {
  if (msimg32Present && (SameName(fileName, "msimg32.dll") || SameName(fileName, "msimg32"))) return &kMsimg32;
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, std::string_view procName) {
  // Entry names are case-sensitive.
  if (module == &kMsimg32 && alphaBlendPresent && procName == "AlphaBlend")
    return reinterpret_cast<FARPROC>(static_cast<TAlphaBlendFunc>(&AlphaBlend));
  return nullptr;
}

void SetMsimg32Availability(bool library, bool alphaBlend) {
  msimg32Present = library;
  alphaBlendPresent = alphaBlend;
}

}  // namespace kelvo
