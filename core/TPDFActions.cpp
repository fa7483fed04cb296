#include "core/TPDFActions.h"

#include "core/TPDFDocument.h"

namespace kelvo {

void TPDFAction::Number(TPDFDocument& document) {
  if (ActionID <= 0) ActionID = document.GetNextID();
}

void TPDFActions::NumberAll() {
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Number(owner_);
}

void TPDFActions::SaveAll() {
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->Save(owner_);
}

}  // namespace kelvo
