#include "core/TPageContent.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/PdfSyntax.h"

namespace kelvo {

TPageContent::TPageContent(TPageContent&& other) noexcept
    : bytes_(std::move(other.bytes_)),
      strayBreaks_(other.strayBreaks_),
      starts_(std::move(other.starts_)),
      indexed_(other.indexed_) {
  other.Reset();
}

TPageContent& TPageContent::operator=(TPageContent&& other) noexcept {
  if (this != &other) {
    bytes_ = std::move(other.bytes_);
    strayBreaks_ = other.strayBreaks_;
    starts_ = std::move(other.starts_);
    indexed_ = other.indexed_;
    other.Reset();
  }
  return *this;
}

void TPageContent::NoteBreaks(std::string_view text) {
  if (!strayBreaks_ && text.find_first_of("\r\n") != std::string_view::npos) strayBreaks_ = true;
}

void TPageContent::Add(std::string_view line) {
  NoteBreaks(line);
  bytes_.append(line);
  bytes_.append("\r\n", 2);
}

void TPageContent::AddOperator(std::initializer_list<long double> operands, std::string_view op) {
  NoteBreaks(op);
  for (long double value : operands) {
    AppendNum(bytes_, std::isnan(value) ? 0 : std::clamp(value, -kMaxOperand, kMaxOperand));
    bytes_.push_back(' ');
  }
  bytes_.append(op);
  bytes_.append("\r\n", 2);
}

void TPageContent::Append(const TPageContent& other) {
  bytes_.append(other.bytes_);
  strayBreaks_ = strayBreaks_ || other.strayBreaks_;
}

void TPageContent::Clear() {
  std::string().swap(bytes_);
  std::vector<std::size_t>().swap(starts_);
  indexed_ = 0;
  strayBreaks_ = false;
}

void TPageContent::Reset() {
  bytes_.clear();
  starts_.clear();
  indexed_ = 0;
  strayBreaks_ = false;
}

void TPageContent::FollowWith(const TPageContent& earlier) {
  if (!strayBreaks_ && !earlier.strayBreaks_) {
    // Lines without breaks of their own come back as they were; the CR
    // before Earlier makes one empty line.
    bytes_.append("\r\n", 2);
    bytes_.append(earlier.bytes_);
    return;
  }
  std::string text = std::move(bytes_);
  text.push_back('\r');
  text.append(earlier.bytes_);
  // Split at CR, LF or CR LF, and every piece a line.
  std::string lines;
  lines.reserve(text.size() + 16);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    lines.append(text, start, i - start);
    lines.append("\r\n", 2);
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
  bytes_ = std::move(lines);
  strayBreaks_ = false;
  starts_.clear();
  indexed_ = 0;
}

void TPageContent::Index() const {
  if (indexed_ > bytes_.size()) {
    starts_.clear();
    indexed_ = 0;
  }
  while (indexed_ < bytes_.size()) {
    starts_.push_back(indexed_);
    std::size_t end = bytes_.find("\r\n", indexed_);
    if (end == std::string::npos) end = bytes_.size();  // cannot happen: every line ends so
    indexed_ = end + 2;
  }
}

std::size_t TPageContent::Count() const {
  Index();
  return starts_.size();
}

std::string_view TPageContent::Line(std::size_t index) const {
  Index();
  const std::size_t start = starts_.at(index);
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : bytes_.size();
  return std::string_view(bytes_).substr(start, end - start - 2);
}

std::string TPageContent::operator[](std::size_t index) const { return std::string(Line(index)); }

std::vector<std::string> TPageContent::Lines() const {
  Index();
  std::vector<std::string> lines;
  lines.reserve(starts_.size());
  for (std::size_t i = 0; i < starts_.size(); ++i) lines.emplace_back(Line(i));
  return lines;
}

}  // namespace kelvo
