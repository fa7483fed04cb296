#pragma once
// The records that paint a region: EMR_FILLRGN.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

void HandleFillRgn(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
