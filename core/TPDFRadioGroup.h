#pragma once
// A group of radio buttons: one field of the form whose buttons are its
// kids, of which at most one is on. The document owns its groups.
#include <string>

#include "core/TPDFControls.h"

namespace kelvo {

class TPDFDocument;

class TPDFRadioGroup {
public:
  TPDFRadioGroup(TPDFDocument& document, std::string name) : document_(document), name_(std::move(name)) {}
  TPDFRadioGroup(const TPDFRadioGroup&) = delete;
  TPDFRadioGroup& operator=(const TPDFRadioGroup&) = delete;

  // The buttons.
  TPDFControls& Controls() { return controls_; }
  const TPDFControls& Controls() const { return controls_; }
  TPDFDocument& Document() const { return document_; }
  // 0 or less: the group takes the next number when it is written.
  int ObjectNumber() const { return objectNumber_; }
  void SetObjectNumber(int value) { objectNumber_ = value; }
  // The field name.
  const std::string& Name() const { return name_; }
  // Joins the document's form and writes the group's field.
  void Save();

private:
  TPDFControls controls_;
  TPDFDocument& document_;
  int objectNumber_ = 0;
  std::string name_;
};

}  // namespace kelvo
