#pragma once
// The document outline (bookmarks): a tree of items, each with a title and
// an optional action. The collection owns every item of every level and
// keeps them in the order they were added; each item knows its parent, its
// siblings and its children.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/TPDFTypes.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

class TPDFAction;
class TPDFDocument;
class TPDFOutlines;

class TPDFOutlineItem {
public:
  TPDFOutlineItem(const TPDFOutlineItem&) = delete;
  TPDFOutlineItem& operator=(const TPDFOutlineItem&) = delete;

  // Given by each Save.
  int ObjectNumber() const { return objectNumber_; }
  TPDFOutlines& Owner() const { return owner_; }
  // Null for a top-level item.
  TPDFOutlineItem* Parent() const { return parent_; }
  // Siblings; null at either end.
  TPDFOutlineItem* Prev() const { return prev_; }
  TPDFOutlineItem* Next() const { return next_; }
  // The direct children, in the order they were added.
  const std::vector<TPDFOutlineItem*>& Children() const { return children_; }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The children are shown open.
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }
  // 0: the title is written as it is; otherwise it is read in that
  // character set's code page and written as UTF-16.
  TFontCharset Charset() const { return charset_; }
  void SetCharset(TFontCharset value) { charset_ = value; }
  // 0x00BBGGRR; 0 is none.
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF value) { color_ = value; }
  // Bold and italic are shown.
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles value) { style_ = value; }
  // What choosing the item runs; null when nothing. The document owns it.
  TPDFAction* Action() const { return action_; }
  // The action joins the document's collection; raises "Generation PDF
  // file not activated" when the document is not being generated.
  TPDFAction& SetAction(std::unique_ptr<TPDFAction> action);

  // A new item after the last child of this one.
  TPDFOutlineItem& AddChild(std::string title);
  // Removes the item with everything below it from the outline and frees
  // it: the item is not to be used afterwards.
  void Delete();
  void DeleteChildren();
  std::size_t ChildCount() const { return children_.size(); }
  // The child without a previous sibling (the one without a next sibling);
  // null without children.
  TPDFOutlineItem* FirstChild() const;
  TPDFOutlineItem* LastChild() const;
  // The neighbours in the collection's list of every item; null at the ends.
  TPDFOutlineItem* NextInList() const;
  TPDFOutlineItem* PrevInList() const;
  // Writes the item's object; the numbers are given before.
  void Save();

private:
  friend class TPDFOutlines;
  TPDFOutlineItem(TPDFOutlines& owner, TPDFOutlineItem* parent, std::string title);

  TPDFOutlines& owner_;
  int objectNumber_ = 0;
  std::vector<TPDFOutlineItem*> children_;
  TPDFOutlineItem* parent_;
  TPDFOutlineItem* prev_ = nullptr;
  TPDFOutlineItem* next_ = nullptr;
  std::string title_;
  bool expanded_ = false;
  TFontCharset charset_ = 0;
  TPDFAction* action_ = nullptr;
  COLORREF color_ = 0;
  TFontStyles style_;
  // The item's place in the owner's list.
  std::size_t index_ = 0;
};

class TPDFOutlines {
public:
  explicit TPDFOutlines(TPDFDocument& document) : document_(document) {}
  ~TPDFOutlines();
  TPDFOutlines(const TPDFOutlines&) = delete;
  TPDFOutlines& operator=(const TPDFOutlines&) = delete;

  TPDFDocument& Document() const { return document_; }
  // The outline root's number, given by each Save.
  int ObjectNumber() const { return objectNumber_; }
  // A new top-level item after the last one.
  TPDFOutlineItem& Add(std::string title);
  // Frees every item.
  void Clear();
  // Items of all levels.
  std::size_t Count() const { return items_.size(); }
  TPDFOutlineItem& Items(std::size_t index) const { return *items_.at(index); }
  // Numbers the root and every item, writes every item and then the root;
  // nothing for an empty outline.
  void Save();

private:
  friend class TPDFOutlineItem;
  TPDFOutlineItem& Append(TPDFOutlineItem* parent, std::string title);
  // Frees the item and its descendants and closes the gap it leaves among
  // its siblings.
  void Remove(TPDFOutlineItem& item);
  // Frees the items marked as leaving, Count of them.
  void RemoveMarked(std::size_t count);

  TPDFDocument& document_;
  int objectNumber_ = 0;
  std::vector<std::unique_ptr<TPDFOutlineItem>> items_;
  // The top-level item that a new one follows.
  TPDFOutlineItem* lastTop_ = nullptr;
};

}  // namespace kelvo
