#include "platform/gdi/TGraphic.h"

#include <string>

#include "platform/base/Exception.h"

namespace kelvo {

void TGraphic::AssignTo(TBitmap&) const {
  throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a TBitmap");
}

}  // namespace kelvo
