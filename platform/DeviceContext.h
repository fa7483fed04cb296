#pragma once
// Device contexts: the screen's, the information contexts of printers, and
// (for the metafile translator) in-memory contexts that mirror GDI state.
#include <string>

#include "platform/WinTypes.h"

namespace kelvo {

// Indices of GetDeviceCaps.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// What the screen reports: 96 pixels per inch in both directions.
constexpr int kScreenPixelsPerInch = 96;
constexpr int kScreenWidthPixels = 1920;
constexpr int kScreenHeightPixels = 1080;
constexpr int kScreenWidthMillimetres = 508;
constexpr int kScreenHeightMillimetres = 286;

struct TDeviceContext {
  int LogPixelsX = kScreenPixelsPerInch;
  int LogPixelsY = kScreenPixelsPerInch;
  int HorzRes = kScreenWidthPixels;
  int VertRes = kScreenHeightPixels;
  int HorzSize = kScreenWidthMillimetres;
  int VertSize = kScreenHeightMillimetres;
  bool IsScreen = true;
};
using HDC = TDeviceContext*;

// The screen's context (window ignored); give it back with ReleaseDC.
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);
// An information context of a named printer; none can be had here, so the
// result is null. Give a context back with DeleteDC.
HDC CreateICA(const std::string& driver, const std::string& device, const std::string& port);
bool DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// Printer enumeration as the reference-context lookup uses it: level 4 or 5
// with the given flags. This machine has no printer spooler, so the size
// query always answers 0 bytes.
constexpr unsigned PRINTER_ENUM_LOCAL = 2;
constexpr unsigned PRINTER_ENUM_CONNECTIONS = 4;
bool EnumPrintersA(unsigned flags, int level, void* buffer, unsigned bufferSize, unsigned& needed, unsigned& returned);

}  // namespace kelvo
