#pragma once
// The records that set the clipping region: rectangles in logical units to
// intersect with or to exclude, the path, and a region in device units,
// each combined with the region in force by its mode (TEMWParser::ClipWith).
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleIntersectClipRect(TEMWParser& parser, const TEmfRecord& record);
void HandleExcludeClipRect(TEMWParser& parser, const TEmfRecord& record);
void HandleSelectClipPath(TEMWParser& parser, const TEmfRecord& record);
void HandleExtSelectClipRgn(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
