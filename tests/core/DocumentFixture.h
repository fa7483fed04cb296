#pragma once
// A fixed clock for whole-file comparisons, and small helpers for writing a
// document to a temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/TPDFDocument.h"
#include "platform/io/TMemoryStream.h"
#include "platform/base/Clock.h"
#include "platform/base/Exception.h"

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

// The bytes a memory stream holds.
inline std::string Contents(TMemoryStream& stream) {
  const auto* bytes = std::as_const(stream).Memory();
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(stream.Size()));
}

// Writes the document's next file into memory, with Draw run between
// BeginDoc and EndDoc, and returns its bytes.
inline std::string WriteToMemory(TPDFDocument& doc, const std::function<void(TPDFDocument&)>& draw = {}) {
  TMemoryStream out;
  doc.SetCallerStream(&out);
  doc.BeginDoc();
  if (draw) draw(doc);
  doc.EndDoc();
  doc.SetCallerStream(nullptr);
  return Contents(out);
}

}  // namespace kelvo::test
