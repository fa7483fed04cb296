#include "core/TPDFOutlines.h"

#include <algorithm>
#include <limits>

#include "core/Encryption.h"
#include "core/PdfSyntax.h"
#include "core/TPDFActions.h"
#include "core/TPDFDocument.h"
#include "core/TextHelpers.h"

namespace kelvo {

namespace {

// Marks an item that is about to leave the list.
constexpr std::size_t kLeaving = std::numeric_limits<std::size_t>::max();

std::string Ref(int number) { return IntToStr(number) + " 0 R"; }

std::string ColorComponent(COLORREF color, int shift) {
  return FormatNum(static_cast<long double>((color >> shift) & 0xFF) / 255);
}

void MarkSubtree(TPDFOutlineItem& root, std::vector<TPDFOutlineItem*>& marked) {
  const std::size_t first = marked.size();
  marked.push_back(&root);
  for (std::size_t i = first; i < marked.size(); ++i)
    for (TPDFOutlineItem* child : marked[i]->Children()) marked.push_back(child);
}

}  // namespace

// ---------------------------------------------------------------- item

TPDFOutlineItem::TPDFOutlineItem(TPDFOutlines& owner, TPDFOutlineItem* parent, std::string title)
    : owner_(owner), parent_(parent), title_(std::move(title)) {}

TPDFAction& TPDFOutlineItem::SetAction(std::unique_ptr<TPDFAction> action) {
  action_ = &owner_.Document().AppendAction(std::move(action));
  return *action_;
}

TPDFOutlineItem& TPDFOutlineItem::AddChild(std::string title) { return owner_.Append(this, std::move(title)); }

void TPDFOutlineItem::Delete() { owner_.Remove(*this); }

void TPDFOutlineItem::DeleteChildren() {
  std::vector<TPDFOutlineItem*> leaving;
  for (TPDFOutlineItem* child : children_) MarkSubtree(*child, leaving);
  children_.clear();
  for (TPDFOutlineItem* item : leaving) item->index_ = kLeaving;
  owner_.RemoveMarked(leaving.size());
}

TPDFOutlineItem* TPDFOutlineItem::FirstChild() const {
  const auto it = std::find_if(children_.begin(), children_.end(), [](auto* c) { return c->prev_ == nullptr; });
  return it == children_.end() ? nullptr : *it;
}

TPDFOutlineItem* TPDFOutlineItem::LastChild() const {
  const auto it = std::find_if(children_.begin(), children_.end(), [](auto* c) { return c->next_ == nullptr; });
  return it == children_.end() ? nullptr : *it;
}

TPDFOutlineItem* TPDFOutlineItem::NextInList() const {
  return index_ + 1 < owner_.Count() ? &owner_.Items(index_ + 1) : nullptr;
}

TPDFOutlineItem* TPDFOutlineItem::PrevInList() const { return index_ > 0 ? &owner_.Items(index_ - 1) : nullptr; }

void TPDFOutlineItem::Save() {
  TPDFDocument& document = owner_.Document();
  int number = objectNumber_;
  document.StartObj(number);
  if (charset_ == 0) {
    document.Write("/Title (" + EscapeString(document.EncryptFor(number, title_)) + ")");
  } else {
    const TPDFProtection& protection = document.Writer().Protection();
    document.Write("/Title <" +
                   EncryptHexString(protection.Enabled, protection.Key, protection.KeyLength, number,
                                    TextToUnicodeHex(title_, charset_)) +
                   ">");
  }
  // Colour and style entries came with PDF 1.4.
  if (document.Version() == TPDFVersion::v14) {
    if (color_ != 0)
      document.Write("/C [" + ColorComponent(color_, 0) + " " + ColorComponent(color_, 8) + " " +
                     ColorComponent(color_, 16) + " ]");
    const int flags = (style_.Contains(TFontStyle::fsBold) ? 2 : 0) + (style_.Contains(TFontStyle::fsItalic) ? 1 : 0);
    if (flags != 0) document.Write("/F " + IntToStr(flags));
  }
  if (!children_.empty()) {
    const std::string count = IntToStr(static_cast<long long>(children_.size()));
    document.Write("/Count " + (expanded_ ? count : "-" + count));
    document.Write("/First " + Ref(FirstChild()->objectNumber_));
    document.Write("/Last " + Ref(LastChild()->objectNumber_));
  }
  document.Write("/Parent " + Ref(parent_ != nullptr ? parent_->objectNumber_ : owner_.ObjectNumber()));
  if (next_ != nullptr) document.Write("/Next " + Ref(next_->objectNumber_));
  if (prev_ != nullptr) document.Write("/Prev " + Ref(prev_->objectNumber_));
  if (action_ != nullptr) document.Write("/A " + Ref(action_->ObjectNumber()));
  document.EndDict();
  document.EndObj();
}

// ---------------------------------------------------------------- outline

TPDFOutlines::~TPDFOutlines() = default;

TPDFOutlineItem& TPDFOutlines::Add(std::string title) { return Append(nullptr, std::move(title)); }

TPDFOutlineItem& TPDFOutlines::Append(TPDFOutlineItem* parent, std::string title) {
  // The new item follows the last of its siblings.
  TPDFOutlineItem* last = lastTop_;
  if (parent != nullptr) last = parent->children_.empty() ? nullptr : parent->children_.back();
  auto owned = std::unique_ptr<TPDFOutlineItem>(new TPDFOutlineItem(*this, parent, std::move(title)));
  TPDFOutlineItem& item = *owned;
  item.index_ = items_.size();
  item.prev_ = last;
  if (last != nullptr) last->next_ = &item;
  if (parent != nullptr)
    parent->children_.push_back(&item);
  else
    lastTop_ = &item;
  items_.push_back(std::move(owned));
  return item;
}

void TPDFOutlines::Remove(TPDFOutlineItem& item) {
  // The siblings close up around the item, whatever stands between them in
  // the list of all items.
  if (item.prev_ != nullptr) item.prev_->next_ = item.next_;
  if (item.next_ != nullptr) item.next_->prev_ = item.prev_;
  if (item.parent_ != nullptr) {
    auto& siblings = item.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &item));
  } else if (lastTop_ == &item) {
    lastTop_ = item.prev_;
  }
  std::vector<TPDFOutlineItem*> leaving;
  MarkSubtree(item, leaving);
  for (TPDFOutlineItem* i : leaving) i->index_ = kLeaving;
  RemoveMarked(leaving.size());
}

void TPDFOutlines::RemoveMarked(std::size_t count) {
  if (count == 0) return;
  // One pass over the list, however many items leave it.
  std::erase_if(items_, [](const auto& i) { return i->index_ == kLeaving; });
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->index_ = i;
}

void TPDFOutlines::Clear() {
  lastTop_ = nullptr;
  items_.clear();
}

void TPDFOutlines::Save() {
  if (items_.empty()) return;
  objectNumber_ = document_.GetNextID();
  for (auto& item : items_) item->objectNumber_ = document_.GetNextID();
  for (auto& item : items_) item->Save();
  document_.StartObj(objectNumber_);
  document_.Write("/Type /Outlines");
  document_.Write("/Count " + IntToStr(static_cast<long long>(items_.size())));
  for (auto& item : items_) {
    if (item->parent_ != nullptr) continue;
    if (item->prev_ == nullptr) document_.Write("/First " + Ref(item->objectNumber_));
    if (item->next_ == nullptr) document_.Write("/Last " + Ref(item->objectNumber_));
  }
  document_.EndDict();
  document_.EndObj();
}

}  // namespace kelvo
