#pragma once
// The one table of what the translator does with each record type 0 to
// EMR_SETTEXTJUSTIFICATION (120): the handler (none: the record is
// ignored), the smallest size at which the handler may read the record,
// and the record's part in text mode. The handlers of each family of
// records are declared in that family's header and take their place in the
// table (RecordTable.cpp); the dispatcher only reads it.
#include <cstddef>
#include <string_view>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"

namespace kelvo {

class TEMWParser;

using TRecordHandler = void (*)(TEMWParser& parser, const TEmfRecord& record);

// The highest record type the table covers; every type above is ignored.
constexpr DWORD kLastDispatchedRecord = EMR_SETTEXTJUSTIFICATION;

struct TRecordEntry {
  DWORD Type = 0;
  // Null: the type is ignored (it still takes part in text mode).
  TRecordHandler Handler = nullptr;
  // A shorter record is malformed: the handler is not called.
  std::size_t MinSize = 8;
  // Text mode survives the record (the state records that text output
  // interleaves with, and the text records themselves).
  bool KeepsTextMode = false;
  // A text record: dropped inside a path bracket, starts text mode.
  bool IsText = false;
  // "EMR_RECTANGLE"; "EMR_UNKNOWN" for type 0.
  std::string_view Name;
};

// The entry of a type, or null above kLastDispatchedRecord.
const TRecordEntry* FindRecordEntry(DWORD type);

}  // namespace kelvo
