#include "tests/support/EmfBuilder.h"

#include <stdexcept>

#include "platform/gdi/DibLayout.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/io/TMemoryStream.h"

namespace kelvo::test {

EmfBuilder::EmfBuilder() {
  header_.rclBounds = {0, 0, 99, 99};
  header_.rclFrame = {0, 0, 2646, 2646};
  header_.szlDevice = {1920, 1080};
  header_.szlMillimeters = {508, 286};
  header_.szlMicrometers = {508000, 286000};
  header_.nHandles = 1;
}

EmfBuilder& EmfBuilder::Bounds(const RECTL& bounds) {
  header_.rclBounds = bounds;
  return *this;
}

EmfBuilder& EmfBuilder::Frame(const RECTL& frame) {
  header_.rclFrame = frame;
  return *this;
}

EmfBuilder& EmfBuilder::Device(const SIZEL& pixels, const SIZEL& millimetres) {
  header_.szlDevice = pixels;
  header_.szlMillimeters = millimetres;
  header_.szlMicrometers = {millimetres.cx * 1000, millimetres.cy * 1000};
  return *this;
}

EmfBuilder& EmfBuilder::Handles(WORD count) {
  header_.nHandles = count;
  return *this;
}

EmfBuilder& EmfBuilder::Raw(const Bytes& record) {
  writer_.AppendRecord(record);
  return *this;
}

EmfBuilder& EmfBuilder::CreateFont(DWORD ih, const FontChoice& f) {
  writer_.BeginRecord(EMR_EXTCREATEFONTINDIRECTW);
  writer_.U32(ih).I32(f.height).I32(f.width).I32(f.escapement).I32(f.orientation).I32(f.weight);
  writer_.U8(f.italic).U8(f.underline).U8(f.strikeOut).U8(f.charSet).U8(0).U8(0).U8(0).U8(0);
  for (std::size_t i = 0; i < 32; ++i) writer_.U16(i < f.face.size() && i < 31 ? f.face[i] : 0);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::ExtCreatePen(DWORD ih, DWORD style, DWORD width, COLORREF color,
                                     const std::vector<DWORD>& entries) {
  writer_.BeginRecord(EMR_EXTCREATEPEN);
  writer_.U32(ih).U32(0).U32(0).U32(0).U32(0);
  writer_.U32(style).U32(width).U32(BS_SOLID).U32(color).U32(0).U32(static_cast<DWORD>(entries.size()));
  for (DWORD entry : entries) writer_.U32(entry);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::Poly16(DWORD type, const std::vector<POINTS>& points, const RECTL& bounds) {
  writer_.BeginRecord(type);
  writer_.Rect(bounds).U32(static_cast<DWORD>(points.size()));
  for (const POINTS& p : points) Put(p);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::Poly(DWORD type, const std::vector<POINTL>& points, const RECTL& bounds) {
  writer_.BeginRecord(type);
  writer_.Rect(bounds).U32(static_cast<DWORD>(points.size()));
  for (const POINTL& p : points) writer_.Point(p);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::PolyPoly16(DWORD type, const std::vector<std::vector<POINTS>>& polys, const RECTL& bounds) {
  std::size_t total = 0;
  for (const auto& poly : polys) total += poly.size();
  writer_.BeginRecord(type);
  writer_.Rect(bounds).U32(static_cast<DWORD>(polys.size())).U32(static_cast<DWORD>(total));
  for (const auto& poly : polys) writer_.U32(static_cast<DWORD>(poly.size()));
  for (const auto& poly : polys) {
    for (const POINTS& p : poly) Put(p);
  }
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::PolyDraw(const std::vector<POINTL>& points, const std::vector<BYTE>& types,
                                 const RECTL& bounds) {
  writer_.BeginRecord(EMR_POLYDRAW);
  writer_.Rect(bounds).U32(static_cast<DWORD>(points.size()));
  for (const POINTL& p : points) writer_.Point(p);
  for (BYTE t : types) writer_.U8(t);
  writer_.EndRecord();
  return *this;
}

namespace {
void RegionData(TEmfWriter& w, const std::vector<RECTL>& rects) {
  RECTL bound{0, 0, 0, 0};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECTL& r = rects[i];
    if (i == 0) {
      bound = r;
    } else {
      bound = {std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
               std::max(bound.bottom, r.bottom)};
    }
  }
  w.U32(32).U32(RDH_RECTANGLES).U32(static_cast<DWORD>(rects.size())).U32(static_cast<DWORD>(16 * rects.size()));
  w.Rect(bound);
  for (const RECTL& r : rects) w.Rect(r);
}
}  // namespace

EmfBuilder& EmfBuilder::ExtSelectClipRgn(DWORD mode, const std::vector<RECTL>& rects, bool empty) {
  writer_.BeginRecord(EMR_EXTSELECTCLIPRGN);
  if (empty) {
    writer_.U32(0).U32(mode);
  } else {
    writer_.U32(static_cast<DWORD>(32 + 16 * rects.size())).U32(mode);
    RegionData(writer_, rects);
  }
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::FillRgn(const RECTL& bounds, DWORD ihBrush, const std::vector<RECTL>& rects) {
  writer_.BeginRecord(EMR_FILLRGN);
  writer_.Rect(bounds).U32(static_cast<DWORD>(32 + 16 * rects.size())).U32(ihBrush);
  RegionData(writer_, rects);
  writer_.EndRecord();
  return *this;
}

namespace {
void TextRecord(TEmfWriter& w, DWORD type, LONG x, LONG y, const Bytes& text, std::size_t chars, DWORD options,
                const RECTL& rect, const std::vector<LONG>& dx, const RECTL& bounds) {
  const std::size_t textSpace = (text.size() + 3) & ~std::size_t{3};
  w.BeginRecord(type);
  w.Rect(bounds).U32(GM_ADVANCED).F32(0).F32(0);
  w.Point({x, y}).U32(static_cast<DWORD>(chars)).U32(76).U32(options).Rect(rect);
  w.U32(dx.empty() ? 0 : static_cast<DWORD>(76 + textSpace));
  w.Bytes(text).Align4();
  for (LONG d : dx) w.I32(d);
  w.EndRecord();
}
}  // namespace

EmfBuilder& EmfBuilder::ExtTextOutA(LONG x, LONG y, const std::string& text, DWORD options, const RECTL& rect,
                                    const std::vector<LONG>& dx, const RECTL& bounds) {
  TextRecord(writer_, EMR_EXTTEXTOUTA, x, y, Bytes(text.begin(), text.end()), text.size(), options, rect, dx,
             bounds);
  return *this;
}

EmfBuilder& EmfBuilder::ExtTextOutW(LONG x, LONG y, const std::u16string& text, DWORD options, const RECTL& rect,
                                    const std::vector<LONG>& dx, const RECTL& bounds) {
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  TextRecord(writer_, EMR_EXTTEXTOUTW, x, y, bytes, text.size(), options, rect, dx, bounds);
  return *this;
}

EmfBuilder& EmfBuilder::SmallTextOut(LONG x, LONG y, const std::string& text, DWORD options, const RECTL& rect) {
  writer_.BeginRecord(EMR_SMALLTEXTOUT);
  writer_.I32(x).I32(y).U32(static_cast<DWORD>(text.size())).U32(options).U32(GM_ADVANCED).F32(0).F32(0);
  if ((options & ETO_NO_RECT) == 0) writer_.Rect(rect);
  Put(text);
  writer_.EndRecord();
  return *this;
}

void EmfBuilder::PutDib(std::size_t fixedSize, const Bytes& dib, DWORD usage, std::size_t offBmiField) {
  if (dib.empty()) return;
  TDibLayout layout;
  if (!MeasureDib(dib, usage, layout)) throw std::invalid_argument("EmfBuilder: not a DIB");
  const std::size_t infoSpace = (layout.InfoSize + 3) & ~std::size_t{3};
  writer_.PatchU32(offBmiField, static_cast<DWORD>(fixedSize));
  writer_.PatchU32(offBmiField + 4, static_cast<DWORD>(layout.InfoSize));
  writer_.PatchU32(offBmiField + 8, static_cast<DWORD>(fixedSize + infoSpace));
  writer_.PatchU32(offBmiField + 12, static_cast<DWORD>(layout.BitsSize));
  writer_.Bytes({dib.data(), layout.InfoSize}).Align4();
  writer_.Bytes({dib.data() + layout.InfoSize, layout.BitsSize});
}

EmfBuilder& EmfBuilder::CreatePatternBrush(DWORD type, DWORD ih, const Bytes& dib, DWORD usage) {
  writer_.BeginRecord(type);
  writer_.U32(ih).U32(usage).U32(0).U32(0).U32(0).U32(0);
  PutDib(32, dib, usage, 16);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::BitBlt(const RECTL& bounds, const RECTL& dest, DWORD rop, POINTL src, const Bytes& dib) {
  writer_.BeginRecord(EMR_BITBLT);
  writer_.Rect(bounds).Rect(dest).U32(rop).Point(src).Xform(XFORM{}).U32(0).U32(DIB_RGB_COLORS);
  writer_.U32(0).U32(0).U32(0).U32(0);
  PutDib(100, dib, DIB_RGB_COLORS, 84);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::StretchBlt(const RECTL& bounds, const RECTL& dest, DWORD rop, const RECTL& src,
                                   const Bytes& dib) {
  writer_.BeginRecord(EMR_STRETCHBLT);
  writer_.Rect(bounds).Rect(dest).U32(rop).I32(src.left).I32(src.top).Xform(XFORM{}).U32(0).U32(DIB_RGB_COLORS);
  writer_.U32(0).U32(0).U32(0).U32(0).I32(src.right).I32(src.bottom);
  PutDib(108, dib, DIB_RGB_COLORS, 84);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::StretchDIBits(const RECTL& bounds, const RECTL& dest, const RECTL& src, DWORD rop,
                                      const Bytes& dib, DWORD usage) {
  writer_.BeginRecord(EMR_STRETCHDIBITS);
  writer_.Rect(bounds).I32(dest.left).I32(dest.top).Rect(src).U32(0).U32(0).U32(0).U32(0);
  writer_.U32(usage).U32(rop).I32(dest.right).I32(dest.bottom);
  PutDib(80, dib, usage, 48);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::SetDIBitsToDevice(const RECTL& bounds, POINTL dest, const RECTL& src, DWORD startScan,
                                          DWORD scans, const Bytes& dib) {
  writer_.BeginRecord(EMR_SETDIBITSTODEVICE);
  writer_.Rect(bounds).Point(dest).Rect(src).U32(0).U32(0).U32(0).U32(0);
  writer_.U32(DIB_RGB_COLORS).U32(startScan).U32(scans);
  PutDib(76, dib, DIB_RGB_COLORS, 48);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::AlphaBlend(const RECTL& bounds, const RECTL& dest, DWORD blend, const RECTL& src,
                                   const Bytes& dib) {
  writer_.BeginRecord(EMR_ALPHABLEND);
  writer_.Rect(bounds).Rect(dest).U32(blend).I32(src.left).I32(src.top).Xform(XFORM{}).U32(0).U32(DIB_RGB_COLORS);
  writer_.U32(0).U32(0).U32(0).U32(0).I32(src.right).I32(src.bottom);
  PutDib(108, dib, DIB_RGB_COLORS, 84);
  writer_.EndRecord();
  return *this;
}

EmfBuilder& EmfBuilder::GdiComment(const Bytes& data) {
  writer_.BeginRecord(EMR_GDICOMMENT);
  writer_.U32(static_cast<DWORD>(data.size())).Bytes(data);
  writer_.EndRecord();
  return *this;
}

Bytes EmfBuilder::Build() const {
  TEmfWriter copy = writer_;
  return copy.Finish(header_);
}

Bytes EmfBuilder::BuildWithoutEof() const {
  Bytes all = Build();
  all.resize(all.size() - kEmrEofSize);
  const std::uint32_t size = static_cast<std::uint32_t>(all.size());
  const std::uint32_t records = ReadU32(all.data() + 52) - 1;
  for (int i = 0; i < 4; ++i) {
    all[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    all[52 + i] = static_cast<std::uint8_t>(records >> (8 * i));
  }
  return all;
}

TMetafile EmfBuilder::Load() const { return LoadMetafileBytes(Build()); }

TMetafile LoadMetafileBytes(const Bytes& bytes) {
  TMemoryStream stream;
  stream.SetPointer(bytes.data(), bytes.size());
  TMetafile metafile;
  metafile.LoadFromStream(stream);
  return metafile;
}

}  // namespace kelvo::test
