#include "platform/io/TFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/Exception.h"

namespace kelvo {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName) {
  if (mode == TFileMode::fmCreate) {
    fd_ = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(errno));
    buffer_.reserve(kBufferSize);
  } else {
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errno));
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(EISDIR));
    }
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) {
    FlushBuffer();
    ::close(fd_);
  }
}

bool TFileStream::FlushBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

void TFileStream::Flush() {
  if (!FlushBuffer() || writeFailed_) throw EWriteError("Stream write error");
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
  if (!buffer_.empty() && !FlushBuffer()) return 0;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  position_ += static_cast<std::int64_t>(done);
  return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
  if (writeFailed_) return 0;
  if (buffer_.size() + count > kBufferSize && !FlushBuffer()) return 0;
  if (count >= kBufferSize) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        writeFailed_ = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
  }
  buffer_.insert(buffer_.end(), static_cast<const char*>(buffer), static_cast<const char*>(buffer) + count);
  position_ += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  if (origin == TSeekOrigin::soCurrent && offset == 0) return position_;
  if (!buffer_.empty()) FlushBuffer();
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (result >= 0) position_ = result;
  return position_;
}

std::int64_t TFileStream::Size() {
  if (!buffer_.empty()) FlushBuffer();
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void DeleteFile(const std::string& fileName) { ::unlink(fileName.c_str()); }

bool IsRegularFile(const std::string& fileName) {
  struct stat st {};
  return ::lstat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace kelvo
