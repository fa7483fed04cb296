#include "core/TPDFImages.h"

#include <string>

#include "core/PdfSyntax.h"

namespace kelvo {

TPDFImage& TPDFImages::Add(TGraphic& graphic, TImageEncoding encoding, int maskIndex, bool isMask,
                           int transparentColor) {
  auto image = std::make_unique<TPDFImage>(graphic, encoding, owner_, maskIndex, isMask, transparentColor);
  image->SetName("Im" + IntToStr(static_cast<std::int64_t>(items_.size())));
  items_.push_back(std::move(image));
  return *items_.back();
}

void TPDFImages::Save() {
  for (auto& image : items_) image->Save(owner_);
}

}  // namespace kelvo
