#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/TPDFFont.h"
#include "core/TPDFPage.h"
#include "core/TWidthTally.h"
#include "core/TextHelpers.h"

// The automatic links of shown text: addresses found in it become link
// annotations over their place on the page.
namespace kelvo {

namespace {

// In the order their links are made.
constexpr std::array<std::string_view, 3> kURLPrefixes = {"http://", "ftp://", "mailto:"};

// Toward zero, held to the 32-bit range (a coordinate from a file may lie
// far outside it).
LONG TruncateToLong(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<long double>(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
  if (value <= static_cast<long double>(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(std::trunc(value));
}

std::string LowerLetters(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

void TPDFPage::ScanForLinks(std::string_view shown, const TLinkMeasure& measure, long double x, long double y,
                            long double d) {
  const std::string lower = LowerLetters(shown);
  bool any = false;
  for (std::string_view prefix : kURLPrefixes) any = any || lower.find(prefix) != std::string::npos;
  if (!any) return;
  const int length = static_cast<int>(lower.size());
  for (std::string_view prefix : kURLPrefixes) {
    measure.Restart();
    const int prefixLength = static_cast<int>(prefix.size());
    int r = FindTextFrom(prefix, lower, 1);
    while (r != 0) {
      // Only an address that starts a word.
      if (r > 1 && lower[static_cast<std::size_t>(r - 2)] != ' ') {
        r = FindTextFrom(prefix, lower, r + prefixLength);
        continue;
      }
      int e = FindTextFrom(" ", lower, r + 1);
      const std::size_t start = static_cast<std::size_t>(r - 1);
      const std::string_view address =
          e == 0 ? shown.substr(start) : shown.substr(start, static_cast<std::size_t>(e - r));
      if (e == 0) e = length;
      const long double before = measure.Before(start);
      const long double width = measure.Of(start, address);
      RECTL rect;
      rect.left = TruncateToLong(x + before);
      rect.right = TruncateToLong(x + before + width);
      rect.top = TruncateToLong(y);
      rect.bottom = TruncateToLong(baseLine_ ? y - fontSize_ * scale_ : y + d * scale_);
      AddURLLink(rect, std::string(address));
      r = FindTextFrom(prefix, lower, e);
    }
  }
}

// The text before an address is measured by extending one tally, so that a
// text with many addresses is measured once per prefix, not once per
// address.
void TPDFPage::ScanTextForLinks(std::string_view text, long double x, long double y, long double d) {
  TWidthTally tally;
  std::size_t measured = 0;
  const TLinkMeasure measure{
      [&] {
        tally = {};
        measured = 0;
      },
      [&](std::size_t count) -> long double {
        if (states_.Current().HorizontalScaling <= 0 || count == 0) return 0;
        if (count > measured) {
          const std::string_view piece = text.substr(measured, count - measured);
          if (fontCharset_ != 0) {
            // The text before an address ends with a blank, which no code
            // page takes as part of a double-byte character: the pieces
            // convert as the whole would.
            TallyWidthsW(tally, ConvertToUnicode(piece));
          } else {
            const TPDFFont& font = SingleByteMeasureFont();
            for (char b : piece) tally.Add(font.CodeWidth(static_cast<std::uint8_t>(b)), b == ' ');
          }
          measured = count;
        }
        return WidthOf(tally) * scale_;
      },
      [&](std::size_t, std::string_view address) { return TextWidth(address); }};
  ScanForLinks(text, measure, x, y, d);
}

void TPDFPage::ScanTextWForLinks(std::u16string_view text, long double x, long double y, long double d) {
  std::string low(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) low[i] = static_cast<char>(text[i] & 0xFF);
  TWidthTally tally;
  std::size_t measured = 0;
  const TLinkMeasure measure{
      [&] {
        tally = {};
        measured = 0;
      },
      [&](std::size_t count) -> long double {
        if (count > measured) {
          TallyWidthsW(tally, text.substr(measured, count - measured));
          measured = count;
        }
        return ToDeviceX(count == 0 ? 0 : WidthOf(tally));
      },
      // The address is measured as single-byte text.
      [&](std::size_t, std::string_view address) { return TextWidth(address); }};
  ScanForLinks(low, measure, x, y, d);
}

void TPDFPage::ScanAdvancesForLinks(std::string_view shown, std::span<const float> dx, long double x, long double y,
                                    long double d) {
  // sums[k]: the first k advances.
  std::vector<long double> sums(shown.size() + 1, 0);
  for (std::size_t i = 0; i < shown.size(); ++i) sums[i + 1] = sums[i] + (i < dx.size() ? dx[i] : 0.0f);
  const TLinkMeasure measure{[] {}, [&](std::size_t count) { return sums[count]; },
                             [&](std::size_t start, std::string_view address) {
                               return sums[start + address.size()] - sums[start];
                             }};
  ScanForLinks(shown, measure, x, y, d);
}

}  // namespace kelvo
