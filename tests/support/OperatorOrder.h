#pragma once
// A check of the order of operators in a content stream, as PDF readers
// need it:
// - no other operator inside a path object, that is between the first
//   path-construction operator ("m", "l", "c", "v", "y", "h", "re") and the
//   painting operator that ends it ("S", "s", "f", "F", "f*", "B", "B*",
//   "b", "b*", "n"), except the clip ("W", "W*"), which only a painting
//   operator may follow;
// - "BT" and "ET" in pairs, never nested, and no "q" or "Q" inside them;
// - no "Q" without its "q";
// - for a whole page: every text object and every "q" level closed at the
//   end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::test {

enum class ContentExtent {
  // A page's whole content stream.
  WholePage,
  // Lines from within a page (one translation, say): levels and text
  // objects may stay open at the end.
  Fragment,
};

// The faults found, each with its line number (from 1); empty when none.
std::vector<std::string> OperatorOrderFaults(std::string_view content, ContentExtent extent);
std::vector<std::string> OperatorOrderFaults(const std::vector<std::string>& lines, ContentExtent extent);

// For EXPECT_TRUE: fails with the first faults found.
::testing::AssertionResult OperatorOrderIsValid(std::string_view content,
                                                ContentExtent extent = ContentExtent::WholePage);
::testing::AssertionResult OperatorOrderIsValid(const std::vector<std::string>& lines,
                                                ContentExtent extent = ContentExtent::Fragment);

}  // namespace kelvo::test
