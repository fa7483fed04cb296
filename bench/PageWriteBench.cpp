// Writes a large document and prints pages per second. Not a test: run it by
// hand (build target kelvo_bench_pages) to see how the writer scales.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
  const std::string path = argc > 2 ? argv[2] : "/tmp/kelvo-bench.pdf";
  for (bool onePass : {false, true}) {
    for (auto compression : {kelvo::TCompressionType::ctNone, kelvo::TCompressionType::ctFlate}) {
      const auto start = std::chrono::steady_clock::now();
      kelvo::TPDFDocument doc;
      doc.SetFileName(path);
      doc.SetOnePass(onePass);
      doc.SetCompression(compression);
      doc.BeginDoc();
      for (int p = 0; p < pages; ++p) {
        if (p > 0) doc.NewPage();
        kelvo::TPDFPage& page = *doc.CurrentPage();
        for (int i = 0; i < 40; ++i)
          page.AppendLine(std::to_string(i) + " " + std::to_string(p % 800) + " m 300 400 l S");
      }
      doc.EndDoc();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%d pages, one-pass %s, %s: %.2f s, %.0f pages/s\n", pages, onePass ? "on" : "off",
                  compression == kelvo::TCompressionType::ctFlate ? "flate" : "plain", seconds, pages / seconds);
    }
  }
  std::remove(path.c_str());
  return 0;
}
