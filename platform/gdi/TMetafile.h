#pragma once
// The class library's metafile: enhanced-metafile bytes with their header.
// A placeable Windows metafile is converted to an enhanced one when loaded.
// The bytes are checked once, when they arrive; every record that reaches
// an enumeration lies wholly inside them.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/EInvalidGraphic.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/TGraphic.h"

namespace kelvo {

class TStream;

class TMetafile : public TGraphic {
public:
  TMetafile() = default;

  const char* ClassName() const override { return "TMetafile"; }

  // Raises "Cannot open file "%s". %s" for a file that cannot be opened,
  // "Stream read error" when the data is shorter than its header says, and
  // "Metafile is not valid" for anything but an enhanced metafile or a
  // placeable Windows metafile, or one whose header is broken. A failed
  // load leaves the metafile as it was.
  void LoadFromFile(const std::string& fileName);
  // Reads from the stream's position to its end (only as far as an enhanced
  // metafile's nBytes); the stream's memory is only read.
  void LoadFromStream(TStream& stream);

  // The size the class library reports, in pixels: for an enhanced
  // metafile its frame in pixels of the device it was made for, for a
  // placeable metafile its box at the screen's resolution. A frame that
  // cannot be used gives the size of the bounds instead, and 0 when those
  // cannot be used either. SetWidth and SetHeight change what is reported
  // (and so the size a canvas draws the metafile at).
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetWidth(int width) { width_ = width; }
  void SetHeight(int height) { height_ = height; }
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool enhanced) { enhanced_ = enhanced; }

  bool Empty() const override { return data_.empty(); }
  // The enhanced-metafile bytes, header first, ending with EMR_EOF; nBytes
  // and nRecords of the header match them.
  const std::vector<std::uint8_t>& Data() const { return data_; }
  // The header (rclBounds right and bottom -1 for an empty metafile).
  ENHMETAHEADER Header() const;

  // Takes the bytes of an enhanced metafile (a finished recording), checked
  // as a load checks them; the reported size stays as it was set.
  void SetData(std::vector<std::uint8_t> data);

  // Calls Visit once per record in file order, EMR_HEADER and EMR_EOF
  // included, each as a view of exactly its bytes; stops early when Visit
  // returns false. Returns whether every record was visited.
  bool EnumRecords(const std::function<bool(const TEmfRecord&)>& visit) const;

private:
  std::vector<std::uint8_t> data_;
  int width_ = 0;
  int height_ = 0;
  bool enhanced_ = true;
};

// EnumEnhMetaFile for a loaded metafile: see TMetafile::EnumRecords.
bool EnumEnhMetaFile(const TMetafile& metafile, const std::function<bool(const TEmfRecord&)>& visit);

// Checks enhanced-metafile bytes before anyone reads them: the header
// (type, signature, nSize at least 88 and a multiple of four, nBytes within
// the data and not below nSize) or "Metafile is not valid"; then every
// record: its size at least 8, a multiple of four and within nBytes. The
// first record that breaks these rules ends the metafile there, and so does
// the first EMR_EOF. Returns the usable records with an EMR_EOF at the end
// (added when missing) and the header's nBytes and nRecords made to match.
std::vector<std::uint8_t> SanitizeEnhMetafile(std::span<const std::uint8_t> data);

// The rectangle of the source device, in its pixels, that drawing a
// metafile stretches onto the target rectangle: its frame, or its bounds
// when the frame cannot be used. Usable is false when neither can be used.
struct TSourceRect {
  long double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Usable = false;
};
TSourceRect PlacementSource(const ENHMETAHEADER& header);

}  // namespace kelvo
