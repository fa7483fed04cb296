#include "metafile/StateRecords.h"

#include "metafile/TEMWParser.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

int Mode(const TEmfRecord& record) { return record.I32(TEmrSetMapMode::iMode); }

}  // namespace

void HandleSetWindowExtEx(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetWindowExt(record.Size32(TEmrSetWindowExtEx::szlExtent));
}

void HandleSetWindowOrgEx(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetWindowOrg(record.Point(TEmrSetWindowOrgEx::ptlOrigin));
}

void HandleSetViewportExtEx(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetViewportExt(record.Size32(TEmrSetWindowExtEx::szlExtent));
}

void HandleSetViewportOrgEx(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetViewportOrg(record.Point(TEmrSetWindowOrgEx::ptlOrigin));
}

void HandleSetMapMode(TEMWParser& parser, const TEmfRecord& record) { parser.SetMapMode(Mode(record)); }

void HandleSetBkMode(TEMWParser& parser, const TEmfRecord& record) { parser.SetBkMode(Mode(record)); }

void HandleSetPolyFillMode(TEMWParser& parser, const TEmfRecord& record) { parser.SetPolyFillMode(Mode(record)); }

void HandleSetStretchBltMode(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetStretchBltMode(Mode(record));
}

void HandleSetTextAlign(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetTextAlign(record.U32(TEmrSetMapMode::iMode));
}

void HandleSetTextColor(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetTextColor(record.U32(TEmrSetTextColor::crColor));
}

void HandleSetBkColor(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetBkColor(record.U32(TEmrSetTextColor::crColor));
}

void HandleSetRop2(TEMWParser& parser, const TEmfRecord& record) { parser.SetROP2(Mode(record)); }

void HandleSetArcDirection(TEMWParser& parser, const TEmfRecord& record) { parser.SetArcDirection(Mode(record)); }

// The format gives the limit as an unsigned integer, and that is what
// Windows writes; some writers store a 32-bit float instead, whose bits read
// as an integer are beyond any sensible limit.
void HandleSetMiterLimit(TEMWParser& parser, const TEmfRecord& record) {
  constexpr DWORD kLargestIntegerLimit = 0xFFFF;
  const DWORD bits = record.U32(TEmrSetMiterLimit::eMiterLimit);
  const float limit =
      bits <= kLargestIntegerLimit ? static_cast<float>(bits) : record.F32(TEmrSetMiterLimit::eMiterLimit);
  parser.SetMiterLimit(limit);
}

void HandleSaveDC(TEMWParser& parser, const TEmfRecord&) { parser.SaveDC(); }

void HandleRestoreDC(TEMWParser& parser, const TEmfRecord& record) {
  parser.RestoreDC(record.I32(TEmrRestoreDC::iRelative));
}

void HandleSetWorldTransform(TEMWParser& parser, const TEmfRecord& record) {
  parser.SetWorldTransform(record.Xform(TEmrSetWorldTransform::xform));
}

void HandleModifyWorldTransform(TEMWParser& parser, const TEmfRecord& record) {
  parser.ModifyWorldTransform(record.Xform(TEmrModifyWorldTransform::xform),
                              record.U32(TEmrModifyWorldTransform::iMode));
}

}  // namespace kelvo
