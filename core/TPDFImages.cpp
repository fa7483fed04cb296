#include "core/TPDFImages.h"

namespace kelvo {

void TPDFImages::Save() {
  for (auto& image : items_)
    if (image->ObjectNumber == -1) image->Save(owner_);
}

}  // namespace kelvo
