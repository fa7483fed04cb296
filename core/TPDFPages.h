#pragma once
// The ordered page collection of a document; it creates, numbers and frees
// its pages.
#include <cstddef>
#include <memory>
#include <vector>

namespace kelvo {

class TPDFDocument;
class TPDFPage;

class TPDFPages {
public:
  TPDFPages(TPDFDocument& owner, bool isForm);
  ~TPDFPages();

  // Creates a page (it takes the next object number) and appends it.
  TPDFPage* Add();
  // Frees every page, first to last.
  void Clear();
  std::size_t Count() const { return items_.size(); }
  TPDFPage& Items(std::size_t index) const { return *items_[index]; }
  bool IsForm() const { return isForm_; }

private:
  TPDFDocument& owner_;
  bool isForm_;
  std::vector<std::unique_ptr<TPDFPage>> items_;
};

}  // namespace kelvo
