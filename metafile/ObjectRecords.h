#pragma once
// The records that make, select and delete GDI objects through the
// metafile's handle table.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleSelectObject(TEMWParser& parser, const TEmfRecord& record);
void HandleCreatePen(TEMWParser& parser, const TEmfRecord& record);
void HandleExtCreatePen(TEMWParser& parser, const TEmfRecord& record);
void HandleCreateBrushIndirect(TEMWParser& parser, const TEmfRecord& record);
// EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT.
void HandleCreatePatternBrush(TEMWParser& parser, const TEmfRecord& record);
void HandleExtCreateFontIndirectW(TEMWParser& parser, const TEmfRecord& record);
void HandleDeleteObject(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
