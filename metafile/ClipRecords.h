#pragma once
// The records that set the clipping region. Each clip is written in a
// graphics-state level of its own, one level deep: a new clip closes the
// level of the previous one first, so that it replaces that clip.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleIntersectClipRect(TEMWParser& parser, const TEmfRecord& record);
void HandleSelectClipPath(TEMWParser& parser, const TEmfRecord& record);
void HandleExtSelectClipRgn(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
