#pragma once
// The document's image resources, in order of registration: an image's
// index in the collection is its index everywhere, and images are only
// appended and only removed all together.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/TPDFImage.h"

namespace kelvo {

class TGraphic;
class TPDFDocument;

class TPDFImages {
public:
  explicit TPDFImages(TPDFDocument& owner) : owner_(owner) {}
  std::size_t Count() const { return items_.size(); }
  TPDFImage& Items(std::size_t index) const { return *items_.at(index); }
  // Encodes Graphic as a new image named after its index; nothing is added
  // when the image cannot be made (TPDFImage's constructor says why).
  TPDFImage& Add(TGraphic& graphic, TImageEncoding encoding, int maskIndex, bool isMask, int transparentColor);
  void Clear() {
    items_.clear();
    deflated_.clear();
  }
  // The latest image not yet written whose deflated picture has this
  // fingerprint; null when there is none.
  const TPDFImage* Deflated(std::uint64_t fingerprint) const;
  // Writes every image not yet written, in collection order.
  void Save();

private:
  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFImage>> items_;
  std::unordered_map<std::uint64_t, std::size_t> deflated_;  // fingerprint -> index
};

}  // namespace kelvo
