// The document's outline, form, script and named-destination collections,
// and the writers of its names dictionary.
#include "core/TPDFDocument.h"

#include "core/PdfSyntax.h"
#include "core/TPDFException.h"
#include "core/TPDFJSFList.h"
#include "core/TPDFPage.h"
#include "core/TPDFRadioGroup.h"
#include "platform/base/Arith.h"

namespace kelvo {

TPDFRadioGroup& TPDFDocument::AddRadioGroup(std::string name) {
  radioGroups_.push_back(std::make_unique<TPDFRadioGroup>(*this, std::move(name)));
  return *radioGroups_.back();
}

void TPDFDocument::ClearRadioGroups() { radioGroups_.clear(); }

void TPDFDocument::AddNamedDest(std::string name, int pageIndex, int top) {
  namedDests_.push_back({std::move(name), pageIndex, top, 0});
}

int TPDFDocument::SaveNamedDests() {
  if (namedDests_.empty()) return 0;
  // A destination on a page the document does not have would point at no
  // page at all; nothing of the tree is written then.
  for (const TNamedDestRecord& d : namedDests_)
    if (d.PageIndex < 0 || static_cast<std::size_t>(d.PageIndex) >= pages_->Count())
      throw TPDFException(SOutOfRange);
  if (namedDests_.size() > 1) SortNamedDests(namedDests_, 0, static_cast<int>(namedDests_.size()) - 1);

  int tree = 0;
  StartObj(tree);
  auto e = [&](const std::string& s) { return EscapeString(EncryptFor(tree, s)); };
  Write("/Limits [", false);
  Write(" (" + e(namedDests_.front().Name) + ") ");
  Write(" (" + e(namedDests_.back().Name) + ") ");
  Write("]");
  Write("/Names [", false);
  for (TNamedDestRecord& d : namedDests_) {
    d.ObjectNumber = GetNextID();
    Write(" (" + e(d.Name) + ") " + IntToStr(d.ObjectNumber) + " 0 R", false);
  }
  Write("]");
  EndDict();
  EndObj();

  for (TNamedDestRecord& d : namedDests_) {
    TPDFPage& page = pages_->Items(static_cast<std::size_t>(d.PageIndex));
    StartObj(d.ObjectNumber);
    Write("/D [" + IntToStr(page.PageID()) + " 0 R /FitH " + IntToStr(Round(page.ToPageY(d.Top))) + "]");
    EndDict();
    EndObj();
  }
  return tree;
}

void TPDFDocument::SaveNames(int namesID, int destsTree) {
  const bool scripts = jsFunctions_->Count() > 0;
  StartObj(namesID);
  int scriptTree = 0;
  if (scripts) scriptTree = GetNextID();
  if (destsTree != 0) Write("/Dests " + IntToStr(destsTree) + " 0 R");
  if (scripts) Write("/JavaScript " + IntToStr(scriptTree) + " 0 R");
  EndDict();
  EndObj();
  if (scripts) jsFunctions_->Save(*this, scriptTree);
}

}  // namespace kelvo
