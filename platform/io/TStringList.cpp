#include "platform/io/TStringList.h"

#include "platform/io/TStream.h"

namespace kelvo {

std::string TStringList::Text() const {
  std::string text;
  text.reserve(TextLength());
  for (const auto& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::size_t TStringList::TextLength() const {
  std::size_t length = 0;
  for (const auto& line : lines_) length += line.size() + 2;
  return length;
}

void TStringList::SetText(std::string_view text) {
  lines_.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const std::size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    lines_.emplace_back(text.substr(start, i - start));
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
}

void TStringList::SaveToStream(TStream& stream) const {
  for (const auto& line : lines_) {
    stream.WriteText(line);
    stream.WriteText("\r\n");
  }
}

int TStringList::IndexOf(std::string_view text) const {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.size() != text.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < line.size() && same; ++k) same = lower(line[k]) == lower(text[k]);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kelvo
