// libFuzzer entry: any bytes handed in as a page's metafile must convert or
// be refused with an exception, never crash, hang or run away with memory.
// Build with clang and -DKELVO_FUZZ=ON; see fuzz/CMakeLists.txt.
#include <cstddef>
#include <cstdint>

#include "core/TPDFDocument.h"
#include "metafile/TEMWTranslator.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"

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
  }
  return 0;
}
