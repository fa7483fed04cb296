#include "core/TPDFJSFList.h"

#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"

namespace kelvo {

std::string TPDFJSFunction::Code() const { return "function " + name_ + "(" + params_ + ")" + "{" + body_ + "}"; }

TPDFJSFunction& TPDFJSFList::Add(std::string name, std::string params, std::string body) {
  items_.push_back(std::make_unique<TPDFJSFunction>(std::move(name), std::move(params), std::move(body)));
  return *items_.back();
}

void TPDFJSFList::Save(TPDFDocument& document, int treeID) {
  if (items_.empty()) return;
  for (auto& f : items_) f->objectNumber_ = document.GetNextID();
  document.StartObj(treeID);
  document.Write("/Names [", false);
  for (auto& f : items_)
    document.Write(" (" + EscapeString(document.EncryptFor(treeID, f->name_)) + ") " + IntToStr(f->objectNumber_) +
                       " 0 R",
                   false);
  document.Write("]");
  document.EndDict();
  document.EndObj();
  for (auto& f : items_) {
    int number = f->objectNumber_;
    document.StartObj(number);
    document.Write("/S /JavaScript /JS (" + EscapeString(document.EncryptFor(number, f->Code())) + ") ");
    document.EndDict();
    document.EndObj();
  }
}

}  // namespace kelvo
