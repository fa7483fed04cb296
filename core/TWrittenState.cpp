#include "core/TWrittenState.h"

#include <utility>

namespace kelvo {

bool TWrittenStateStack::Pop() {
  if (saved_.empty()) return false;
  current_ = std::move(saved_.back());
  saved_.pop_back();
  return Depth() < fontDepth_;
}

void TWrittenStateStack::FontWritten(TPDFFont* font, bool unicode) {
  current_.Font = font;
  current_.UnicodeFont = unicode;
  fontDepth_ = Depth();
}

}  // namespace kelvo
