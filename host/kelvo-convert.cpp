// kelvo-convert: turns metafiles into a PDF file, one page per input, through
// the library's exported functions only, as any host would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "include/kelvo.h"

namespace {

const char kUsage[] =
    "usage: kelvo-convert [--size CODE] [--landscape] [--custom WIDTH HEIGHT] [--memory] OUTPUT.pdf INPUT...\n"
    "  Each INPUT (an enhanced metafile or a placeable Windows metafile) becomes one page.\n"
    "  --size CODE            paper size code 1 to 19 for every page (2 is A4, the default)\n"
    "  --landscape            landscape orientation\n"
    "  --custom WIDTH HEIGHT  custom page size in points\n"
    "  --memory               hand each file in as a memory block instead of by name\n";

bool ParseInt(const char* text, long min, long max, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= min && value <= max;
}

int Fail(const char* what) {
  std::fprintf(stderr, "kelvo-convert: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool setPage = false, memory = false;
  long size = 2, width = 0, height = 0;
  int orientation = 0;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--size") {
      if (i + 1 >= argc || !ParseInt(argv[++i], 1, 19, size)) return Fail("--size takes a code from 1 to 19");
      setPage = true;
    } else if (arg == "--landscape") {
      orientation = 1;
      setPage = true;
    } else if (arg == "--custom") {
      if (i + 2 >= argc || !ParseInt(argv[i + 1], 1, 1000000, width) || !ParseInt(argv[i + 2], 1, 1000000, height))
        return Fail("--custom takes a width and a height in points");
      i += 2;
      size = 0;
      setPage = true;
    } else if (arg == "--memory") {
      memory = true;
    } else if (arg.size() > 1 && arg[0] == '-' && files.empty()) {
      std::fputs(kUsage, stderr);
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  const std::string& output = files[0];
  auto check = [&](int32_t rc) {
    if (rc == 0) return true;
    std::fprintf(stderr, "kelvo-convert: %s\n", kelvo_last_error());
    return false;
  };
  if (!check(BeginDoc(output.c_str()))) {
    std::remove(output.c_str());
    return 1;
  }
  bool ok = true;
  for (std::size_t i = 1; i < files.size() && ok; ++i) {
    if (i > 1) ok = check(NewPage());
    if (ok && setPage)
      ok = check(SetPage(static_cast<uint8_t>(size), static_cast<uint8_t>(orientation), static_cast<int32_t>(width),
                         static_cast<int32_t>(height)));
    if (!ok) break;
    if (memory) {
      std::ifstream in(files[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "kelvo-convert: cannot read %s\n", files[i].c_str());
        ok = false;
        break;
      }
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.size() > 0x7fffffff) {
        std::fprintf(stderr, "kelvo-convert: %s is too large\n", files[i].c_str());
        ok = false;
        break;
      }
      ok = check(PrintPageM(bytes.data(), static_cast<int32_t>(bytes.size())));
    } else {
      ok = check(PrintPageF(files[i].c_str()));
    }
  }
  if (ok) ok = check(EndDoc());
  if (!ok) {
    // Closing the document without a file: a new, empty BeginDoc on the same
    // name would leave one behind, so the file is removed here.
    EndDoc();
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
