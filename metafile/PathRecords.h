#pragma once
// The path bracket: the records that open, close, abort and paint the path
// that the shape records build while the bracket is open. The paint rules
// that every shape record uses outside a bracket are defined with them.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleBeginPath(TEMWParser& parser, const TEmfRecord& record);
void HandleEndPath(TEMWParser& parser, const TEmfRecord& record);
void HandleAbortPath(TEMWParser& parser, const TEmfRecord& record);
void HandleCloseFigure(TEMWParser& parser, const TEmfRecord& record);
void HandleFillPath(TEMWParser& parser, const TEmfRecord& record);
void HandleStrokeAndFillPath(TEMWParser& parser, const TEmfRecord& record);
void HandleStrokePath(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
