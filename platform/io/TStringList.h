#pragma once
// The class library's list of byte strings, as the engine uses it for page
// content and font-name lists.
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class TStream;

class TStringList {
public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  std::size_t Count() const { return lines_.size(); }
  const std::string& operator[](std::size_t index) const { return lines_[index]; }
  std::string& operator[](std::size_t index) { return lines_[index]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Assign(const TStringList& other) { lines_ = other.lines_; }
  // Removes the lines from Index to the end and returns them.
  std::vector<std::string> TakeFrom(std::size_t index) {
    if (index >= lines_.size()) return {};
    std::vector<std::string> tail(std::make_move_iterator(lines_.begin() + static_cast<std::ptrdiff_t>(index)),
                                  std::make_move_iterator(lines_.end()));
    lines_.resize(index);
    return tail;
  }

  // Every line followed by CR LF, the last one too.
  std::string Text() const;
  // The number of bytes Text() would have.
  std::size_t TextLength() const;
  // Replaces the lines by Text split at CR, LF or CR LF; a line break at the
  // very end does not start another line. NUL bytes are ordinary characters.
  void SetText(std::string_view text);
  // Writes Text() to the stream, line by line.
  void SaveToStream(TStream& stream) const;
  // Case-insensitive search (ASCII letters); -1 when absent.
  int IndexOf(std::string_view text) const;

private:
  std::vector<std::string> lines_;
};

}  // namespace kelvo
