/*
 * Reads a finished PDF back and returns an empty string, or a text naming the first thing found
 * wrong. WrittenPdfCheck goes from the end of the file to the cross-reference table, on to each
 * object in use, and from a page to its content streams, whose uncompressed text goes to
 * ContentStreamCheck. There a TContentScanner splits the text into tokens, counts operands and
 * keeps a state of page, path, clip or text, against which kOperators is checked. Spacing and CR
 * LF line ends are matched exactly, so a change in the writer's layout needs one here too.
 */
#include "fuzz/WrittenPdfCheck.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace kelvo::fuzz {

namespace {

// Where an operator may stand (the graphics objects of the PDF model).
enum class TState { Page, Path, Clip, Text };

// Groups operators by where they may stand and what they do to the state;
// TContentScanner::Operator has one rule for each group.
enum class TKind {
  State,      // graphics state and colour: page level and in text objects
  Nesting,    // q, Q, cm: page level only
  PathStart,  // m, re: begins a path object
  PathMore,   // l, c, v, y, h: inside a path object only
  ClipOp,     // W, W*: ends the path's construction
  Paint,      // ends a path object
  TextBegin,
  TextEnd,
  TextOnly,   // positioning and showing: inside a text object only
  TextState,  // text state: anywhere outside a path
  Outside,    // Do, sh: page level only
};

// A row of the operator table. An array counts as a single operand, so "d" with its dash array and
// phase has 2, and "TJ" has 1.
struct TOperator {
  std::string_view Name;
  int Operands;  // -1: any number
  TKind Kind;
};

// An operator that is not listed is reported as unknown, so one newly used by the writer must be
// added here first. Names are compared whole and with their case, so the order of the rows does
// not matter.
constexpr TOperator kOperators[] = {
    {"w", 1, TKind::State},        {"J", 1, TKind::State},       {"j", 1, TKind::State},
    {"M", 1, TKind::State},        {"d", 2, TKind::State},       {"ri", 1, TKind::State},
    {"i", 1, TKind::State},        {"gs", 1, TKind::State},      {"q", 0, TKind::Nesting},
    {"Q", 0, TKind::Nesting},      {"cm", 6, TKind::Nesting},    {"m", 2, TKind::PathStart},
    {"re", 4, TKind::PathStart},   {"l", 2, TKind::PathMore},    {"c", 6, TKind::PathMore},
    {"v", 4, TKind::PathMore},     {"y", 4, TKind::PathMore},    {"h", 0, TKind::PathMore},
    {"W", 0, TKind::ClipOp},       {"W*", 0, TKind::ClipOp},     {"S", 0, TKind::Paint},
    {"s", 0, TKind::Paint},        {"f", 0, TKind::Paint},       {"F", 0, TKind::Paint},
    {"f*", 0, TKind::Paint},       {"B", 0, TKind::Paint},       {"B*", 0, TKind::Paint},
    {"b", 0, TKind::Paint},        {"b*", 0, TKind::Paint},      {"n", 0, TKind::Paint},
    {"BT", 0, TKind::TextBegin},   {"ET", 0, TKind::TextEnd},    {"Td", 2, TKind::TextOnly},
    {"TD", 2, TKind::TextOnly},    {"Tm", 6, TKind::TextOnly},   {"T*", 0, TKind::TextOnly},
    {"Tj", 1, TKind::TextOnly},    {"TJ", 1, TKind::TextOnly},   {"'", 1, TKind::TextOnly},
    {"\"", 3, TKind::TextOnly},    {"Tc", 1, TKind::TextState},  {"Tw", 1, TKind::TextState},
    {"Tz", 1, TKind::TextState},   {"TL", 1, TKind::TextState},  {"Tf", 2, TKind::TextState},
    {"Tr", 1, TKind::TextState},   {"Ts", 1, TKind::TextState},  {"CS", 1, TKind::State},
    {"cs", 1, TKind::State},       {"SC", -1, TKind::State},     {"SCN", -1, TKind::State},
    {"sc", -1, TKind::State},      {"scn", -1, TKind::State},    {"G", 1, TKind::State},
    {"g", 1, TKind::State},        {"RG", 3, TKind::State},      {"rg", 3, TKind::State},
    {"K", 4, TKind::State},        {"k", 4, TKind::State},       {"Do", 1, TKind::Outside},
    {"sh", 1, TKind::Outside},
};

// Returns null for an unknown name, which Operator turns into an error.
const TOperator* FindOperator(std::string_view name) {
  for (const TOperator& op : kOperators)
    if (op.Name == name) return &op;
  return nullptr;
}

// The six white-space characters of PDF, the zero byte among them.
bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }
// These end a word even without a space before them, as in "Tj(" or "/F0[".
bool IsDelimiter(char c) {
  return c == '[' || c == ']' || c == '(' || c == ')' || c == '<' || c == '>' || c == '/' || c == '%';
}

