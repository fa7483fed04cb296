#include "tests/support/OperatorOrder.h"

#include <cctype>
#include <cstddef>
#include <set>

namespace kelvo::test {

namespace {

const std::set<std::string_view> kConstruction = {"m", "l", "c", "v", "y", "h", "re"};
const std::set<std::string_view> kPainting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"};
const std::set<std::string_view> kClip = {"W", "W*"};

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

// Walks a content stream and hands each operator, with its line, to the
// rules; operands (numbers, names, strings, arrays, dictionaries) are
// skipped.
class Checker {
public:
  Checker(std::string_view content, ContentExtent extent) : text_(content), extent_(extent) {}

  std::vector<std::string> Run() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n' || (c == '\r' && !(pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n'))) ++line_;
      if (IsWhite(c)) {
        ++pos_;
      } else if (c == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      } else if (c == '(') {
        SkipString();
      } else if (c == '<' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '<') {
        pos_ += 2;
      } else if (c == '<') {
        while (pos_ < text_.size() && text_[pos_] != '>') ++pos_;
        ++pos_;
      } else if (c == '/' || c == '[' || c == ']' || c == '>' || c == '{' || c == '}' || c == ')') {
        ++pos_;
        if (c == '/') SkipRegular();
      } else {
        const std::size_t start = pos_;
        SkipRegular();
        const std::string_view word = text_.substr(start, pos_ - start);
        if (!IsOperand(word)) Operator(word);
        if (word == "ID") SkipInlineImage();
      }
    }
    if (extent_ == ContentExtent::WholePage) {
      if (inText_) Fault("a text object (\"BT\" at line " + std::to_string(textLine_) + ") is not closed");
      if (depth_ > 0) Fault(std::to_string(depth_) + " \"q\" level(s) left open");
    }
    return faults_;
  }

private:
  static bool IsOperand(std::string_view word) {
    if (word == "true" || word == "false" || word == "null") return true;
    const char c = word.front();
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  }

  void SkipRegular() {
    while (pos_ < text_.size() && !IsWhite(text_[pos_]) && !IsDelimiter(text_[pos_])) ++pos_;
  }

  void SkipString() {
    int nesting = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (c == '\\') {
        ++pos_;
      } else if (c == '(') {
        ++nesting;
      } else if (c == ')' && --nesting == 0) {
        ++pos_;
        return;
      } else if (c == '\n') {
        ++line_;
      }
    }
  }

  // The data of an inline image runs to "EI" standing alone.
  void SkipInlineImage() {
    const std::size_t end = text_.find("EI", pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end;
  }

  void Fault(const std::string& what) { faults_.push_back("line " + std::to_string(line_) + ": " + what); }

  void Operator(std::string_view op) {
    const std::string quoted = "\"" + std::string(op) + "\"";
    if (kConstruction.count(op)) {
      if (clipped_) Fault(quoted + " after the clip of a path object begun at line " + std::to_string(pathLine_));
      if (!inPath_) {
        inPath_ = true;
        pathLine_ = line_;
        pathOperator_ = std::string(op);
      }
      return;
    }
    if (kPainting.count(op)) {
      inPath_ = false;
      clipped_ = false;
      return;
    }
    if (kClip.count(op)) {
      if (inPath_) clipped_ = true;
      return;
    }
    if (inPath_) {
      Fault(quoted + " inside a path object (begun at line " + std::to_string(pathLine_) + " by \"" + pathOperator_ +
            "\")");
    }
    if (op == "BT") {
      if (inText_) Fault("\"BT\" inside a text object begun at line " + std::to_string(textLine_));
      inText_ = true;
      textLine_ = line_;
    } else if (op == "ET") {
      if (!inText_) Fault("\"ET\" without \"BT\"");
      inText_ = false;
    } else if (op == "q" || op == "Q") {
      if (inText_) Fault(quoted + " inside a text object begun at line " + std::to_string(textLine_));
      if (op == "q") {
        ++depth_;
      } else if (depth_ == 0) {
        Fault("\"Q\" without \"q\"");
      } else {
        --depth_;
      }
    }
  }

  std::string_view text_;
  ContentExtent extent_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool inPath_ = false;
  bool clipped_ = false;
  int pathLine_ = 0;
  std::string pathOperator_;
  bool inText_ = false;
  int textLine_ = 0;
  int depth_ = 0;
  std::vector<std::string> faults_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

::testing::AssertionResult Result(const std::vector<std::string>& faults) {
  if (faults.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << faults.size() << " operator-order fault(s):";
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) failure << "\n  " << faults[i];
  return failure;
}

}  // namespace

std::vector<std::string> OperatorOrderFaults(std::string_view content, ContentExtent extent) {
  return Checker(content, extent).Run();
}

std::vector<std::string> OperatorOrderFaults(const std::vector<std::string>& lines, ContentExtent extent) {
  return OperatorOrderFaults(Joined(lines), extent);
}

::testing::AssertionResult OperatorOrderIsValid(std::string_view content, ContentExtent extent) {
  return Result(OperatorOrderFaults(content, extent));
}

::testing::AssertionResult OperatorOrderIsValid(const std::vector<std::string>& lines, ContentExtent extent) {
  return Result(OperatorOrderFaults(lines, extent));
}

}  // namespace kelvo::test
