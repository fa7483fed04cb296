#include "platform/gdi/EmfDump.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfLayout.h"
#include "platform/gdi/EmfRecordType.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/TMetafile.h"

namespace kelvo {

namespace {

// Long point lists and advance arrays are cut after this many entries.
constexpr std::size_t kMaxListed = 64;

std::string RectText(const RECTL& v) {
  return "(" + std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) + "," +
         std::to_string(v.bottom) + ")";
}

class TLine {
public:
  explicit TLine(const TEmfRecord& r) : r_(r) {
    text_ = std::string(EmfRecordName(r.Type()));
    if (text_ == "EMR_UNKNOWN") text_ += "(" + std::to_string(r.Type()) + ")";
    text_ += " " + std::to_string(r.Size());
  }
  std::string Text() const { return text_; }

  TLine& Int(std::string_view name, std::size_t off) { return Field(name, std::to_string(r_.I32(off))); }
  TLine& Hex(std::string_view name, std::size_t off) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", r_.U32(off));
    return Field(name, buf);
  }
  TLine& Rect(std::string_view name, std::size_t off) { return Field(name, RectText(r_.Rect(off))); }
  TLine& Pair(std::string_view name, std::size_t off) {
    return Field(name, "(" + std::to_string(r_.I32(off)) + "," + std::to_string(r_.I32(off + 4)) + ")");
  }
  TLine& Xform(std::string_view name, std::size_t off) {
    const XFORM x = r_.Xform(off);
    return Field(name, "(" + Real(x.eM11) + "," + Real(x.eM12) + "," + Real(x.eM21) + "," + Real(x.eM22) + "," +
                           Real(x.eDx) + "," + Real(x.eDy) + ")");
  }
  TLine& Object(std::string_view name, std::size_t off) {
    const DWORD ih = r_.U32(off);
    if ((ih & ENHMETA_STOCK_OBJECT) != 0) return Field(name, "stock+" + std::to_string(ih & ~ENHMETA_STOCK_OBJECT));
    return Field(name, std::to_string(ih));
  }
  // Count 16-bit points at Off.
  TLine& Points16(std::string_view name, std::size_t count, std::size_t off) {
    std::string s;
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 4 * i, 4); ++i) {
      s += "(" + std::to_string(r_.I16(off + 4 * i)) + "," + std::to_string(r_.I16(off + 4 * i + 2)) + ")";
    }
    if (count > kMaxListed) s += "...";
    return Field(name, s);
  }
  TLine& Points32(std::string_view name, std::size_t count, std::size_t off) {
    std::string s;
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 8 * i, 8); ++i) {
      s += "(" + std::to_string(r_.I32(off + 8 * i)) + "," + std::to_string(r_.I32(off + 8 * i + 4)) + ")";
    }
    if (count > kMaxListed) s += "...";
    return Field(name, s);
  }
  TLine& Ints(std::string_view name, std::size_t count, std::size_t off) {
    std::string s = "[";
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 4 * i, 4); ++i) {
      if (i != 0) s += ",";
      s += std::to_string(r_.I32(off + 4 * i));
    }
    if (count > kMaxListed) s += ",...";
    return Field(name, s + "]");
  }
  TLine& Field(std::string_view name, const std::string& value) {
    text_ += " ";
    text_ += name;
    text_ += "=";
    text_ += value;
    return *this;
  }
  static std::string Real(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
  }

private:
  const TEmfRecord& r_;
  std::string text_;
};

// Text bytes as a quoted string; bytes outside printable ASCII as \xNN.
std::string Quoted(std::span<const std::uint8_t> bytes, bool wide) {
  std::string s = "\"";
  const std::size_t step = wide ? 2 : 1;
  for (std::size_t i = 0; i + step <= bytes.size() && i / step < kMaxListed; i += step) {
    const unsigned c = wide ? (bytes[i] | (bytes[i + 1] << 8)) : bytes[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, wide ? "\\u%04X" : "\\x%02X", c);
      s += buf;
    }
  }
  return s + "\"";
}

