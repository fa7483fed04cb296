#pragma once
// The records that carry pictures: each draws its device-independent
// bitmap into a white scratch bitmap, registers that as an image of the
// document and places it on the page over the rectangle the record covers.
// Where its raster operation leaves the destination as it was (a glyph
// blitted through its mask, a sprite anded in), the picture is masked out,
// so that what the page holds there still shows. A blit without a picture
// fills its destination with the brush instead.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleBitBlt(TEMWParser& parser, const TEmfRecord& record);
void HandleStretchBlt(TEMWParser& parser, const TEmfRecord& record);
void HandleSetDIBitsToDevice(TEMWParser& parser, const TEmfRecord& record);
void HandleStretchDIBits(TEMWParser& parser, const TEmfRecord& record);
void HandleAlphaBlend(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
