#pragma once
// The text records: the background and clip rectangle of the text, its
// colour and font, its advances, alignment and current position, and the
// page call that shows it. A record whose characters or advances do not lie
// inside it draws nothing.
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

// EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW.
void HandleExtTextOut(TEMWParser& parser, const TEmfRecord& record);
void HandleSmallTextOut(TEMWParser& parser, const TEmfRecord& record);

}  // namespace kelvo
