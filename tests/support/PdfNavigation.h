#pragma once
// The outline, the name trees of the names dictionary and the form fields
// of a PDF file as a reader sees them: qpdf's JSON form of the file, which
// qpdf decrypts when the file is protected (with an empty user password).
// Each reader fails the test when qpdf or its JSON cannot be read.
#include <string>
#include <utility>
#include <vector>

namespace kelvo::test {

struct PdfOutlineEntry {
  int Depth = 0;      // 0 for a top-level item
  std::string Title;  // UTF-8
  bool Open = false;  // as qpdf reads the item's /Count
  std::string URI;    // of a /URI action; empty when none
};

// Every outline item, depth first, as qpdf walks the tree from /First
// along /Next.
std::vector<PdfOutlineEntry> ReadOutline(const std::string& pdfPath);

// The entries of the catalog's /Names /Tree name tree (Tree "Dests" or
// "JavaScript"), in the order written: each name with a text of its value,
// "page P /FitH Y" (P from 1) for a destination and the /JS text for a
// script.
std::vector<std::pair<std::string, std::string>> ReadNameTree(const std::string& pdfPath, const std::string& tree);

struct PdfField {
  std::string Name;  // /T
  std::string Type;  // /FT, with its slash
  std::string Value;         // /V and /DV, with their slash; empty when absent
  std::string DefaultValue;
  long long Flags = 0;  // /Ff
  int Kids = 0;         // the objects of /Kids that exist
};

// The fields of the catalog's /AcroForm /Fields, in order.
std::vector<PdfField> ReadFormFields(const std::string& pdfPath);

}  // namespace kelvo::test
