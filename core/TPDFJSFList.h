#pragma once
// The document-level JavaScript functions, run by a viewer when the file is
// opened. The list owns its functions and writes them, with the name tree
// that lists them, into the file's names dictionary.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class TPDFDocument;

class TPDFJSFunction {
public:
  TPDFJSFunction(std::string name, std::string params, std::string body)
      : body_(std::move(body)), name_(std::move(name)), params_(std::move(params)) {}

  // Given by each Save.
  int ObjectNumber() const { return objectNumber_; }
  const std::string& Body() const { return body_; }
  const std::string& Name() const { return name_; }
  // The parameter list as written between the parentheses.
  const std::string& Params() const { return params_; }
  // "function Name(Params){Body}".
  std::string Code() const;

private:
  friend class TPDFJSFList;
  int objectNumber_ = 0;
  std::string body_;
  std::string name_;
  std::string params_;
};

class TPDFJSFList {
public:
  TPDFJSFList() = default;
  TPDFJSFList(const TPDFJSFList&) = delete;
  TPDFJSFList& operator=(const TPDFJSFList&) = delete;

  // Appends a function; the list owns it.
  TPDFJSFunction& Add(std::string name, std::string params, std::string body);
  // Frees every function.
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  TPDFJSFunction& Items(std::size_t index) const { return *items_.at(index); }
  // Numbers every function, then writes the name tree under TreeID (taken
  // by the caller) and each function's action; nothing for an empty list.
  void Save(TPDFDocument& document, int treeID);

private:
  std::vector<std::unique_ptr<TPDFJSFunction>> items_;
};

}  // namespace kelvo
