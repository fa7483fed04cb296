#pragma once
// The document's actions: what a link annotation runs when it is clicked.
// The document's collection owns every action; an action takes its object
// number when it joins the collection and is written after the pages.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class TPDFDocument;

class TPDFAction {
public:
  virtual ~TPDFAction() = default;
  TPDFAction(const TPDFAction&) = delete;
  TPDFAction& operator=(const TPDFAction&) = delete;

  // The document whose collection holds the action; null before it joins.
  TPDFDocument* Document() const { return document_; }
  // Below 1 until the action has a number.
  int ObjectNumber() const { return objectNumber_; }
  // Before the pages are written: a number for an action still without one.
  void Prepare();
  // Writes the action's object.
  virtual void Save() = 0;

protected:
  TPDFAction() = default;

private:
  friend class TPDFActions;
  TPDFDocument* document_ = nullptr;
  int objectNumber_ = 0;
};

// Opens an address.
class TPDFURLAction : public TPDFAction {
public:
  const std::string& URL() const { return url_; }
  // Raises "URL cannot be empty" for an empty address, which is not taken.
  void SetURL(std::string_view url);
  void Save() override;

private:
  std::string url_;
};

class TPDFActions {
public:
  explicit TPDFActions(TPDFDocument& owner) : owner_(owner) {}
  TPDFActions(const TPDFActions&) = delete;
  TPDFActions& operator=(const TPDFActions&) = delete;

  // Appends the action, which then belongs to the owner document and to
  // the collection; numbers it when it has no number yet. Returns it.
  TPDFAction& Add(std::unique_ptr<TPDFAction> action);
  // -1 when the action is not in the collection.
  int IndexOf(const TPDFAction* action) const;
  std::size_t Count() const { return items_.size(); }
  TPDFAction& Items(std::size_t index) const { return *items_.at(index); }
  void Clear() { items_.clear(); }
  // Every action in collection order: Prepare before the pages, Save after.
  void PrepareAll();
  void SaveAll();

private:
  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFAction>> items_;
};

}  // namespace kelvo
