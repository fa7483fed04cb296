#pragma once
// Reads a PDF file written by the engine for tests: the cross-reference
// table (every offset must point at its object's header), the objects in
// file order with their text, and their streams, inflated where Flate.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kelvo::test {

struct PdfObject {
  int Number = 0;
  std::int64_t Offset = 0;
  // From the header line to "endobj" and its line end.
  std::string Text;
  // The text between the header line and "stream" (or "endobj").
  std::string Dictionary;
  bool HasStream = false;
  // The raw bytes between "stream" CR LF and the CR LF before "endstream"
  // (pictures: "endstream" itself).
  std::string RawStream;
  // RawStream inflated when the dictionary names /FlateDecode.
  std::string Stream;
  // The value of /Length, or -1.
  long long Length = -1;
};

class PdfInspector {
public:
  // Parses Bytes; problems are collected in Errors() rather than thrown, so a
  // test can show them all.
  explicit PdfInspector(std::string bytes);
  static PdfInspector FromFile(const std::string& path);

  const std::vector<std::string>& Errors() const { return errors_; }
  const std::string& Bytes() const { return bytes_; }
  // Objects in the order they stand in the file.
  const std::vector<PdfObject>& Objects() const { return objects_; }
  std::vector<int> NumbersInFileOrder() const;
  // Null when there is no such object.
  const PdfObject* Object(int number) const;
  int XRefCount() const { return xrefCount_; }
  std::int64_t StartXRef() const { return startXRef_; }
  const std::string& Trailer() const { return trailer_; }

private:
  std::string bytes_;
  std::vector<std::string> errors_;
  std::vector<PdfObject> objects_;
  std::map<int, std::size_t> byNumber_;
  int xrefCount_ = 0;
  std::int64_t startXRef_ = -1;
  std::string trailer_;
};

// Inflates zlib data; throws std::runtime_error when it is not valid.
std::string Inflate(const std::string& data);

}  // namespace kelvo::test
