#include "tests/support/PdfInspector.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/TempDir.h"

namespace kelvo::test {

std::string Inflate(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[1 << 14];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw std::runtime_error("invalid zlib data");
    }
    out.append(buffer, sizeof buffer - z.avail_out);
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      throw std::runtime_error("truncated zlib data");
    }
  }
  inflateEnd(&z);
  return out;
}

PdfInspector PdfInspector::FromFile(const std::string& path) { return PdfInspector(ReadFileBytes(path)); }

PdfInspector::PdfInspector(std::string bytes) : bytes_(std::move(bytes)) {
  const std::string& b = bytes_;
  const auto sx = b.rfind("startxref\r\n");
  if (sx == std::string::npos) {
    errors_.push_back("no startxref");
    return;
  }
  startXRef_ = std::atoll(b.c_str() + sx + 11);
  if (b.size() < 7 || b.compare(b.size() - 7, 7, "%%EOF\r\n") != 0) errors_.push_back("file does not end with %%EOF CR LF");
  if (startXRef_ < 0 || static_cast<std::size_t>(startXRef_) >= b.size() || b.compare(static_cast<std::size_t>(startXRef_), 6, "xref\r\n") != 0) {
    errors_.push_back("startxref does not point at xref");
    return;
  }
  std::size_t p = static_cast<std::size_t>(startXRef_) + 6;
  if (b.compare(p, 2, "0 ") != 0) {
    errors_.push_back("xref subsection does not start at 0");
    return;
  }
  xrefCount_ = std::atoi(b.c_str() + p + 2);
  p = b.find("\r\n", p) + 2;
  std::vector<std::int64_t> offsets;
  for (int i = 0; i < xrefCount_; ++i) {
    if (p + 20 > b.size()) {
      errors_.push_back("xref table truncated");
      return;
    }
    const std::string entry = b.substr(p, 20);
    if (entry.substr(18) != "\r\n" || entry[10] != ' ' || entry[16] != ' ')
      errors_.push_back("malformed xref entry " + std::to_string(i));
    if (i == 0) {
      if (entry != "0000000000 65535 f\r\n") errors_.push_back("bad free entry");
    } else {
      if (entry[17] != 'n') errors_.push_back("entry " + std::to_string(i) + " not in use");
      offsets.push_back(std::atoll(entry.substr(0, 10).c_str()));
    }
    p += 20;
  }
  const auto tr = b.find("trailer\r\n", p);
  if (tr == std::string::npos)
    errors_.push_back("no trailer");
  else
    trailer_ = b.substr(tr, sx - tr);

  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::int64_t off = offsets[i];
    const std::string header = std::to_string(number) + " 0 obj\r\n";
    if (off <= 0 || static_cast<std::size_t>(off) >= b.size() || b.compare(static_cast<std::size_t>(off), header.size(), header) != 0) {
      errors_.push_back("offset of object " + std::to_string(number) + " does not point at its header");
      continue;
    }
    PdfObject obj;
    obj.Number = number;
    obj.Offset = off;
    const std::size_t start = static_cast<std::size_t>(off);
    const std::size_t dictStart = start + header.size();
    const auto endobj = b.find("\r\nendobj\r\n", dictStart);
    const auto streamAt = b.find(">>\r\nstream\r\n", dictStart);
    if (streamAt != std::string::npos && (endobj == std::string::npos || streamAt < endobj)) {
      obj.HasStream = true;
      obj.Dictionary = b.substr(dictStart, streamAt + 2 - dictStart);
      const auto lengthAt = obj.Dictionary.find("/Length ");
      if (lengthAt != std::string::npos) obj.Length = std::atoll(obj.Dictionary.c_str() + lengthAt + 8);
      const std::size_t dataStart = streamAt + 12;
      if (obj.Length >= 0 && dataStart + static_cast<std::size_t>(obj.Length) + 11 <= b.size()) {
        obj.RawStream = b.substr(dataStart, static_cast<std::size_t>(obj.Length));
        // Pictures end their data right at "endstream", other streams with a line end.
        const std::string endstream =
            obj.Dictionary.find("/Subtype /Image") != std::string::npos ? "endstream" : "\r\nendstream";
        if (b.compare(dataStart + static_cast<std::size_t>(obj.Length), endstream.size(), endstream) != 0)
          errors_.push_back("/Length of object " + std::to_string(number) + " does not end at endstream");
      } else {
        errors_.push_back("no usable /Length in object " + std::to_string(number));
      }
      if (obj.Dictionary.find("/FlateDecode") != std::string::npos) {
        try {
          obj.Stream = Inflate(obj.RawStream);
        } catch (const std::exception& e) {
          errors_.push_back("object " + std::to_string(number) + ": " + e.what());
        }
      } else {
        obj.Stream = obj.RawStream;
      }
    } else if (endobj != std::string::npos) {
      obj.Dictionary = b.substr(dictStart, endobj - dictStart);
    }
    const auto end = b.find("endobj\r\n", obj.HasStream ? streamAt : dictStart);
    if (end == std::string::npos) {
      errors_.push_back("object " + std::to_string(number) + " has no endobj");
      continue;
    }
    obj.Text = b.substr(start, end + 8 - start);
    objects_.push_back(std::move(obj));
  }
  std::sort(objects_.begin(), objects_.end(), [](const PdfObject& a, const PdfObject& c) { return a.Offset < c.Offset; });
  for (std::size_t i = 0; i < objects_.size(); ++i) byNumber_[objects_[i].Number] = i;
}

std::vector<int> PdfInspector::NumbersInFileOrder() const {
  std::vector<int> out;
  for (const auto& o : objects_) out.push_back(o.Number);
  return out;
}

const PdfObject* PdfInspector::Object(int number) const {
  auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : &objects_[it->second];
}

}  // namespace kelvo::test
