#include "metafile/LineRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "platform/gdi/EmfLayout.h"

namespace kelvo {

namespace {

// Point types of EMR_POLYDRAW.
constexpr std::uint8_t PT_CLOSEFIGURE = 0x01;
constexpr std::uint8_t PT_LINETO = 0x02;
constexpr std::uint8_t PT_BEZIERTO = 0x04;
constexpr std::uint8_t PT_MOVETO = 0x06;

enum class TPointWidth { k32, k16 };

// The points of a record, as pairs of 32-bit (aptl) or 16-bit (apts)
// values. Only a whole array that lies inside the record is handed out, so
// every index below Count reads the record's own bytes.
class TPoints {
public:
  static std::optional<TPoints> At(const TEmfRecord& record, std::size_t offset, std::size_t count,
                                   TPointWidth width) {
    const TPoints points(record, offset, count, width);
    if (!record.Fits(offset, count, points.Stride())) return std::nullopt;
    return points;
  }

  std::size_t Count() const { return count_; }
  std::size_t Stride() const { return width_ == TPointWidth::k32 ? 8 : 4; }
  // The offset just past the last point.
  std::size_t End() const { return offset_ + count_ * Stride(); }

  TPoint operator[](std::size_t i) const {
    const std::size_t at = offset_ + i * Stride();
    if (width_ == TPointWidth::k32) {
      const POINTL p = record_->Point(at);
      return {p.x, p.y};
    }
    const POINTS p = record_->Point16(at);
    return {p.x, p.y};
  }

private:
  TPoints(const TEmfRecord& record, std::size_t offset, std::size_t count, TPointWidth width)
      : record_(&record), offset_(offset), count_(count), width_(width) {}

  const TEmfRecord* record_;
  std::size_t offset_;
  std::size_t count_;
  TPointWidth width_;
};

// The point array of a poly record (cptl, then the points).
std::optional<TPoints> PolyPoints(const TEmfRecord& record, TPointWidth width) {
  return TPoints::At(record, TEmrPolyline::aptl, record.U32(TEmrPolyline::cptl), width);
}

TRealPoint Mapped(const TEMWParser& parser, TPoint p) { return parser.MapPoint(p.X, p.Y); }

void MoveTo(TEMWParser& parser, TPoint p) {
  const TRealPoint m = Mapped(parser, p);
  parser.Page().MoveTo(m.x, m.y);
}

void LineTo(TEMWParser& parser, TPoint p) {
  const TRealPoint m = Mapped(parser, p);
  parser.Page().LineTo(m.x, m.y);
}

void CurveTo(TEMWParser& parser, TPoint a, TPoint b, TPoint c) {
  const TRealPoint ma = Mapped(parser, a), mb = Mapped(parser, b), mc = Mapped(parser, c);
  parser.Page().CurveTo(ma.x, ma.y, mb.x, mb.y, mc.x, mc.y);
}

// Inside a path bracket a poly record adds its figures to the path built so
// far; only a record painted on its own starts from an empty path.
void StartOwnPath(TEMWParser& parser) {
  if (!parser.Path().InPath) parser.Page().NewPath();
}

void Polyline(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points || points->Count() == 0) return;
  StartOwnPath(parser);
  MoveTo(parser, (*points)[0]);
  for (std::size_t i = 1; i < points->Count(); ++i) LineTo(parser, (*points)[i]);
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// A polygon is a closed figure inside a bracket too: a stroke of the path
// draws its closing edge.
void Polygon(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points || points->Count() == 0) return;
  StartOwnPath(parser);
  MoveTo(parser, (*points)[0]);
  for (std::size_t i = 1; i < points->Count(); ++i) LineTo(parser, (*points)[i]);
  parser.Page().ClosePath();
  if (!parser.Path().InPath) parser.PaintClosedPath();
}

void PolylineTo(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points || points->Count() == 0) return;
  if (!parser.Path().InPath) {
    parser.Page().NewPath();
    MoveTo(parser, parser.Path().CurrentPos);
  }
  for (std::size_t i = 0; i < points->Count(); ++i) LineTo(parser, (*points)[i]);
  parser.SetCurrentPos((*points)[points->Count() - 1]);
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// Points after the last whole piece of three are left out.
void PolyBezier(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points || points->Count() < 4) return;
  const TPoints& p = *points;
  MoveTo(parser, p[0]);
  const std::size_t pieces = (p.Count() - 1) / 3;
  for (std::size_t k = 0; k < pieces; ++k) CurveTo(parser, p[3 * k + 1], p[3 * k + 2], p[3 * k + 3]);
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

void PolyBezierTo(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points || points->Count() < 3) return;
  const TPoints& p = *points;
  if (!parser.Path().InPath) MoveTo(parser, parser.Path().CurrentPos);
  const std::size_t pieces = p.Count() / 3;
  for (std::size_t k = 0; k < pieces; ++k) CurveTo(parser, p[3 * k], p[3 * k + 1], p[3 * k + 2]);
  parser.SetCurrentPos(p[3 * pieces - 1]);
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

// The figures of a poly-poly record: the counts, and the points that follow
// them. A figure of count 0 still takes one point (its start). The record
// is used only when all the points its counts ask for lie inside it.
class TFigures {
  using L = TEmrPolyPolyline;

public:
  static std::optional<TFigures> Of(const TEmfRecord& record, TPointWidth width) {
    const std::size_t figures = record.U32(L::nPolys);
    if (!record.Fits(L::aPolyCounts, figures, 4)) return std::nullopt;
    // At most a quarter of the record's size of counts below 2^32 each:
    // the sum cannot overflow 64 bits.
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < figures; ++i) total += FigureSize(record.U32(L::aPolyCounts + 4 * i));
    std::optional<TPoints> points = TPoints::At(record, L::aPolyCounts + 4 * figures, total, width);
    if (!points) return std::nullopt;
    return TFigures(record, figures, *points);
  }

