#pragma once
// The link annotations of a PDF file as a reader sees them: qpdf's JSON
// form of the file, read page by page.
#include <string>
#include <vector>

namespace kelvo::test {

struct PdfLink {
  int Page = 0;                  // from 1
  double Rect[4] = {0, 0, 0, 0};  // /Rect as written: x1 y1 x2 y2
  std::string URI;               // of a /URI action; empty for other links
};

// Every /Link annotation of every page, in page order and then in /Annots
// order; fails the test when qpdf or its JSON cannot be read.
std::vector<PdfLink> ReadLinks(const std::string& pdfPath);

}  // namespace kelvo::test
