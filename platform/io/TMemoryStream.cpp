#include "platform/io/TMemoryStream.h"

#include <cstring>

#include "platform/base/Exception.h"

namespace kelvo {

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  if (position_ >= size_) return 0;
  const std::size_t n = count < size_ - position_ ? count : size_ - position_;
  if (n != 0) std::memcpy(buffer, static_cast<const TMemoryStream*>(this)->Memory() + position_, n);
  position_ += n;
  return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (external_ != nullptr || count == 0) return 0;
  const std::size_t end = position_ + count;
  if (end < position_) return 0;
  if (end > own_.size()) {
    std::size_t capacity = own_.size() < 256 ? 256 : own_.size();
    while (capacity < end) capacity += capacity / 2;
    own_.resize(capacity);
  }
  std::memcpy(own_.data() + position_, buffer, count);
  position_ = end;
  if (end > size_) size_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = static_cast<std::int64_t>(position_);
  if (origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(size_);
  std::int64_t target = base + offset;
  if (target < 0) target = 0;
  position_ = static_cast<std::size_t>(target);
  return target;
}

void TMemoryStream::SetSize(std::size_t size) {
  if (external_ != nullptr) throw EWriteError("Stream write error");
  if (size > own_.size()) own_.resize(size);
  size_ = size;
  if (position_ > size_) position_ = size_;
}

void TMemoryStream::Clear() {
  own_.clear();
  own_.shrink_to_fit();
  external_ = nullptr;
  size_ = 0;
  position_ = 0;
}

void TMemoryStream::SetPointer(const void* data, std::size_t size) {
  own_.clear();
  external_ = static_cast<const std::uint8_t*>(data);
  size_ = external_ ? size : 0;
  position_ = 0;
}

std::uint8_t* TMemoryStream::Memory() {
  // A caller's block is read-only: handing out a writable pointer to it
  // would let the engine change memory it does not own.
  if (external_ != nullptr) return nullptr;
  return own_.data();
}

const std::uint8_t* TMemoryStream::Memory() const { return external_ ? external_ : own_.data(); }

}  // namespace kelvo
