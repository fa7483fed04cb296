#include "tests/support/Corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <gtest/gtest.h>

namespace kelvo::test {

bool CorpusRequired() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string value = ci;
  return !value.empty() && value != "0" && value != "false";
}

std::string CorpusFolder() {
  const char* dir = std::getenv("KELVO_CORPUS_DIR");
  if (dir == nullptr || *dir == '\0' || !std::filesystem::is_directory(dir)) {
    if (CorpusRequired())
      ADD_FAILURE() << "corpus folder not found (KELVO_CORPUS_DIR=" << (dir ? dir : "")
                    << ") and CI is set: the corpus tests must run";
    return {};
  }
  return dir;
}

std::vector<std::filesystem::path> CorpusMetafiles(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".emf" || ext == ".wmf") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace kelvo::test
