#pragma once
// The fields of an interactive form as the form's writers read them, and a
// list of them that does not own them.
#include <cstddef>
#include <string>
#include <vector>

namespace kelvo {

class TPDFFormControl {
public:
  TPDFFormControl(int objectNumber, std::string exportValue)
      : objectNumber_(objectNumber), exportValue_(std::move(exportValue)) {}

  // The number of the control's own object, which is written elsewhere.
  int ObjectNumber() const { return objectNumber_; }
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  // A PDF name without its slash.
  const std::string& ExportValue() const { return exportValue_; }

private:
  int objectNumber_;
  bool required_ = false;
  bool readOnly_ = false;
  bool checked_ = false;
  std::string exportValue_;
};

class TPDFControls {
public:
  TPDFControls() = default;
  TPDFControls(const TPDFControls&) = delete;
  TPDFControls& operator=(const TPDFControls&) = delete;

  // Appends the control, which stays its owner's and must outlive the list.
  void Add(TPDFFormControl& control) { items_.push_back(&control); }
  // Empties the list; the controls are not freed.
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  TPDFFormControl& Items(std::size_t index) const { return *items_.at(index); }

private:
  std::vector<TPDFFormControl*> items_;
};

}  // namespace kelvo
