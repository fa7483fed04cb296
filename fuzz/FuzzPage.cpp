// libFuzzer entry: any bytes handed in as a page's metafile must convert or
// be refused with an exception, never crash, hang or run away with memory;
// and what converts must be a file that readers take (WrittenPdfCheck).
// See fuzz/CMakeLists.txt for the builds and scripts/fuzz.sh for runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/TPDFDocument.h"
#include "fuzz/WrittenPdfCheck.h"
#include "metafile/TEMWTranslator.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/support/LeakSuppressions.h"

namespace {
constexpr bool kStrictPathOrder = true;
// A path-painting record with no path before it (EMR_STROKEANDFILLPATH
// outside a bracket) still writes its painting operator, which readers
// ignore.
constexpr bool kStrictPaint = false;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvo::TMemoryStream output;
  kelvo::TPDFDocument doc;
  doc.SetTranslator(&kelvo::TEMWTranslator::Instance());
  doc.SetFileName("fuzz.pdf");
  doc.SetCallerStream(&output);
  try {
    doc.BeginDoc();
    kelvo::TMemoryStream input;
    input.SetPointer(data, size);
    kelvo::TMetafile metafile;
    metafile.LoadFromStream(input);
    doc.GetCanvas()->Draw(0, 0, metafile);
    doc.EndDoc();
  } catch (const kelvo::Exception&) {
    if (doc.Generating()) doc.Abort();
    return 0;
  }
  const std::string_view pdf(reinterpret_cast<const char*>(output.Memory()), static_cast<std::size_t>(output.Size()));
  const std::string error = kelvo::fuzz::WrittenPdfCheck(pdf, kStrictPathOrder, kStrictPaint);
  if (!error.empty()) {
    std::fprintf(stderr, "kelvo_fuzz_page: wrong output: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
