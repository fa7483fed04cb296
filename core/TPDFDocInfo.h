#pragma once
// The texts of the document information dictionary.
#include <string>

#include "platform/base/Clock.h"

namespace kelvo {

class TPDFDocInfo {
public:
  std::string Producer;
  int ObjectNumber = 0;
  std::string Keywords;
  std::string Title;
  std::string Creator;
  std::string Author;
  std::string Subject;
  TDateTime CreationDate = 0;

  void SetCreationDate(TDateTime value) { CreationDate = value; }
  // Copies everything but Producer and the object number.
  void Assign(const TPDFDocInfo& source);
};

}  // namespace kelvo
