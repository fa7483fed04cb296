#include "core/TPDFDocInfo.h"

namespace kelvo {

void TPDFDocInfo::Assign(const TPDFDocInfo& source) {
  Creator = source.Creator;
  CreationDate = source.CreationDate;
  Author = source.Author;
  Title = source.Title;
  Subject = source.Subject;
  Keywords = source.Keywords;
}

}  // namespace kelvo
