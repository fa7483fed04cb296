#pragma once
// What the page fuzz target asks of every file it made, so that a wrong
// output is a finding as much as a crash: the cross-reference table points
// at its objects, and every content stream is a sequence of operators in an
// order the PDF graphics model allows, each with its count of operands,
// every number written plainly and within the range readers accept.
#include <string>
#include <string_view>

namespace kelvo::fuzz {

// The largest magnitude of a number in page content.
constexpr long double kMaxContentNumber = 16777216.0L;

// Empty when the file passes; otherwise what is wrong and where.
// StrictPathOrder also refuses any operator but a path's own between the
// path and its painting operator, and a path never painted; StrictPaint a
// painting operator with no path (other than "n", which ends every path
// the translator may have begun).
std::string WrittenPdfCheck(std::string_view pdf, bool strictPathOrder, bool strictPaint);

// The same for one uncompressed content stream.
std::string ContentStreamCheck(std::string_view content, bool strictPathOrder, bool strictPaint);

}  // namespace kelvo::fuzz
