#include "platform/TMetafileCanvas.h"

#include <cstring>
#include <vector>

#include "platform/TMetafile.h"

namespace kelvo {

namespace {
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC referenceDC)
    : metafile_(metafile), referenceDC_(referenceDC) {}

TMetafileCanvas::~TMetafileCanvas() {
  // Nothing is recorded yet: the finished metafile is a header whose bounds
  // have right and bottom -1, and the end record.
  std::vector<std::uint8_t> out;
  const std::int32_t header[] = {1, 88, 0, 0, -1, -1, 0, 0, -1, -1};
  for (std::int32_t v : header) PutU32(out, static_cast<std::uint32_t>(v));
  PutU32(out, ENHMETA_SIGNATURE);
  PutU32(out, 0x10000);
  PutU32(out, 88 + 20);
  PutU32(out, 2);
  PutU32(out, 1);  // nHandles, sReserved
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  PutU32(out, static_cast<std::uint32_t>(GetDeviceCaps(referenceDC_, HORZRES)));
  PutU32(out, static_cast<std::uint32_t>(GetDeviceCaps(referenceDC_, VERTRES)));
  PutU32(out, static_cast<std::uint32_t>(GetDeviceCaps(referenceDC_, HORZSIZE)));
  PutU32(out, static_cast<std::uint32_t>(GetDeviceCaps(referenceDC_, VERTSIZE)));
  const std::uint32_t eof[] = {EMR_EOF, 20, 0, 16, 20};
  for (std::uint32_t v : eof) PutU32(out, v);
  metafile_.SetData(std::move(out));
}

void TMetafileCanvas::Draw(int, int, const TMetafile&) {}

}  // namespace kelvo
