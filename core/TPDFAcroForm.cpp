#include "core/TPDFAcroForm.h"

#include "core/PdfSyntax.h"
#include "core/TPDFDocument.h"
#include "core/TPDFRadioGroup.h"

namespace kelvo {

void TPDFAcroForm::Clear() {
  controls_.Clear();
  fonts_.clear();
  radioGroups_.clear();
  objectNumber_ = 0;
}

void TPDFAcroForm::Save() {
  int resources = 0;
  document_.StartObj(resources);
  document_.Write("/Font <<", false);
  for (const TPDFFormFont* font : fonts_)
    document_.Write("/" + font->Name() + " " + IntToStr(font->ObjectNumber()) + " 0 R ", false);
  document_.EndDict();
  document_.EndDict();
  document_.EndObj();

  document_.StartObj(objectNumber_);
  document_.Write("/Fields [", false);
  for (std::size_t i = 0; i < controls_.Count(); ++i)
    document_.Write(IntToStr(controls_.Items(i).ObjectNumber()) + " 0 R ", false);
  for (const TPDFRadioGroup* group : radioGroups_) document_.Write(IntToStr(group->ObjectNumber()) + " 0 R ", false);
  document_.Write("]", false);
  document_.Write("/DR " + IntToStr(resources) + " 0 R");
  // No field is calculated.
  document_.Write("/CO [", false);
  document_.Write("]", false);
  document_.EndDict();
  document_.EndObj();
}

}  // namespace kelvo
