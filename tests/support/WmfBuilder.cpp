#include "tests/support/WmfBuilder.h"

#include <algorithm>

namespace kelvo::test {

namespace {
void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::vector<std::uint8_t> Words(const std::vector<int>& words) {
  std::vector<std::uint8_t> out;
  for (int w : words) Put16(out, w);
  return out;
}
}  // namespace

WmfBuilder::WmfBuilder(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD inch)
    : left_(left), top_(top), right_(right), bottom_(bottom), inch_(inch) {}

WmfBuilder& WmfBuilder::Bytes(WORD function, std::vector<std::uint8_t> params,
                              const std::vector<std::uint8_t>& tail) {
  params.insert(params.end(), tail.begin(), tail.end());
  if (params.size() % 2 != 0) params.push_back(0);
  records_.push_back({static_cast<DWORD>(3 + params.size() / 2), function, std::move(params)});
  return *this;
}

WmfBuilder& WmfBuilder::Record(WORD function, const std::vector<int>& words) {
  return Bytes(function, Words(words), {});
}

WmfBuilder& WmfBuilder::RecordBytes(WORD function, const std::vector<std::uint8_t>& params) {
  return Bytes(function, params, {});
}

WmfBuilder& WmfBuilder::RawRecord(DWORD sizeInWords, WORD function, const std::vector<int>& words) {
  records_.push_back({sizeInWords, function, Words(words)});
  return *this;
}

WmfBuilder& WmfBuilder::Poly(WORD function, const std::vector<POINTS>& points) {
  std::vector<int> w{static_cast<int>(points.size())};
  for (const POINTS& p : points) {
    w.push_back(p.x);
    w.push_back(p.y);
  }
  return Record(function, w);
}

WmfBuilder& WmfBuilder::PolyPolygon(const std::vector<std::vector<POINTS>>& polys) {
  std::vector<int> w{static_cast<int>(polys.size())};
  for (const auto& poly : polys) w.push_back(static_cast<int>(poly.size()));
  for (const auto& poly : polys) {
    for (const POINTS& p : poly) {
      w.push_back(p.x);
      w.push_back(p.y);
    }
  }
  return Record(META_POLYPOLYGON, w);
}

WmfBuilder& WmfBuilder::CreateFont(int height, int weight, const std::string& face, int charset, int escapement) {
  std::vector<std::uint8_t> p = Words({height, 0, escapement, escapement, weight});
  const std::uint8_t bytes[8] = {0, 0, 0, static_cast<std::uint8_t>(charset), 0, 0, 0, 0};
  p.insert(p.end(), bytes, bytes + 8);
  std::vector<std::uint8_t> name(face.begin(), face.end());
  name.resize(32, 0);
  return Bytes(META_CREATEFONTINDIRECT, p, name);
}

WmfBuilder& WmfBuilder::CreateRegion(const std::vector<RECTL>& rects) {
  RECTL bound{0, 0, 0, 0};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECTL& r = rects[i];
    bound = i == 0 ? r
                   : RECTL{std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                           std::max(bound.bottom, r.bottom)};
  }
  std::vector<int> scans;
  for (const RECTL& r : rects) {
    scans.insert(scans.end(), {2, static_cast<int>(r.top), static_cast<int>(r.bottom), static_cast<int>(r.left),
                               static_cast<int>(r.right), 2});
  }
  const int regionSize = static_cast<int>(22 + 2 * scans.size());
  std::vector<int> w{0, 6, 0, 0, regionSize, static_cast<int>(rects.size()), 1, static_cast<int>(bound.left),
                     static_cast<int>(bound.top), static_cast<int>(bound.right), static_cast<int>(bound.bottom)};
  w.insert(w.end(), scans.begin(), scans.end());
  return Record(META_CREATEREGION, w);
}

WmfBuilder& WmfBuilder::TextOut(int x, int y, const std::string& text) {
  std::vector<std::uint8_t> p = Words({static_cast<int>(text.size())});
  p.insert(p.end(), text.begin(), text.end());
  if (p.size() % 2 != 0) p.push_back(0);
  return Bytes(META_TEXTOUT, p, Words({y, x}));
}

WmfBuilder& WmfBuilder::ExtTextOut(int x, int y, int options, const RECTL& rect, const std::string& text,
                                   const std::vector<int>& dx) {
  std::vector<std::uint8_t> p = Words({y, x, static_cast<int>(text.size()), options});
  if ((options & 0x6) != 0) {
    const std::vector<std::uint8_t> r = Words({static_cast<int>(rect.left), static_cast<int>(rect.top),
                                               static_cast<int>(rect.right), static_cast<int>(rect.bottom)});
    p.insert(p.end(), r.begin(), r.end());
  }
  p.insert(p.end(), text.begin(), text.end());
  if (p.size() % 2 != 0) p.push_back(0);
  return Bytes(META_EXTTEXTOUT, p, Words(dx));
}

