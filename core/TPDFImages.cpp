#include "core/TPDFImages.h"

#include <string>

#include "core/PdfSyntax.h"

namespace kelvo {

TPDFImage& TPDFImages::Add(TGraphic& graphic, TImageEncoding encoding, int maskIndex, bool isMask,
                           int transparentColor) {
  auto image = std::make_unique<TPDFImage>(graphic, encoding, owner_, maskIndex, isMask, transparentColor);
  image->SetName("Im" + IntToStr(static_cast<std::int64_t>(items_.size())));
  if (image->Fingerprint() != 0) deflated_[image->Fingerprint()] = items_.size();
  items_.push_back(std::move(image));
  return *items_.back();
}

const TPDFImage* TPDFImages::Deflated(std::uint64_t fingerprint) const {
  const auto found = deflated_.find(fingerprint);
  if (found == deflated_.end()) return nullptr;
  const TPDFImage& image = *items_[found->second];
  return image.Written() ? nullptr : &image;
}

void TPDFImages::Save() {
  for (auto& image : items_) image->Save(owner_);
}

}  // namespace kelvo
