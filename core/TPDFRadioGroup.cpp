#include "core/TPDFRadioGroup.h"

#include "core/PdfSyntax.h"
#include "core/TPDFAcroForm.h"
#include "core/TPDFDocument.h"

namespace kelvo {

void TPDFRadioGroup::Save() {
  document_.AcroForm().AddRadioGroup(*this);
  document_.StartObj(objectNumber_);
  const int n = objectNumber_;
  document_.Write("/FT /Btn");
  document_.Write("/T (" + EscapeString(document_.EncryptFor(n, name_)) + ")");
  for (std::size_t i = 0; i < controls_.Count(); ++i) {
    const TPDFFormControl& control = controls_.Items(i);
    if (!control.Checked()) continue;
    document_.Write("/V /" + control.ExportValue());
    document_.Write("/DV /" + control.ExportValue());
    break;
  }
  document_.Write("/Kids [", false);
  for (std::size_t i = 0; i < controls_.Count(); ++i)
    document_.Write(IntToStr(controls_.Items(i).ObjectNumber()) + " 0 R ", false);
  document_.Write("]");
  // Read-only and required come from the first button; a group without
  // buttons has neither.
  int flags = 0x8000;  // radio
  if (controls_.Count() != 1) flags += 0x4000;  // no toggle to off
  if (controls_.Count() > 0) {
    if (controls_.Items(0).ReadOnly()) flags += 1;
    if (controls_.Items(0).Required()) flags += 2;
  }
  document_.Write("/Ff " + IntToStr(flags));
  document_.EndDict();
  document_.EndObj();
}

}  // namespace kelvo
