// Every metafile of the corpus of real files (KELVO_CORPUS_DIR) that loads
// becomes a page of a PDF that qpdf checks clean and poppler renders without
// a complaint, those whose records are broken included: what the record
// handlers write must be a content stream that readers accept, with its
// operators in the order PDF asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/metafile/MetafileDocument.h"
#include "tests/support/Corpus.h"
#include "tests/support/OperatorOrder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/PdfInspector.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::CorpusMetafiles;

// The operator-order faults of every page content stream of a file.
std::vector<std::string> ContentOrderFaults(const std::string& pdf) {
  const test::PdfInspector inspector = test::PdfInspector::FromFile(pdf);
  std::vector<std::string> faults;
  for (const test::PdfObject& object : inspector.Objects()) {
    const std::size_t contents = object.Dictionary.find("/Contents [");
    if (object.Dictionary.find("/Type /Page\r\n") == std::string::npos || contents == std::string::npos) continue;
    const test::PdfObject* stream = inspector.Object(std::atoi(object.Dictionary.c_str() + contents + 11));
    if (stream == nullptr) {
      faults.push_back("no content stream for page " + std::to_string(object.Number));
      continue;
    }
    for (const std::string& fault : test::OperatorOrderFaults(stream->Stream, test::ContentExtent::WholePage))
      faults.push_back(fault);
  }
  return faults;
}

TEST(DrawingCorpusTest, EveryCorpusDrawingMakesAPdfThatReadersAccept) {
  const std::string dirName = test::CorpusFolder();
  if (dirName.empty()) GTEST_SKIP() << "no corpus: KELVO_CORPUS_DIR does not name a folder";
  test::TempDir dir;
  int written = 0;
  int refused = 0;
  for (const std::filesystem::path& file : CorpusMetafiles(dirName)) {
    SCOPED_TRACE(file.string());
    TMetafile metafile;
    try {
      metafile.LoadFromFile(file.string());
    } catch (const Exception&) {
      ++refused;  // the container's business, tested with it
      continue;
    }
    const std::string pdf = dir.File("corpus.pdf");
    ASSERT_NO_THROW(test::WriteMetafileDocument(metafile, pdf));
    EXPECT_TRUE(test::CheckPdf(pdf));
    const std::vector<std::string> faults = ContentOrderFaults(pdf);
    EXPECT_TRUE(faults.empty()) << faults.size() << " operator-order fault(s), first " << faults.front();
    ++written;
  }
  std::cout << "[ corpus   ] " << written << " written, " << refused << " refused by the container\n";
  EXPECT_GT(written, 0);
}

}  // namespace
}  // namespace kelvo
