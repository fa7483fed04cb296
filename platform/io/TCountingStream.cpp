#include "platform/io/TCountingStream.h"

#include "platform/base/Exception.h"

namespace kelvo {

std::size_t TCountingStream::Write(const void* buffer, std::size_t count) {
  if (next_ != nullptr) next_->WriteBuffer(buffer, count);
  count_ += static_cast<std::int64_t>(count);
  return count;
}

std::size_t TCountingStream::Read(void*, std::size_t) { throw EStreamError("Invalid stream operation"); }

std::int64_t TCountingStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (offset == 0 && origin == TSeekOrigin::soCurrent) return count_;
  throw EStreamError("Invalid stream operation");
}

}  // namespace kelvo