  std::size_t Count() const { return count_; }
  std::size_t PointsOf(std::size_t figure) const { return FigureSize(record_->U32(L::aPolyCounts + 4 * figure)); }
  const TPoints& Points() const { return points_; }

private:
  TFigures(const TEmfRecord& record, std::size_t count, const TPoints& points)
      : record_(&record), count_(count), points_(points) {}
  static std::size_t FigureSize(std::uint32_t count) { return count == 0 ? 1 : count; }

  const TEmfRecord* record_;
  std::size_t count_;
  TPoints points_;
};

// Polygons are closed with "h": a line back to the first point would leave
// the corner there without its join.
void PolyPoly(TEMWParser& parser, const TEmfRecord& record, TPointWidth width, bool closed) {
  const std::optional<TFigures> figures = TFigures::Of(record, width);
  if (!figures) return;
  const TPoints& p = figures->Points();
  StartOwnPath(parser);
  std::size_t next = 0;
  for (std::size_t f = 0; f < figures->Count(); ++f) {
    const std::size_t first = next;
    const std::size_t size = figures->PointsOf(f);
    MoveTo(parser, p[first]);
    for (std::size_t i = 1; i < size; ++i) LineTo(parser, p[first + i]);
    if (closed) parser.Page().ClosePath();
    next += size;
  }
  if (parser.Path().InPath) return;
  if (closed) {
    parser.PaintClosedPath();
  } else {
    parser.PaintOpenPath();
  }
}

// Closed figures are closed by an explicit line to the figure's start, and
// the whole drawing is painted as open figures. A Bezier group cut short by
// the end of the points ends the drawing there.
void PolyDraw(TEMWParser& parser, const TEmfRecord& record, TPointWidth width) {
  const std::optional<TPoints> points = PolyPoints(record, width);
  if (!points) return;
  const TPoints& p = *points;
  const std::size_t n = p.Count();
  const std::size_t typesAt = p.End();
  if (!record.Fits(typesAt, n, 1)) return;
  auto type = [&record, typesAt](std::size_t i) { return record.U8(typesAt + i); };

  if (!parser.Path().InPath) parser.Page().NewPath();
  MoveTo(parser, parser.Path().CurrentPos);
  TPoint figureStart = parser.Path().CurrentPos;
  auto closeFigure = [&parser, &figureStart]() {
    LineTo(parser, figureStart);
    parser.SetCurrentPos(figureStart);
  };
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t t = type(i);
    if (t == PT_MOVETO) {
      figureStart = p[i];
      MoveTo(parser, p[i]);
      parser.SetCurrentPos(p[i]);
      i += 1;
    } else if ((t & PT_LINETO) != 0) {
      LineTo(parser, p[i]);
      parser.SetCurrentPos(p[i]);
      if ((t & PT_CLOSEFIGURE) != 0) closeFigure();
      i += 1;
    } else if ((t & PT_BEZIERTO) != 0) {
      if (n - i < 3) break;
      CurveTo(parser, p[i], p[i + 1], p[i + 2]);
      parser.SetCurrentPos(p[i + 2]);
      if ((type(i + 2) & PT_CLOSEFIGURE) != 0) closeFigure();
      i += 3;
    } else {
      i += 1;
    }
  }
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

}  // namespace

