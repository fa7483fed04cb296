#include "platform/gdi/EmfDump.h"

#include <cstdio>

#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/TMetafile.h"

namespace kelvo {

namespace {

// Long point lists and advance arrays are cut after this many entries.
constexpr std::size_t kMaxListed = 64;

class TLine {
public:
  explicit TLine(const TEmfRecord& r) : r_(r) {
    text_ = std::string(EmfRecordName(r.Type()));
    if (text_ == "EMR_UNKNOWN") text_ += "(" + std::to_string(r.Type()) + ")";
    text_ += " " + std::to_string(r.Size());
  }
  std::string Text() const { return text_; }

  TLine& Int(const char* name, std::size_t off) { return Field(name, std::to_string(r_.I32(off))); }
  TLine& Hex(const char* name, std::size_t off) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", r_.U32(off));
    return Field(name, buf);
  }
  TLine& Rect(const char* name, std::size_t off) {
    const RECTL v = r_.Rect(off);
    return Field(name, "(" + std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) +
                           "," + std::to_string(v.bottom) + ")");
  }
  TLine& Pair(const char* name, std::size_t off) {
    return Field(name, "(" + std::to_string(r_.I32(off)) + "," + std::to_string(r_.I32(off + 4)) + ")");
  }
  TLine& Xform(const char* name, std::size_t off) {
    const XFORM x = r_.Xform(off);
    return Field(name, "(" + Real(x.eM11) + "," + Real(x.eM12) + "," + Real(x.eM21) + "," + Real(x.eM22) + "," +
                           Real(x.eDx) + "," + Real(x.eDy) + ")");
  }
  TLine& Object(const char* name, std::size_t off) {
    const DWORD ih = r_.U32(off);
    if ((ih & ENHMETA_STOCK_OBJECT) != 0) return Field(name, "stock+" + std::to_string(ih & ~ENHMETA_STOCK_OBJECT));
    return Field(name, std::to_string(ih));
  }
  // Count 16-bit points at Off.
  TLine& Points16(std::size_t count, std::size_t off) {
    std::string s;
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 4 * i, 4); ++i) {
      s += "(" + std::to_string(r_.I16(off + 4 * i)) + "," + std::to_string(r_.I16(off + 4 * i + 2)) + ")";
    }
    if (count > kMaxListed) s += "...";
    return Field("pts", s);
  }
  TLine& Points32(std::size_t count, std::size_t off) {
    std::string s;
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 8 * i, 8); ++i) {
      s += "(" + std::to_string(r_.I32(off + 8 * i)) + "," + std::to_string(r_.I32(off + 8 * i + 4)) + ")";
    }
    if (count > kMaxListed) s += "...";
    return Field("pts", s);
  }
  TLine& Ints(const char* name, std::size_t count, std::size_t off) {
    std::string s = "[";
    for (std::size_t i = 0; i < count && i < kMaxListed && r_.Fits(off + 4 * i, 4); ++i) {
      if (i != 0) s += ",";
      s += std::to_string(r_.I32(off + 4 * i));
    }
    if (count > kMaxListed) s += ",...";
    return Field(name, s + "]");
  }
  TLine& Field(const char* name, const std::string& value) {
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

void Regions(TLine& line, const TEmfRecord& r, std::size_t cbOffset, std::size_t dataOffset) {
  const std::size_t cb = r.U32(cbOffset);
  line.Field("cb", std::to_string(cb));
  if (cb < kRgnDataHeaderSize || !r.Fits(dataOffset, cb)) return;
  const std::size_t count = std::min<std::size_t>(r.U32(dataOffset + 8), (cb - kRgnDataHeaderSize) / 16);
  std::string s;
  for (std::size_t i = 0; i < count && i < kMaxListed; ++i) {
    const RECTL v = r.Rect(dataOffset + kRgnDataHeaderSize + 16 * i);
    s += "(" + std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) + "," +
         std::to_string(v.bottom) + ")";
  }
  line.Field("rects", s);
}

}  // namespace

