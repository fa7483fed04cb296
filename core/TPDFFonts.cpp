#include "core/TPDFFonts.h"

namespace kelvo {

void TPDFFonts::Save() {
  for (auto& font : items_) font->Save(owner_);
}

}  // namespace kelvo
