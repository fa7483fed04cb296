#pragma once
// The records drawn from points: current-position moves and lines,
// polylines, polygons, Bezier curves, poly-polylines and poly-polygons, and
// point-type drawings, each in its 32-bit and (where the format has one)
// 16-bit form. Outside a path bracket each record paints its own path.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleMoveToEx(TEMWParser& parser, const TEmfRecord& record);
void HandleLineTo(TEMWParser& parser, const TEmfRecord& record);

void HandlePolyline(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyline16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolygon(TEMWParser& parser, const TEmfRecord& record);
void HandlePolygon16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolylineTo(TEMWParser& parser, const TEmfRecord& record);
void HandlePolylineTo16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyBezier(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyBezier16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyBezierTo(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyBezierTo16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyPolyline(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyPolyline16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyPolygon(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyPolygon16(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyDraw(TEMWParser& parser, const TEmfRecord& record);
void HandlePolyDraw16(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
