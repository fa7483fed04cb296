#pragma once
// The records that set modes, colours, the mapping and the world transform,
// and that save and restore the device-context state.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleSetWindowExtEx(TEMWParser& parser, const TEmfRecord& record);
void HandleSetWindowOrgEx(TEMWParser& parser, const TEmfRecord& record);
void HandleSetViewportExtEx(TEMWParser& parser, const TEmfRecord& record);
void HandleSetViewportOrgEx(TEMWParser& parser, const TEmfRecord& record);
void HandleSetMapMode(TEMWParser& parser, const TEmfRecord& record);
void HandleSetBkMode(TEMWParser& parser, const TEmfRecord& record);
void HandleSetPolyFillMode(TEMWParser& parser, const TEmfRecord& record);
void HandleSetStretchBltMode(TEMWParser& parser, const TEmfRecord& record);
void HandleSetTextAlign(TEMWParser& parser, const TEmfRecord& record);
void HandleSetTextColor(TEMWParser& parser, const TEmfRecord& record);
void HandleSetBkColor(TEMWParser& parser, const TEmfRecord& record);
void HandleSetArcDirection(TEMWParser& parser, const TEmfRecord& record);
void HandleSetRop2(TEMWParser& parser, const TEmfRecord& record);
void HandleSetMiterLimit(TEMWParser& parser, const TEmfRecord& record);
void HandleSaveDC(TEMWParser& parser, const TEmfRecord& record);
void HandleRestoreDC(TEMWParser& parser, const TEmfRecord& record);
void HandleSetWorldTransform(TEMWParser& parser, const TEmfRecord& record);
void HandleModifyWorldTransform(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