// The field as Kind shows it; nothing when the record has nothing to show
// for it.
void Show(TLine& line, const TEmfRecord& r, const TEmfField& f) {
  const std::string_view name = f.Name;
  switch (f.Kind) {
    case TEmfFieldKind::Int: line.Int(name, f.Offset); break;
    case TEmfFieldKind::Unsigned: line.Field(name, std::to_string(r.U32(f.Offset))); break;
    case TEmfFieldKind::Hex: line.Hex(name, f.Offset); break;
    case TEmfFieldKind::Byte: line.Field(name, std::to_string(r.U8(f.Offset))); break;
    case TEmfFieldKind::Word: line.Field(name, std::to_string(r.U16(f.Offset))); break;
    case TEmfFieldKind::Rect: line.Rect(name, f.Offset); break;
    case TEmfFieldKind::Pair: line.Pair(name, f.Offset); break;
    case TEmfFieldKind::Xform: line.Xform(name, f.Offset); break;
    case TEmfFieldKind::Object: line.Object(name, f.Offset); break;
    case TEmfFieldKind::Points16: line.Points16(name, r.U32(f.CountAt), f.Offset); break;
    case TEmfFieldKind::Points32: line.Points32(name, r.U32(f.CountAt), f.Offset); break;
    case TEmfFieldKind::Counts: line.Ints(name, r.U32(f.CountAt), f.Offset); break;
    case TEmfFieldKind::PolyPoints16: {
      std::size_t pointsAt = 0;
      if (CheckedMul(r.U32(TEmrPolyPolyline::nPolys), 4, pointsAt) && CheckedAdd(pointsAt, f.Offset, pointsAt)) {
        line.Points16(name, r.U32(f.CountAt), pointsAt);
      }
      break;
    }
    case TEmfFieldKind::WideFace: {
      std::span<const std::uint8_t> face = r.Slice(f.Offset, 2 * LF_FACESIZE);
      std::size_t n = 0;
      while (n + 1 < face.size() && (face[n] | face[n + 1]) != 0) n += 2;
      line.Field(name, Quoted(face.first(n), true));
      break;
    }
    case TEmfFieldKind::TextA:
    case TEmfFieldKind::TextW: {
      const bool wide = f.Kind == TEmfFieldKind::TextW;
      std::size_t bytes = 0;
      if (CheckedMul(r.U32(f.Offset + TEmrTextLayout::nChars), wide ? 2 : 1, bytes)) {
        line.Field(name, Quoted(r.Slice(r.U32(f.Offset + TEmrTextLayout::offString), bytes), wide));
      }
      break;
    }
    case TEmfFieldKind::Advances: {
      const std::size_t offDx = r.U32(f.Offset + TEmrTextLayout::offDx);
      if (offDx == 0) break;
      const std::size_t n = r.U32(f.Offset + TEmrTextLayout::nChars);
      const bool pdy = (r.U32(f.Offset + TEmrTextLayout::fOptions) & ETO_PDY) != 0;
      line.Ints(name, pdy ? 2 * n : n, offDx);
      break;
    }
    case TEmfFieldKind::Rects: {
      const std::size_t cb = r.U32(f.CountAt);
      if (cb < kRgnDataHeaderSize || !r.Fits(f.Offset, cb)) break;
      const std::size_t count = std::min<std::size_t>(r.U32(f.Offset + TRgnDataLayout::nCount),
                                                      (cb - kRgnDataHeaderSize) / TRgnDataLayout::RectSize);
      std::string s;
      for (std::size_t i = 0; i < count && i < kMaxListed; ++i) {
        s += RectText(r.Rect(f.Offset + TRgnDataLayout::Buffer + TRgnDataLayout::RectSize * i));
      }
      line.Field(name, s);
      break;
    }
  }
}

}  // namespace

std::string DumpEmfRecord(const TEmfRecord& r) {
  TLine line(r);
  for (const TEmfField& field : EmfRecordType(r.Type()).Fields) Show(line, r, field);
  return line.Text();
}

std::vector<std::string> DumpEmf(const TMetafile& metafile) {
  std::vector<std::string> lines;
  metafile.EnumRecords([&lines](const TEmfRecord& r) {
    lines.push_back(DumpEmfRecord(r));
    return true;
  });
  return lines;
}

std::vector<std::string> DumpEmfBytes(std::span<const std::uint8_t> bytes) {
  TMetafile metafile;
  metafile.SetData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  return DumpEmf(metafile);
}

}  // namespace kelvo
