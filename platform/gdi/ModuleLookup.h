#pragma once
// Run-time lookup of system libraries and their entry points. The only
// library to be had is msimg32.dll with its entry AlphaBlend; tests can make
// either one missing, as on a system without them.
#include <string_view>

#include "platform/gdi/BitmapTransfer.h"

namespace kelvo {

struct TModule;
using HMODULE = const TModule*;
using FARPROC = void (*)();
// What GetProcAddress(msimg32, "AlphaBlend") returns, once cast back.
using TAlphaBlendFunc = decltype(&AlphaBlend);

// Null for a library that cannot be had. Names compare without regard to
// case, as file names do on Windows. The module is never released.
HMODULE LoadLibraryA(std::string_view fileName);
// Null for an entry the module does not have.
FARPROC GetProcAddress(HMODULE module, std::string_view procName);

// For tests only: whether msimg32.dll and its AlphaBlend entry can be had
// (both can unless a test says otherwise).
void SetMsimg32Availability(bool library, bool alphaBlend);

}  // namespace kelvo
