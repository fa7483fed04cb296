#include "fonts/FontTables.h"

#include "fonts/FontErrors.h"
#include "platform/base/Exception.h"
#include "platform/fonts/FontTypes.h"

namespace kelvo {

std::optional<std::vector<std::uint8_t>> FetchOptionalFontTable(const TFontTables& tables, DWORD tag) {
  const DWORD length = tables.GetFontData(tag, 0, nullptr, 0);
  if (length == GDI_ERROR) return std::nullopt;
  std::vector<std::uint8_t> bytes(length);
  if (length != 0 && tables.GetFontData(tag, 0, bytes.data(), length) != length)
    throw Exception(kCannotReceiveFontData);
  return bytes;
}

std::vector<std::uint8_t> FetchFontTable(const TFontTables& tables, DWORD tag) {
  auto bytes = FetchOptionalFontTable(tables, tag);
  if (!bytes) throw Exception(kCannotReceiveFontData);
  return std::move(*bytes);
}

}  // namespace kelvo