std::string DumpEmfRecord(const TEmfRecord& r) {
  TLine line(r);
  switch (r.Type()) {
    case EMR_HEADER:
      line.Rect("bounds", 8).Rect("frame", 24).Pair("device", 72).Pair("mm", 80);
      line.Field("handles", std::to_string(r.U16(56))).Int("records", 52).Int("bytes", 48);
      break;
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETARCDIRECTION:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT:
      line.Int("mode", 8);
      break;
    case EMR_SETTEXTALIGN: line.Hex("align", 8); break;
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: line.Hex("color", 8); break;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX: line.Pair("ext", 8); break;
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX: line.Pair("org", 8); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: line.Pair("x", 8).Pair("y", 16); break;
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_OFFSETCLIPRGN: line.Pair("pt", 8); break;
    case EMR_SETPIXELV: line.Pair("pt", 8).Hex("color", 16); break;
    case EMR_SETWORLDTRANSFORM: line.Xform("xform", 8); break;
    case EMR_MODIFYWORLDTRANSFORM: line.Xform("xform", 8).Int("mode", 32); break;
    case EMR_RESTOREDC: line.Int("level", 8); break;
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE: line.Object("ih", 8); break;
    case EMR_CREATEPEN: line.Int("ih", 8).Hex("style", 12).Int("width", 16).Hex("color", 24); break;
    case EMR_EXTCREATEPEN: line.Int("ih", 8).Hex("style", 28).Int("width", 32).Hex("color", 40); break;
    case EMR_CREATEBRUSHINDIRECT: line.Int("ih", 8).Int("style", 12).Hex("color", 16).Int("hatch", 20); break;
    case EMR_CREATEDIBPATTERNBRUSHPT: line.Int("ih", 8).Int("usage", 12).Int("bmi", 20).Int("bits", 28); break;
    case EMR_EXTCREATEFONTINDIRECTW: {
      line.Int("ih", 8).Int("height", 12).Int("width", 16).Int("escapement", 20).Int("weight", 28);
      line.Field("italic", std::to_string(r.U8(32))).Field("charset", std::to_string(r.U8(35)));
      std::span<const std::uint8_t> face = r.Slice(40, 64);
      std::size_t n = 0;
      while (n + 1 < face.size() && (face[n] | face[n + 1]) != 0) n += 2;
      line.Field("face", Quoted(face.first(n), true));
      break;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: line.Rect("box", 8); break;
    case EMR_ROUNDRECT: line.Rect("box", 8).Pair("corner", 24); break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: line.Rect("box", 8).Pair("start", 24).Pair("end", 32); break;
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      line.Rect("bounds", 8).Int("n", 24).Points16(r.U32(24), 28);
      break;
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      line.Rect("bounds", 8).Int("n", 24).Points32(r.U32(24), 28);
      break;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16: {
      const std::size_t polys = r.U32(24);
      line.Rect("bounds", 8).Int("polys", 24).Int("n", 28).Ints("counts", polys, 32);
      std::size_t pointsAt = 0;
      if (CheckedMul(polys, 4, pointsAt) && CheckedAdd(pointsAt, 32, pointsAt)) line.Points16(r.U32(28), pointsAt);
      break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      const bool wide = r.Type() == EMR_EXTTEXTOUTW;
      const std::size_t n = r.U32(44);
      line.Rect("bounds", 8).Int("gm", 24).Pair("ref", 36).Int("n", 44).Hex("options", 52).Rect("rect", 56);
      std::size_t bytes = 0;
      if (CheckedMul(n, wide ? 2 : 1, bytes)) line.Field("text", Quoted(r.Slice(r.U32(48), bytes), wide));
      if (r.U32(72) != 0) {
        const std::size_t count = (r.U32(52) & ETO_PDY) != 0 ? 2 * n : n;
        line.Ints("dx", count, r.U32(72));
      }
      break;
    }
    case EMR_BITBLT:
      line.Rect("bounds", 8).Rect("dest", 24).Hex("rop", 40).Pair("src", 44).Int("bmi", 88).Int("bits", 96);
      break;
    case EMR_STRETCHBLT:
      line.Rect("bounds", 8).Rect("dest", 24).Hex("rop", 40).Pair("src", 44).Pair("srcext", 100);
      line.Int("bmi", 88).Int("bits", 96);
      break;
    case EMR_STRETCHDIBITS:
      line.Rect("bounds", 8).Pair("dest", 24).Pair("destext", 72).Pair("src", 32).Pair("srcext", 40);
      line.Hex("rop", 68).Int("usage", 64).Int("bmi", 52).Int("bits", 60);
      break;
    case EMR_SETDIBITSTODEVICE:
      line.Rect("bounds", 8).Pair("dest", 24).Pair("src", 32).Pair("srcext", 40).Int("usage", 64);
      line.Int("start", 68).Int("scans", 72).Int("bmi", 52).Int("bits", 60);
      break;
    case EMR_ALPHABLEND:
      line.Rect("bounds", 8).Rect("dest", 24).Hex("blend", 40).Pair("srcext", 100).Int("bmi", 88).Int("bits", 96);
      break;
    case EMR_EXTSELECTCLIPRGN: {
      line.Int("mode", 12);
      Regions(line, r, 8, 16);
      break;
    }
    case EMR_FILLRGN: {
      line.Rect("bounds", 8).Int("ih", 28);
      Regions(line, r, 24, 32);
      break;
    }
    case EMR_SMALLTEXTOUT: line.Pair("pt", 8).Int("n", 16).Hex("options", 20); break;
    default: break;
  }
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
