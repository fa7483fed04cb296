#pragma once
// Where the TrueType readers get a face's tables: an installed face through
// GDI's GetFontData, or a face's bytes in memory (tests, the fuzzer, a file
// the caller has read). The readers ask only this.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/WinTypes.h"

namespace kelvo {

// A table tag as GetFontData takes it: the tag's first character in the
// lowest byte.
constexpr DWORD GdiTableTag(const char (&tag)[5]) {
  return static_cast<DWORD>(static_cast<unsigned char>(tag[0])) |
         (static_cast<DWORD>(static_cast<unsigned char>(tag[1])) << 8) |
         (static_cast<DWORD>(static_cast<unsigned char>(tag[2])) << 16) |
         (static_cast<DWORD>(static_cast<unsigned char>(tag[3])) << 24);
}

class TFontTables {
public:
  virtual ~TFontTables() = default;

  // As GetFontData on a context with the face selected: with no buffer or
  // a length of 0, the number of bytes from Offset to the table's end;
  // otherwise the number of bytes copied (at most Length). GDI_ERROR for a
  // table the face lacks or an offset past its end. Table 0 is the whole
  // font file.
  virtual DWORD GetFontData(DWORD table, DWORD offset, void* buffer, DWORD length) const = 0;
  // The face is fixed-pitch, as its text metrics report it.
  virtual bool FixedPitch() const = 0;
};

// A whole table: its length first, then its bytes. Raises "Cannot recieve
// data from font" when either call fails.
std::vector<std::uint8_t> FetchFontTable(const TFontTables& tables, DWORD tag);
// The same for a table the face may lack: nothing when the length query
// fails; a failure of the read itself still raises.
std::optional<std::vector<std::uint8_t>> FetchOptionalFontTable(const TFontTables& tables, DWORD tag);

}  // namespace kelvo
