#pragma once
// The content stream of a page under construction: its operator lines, each
// followed by CR LF, in one growing byte buffer, so that lines are formatted
// in place and the stream is written from where it stands.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class TPageContent {
public:
  TPageContent() = default;
  TPageContent(const TPageContent&) = default;
  TPageContent& operator=(const TPageContent&) = default;
  // What is moved from is left empty.
  TPageContent(TPageContent&& other) noexcept;
  TPageContent& operator=(TPageContent&& other) noexcept;

  // Appends one line.
  void Add(std::string_view line);
  // Every operand is kept within this range, whatever computed it: readers
  // refuse numbers of twenty digits and more.
  static constexpr long double kMaxOperand = 16777216.0L;  // 2^24
  // Appends the line of one operator: each operand, within kMaxOperand, in
  // the PDF number text and a blank, then the operator.
  void AddOperator(std::initializer_list<long double> operands, std::string_view op);
  // Appends the lines of Other.
  void Append(const TPageContent& other);
  // Empties the content and gives its memory back.
  void Clear();
  // Empties the content and keeps its memory for the lines to come.
  void Reset();
  // Gives back the room kept for lines to come.
  void Compact() { bytes_.shrink_to_fit(); }
  bool Empty() const { return bytes_.empty(); }

  // Every line followed by CR LF, the last one too: the stream's data.
  std::string_view Text() const { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

  // Puts Earlier after these lines, as the class library's string list
  // does when it is given its text, one CR and the text of Earlier: there
  // is one empty line between them, and a line that holds a CR or LF of its
  // own breaks there.
  void FollowWith(const TPageContent& earlier);

  // The lines one by one, for looking at a content (tests, path
  // inspection); built once for as long as nothing is added.
  std::size_t Count() const;
  std::string operator[](std::size_t index) const;
  std::vector<std::string> Lines() const;
  // The Index-th line in place, valid until the content changes.
  std::string_view Line(std::size_t index) const;

private:
  void Index() const;
  // A line holds a CR or LF of its own: FollowWith must split it.
  void NoteBreaks(std::string_view text);

  std::string bytes_;
  bool strayBreaks_ = false;
  // Where each line starts, as far as bytes_ has been looked at.
  mutable std::vector<std::size_t> starts_;
  mutable std::size_t indexed_ = 0;
};

}  // namespace kelvo
