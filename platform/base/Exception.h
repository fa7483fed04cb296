#pragma once
// Exceptions of the class library that the engine and the platform raise.
// Every exception carries the exact message text that reaches the host.
#include <exception>
#include <string>

namespace kelvo {

class Exception : public std::exception {
public:
  explicit Exception(std::string message);
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// Stream failures: creating, opening, reading and writing.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
class EFCreateError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// Raised by the deflate adapter.
class ECompressionError : public Exception {
public:
  using Exception::Exception;
};

// A conversion of text to a number failed.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// The text of the last system error (errno), as the class library appends it
// to file errors.
std::string SysErrorMessage(int error);

}  // namespace kelvo
