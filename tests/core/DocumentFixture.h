#pragma once
// A fixed clock for whole-file comparisons, and small helpers for writing a
// document to a temporary folder.
#include <gtest/gtest.h>

#include "core/TPDFDocument.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace kelvo::test {

class FixedClock {
public:
  explicit FixedClock(TLocalTime t = {2026, 12, 26, 5, 7, 9, 42}) {
    testing_hooks::SetClock([t] { return t; });
  }
  ~FixedClock() { testing_hooks::SetClock({}); }
};

// Runs F and returns the message of the kelvo::Exception it raises ("" when none).
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace kelvo::test