// A number as the writer must write it: optional minus, digits, optional
// fraction; no exponent, no plus sign, no bare point.
bool IsPlainNumber(std::string_view t) {
  // "-0.5" and "12" pass; "+1", ".5", "5." and "1e5" do not. Empty text and a lone minus fail by
  // having no digits.
  std::size_t i = t.empty() || t[0] != '-' ? 0 : 1;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (digits == 0) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  std::size_t fraction = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++fraction;
  return fraction > 0 && i == t.size();
}

// Looser than IsPlainNumber on purpose of the message: "+1" or "1e5" is then reported as a badly
// written number and not as an unknown operator.
bool LooksNumeric(std::string_view t) {
  return !t.empty() && (t[0] == '-' || t[0] == '+' || t[0] == '.' || (t[0] >= '0' && t[0] <= '9'));
}

// Goes through the text once, without looking back. Position, counters and state are not reset, so
// an object serves for one Run.
class TContentScanner {
public:
  // The text is kept as a view and must outlive the scanner.
  TContentScanner(std::string_view text, bool strictPathOrder, bool strictPaint)
      : text_(text), strictPathOrder_(strictPathOrder), strictPaint_(strictPaint) {}

  // Stops at the first error, as what follows it could no longer be judged. The tests after the
  // loop are for what is still open when the text ends.
  std::string Run() {
    std::string error;
    while (error.empty()) {
      SkipSpace();
      if (pos_ >= text_.size()) break;
      error = Step();
    }
    // The offset is where reading stopped, in general just behind the token at fault.
    if (!error.empty()) return error + " at offset " + std::to_string(pos_);
    if (operands_ != 0) return "operands without an operator at the end";
    // A text object left open is refused in both modes, an unpainted path in the strict one alone.
    if (state_ == TState::Text || (state_ != TState::Page && strictPathOrder_))
      return "content ends inside a path or text object";
    if (depth_ != 0) return std::to_string(depth_) + " \"q\" without \"Q\" at the end";
    return {};
  }

private:
  void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }

  // Takes one token and expects a character that is not a space, which Run sees to. Each way
  // through either moves pos_ on or returns an error, so the loop in Run comes to an end.
  std::string Step() {
    const char c = text_[pos_];
    if (c == '%') {
      while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      return {};
    }
    if (c == '[') {
      ++pos_;
      std::string error = Array();
      // The whole array is one operand, whatever it holds.
      ++operands_;
      return error;
    }
    if (c == ']') return "\"]\" without \"[\"";
    if (c == '(' || c == '<' || c == '/') {
      std::string error = Operand();
      ++operands_;
      return error;
    }
    const std::string_view word = Word();
    // Word stops at once on a ")" or ">" with no opening. Without this error the position would
    // never move.
    if (word.empty()) return std::string("stray \"") + c + "\"";
    if (LooksNumeric(word)) {
      ++operands_;
      return Number(word);
    }
    return Operator(word);
  }

  // Entered behind the "[" and left behind the "]". Strings, names and numbers are allowed inside;
  // their count does not matter.
  std::string Array() {
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) return "array not closed";
      const char c = text_[pos_];
      if (c == ']') {
        ++pos_;
        return {};
      }
      if (c == '[') return "nested array";
      if (c == '(' || c == '<' || c == '/') {
        if (std::string error = Operand(); !error.empty()) return error;
        continue;
      }
      const std::string_view word = Word();
      if (word.empty() || !LooksNumeric(word)) return "array holds \"" + std::string(word) + "\"";
      if (std::string error = Number(word); !error.empty()) return error;
    }
  }

  // A string, hex string or name.
  std::string Operand() {
    const char c = text_[pos_++];
    if (c == '/') {
      Word();
      return {};
    }
    // A second "<" is not a hex digit, so a dictionary as an operand is refused here.
    if (c == '<') {
      while (pos_ < text_.size() && text_[pos_] != '>') {
        const char h = text_[pos_++];
        const bool hex = (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f') || IsSpace(h);
        if (!hex) return "hex string holds a non-hex byte";
      }
      if (pos_ >= text_.size()) return "hex string not closed";
      ++pos_;
      return {};
    }
    // Brackets inside a string may be nested if they balance: "(a(b)c)" ends at the second ")".
    int nesting = 1;
    while (pos_ < text_.size()) {
      const char s = text_[pos_++];
      if (s == '\\') {
        // The byte after a backslash is skipped, so "\(" and "\)" do not count as brackets.
        ++pos_;
      } else if (s == '(') {
        ++nesting;
      } else if (s == ')' && --nesting == 0) {
        return {};
      }
    }
    return "string not closed";
  }

  // May return an empty word, when the position is on a delimiter; callers that need one test for
  // it.
  std::string_view Word() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && !IsDelimiter(text_[pos_]) && text_[pos_] != ']') ++pos_;
    return text_.substr(start, pos_ - start);
  }

  static std::string Number(std::string_view word) {
    if (!IsPlainNumber(word)) return "number \"" + std::string(word) + "\" not in plain form";
    // strtold needs a terminating zero, which a view into the stream does not have, hence the
    // copy.
    const long double value = std::strtold(std::string(word).c_str(), nullptr);
    if (value > kMaxContentNumber || value < -kMaxContentNumber)
      return "number " + std::string(word) + " out of range";
    return {};
  }

  // Checks the name first, then the operands, then the place, and moves the state on if all is
  // well.
  std::string Operator(std::string_view word) {
    const TOperator* op = FindOperator(word);
    if (op == nullptr) return "unknown operator \"" + std::string(word) + "\"";
    const std::string name = "\"" + std::string(word) + "\"";
    if (op->Operands >= 0 && operands_ != op->Operands)
      return name + " with " + std::to_string(operands_) + " operands";
    operands_ = 0;
    const bool inPath = state_ == TState::Path || state_ == TState::Clip;
    // "m" and "re" end the path only after a clip: in an open path they add a further figure to
    // it. For "re W q" the path is dropped when not strict and "q" is accepted, while the strict
    // mode refuses it.
    const bool endsPath = op->Kind == TKind::Nesting || op->Kind == TKind::TextBegin || op->Kind == TKind::Outside ||
                          (op->Kind == TKind::PathStart && state_ == TState::Clip);
    if (inPath && !strictPathOrder_ && endsPath) {
      // Not strict: a path left unpainted is taken as abandoned where an
      // operator follows that cannot stand inside it.
      state_ = TState::Page;
    }
    switch (op->Kind) {
      case TKind::State:
      case TKind::TextState:
        if (inPath && strictPathOrder_) return name + " inside a path";
        return {};
      case TKind::Nesting:
        if (state_ != TState::Page) return name + " inside a path or text object";
        if (word == "q") ++depth_;
        // Tested at each "Q", as a later "q" could bring the total back to 0 and hide it.
        if (word == "Q" && --depth_ < 0) return "\"Q\" without \"q\"";
        return {};
      case TKind::PathStart:
        if (state_ == TState::Text || state_ == TState::Clip) return name + " inside a text object or after a clip";
        state_ = TState::Path;
        return {};
      case TKind::PathMore:
        if (state_ != TState::Path) return name + " outside a path";
        return {};
      case TKind::ClipOp:
        if (state_ != TState::Path) return name + " without a path";
        state_ = TState::Clip;
        return {};
      case TKind::Paint:
        // The translator ends every path it might have begun with "n", also
        // where none is open; with no path it does nothing in any reader.
        if (state_ == TState::Page && word == "n") return {};
        // Without strictPaint a painting operator with no path is let through, as the page fuzzer
        // asks for.
        if (state_ != TState::Path && state_ != TState::Clip && strictPaint_) return name + " without a path";
        state_ = TState::Page;
        return {};
      case TKind::TextBegin:
        if (state_ != TState::Page) return "\"BT\" inside a path or text object";
        state_ = TState::Text;
        return {};
      case TKind::TextEnd:
        if (state_ != TState::Text) return "\"ET\" without \"BT\"";
        state_ = TState::Page;
        return {};
      case TKind::TextOnly:
        if (state_ != TState::Text) return name + " outside a text object";
        return {};
      case TKind::Outside:
        if (state_ != TState::Page) return name + " inside a path or text object";
        return {};
    }
    return {};
  }

  std::string_view text_;
  bool strictPathOrder_;
  bool strictPaint_;
  std::size_t pos_ = 0;
  // Operands read since the last operator.
  int operands_ = 0;
  int depth_ = 0;
  TState state_ = TState::Page;
};

