#pragma once
// The document's font resources: the collection numbers and writes the
// fonts it holds.
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class TPDFDocument;

class TPDFFont {
public:
  virtual ~TPDFFont() = default;
  // Object number; -1 until the first page that uses the font is written.
  int ObjectNumber = -1;
  // Resource name on pages ("/" + name).
  std::string ResourceName;
  // Set by font selection on a page.
  bool UsedOnPage = false;
  // Writes the font's objects at the end of the document.
  virtual void Save(TPDFDocument& document) = 0;
};

class TPDFFonts {
public:
  explicit TPDFFonts(TPDFDocument& owner) : owner_(owner) {}
  std::size_t Count() const { return items_.size(); }
  TPDFFont& Items(std::size_t index) const { return *items_[index]; }
  void Add(std::unique_ptr<TPDFFont> font) { items_.push_back(std::move(font)); }
  void Clear() { items_.clear(); }
  // Writes every font in collection order.
  void Save();

private:
  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFFont>> items_;
};

}  // namespace kelvo
