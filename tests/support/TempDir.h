#pragma once
// A temporary folder that is removed with everything in it when the test ends.
#include <string>

namespace kelvo::test {

class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

bool FileExists(const std::string& path);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace kelvo::test

namespace kelvo::test {
// A cross-reference offset as the table writes it.
inline std::string ZeroPad10(std::size_t value) {
  std::string s = std::to_string(value);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}
}  // namespace kelvo::test
