#include "platform/base/Exception.h"

#include <cstring>
#include <utility>

namespace kelvo {

Exception::Exception(std::string message) : message_(std::move(message)) {}

std::string SysErrorMessage(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string();
}

}  // namespace kelvo
