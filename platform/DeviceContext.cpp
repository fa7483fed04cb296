#include "platform/DeviceContext.h"

namespace kelvo {

HDC GetDC(void*) { return new TDeviceContext(); }

int ReleaseDC(void*, HDC dc) {
  delete dc;
  return 1;
}

HDC CreateICA(const std::string&, const std::string&, const std::string&) { return nullptr; }

bool DeleteDC(HDC dc) {
  delete dc;
  return dc != nullptr;
}

int GetDeviceCaps(HDC dc, int index) {
  if (dc == nullptr) return 0;
  switch (index) {
    case LOGPIXELSX: return dc->LogPixelsX;
    case LOGPIXELSY: return dc->LogPixelsY;
    case HORZRES: return dc->HorzRes;
    case VERTRES: return dc->VertRes;
    case HORZSIZE: return dc->HorzSize;
    case VERTSIZE: return dc->VertSize;
    default: return 0;
  }
}

bool EnumPrintersA(unsigned, int, void*, unsigned, unsigned& needed, unsigned& returned) {
  needed = 0;
  returned = 0;
  return false;
}

}  // namespace kelvo
