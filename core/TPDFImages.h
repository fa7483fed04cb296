#pragma once
// The document's image resources: the collection writes the images it
// holds.
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class TPDFDocument;

class TPDFImage {
public:
  virtual ~TPDFImage() = default;
  // Object number; -1 until the image is written.
  int ObjectNumber = -1;
  // "Im" followed by the image's index in the collection.
  std::string ResourceName;
  // 8 for colour and JPEG samples, 1 for fax-coded pictures and masks.
  int BitsPerComponent = 8;
  // The samples are in DeviceGray.
  bool Gray = false;
  // Takes an object number and writes the image object, once.
  virtual void Save(TPDFDocument& document) = 0;
};

class TPDFImages {
public:
  explicit TPDFImages(TPDFDocument& owner) : owner_(owner) {}
  std::size_t Count() const { return items_.size(); }
  TPDFImage& Items(std::size_t index) const { return *items_[index]; }
  void Add(std::unique_ptr<TPDFImage> image) { items_.push_back(std::move(image)); }
  void Clear() { items_.clear(); }
  // Writes every image not yet written, in collection order.
  void Save();

private:
  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFImage>> items_;
};

}  // namespace kelvo
