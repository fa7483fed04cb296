#include "core/TPDFPages.h"

#include "core/TPDFPage.h"

namespace kelvo {

TPDFPages::TPDFPages(TPDFDocument& owner, bool isForm) : owner_(owner), isForm_(isForm) {}

TPDFPages::~TPDFPages() { Clear(); }

TPDFPage* TPDFPages::Add() {
  items_.push_back(std::make_unique<TPDFPage>(owner_, isForm_));
  return items_.back().get();
}

void TPDFPages::Clear() {
  for (auto& page : items_) page.reset();
  items_.clear();
}

}  // namespace kelvo
