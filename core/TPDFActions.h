#pragma once
// The document's actions and the pages' link annotations: the numbering
// and writing protocol the file writer relies on.
#include <memory>
#include <vector>

namespace kelvo {

class TPDFDocument;

class TPDFAction {
public:
  virtual ~TPDFAction() = default;
  int ActionID = 0;
  // Gives the action its object number; may add chained actions to the
  // collection.
  virtual void Number(TPDFDocument& document);
  virtual void Save(TPDFDocument& document) = 0;
};

class TPDFActions {
public:
  explicit TPDFActions(TPDFDocument& owner) : owner_(owner) {}
  std::size_t Count() const { return items_.size(); }
  TPDFAction& Items(std::size_t index) const { return *items_[index]; }
  void Add(std::unique_ptr<TPDFAction> action) { items_.push_back(std::move(action)); }
  void Clear() { items_.clear(); }
  // Numbers every action by index; numbering may grow the collection, so
  // its count is read again at every step.
  void NumberAll();
  void SaveAll();

private:
  TPDFDocument& owner_;
  std::vector<std::unique_ptr<TPDFAction>> items_;
};

class TPDFCustomAnnotation {
public:
  virtual ~TPDFCustomAnnotation() = default;
  // Taken when the annotation is created; -1 when it has none.
  int AnnotID = -1;
  virtual void Save(TPDFDocument& document) = 0;
};

}  // namespace kelvo
