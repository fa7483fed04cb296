#include "platform/text/CodePage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/text/CodePageTables.h"

namespace kelvo {
namespace {

using codepage::TCodePageTable;
using codepage::TWideToBytes;

constexpr char kDefaultChar = '?';
// Marks a code unit without an exact mapping in a reverse table; no page has
// the lead byte 0xFF.
constexpr std::uint16_t kNoBytes = 0xFFFF;

const TCodePageTable* TableOf(UINT codePage) {
  return codepage::FindCodePageTable(codePage == CP_ACP ? kAnsiCodePage : codePage);
}

// Unicode to bytes, indexed by the code unit: every byte sequence of the page
// in byte order (the first one wins), then the page's preferences.
using TReverseTable = std::vector<std::uint16_t>;

std::unique_ptr<TReverseTable> BuildReverse(const TCodePageTable& table) {
  auto reverse = std::make_unique<TReverseTable>(0x10000, kNoBytes);
  auto add = [&](char16_t code, std::uint16_t bytes) {
    if ((*reverse)[code] == kNoBytes) (*reverse)[code] = bytes;
  };
  for (unsigned byte = 0; byte < 256; ++byte)
    if (table.Leads == nullptr || table.Leads[byte] == 0) add(table.Single[byte], static_cast<std::uint16_t>(byte));
  if (table.Leads != nullptr)
    for (unsigned lead = 0; lead < 256; ++lead) {
      if (table.Leads[lead] == 0) continue;
      const char16_t* row = table.Rows + (table.Leads[lead] - 1) * 256u;
      for (unsigned trail = 0; trail < 256; ++trail)
        if (row[trail] != 0) add(row[trail], static_cast<std::uint16_t>(lead << 8 | trail));
    }
  for (std::size_t i = 0; i < table.PreferredCount; ++i)
    (*reverse)[table.Preferred[i].Unicode] = table.Preferred[i].Bytes;
  return reverse;
}

// Built on first use: 128 KiB for each page that text is written in.
const TReverseTable& ReverseOf(const TCodePageTable& table) {
  static std::mutex mutex;
  static std::vector<std::pair<const TCodePageTable*, std::unique_ptr<TReverseTable>>> built;
  std::lock_guard lock(mutex);
  for (const auto& [key, reverse] : built)
    if (key == &table) return *reverse;
  built.emplace_back(&table, BuildReverse(table));
  return *built.back().second;
}

std::uint16_t BestFit(const TCodePageTable& table, char16_t code) {
  const TWideToBytes* end = table.BestFit + table.BestFitCount;
  const TWideToBytes* found =
      std::lower_bound(table.BestFit, end, code, [](const TWideToBytes& e, char16_t c) { return e.Unicode < c; });
  return found != end && found->Unicode == code ? found->Bytes : kNoBytes;
}

}  // namespace

UINT GetACP() { return kAnsiCodePage; }

bool IsSupportedCodePage(UINT codePage) { return TableOf(codePage) != nullptr; }

std::optional<std::u16string> MultiByteToWideChar(UINT codePage, std::string_view bytes) {
  const TCodePageTable* table = TableOf(codePage);
  // Windows takes the length as an int.
  if (table == nullptr || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  std::u16string result;
  result.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (table->Leads == nullptr || table->Leads[byte] == 0) {
      result.push_back(table->Single[byte]);
      continue;
    }
    // A lead byte takes the next byte as its trail, whatever it is.
    if (i + 1 == bytes.size()) {
      result.push_back(table->UnicodeDefault);
      break;
    }
    const auto trail = static_cast<std::uint8_t>(bytes[++i]);
    const char16_t code = table->Rows[(table->Leads[byte] - 1) * 256u + trail];
    result.push_back(code != 0 ? code : table->UnicodeDefault);
  }
  return result;
}

std::string WideCharToMultiByte(UINT codePage, std::u16string_view text) {
  const TCodePageTable* table = TableOf(codePage);
  if (table == nullptr || text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const TReverseTable& reverse = ReverseOf(*table);
  std::string result;
  result.reserve(text.size());
  for (char16_t code : text) {
    std::uint16_t bytes = reverse[code];
    if (bytes == kNoBytes) bytes = BestFit(*table, code);
    if (bytes == kNoBytes) {
      result.push_back(kDefaultChar);
    } else if (bytes > 0xFF) {
      result.push_back(static_cast<char>(bytes >> 8));
      result.push_back(static_cast<char>(bytes & 0xFF));
    } else {
      result.push_back(static_cast<char>(bytes));
    }
  }
  return result;
}

}  // namespace kelvo
