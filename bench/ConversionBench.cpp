// How fast metafiles become PDF files, and what memory that takes. Not a
// test: build the target kelvo_bench and run it by hand.
//
//   kelvo_bench corpus [DIR] [ROUNDS]
//     Converts every metafile under DIR (default: the corpus folder the
//     build was configured with), each as a one-page document through the
//     exported functions, ROUNDS times (default 5) in this one process;
//     prints metafile megabytes per second, pages per second and the peak
//     memory.
//   kelvo_bench pages [FILE] [PAGES]
//     Writes one document of PAGES pages (default 10,000), each page the
//     metafile FILE, once in the default mode and once in one-pass mode,
//     each in a process of its own; prints the time and the memory at
//     1,000, 5,000 and every further 5,000 pages, so that growth worse than
//     linear shows.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "include/kelvo.h"
#include "metafile/TEMWTranslator.h"
#include "platform/base/Exception.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "platform/io/TMemoryStream.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The most memory the process has held so far, in megabytes.
double PeakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The memory the process holds now, in megabytes.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool IsMetafile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".emf" || ext == ".wmf";
}

std::string TempOutput() { return (fs::temp_directory_path() / ("kelvo-bench-" + std::to_string(getpid()) + ".pdf")).string(); }

int Corpus(const fs::path& dir, int rounds) {
  std::vector<fs::path> inputs;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && IsMetafile(entry.path())) {
      inputs.push_back(entry.path());
      bytes += entry.file_size();
    }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "kelvo_bench: no metafiles under %s\n", dir.c_str());
    return 1;
  }
  const std::string output = TempOutput();
  int pages = 0, failures = 0;
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const fs::path& input : inputs) {
      bool ok = BeginDoc(output.c_str()) == 0 && PrintPageF(input.c_str()) == 0;
      ok = EndDoc() == 0 && ok;
      if (ok)
        ++pages;
      else
        ++failures;
    }
  }
  const double seconds = Seconds(start);
  std::remove(output.c_str());
  const double megabytes = static_cast<double>(bytes) * rounds / 1e6;
  std::printf("corpus %s: %zu metafiles, %.2f MB, %d rounds\n", dir.c_str(), inputs.size(), static_cast<double>(bytes) / 1e6,
              rounds);
  std::printf("  %d documents written, %d inputs refused\n", pages, failures);
  std::printf("  %.3f s: %.1f MB/s of metafile, %.0f pages/s, peak memory %.1f MB\n", seconds, megabytes / seconds,
              pages / seconds, PeakMB());
  return 0;
}

// One document of Pages pages of the same metafile.
int PagesRun(const std::vector<char>& metafileBytes, int pages, bool onePass) {
  using namespace kelvo;
  const std::string output = TempOutput();
  const auto start = Clock::now();
  double lastSeconds = 0;
  int lastPages = 0;
  std::printf("%s mode:\n", onePass ? "one-pass" : "default");
  try {
    TPDFDocument doc;
    doc.SetTranslator(&TEMWTranslator::Instance());
    doc.SetFileName(output);
    doc.SetOnePass(onePass);
    doc.BeginDoc();
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) doc.NewPage();
      TMemoryStream stream;
      stream.SetPointer(metafileBytes.data(), metafileBytes.size());
      TMetafile metafile;
      metafile.LoadFromStream(stream);
      doc.GetCanvas()->Draw(0, 0, metafile);
      if (p == 1000 || p % 5000 == 0) {
        const double seconds = Seconds(start);
        std::printf("  %6d pages: %7.2f s (%6.0f pages/s since %d), memory %7.1f MB, peak %7.1f MB\n", p, seconds,
                    (p - lastPages) / (seconds - lastSeconds), lastPages, ResidentMB(), PeakMB());
        std::fflush(stdout);
        lastSeconds = seconds;
        lastPages = p;
      }
    }
    doc.EndDoc();
  } catch (const Exception& e) {
    std::fprintf(stderr, "kelvo_bench: %s\n", e.Message().c_str());
    return 1;
  }
  const double seconds = Seconds(start);
  const double size = static_cast<double>(fs::file_size(output)) / (1024.0 * 1024.0);
  std::remove(output.c_str());
  std::printf("  written: %.2f s, %.0f pages/s, output %.1f MB, peak memory %.1f MB (%.2f times the output)\n", seconds,
              pages / seconds, size, PeakMB(), PeakMB() / size);
  return 0;
}

int Pages(const fs::path& file, int pages) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kelvo_bench: cannot read %s\n", file.c_str());
    return 1;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%d pages of %s (%zu bytes)\n", pages, file.c_str(), bytes.size());
  std::fflush(stdout);
  int status = 0;
  // Each mode in a process of its own: the peak memory is then its own.
  for (bool onePass : {false, true}) {
    const pid_t child = fork();
    if (child == 0) {
      const int rc = PagesRun(bytes, pages, onePass);
      std::fflush(stdout);
      _exit(rc);
    }
    int rc = 1;
    if (child < 0 || waitpid(child, &rc, 0) != child || !WIFEXITED(rc) || WEXITSTATUS(rc) != 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "corpus";
  if (mode == "corpus") {
    const fs::path dir = argc > 2 ? argv[2] : KELVO_BENCH_CORPUS;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    return Corpus(dir, rounds > 0 ? rounds : 1);
  }
  if (mode == "pages") {
    const fs::path file = argc > 2 ? fs::path(argv[2]) : fs::path(KELVO_BENCH_CORPUS) / "libemf2svg/tests/resources/emf/test-014.emf";
    const int pages = argc > 3 ? std::atoi(argv[3]) : 10000;
    return Pages(file, pages > 0 ? pages : 1);
  }
  std::fputs("usage: kelvo_bench corpus [DIR] [ROUNDS] | kelvo_bench pages [FILE] [PAGES]\n", stderr);
  return 2;
}
