#pragma once
// The corpus of real metafiles that the corpus tests read.
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::test {

// The folder named by KELVO_CORPUS_DIR, or empty when it does not name one;
// the corpus tests then skip, except under CI (CI set in the environment),
// where this adds a failure to the calling test: a green run there always
// means that the corpus ran.
std::string CorpusFolder();

// Whether the environment is CI's, where the corpus must be there.
bool CorpusRequired();

// The .emf and .wmf files under Root (any case), sorted.
std::vector<std::filesystem::path> CorpusMetafiles(const std::filesystem::path& root);

}  // namespace kelvo::test
