#pragma once
// A stream over a file on disk. Writes are buffered so that the many small
// line writes of the PDF writer do not each cost a system call.
#include <string>
#include <vector>

#include "platform/io/TStream.h"

namespace kelvo {

enum class TFileMode { fmCreate, fmOpenRead };

class TFileStream : public TStream {
public:
  // fmCreate creates the file, replacing an existing one, and fails with
  // "Cannot create file "%s". %s"; fmOpenRead fails with
  // "Cannot open file "%s". %s".
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override;

  // Writes out what is buffered; raises "Stream write error" on failure.
  void Flush();
  const std::string& FileName() const { return fileName_; }

private:
  bool FlushBuffer();

  std::string fileName_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::int64_t position_ = 0;   // logical position, buffer included
  bool writeFailed_ = false;
};

// Removes a file; the result is not reported.
void DeleteFile(const std::string& fileName);

// Whether FileName names a regular file itself (not a link, a folder, a
// device or a pipe).
bool IsRegularFile(const std::string& fileName);

}  // namespace kelvo
