#pragma once
// What the translator does with each record type 0 to
// EMR_SETTEXTJUSTIFICATION (120): the handler (none: the record is
// ignored) and the record's part in text mode. The record's number, name
// and fixed size come from the format's table of record types; a record
// shorter than its fixed size does not reach its handler. The handlers of
// each family of records are declared in that family's header and take
// their place in the table (RecordTable.cpp); the dispatcher only reads it.
#include <cstddef>
#include <string_view>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/EmfRecordType.h"

namespace kelvo {

class TEMWParser;

using TRecordHandler = void (*)(TEMWParser& parser, const TEmfRecord& record);

// What a record has to do with the path under construction.
enum class TPathRole {
  // Nothing: it draws (if at all) beside the path.
  None,
  // A figure: it adds to the path inside a path bracket, and outside one
  // draws and paints its own.
  Figure,
  // It opens, closes, paints or clips to the path.
  Path,
};

// The highest record type the table covers; every type above is ignored.
constexpr DWORD kLastDispatchedRecord = EMR_SETTEXTJUSTIFICATION;

struct TRecordEntry {
  // The format's row: number, name and fixed size.
  const TEmfRecordType* Format = nullptr;
  // Null: the type is ignored (it still takes part in text mode).
  TRecordHandler Handler = nullptr;
  // Text mode survives the record (the state records that text output
  // interleaves with, and the text records themselves).
  bool KeepsTextMode = false;
  // A text record: dropped inside a path bracket, starts text mode.
  bool IsText = false;
  TPathRole PathRole = TPathRole::None;

  DWORD Type() const { return Format->Type; }
  std::string_view Name() const { return Format->Name; }
  // A shorter record is malformed: the handler is not called.
  std::size_t MinSize() const { return Format->FixedSize; }
};

// The entry of a type, or null above kLastDispatchedRecord.
const TRecordEntry* FindRecordEntry(DWORD type);

}  // namespace kelvo
