#pragma once
// A readable listing of an enhanced metafile, one line per record: its
// name, its size and the fields of the common records, so that a test can
// state what a recording holds, e.g.
//   EMR_SETWORLDTRANSFORM 32 xform=(0.5,0,0,0.5,10,20)
//   EMR_RECTANGLE 24 box=(0,0,100,50)
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TMetafile;

std::string DumpEmfRecord(const TEmfRecord& record);
std::vector<std::string> DumpEmf(const TMetafile& metafile);
// Bytes are checked first, as a load checks them.
std::vector<std::string> DumpEmfBytes(std::span<const std::uint8_t> bytes);

}  // namespace kelvo
