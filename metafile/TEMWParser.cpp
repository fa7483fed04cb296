#include "metafile/TEMWParser.h"

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "platform/Arith.h"
#include "platform/DeviceContext.h"
#include "platform/TMetafile.h"

namespace kelvo {

TEMWParser::TEMWParser(TPDFPage& page) : page_(page) {
  TPDFDocument& document = page.Owner();
  const int dpiX = GetDeviceCaps(document.ReferenceDC(), LOGPIXELSX);
  const int dpiY = GetDeviceCaps(document.ReferenceDC(), LOGPIXELSY);
  FactorX = dpiX > 0 ? static_cast<long double>(document.Resolution()) / dpiX : 1;
  FactorY = dpiY > 0 ? static_cast<long double>(document.Resolution()) / dpiY : 1;
}

TEMWParser::~TEMWParser() = default;

void TEMWParser::LoadMetafile(const TMetafile& metafile) { metafile_ = &metafile; }

TPoint TEMWParser::GetMetafileSize() const {
  if (metafile_ == nullptr) return {0, 0};
  const ENHMETAHEADER header = metafile_->Header();
  return {static_cast<LONG>(Round(header.rclBounds.right * FactorX) + 1),
          static_cast<LONG>(Round(header.rclBounds.bottom * FactorY) + 1)};
}

void TEMWParser::Execute() {}

}  // namespace kelvo