void HandleMoveToEx(TEMWParser& parser, const TEmfRecord& record) {
  const POINTL p = record.Point(TEmrMoveToEx::ptl);
  parser.SetCurrentPos({p.x, p.y});
  if (!parser.Path().InPath) return;
  // A move inside a bracket is drawing: the page's fill colour goes back
  // to the brush.
  if (parser.TextMode()) parser.SetTextMode(false);
  MoveTo(parser, parser.Path().CurrentPos);
}

void HandleLineTo(TEMWParser& parser, const TEmfRecord& record) {
  const POINTL p = record.Point(TEmrMoveToEx::ptl);
  if (!parser.Path().InPath) MoveTo(parser, parser.Path().CurrentPos);
  parser.SetCurrentPos({p.x, p.y});
  LineTo(parser, parser.Path().CurrentPos);
  if (!parser.Path().InPath) parser.PaintOpenPath();
}

void HandlePolyline(TEMWParser& parser, const TEmfRecord& record) { Polyline(parser, record, TPointWidth::k32); }
void HandlePolyline16(TEMWParser& parser, const TEmfRecord& record) { Polyline(parser, record, TPointWidth::k16); }
void HandlePolygon(TEMWParser& parser, const TEmfRecord& record) { Polygon(parser, record, TPointWidth::k32); }
void HandlePolygon16(TEMWParser& parser, const TEmfRecord& record) { Polygon(parser, record, TPointWidth::k16); }
void HandlePolylineTo(TEMWParser& parser, const TEmfRecord& record) { PolylineTo(parser, record, TPointWidth::k32); }
void HandlePolylineTo16(TEMWParser& parser, const TEmfRecord& record) {
  PolylineTo(parser, record, TPointWidth::k16);
}
void HandlePolyBezier(TEMWParser& parser, const TEmfRecord& record) { PolyBezier(parser, record, TPointWidth::k32); }
void HandlePolyBezier16(TEMWParser& parser, const TEmfRecord& record) {
  PolyBezier(parser, record, TPointWidth::k16);
}
void HandlePolyBezierTo(TEMWParser& parser, const TEmfRecord& record) {
  PolyBezierTo(parser, record, TPointWidth::k32);
}
void HandlePolyBezierTo16(TEMWParser& parser, const TEmfRecord& record) {
  PolyBezierTo(parser, record, TPointWidth::k16);
}
void HandlePolyPolyline(TEMWParser& parser, const TEmfRecord& record) {
  PolyPoly(parser, record, TPointWidth::k32, false);
}
void HandlePolyPolyline16(TEMWParser& parser, const TEmfRecord& record) {
  PolyPoly(parser, record, TPointWidth::k16, false);
}
void HandlePolyPolygon(TEMWParser& parser, const TEmfRecord& record) {
  PolyPoly(parser, record, TPointWidth::k32, true);
}
void HandlePolyPolygon16(TEMWParser& parser, const TEmfRecord& record) {
  PolyPoly(parser, record, TPointWidth::k16, true);
}
void HandlePolyDraw(TEMWParser& parser, const TEmfRecord& record) { PolyDraw(parser, record, TPointWidth::k32); }
void HandlePolyDraw16(TEMWParser& parser, const TEmfRecord& record) { PolyDraw(parser, record, TPointWidth::k16); }

}  // namespace kelvo
