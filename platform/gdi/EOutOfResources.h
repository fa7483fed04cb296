#pragma once
// The class library's error for a graphic object that cannot be created,
// such as a bitmap larger than the platform allows.
#include "platform/base/Exception.h"

namespace kelvo {

class EOutOfResources : public Exception {
public:
  using Exception::Exception;
};

}  // namespace kelvo
