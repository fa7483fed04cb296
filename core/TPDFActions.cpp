#include "core/TPDFActions.h"

#include <algorithm>

#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFException.h"

namespace kelvo {

void TPDFAction::Prepare() {
  if (objectNumber_ < 1 && document_ != nullptr) objectNumber_ = document_->GetNextID();
}

void TPDFURLAction::SetURL(std::string_view url) {
  if (url.empty()) throw TPDFException(SURLCannotBeEmpty);
  url_ = url;
}

void TPDFURLAction::Save() {
  TPDFDocument& document = *Document();
  int number = ObjectNumber();
  document.StartObj(number);
  document.Write("/S /URI /URI (" + EscapeString(document.EncryptFor(number, url_)) + ")");
  document.Write(">>");
  document.Write("endobj");
}

TPDFAction& TPDFActions::Add(std::unique_ptr<TPDFAction> action) {
  TPDFAction& added = *action;
  added.document_ = &owner_;
  if (added.objectNumber_ < 1) added.objectNumber_ = owner_.GetNextID();
  items_.push_back(std::move(action));
  return added;
}

int TPDFActions::IndexOf(const TPDFAction* action) const {
  const auto it = std::find_if(items_.begin(), items_.end(), [action](const auto& a) { return a.get() == action; });
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TPDFActions::PrepareAll() {
  for (auto& action : items_) action->Prepare();
}

void TPDFActions::SaveAll() {
  for (auto& action : items_) action->Save();
}

}  // namespace kelvo