// The text of object Number: from its header to "endobj".
std::string_view ObjectText(std::string_view pdf, std::size_t offset, int number, std::string& error) {
  // The generation must be 0. The offset is tested against the size before substr, which throws
  // beyond the end.
  const std::string header = std::to_string(number) + " 0 obj\r\n";
  if (offset >= pdf.size() || pdf.substr(offset, header.size()) != header) {
    error = "cross-reference entry of object " + std::to_string(number) + " does not point at its header";
    return {};
  }
  const std::size_t end = pdf.find("endobj\r\n", offset);
  if (end == std::string_view::npos) {
    error = "object " + std::to_string(number) + " has no \"endobj\"";
    return {};
  }
  return pdf.substr(offset, end - offset);
}

// Moves pos behind the digits and returns -1 if there are none. It stops after 12 digits, which
// bounds the value; the rest of a longer number then fails the caller's test of what follows.
long ParseLong(std::string_view text, std::size_t& pos) {
  long value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 12) {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

}  // namespace

std::string ContentStreamCheck(std::string_view content, bool strictPathOrder, bool strictPaint) {
  return TContentScanner(content, strictPathOrder, strictPaint).Run();
}

// The tests build on each other: each one makes sure of the bytes that the next one reads.
std::string WrittenPdfCheck(std::string_view pdf, bool strictPathOrder, bool strictPaint) {
  if (pdf.substr(0, 7) != "%PDF-1.") return "no PDF header";
  const std::size_t tail = pdf.rfind("startxref\r\n");
  if (tail == std::string_view::npos || pdf.size() < 7 || pdf.substr(pdf.size() - 7) != "%%EOF\r\n")
    return "no \"startxref\" and \"%%EOF\" at the end";
  // 11 is the length of "startxref" and its line end.
  std::size_t pos = tail + 11;
  const long xref = ParseLong(pdf, pos);
  if (xref < 0 || static_cast<std::size_t>(xref) >= pdf.size() || pdf.substr(static_cast<std::size_t>(xref), 6) != "xref\r\n")
    return "\"startxref\" does not point at the cross-reference table";
  pos = static_cast<std::size_t>(xref) + 6;
  if (ParseLong(pdf, pos) != 0 || pos >= pdf.size() || pdf[pos++] != ' ') return "cross-reference table does not start at 0";
  const long count = ParseLong(pdf, pos);
  if (count < 1 || pdf.substr(pos, 2) != "\r\n") return "cross-reference table has no count";
  pos += 2;
  // Dividing the space left avoids the overflow that count * 20 could have, and makes sure that
  // each entry read below has its full 20 bytes.
  if (static_cast<std::size_t>(count) > (pdf.size() - pos) / 20) return "cross-reference table runs past the end";
  std::map<int, std::size_t> offsets;
  for (long n = 0; n < count; ++n, pos += 20) {
    const std::string_view entry = pdf.substr(pos, 20);
    // An entry is ten digits of offset, a space, five of generation, a space, the kind and CR LF:
    // 20 bytes in all.
    if (entry.substr(18) != "\r\n" || entry[10] != ' ' || entry[16] != ' ')
      return "malformed cross-reference entry " + std::to_string(n);
    std::size_t p = 0;
    const long offset = ParseLong(entry, p);
    // Free entries are left out, so a reference to one is reported as missing. An offset without
    // digits is -1, becomes a huge number here and is refused by ObjectText.
    if (entry[17] == 'n') offsets[static_cast<int>(n)] = static_cast<std::size_t>(offset);
  }

  std::string error;
  for (const auto& [number, offset] : offsets) {
    const std::string_view object = ObjectText(pdf, offset, number, error);
    if (!error.empty()) return error;
    // The line end belongs to the search, so that "/Type /Pages" does not match.
    if (object.find("/Type /Page\r\n") == std::string_view::npos) continue;
    const std::size_t contents = object.find("/Contents [");
    if (contents == std::string_view::npos) return "page " + std::to_string(number) + " has no contents";
    std::size_t p = contents + 11;
    while (p < object.size() && object[p] != ']') {
      // For "5 0 R 7 0 R" this reads 5, steps over the four bytes of " 0 R" and the space, then
      // reads 7.
      const long ref = ParseLong(object, p);
      if (ref < 0 || object.substr(p, 4) != " 0 R") return "page " + std::to_string(number) + ": malformed contents";
      p += 4;
      while (p < object.size() && object[p] == ' ') ++p;
      const auto found = offsets.find(static_cast<int>(ref));
      if (found == offsets.end()) return "page " + std::to_string(number) + ": contents object missing";
      const std::string_view stream = ObjectText(pdf, found->second, found->first, error);
      if (!error.empty()) return error;
      const std::size_t begin = stream.find(">>\r\nstream\r\n");
      // The last match is taken, since the content itself might hold the same bytes.
      const std::size_t end = stream.rfind("\r\nendstream\r\n");
      // 12 is the length of the opening searched for above; an end before it would make the length
      // below wrap round.
      if (begin == std::string_view::npos || end == std::string_view::npos || end < begin + 12)
        return "contents object " + std::to_string(ref) + " is not a stream";
      if (stream.find("/Filter") < begin) continue;  // compressed: not read here
      const std::string_view content = stream.substr(begin + 12, end - begin - 12);
      std::size_t lp = stream.find("/Length ");
      if (lp == std::string_view::npos) return "contents object " + std::to_string(ref) + " has no length";
      lp += 8;
      // The line end before "endstream" is not part of the content, so /Length must not count it
      // either.
      if (ParseLong(stream, lp) != static_cast<long>(content.size()))
        return "contents object " + std::to_string(ref) + ": /Length is not the stream's length";
      if (std::string e = ContentStreamCheck(content, strictPathOrder, strictPaint); !e.empty())
        return "contents object " + std::to_string(ref) + ": " + e;
    }
  }
  return {};
}

}  // namespace kelvo::fuzz
