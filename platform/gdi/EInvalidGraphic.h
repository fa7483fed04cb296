#pragma once
// The class library's errors for data that is not a picture it can load,
// and for an operation that a picture cannot do.
#include "platform/base/Exception.h"

namespace kelvo {

class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

class EInvalidGraphicOperation : public Exception {
public:
  using Exception::Exception;
};

// What loading a metafile raises for anything that is not an enhanced or a
// placeable Windows metafile, or whose header is broken.
inline constexpr const char* kMetafileNotValid = "Metafile is not valid";

}  // namespace kelvo
