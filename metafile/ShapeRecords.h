#pragma once
// The records of whole shapes given by a box or a centre: rectangles,
// rounded rectangles, ellipses, elliptic arcs, chords, pies, ArcTo, angle
// arcs, and single pixels.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleRectangle(TEMWParser& parser, const TEmfRecord& record);
void HandleRoundRect(TEMWParser& parser, const TEmfRecord& record);
void HandleEllipse(TEMWParser& parser, const TEmfRecord& record);
void HandleArc(TEMWParser& parser, const TEmfRecord& record);
void HandleChord(TEMWParser& parser, const TEmfRecord& record);
void HandlePie(TEMWParser& parser, const TEmfRecord& record);
void HandleArcTo(TEMWParser& parser, const TEmfRecord& record);
void HandleAngleArc(TEMWParser& parser, const TEmfRecord& record);
void HandleSetPixelV(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
