#pragma once
// The class library's metafile: enhanced-metafile bytes with their header.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EmfFormat.h"

namespace kelvo {

class TStream;

class TMetafile {
public:
  TMetafile() = default;

  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);

  // The size the class library reports, in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool enhanced) { enhanced_ = enhanced; }

  bool Empty() const { return data_.empty(); }
  // The enhanced-metafile bytes, header first.
  const std::vector<std::uint8_t>& Data() const { return data_; }
  ENHMETAHEADER Header() const;

  // Takes the bytes of a finished recording.
  void SetData(std::vector<std::uint8_t> data);

private:
  std::vector<std::uint8_t> data_;
  int width_ = 0;
  int height_ = 0;
  bool enhanced_ = true;
};

}  // namespace kelvo