WmfBuilder& WmfBuilder::StretchDib(int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop,
                                   const std::vector<std::uint8_t>& dib) {
  return Bytes(META_STRETCHDIB, Words({Lo(rop), Hi(rop), 0, hs, ws, ys, xs, h, w, y, x}), dib);
}

WmfBuilder& WmfBuilder::DibBitBlt(int x, int y, int w, int h, int xs, int ys, DWORD rop,
                                  const std::vector<std::uint8_t>& dib) {
  if (dib.empty()) return Record(META_DIBBITBLT, {Lo(rop), Hi(rop), ys, xs, 0, h, w, y, x});
  return Bytes(META_DIBBITBLT, Words({Lo(rop), Hi(rop), ys, xs, h, w, y, x}), dib);
}

WmfBuilder& WmfBuilder::DibStretchBlt(int x, int y, int w, int h, int xs, int ys, int ws, int hs, DWORD rop,
                                      const std::vector<std::uint8_t>& dib) {
  if (dib.empty()) return Record(META_DIBSTRETCHBLT, {Lo(rop), Hi(rop), hs, ws, ys, xs, 0, h, w, y, x});
  return Bytes(META_DIBSTRETCHBLT, Words({Lo(rop), Hi(rop), hs, ws, ys, xs, h, w, y, x}), dib);
}

WmfBuilder& WmfBuilder::SetDibToDev(int x, int y, int w, int h, int xs, int ys, int start, int scans,
                                    const std::vector<std::uint8_t>& dib) {
  return Bytes(META_SETDIBTODEV, Words({0, scans, start, ys, xs, h, w, y, x}), dib);
}

WmfBuilder& WmfBuilder::BitBlt16(int x, int y, int w, int h, DWORD rop, const std::vector<std::uint16_t>& rows) {
  std::vector<std::uint8_t> bitmap = Words({0, w, h, 2});
  bitmap.push_back(1);  // planes
  bitmap.push_back(1);  // bits per pixel
  for (std::uint16_t row : rows) {
    bitmap.push_back(static_cast<std::uint8_t>(row >> 8));
    bitmap.push_back(static_cast<std::uint8_t>(row));
  }
  return Bytes(META_BITBLT, Words({Lo(rop), Hi(rop), 0, 0, h, w, y, x}), bitmap);
}

WmfBuilder& WmfBuilder::Checksum(WORD checksum) {
  checksumSet_ = true;
  checksum_ = checksum;
  return *this;
}

WmfBuilder& WmfBuilder::SizeInWords(DWORD words) {
  sizeSet_ = true;
  sizeWords_ = words;
  return *this;
}

std::vector<std::uint8_t> WmfBuilder::Build() const {
  std::vector<std::uint8_t> out;
  Put32(out, kPlaceableKey);
  Put16(out, 0);  // handle
  Put16(out, left_);
  Put16(out, top_);
  Put16(out, right_);
  Put16(out, bottom_);
  Put16(out, inch_);
  Put32(out, 0);  // reserved
  Put16(out, checksumSet_ ? checksum_ : PlaceableChecksum(out.data()));

  DWORD words = 9 + 3;  // header and META_EOF
  DWORD largest = 3;
  int objects = 0;
  for (const TRecord& r : records_) {
    words += r.size;
    largest = std::max(largest, r.size);
    for (WORD f : {META_CREATEPENINDIRECT, META_CREATEBRUSHINDIRECT, META_CREATEFONTINDIRECT, META_CREATEPALETTE,
                   META_CREATEPATTERNBRUSH, META_CREATEREGION, META_DIBCREATEPATTERNBRUSH}) {
      if (r.function == f) ++objects;
    }
  }
  Put16(out, 1);  // memory metafile
  Put16(out, 9);
  Put16(out, 0x0300);
  Put32(out, sizeSet_ ? sizeWords_ : words);
  Put16(out, objects);
  Put32(out, largest);
  Put16(out, 0);
  for (const TRecord& r : records_) {
    Put32(out, r.size);
    Put16(out, r.function);
    out.insert(out.end(), r.params.begin(), r.params.end());
  }
  Put32(out, 3);
  Put16(out, META_EOF);
  return out;
}

}  // namespace kelvo::test
