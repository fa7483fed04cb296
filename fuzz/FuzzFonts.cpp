// libFuzzer entry over the TrueType readers and subset writers: any bytes
// handed in as a face must give the font data and both subsets, or be
// refused with an exception, never crash, hang or run away with memory.
// Build with clang and -DKELVO_FUZZ=ON; see fuzz/CMakeLists.txt.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/MemoryFontTables.h"
#include "fonts/TAnsiFontSubset.h"
#include "fonts/TTTFData.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto tables = std::make_shared<kelvo::TMemoryFontTables>(std::vector<std::uint8_t>(data, data + size));
  try {
    kelvo::TTTFData font(tables, "Fuzz", 0, true);
    // A spread of the face's codes, as text would use them.
    const std::size_t count = font.Chars().size();
    const std::size_t step = std::max<std::size_t>(1, count / 64);
    for (std::size_t i = 0; i < count; i += step) font.UseCharGlyph(font.Chars()[i].Code);
    font.FindCharByGlyph(font.Chars()[count - 1].Glyph).Used = 1;
    font.GetCharWidth(0xFFFF);
    kelvo::TMemoryStream stream;
    font.SaveFontSubset(stream);
    font.GetWidthsArray();
    font.SaveToUnicodeCMap("F0", stream);
  } catch (const kelvo::Exception&) {
  }
  try {
    std::vector<std::uint16_t> codes;
    for (std::uint16_t c = 32; c < 256; ++c) codes.push_back(c);
    kelvo::TMemoryStream stream;
    kelvo::SaveAnsiFontSubset(*tables, stream, codes);
  } catch (const kelvo::Exception&) {
  }
  return 0;
}
