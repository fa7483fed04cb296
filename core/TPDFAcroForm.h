#pragma once
// The document's interactive form: its fields (controls and radio groups)
// and the fonts its fields are shown in. It owns none of them; the radio
// groups join it as they are written.
#include <cstddef>
#include <string>
#include <vector>

#include "core/TPDFControls.h"

namespace kelvo {

class TPDFDocument;
class TPDFRadioGroup;

// A font resource of the form's fields.
class TPDFFormFont {
public:
  TPDFFormFont(std::string name, int objectNumber) : name_(std::move(name)), objectNumber_(objectNumber) {}
  // The resource name, without its slash.
  const std::string& Name() const { return name_; }
  int ObjectNumber() const { return objectNumber_; }
  void SetObjectNumber(int value) { objectNumber_ = value; }

private:
  std::string name_;
  int objectNumber_;
};

class TPDFAcroForm {
public:
  explicit TPDFAcroForm(TPDFDocument& document) : document_(document) {}
  TPDFAcroForm(const TPDFAcroForm&) = delete;
  TPDFAcroForm& operator=(const TPDFAcroForm&) = delete;

  // The form dictionary's number; taken when the form is written.
  int ObjectNumber() const { return objectNumber_; }
  TPDFDocument& Document() const { return document_; }
  TPDFControls& Controls() { return controls_; }
  // Appends a font, which stays its owner's and must outlive the form.
  void AddFont(const TPDFFormFont& font) { fonts_.push_back(&font); }
  std::size_t FontCount() const { return fonts_.size(); }
  // The radio groups written into this file.
  void AddRadioGroup(TPDFRadioGroup& group) { radioGroups_.push_back(&group); }
  std::size_t RadioGroupCount() const { return radioGroups_.size(); }
  // Empties the three lists, freeing nothing, and forgets the number, which
  // belonged to the file just written.
  void Clear();
  // No control and no radio group.
  bool IsEmpty() const { return controls_.Count() == 0 && radioGroups_.empty(); }
  // Writes the form's font resources and then its dictionary.
  void Save();

private:
  int objectNumber_ = 0;
  TPDFDocument& document_;
  TPDFControls controls_;
  std::vector<const TPDFFormFont*> fonts_;
  std::vector<TPDFRadioGroup*> radioGroups_;
};

}  // namespace kelvo
