#include "platform/gdi/EmfWriter.h"

#include <cstring>

namespace kelvo {

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put32(std::vector<std::uint8_t>& out, std::int32_t v) { Put32(out, static_cast<std::uint32_t>(v)); }
void Store32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<std::uint8_t> EncodeEnhMetaHeader(const ENHMETAHEADER& h) {
  std::vector<std::uint8_t> out;
  out.reserve(kEmrHeaderFullSize);
  Put32(out, EMR_HEADER);
  Put32(out, static_cast<std::uint32_t>(kEmrHeaderFullSize));
  for (const RECTL& r : {h.rclBounds, h.rclFrame}) {
    Put32(out, r.left);
    Put32(out, r.top);
    Put32(out, r.right);
    Put32(out, r.bottom);
  }
  Put32(out, h.dSignature);
  Put32(out, h.nVersion);
  Put32(out, h.nBytes);
  Put32(out, h.nRecords);
  Put32(out, static_cast<std::uint32_t>(h.nHandles) | (static_cast<std::uint32_t>(h.sReserved) << 16));
  Put32(out, std::uint32_t{0});  // nDescription
  Put32(out, std::uint32_t{0});  // offDescription
  Put32(out, h.nPalEntries);
  Put32(out, h.szlDevice.cx);
  Put32(out, h.szlDevice.cy);
  Put32(out, h.szlMillimeters.cx);
  Put32(out, h.szlMillimeters.cy);
  Put32(out, h.cbPixelFormat);
  Put32(out, h.offPixelFormat);
  Put32(out, h.bOpenGL);
  Put32(out, h.szlMicrometers.cx);
  Put32(out, h.szlMicrometers.cy);
  return out;
}

void TEmfWriter::BeginRecord(DWORD type) {
  if (inRecord_) EndRecord();
  open_ = body_.size();
  inRecord_ = true;
  Put32(body_, type);
  Put32(body_, std::uint32_t{0});
}

void TEmfWriter::EndRecord() {
  if (!inRecord_) return;
  Align4();
  Store32(body_.data() + open_ + 4, static_cast<std::uint32_t>(body_.size() - open_));
  inRecord_ = false;
  ++count_;
}

TEmfWriter& TEmfWriter::U8(std::uint8_t v) {
  body_.push_back(v);
  return *this;
}

TEmfWriter& TEmfWriter::U16(std::uint16_t v) {
  body_.push_back(static_cast<std::uint8_t>(v));
  body_.push_back(static_cast<std::uint8_t>(v >> 8));
  return *this;
}

TEmfWriter& TEmfWriter::U32(std::uint32_t v) {
  Put32(body_, v);
  return *this;
}

TEmfWriter& TEmfWriter::F32(float v) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return U32(bits);
}

TEmfWriter& TEmfWriter::Rect(const RECTL& r) { return I32(r.left).I32(r.top).I32(r.right).I32(r.bottom); }

TEmfWriter& TEmfWriter::Point(const POINTL& p) { return I32(p.x).I32(p.y); }

TEmfWriter& TEmfWriter::Size(const SIZEL& s) { return I32(s.cx).I32(s.cy); }

TEmfWriter& TEmfWriter::Xform(const XFORM& x) {
  return F32(x.eM11).F32(x.eM12).F32(x.eM21).F32(x.eM22).F32(x.eDx).F32(x.eDy);
}

TEmfWriter& TEmfWriter::Bytes(std::span<const std::uint8_t> bytes) {
  body_.insert(body_.end(), bytes.begin(), bytes.end());
  return *this;
}

TEmfWriter& TEmfWriter::Zeros(std::size_t count) {
  body_.insert(body_.end(), count, 0);
  return *this;
}

TEmfWriter& TEmfWriter::Align4() {
  while ((body_.size() - open_) % 4 != 0) body_.push_back(0);
  return *this;
}

std::size_t TEmfWriter::RecordLength() const { return inRecord_ ? body_.size() - open_ : 0; }

void TEmfWriter::PatchU32(std::size_t offset, std::uint32_t v) {
  if (!inRecord_ || offset + 4 > body_.size() - open_) return;
  Store32(body_.data() + open_ + offset, v);
}

void TEmfWriter::AppendRecord(std::span<const std::uint8_t> record) {
  if (inRecord_) EndRecord();
  body_.insert(body_.end(), record.begin(), record.end());
  ++count_;
}

void TEmfWriter::Record(DWORD type, std::initializer_list<std::uint32_t> fields) {
  BeginRecord(type);
  for (std::uint32_t v : fields) U32(v);
  EndRecord();
}

void TEmfWriter::Rewind(std::size_t size, std::size_t count) {
  if (size > body_.size()) return;
  body_.resize(size);
  count_ = count;
  inRecord_ = false;
}

std::vector<std::uint8_t> TEmfWriter::Finish(ENHMETAHEADER header) {
  EndRecord();
  std::size_t total = kEmrHeaderFullSize + body_.size() + kEmrEofSize;
  header.nBytes = static_cast<DWORD>(total);
  header.nRecords = static_cast<DWORD>(count_ + 2);
  std::vector<std::uint8_t> out = EncodeEnhMetaHeader(header);
  out.reserve(total);
  out.insert(out.end(), body_.begin(), body_.end());
  // EMR_EOF: no palette; nSizeLast repeats the record's size.
  Put32(out, EMR_EOF);
  Put32(out, static_cast<std::uint32_t>(kEmrEofSize));
  Put32(out, std::uint32_t{0});
  Put32(out, std::uint32_t{16});
  Put32(out, static_cast<std::uint32_t>(kEmrEofSize));
  return out;
}

}  // namespace kelvo
