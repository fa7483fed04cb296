#pragma once
// The corpus of real metafiles that the corpus tests read.
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::test {

// The folder named by KELVO_CORPUS_DIR, or empty when it does not name one.
std::string CorpusFolder();

// The .emf and .wmf files under Root (any case), sorted.
std::vector<std::filesystem::path> CorpusMetafiles(const std::filesystem::path& root);

}  // namespace kelvo::test
