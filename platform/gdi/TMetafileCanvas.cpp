#include "platform/gdi/TMetafileCanvas.h"

#include <vector>

#include "platform/gdi/TMetafile.h"

namespace kelvo {

namespace {

struct TReferenceDevice {
  SIZEL pixels;
  SIZEL millimetres;
};

TReferenceDevice DeviceOf(HDC dc) {
  TReferenceDevice d{{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)},
                     {GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)}};
  if (d.pixels.cx <= 0 || d.pixels.cy <= 0 || d.millimetres.cx <= 0 || d.millimetres.cy <= 0) {
    d = {{kScreenWidthPixels, kScreenHeightPixels}, {kScreenWidthMillimetres, kScreenHeightMillimetres}};
  }
  return d;
}

TEmfRecorder MakeRecorder(const TMetafile& metafile, HDC referenceDC) {
  const TReferenceDevice d = DeviceOf(referenceDC);
  return TEmfRecorder(d.pixels, d.millimetres, {metafile.Width(), metafile.Height()});
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDC)
    : metafile_(metafile), recorder_(MakeRecorder(metafile, referenceDC)) {}

TMetafileCanvas::~TMetafileCanvas() {
  // The recording is well formed by construction; a destructor cannot
  // report a failure, and a metafile left without data draws nothing.
  try {
    metafile_.SetData(recorder_.Finish());
  } catch (...) {
  }
}

void TMetafileCanvas::Draw(int x, int y, const TMetafile& metafile) {
  recorder_.SetColors(kBrushColor, kFontColor);
  const RECTL target{x, y, static_cast<LONG>(static_cast<long long>(x) + metafile.Width() - 1),
                     static_cast<LONG>(static_cast<long long>(y) + metafile.Height() - 1)};
  recorder_.Play(metafile, target);
}

}  // namespace kelvo
