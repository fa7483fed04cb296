// Writes seeds of the fuzz targets into a folder, one sub-folder per target,
// made with the test fixtures' builders: for the page target one small
// enhanced metafile for every record type and placeable Windows metafiles
// for the conversion (real files reach only part of the dispatch; a seed
// per record puts every handler within one mutation of the fuzzer); for the
// DIB target a DIB of every kind with the transfer parameters in front.
//
//   kelvo_fuzz_seeds FOLDER
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "tests/support/DibBuilder.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/WmfBuilder.h"

using namespace kelvo;
using kelvo::test::Bytes;
using kelvo::test::EmfBuilder;
using kelvo::test::WmfBuilder;

namespace {

// One enhanced metafile to be made. Records runs on a builder that Prelude has already filled, so
// a seed can count on handles 1 and 2 being selected, and takes handle 3 for an object of its own.
struct TSeed {
  // Becomes the file's name after "emr_", so it must be unique in the table: a second seed of the
  // same name would overwrite the first one's file.
  const char* Name;
  std::function<void(EmfBuilder&)> Records;
};

// Every seed draws under a scaled mapping with a pen and a brush, and ends
// with a shape, so that a state record changes what is written.
EmfBuilder Prelude() {
  // The mapping shrinks 1000 logical units to 100 device units, so a logical 100 lands on 10 and
  // the pen of width 10 is one device unit wide. A seed that changes the mapping therefore moves
  // or scales its shape visibly.
  EmfBuilder b;
  // Four handles are numbers 0 to 3. Number 0 belongs to the metafile itself in this format, 1 is
  // the pen and 2 the brush, which leaves 3 for the seed. A seed that needs a second object of its
  // own needs a larger count here.
  b.Handles(4)
      .SetMapMode(MM_ANISOTROPIC)
      .SetWindowExt(1000, 1000)
      .SetViewportExt(100, 100)
      .CreatePen(1, PS_SOLID, 10, RGB(200, 0, 0))
      .CreateBrush(2, BS_SOLID, RGB(0, 0, 200))
      .SelectObject(1)
      .SelectObject(2);
  // Returned by value, so each caller gets a builder of its own to append to.
  return b;
}

// A square of four points, which is also a valid count for a Bézier polyline: one start point and
// three for the curve. The "to" forms start at the current position and take points in threes, so
// the Bézier seeds of that kind bring their own list.
const std::vector<POINTL> kPoints = {{100, 100}, {900, 100}, {900, 900}, {100, 900}};
// The same square in 16-bit coordinates for the compact records; the values fit a signed 16-bit
// number.
const std::vector<POINTS> kPoints16 = {{100, 100}, {900, 100}, {900, 900}, {100, 900}};
// Logical units: under the prelude's mapping this is the device box from 10,10 to 90,70. It is
// wider than high, so that an exchange of the two axes shows.
const RECTL kBox{100, 100, 900, 700};
// Used where a record wants bounds or region rectangles. The numbers are a tenth of the size of
// those in kBox, because the prelude scales logical units down by ten.
const RECTL kPixels{10, 10, 60, 50};

// Where the builder has a method for a record it is used; the others go through Record, with the
// fields given in the order the record stores them. Records that draw nothing are followed by a
// shape, so that the handler's effect on later drawing, or its lack of one, reaches the output. A
// new seed needs just a new row here, as main takes whatever the table holds.
const std::vector<TSeed> kEmfSeeds = {
    {"polybezier", [](EmfBuilder& b) { b.Poly(EMR_POLYBEZIER, kPoints); }},
    {"polygon", [](EmfBuilder& b) { b.Poly(EMR_POLYGON, kPoints); }},
    {"polyline", [](EmfBuilder& b) { b.Poly(EMR_POLYLINE, kPoints); }},
    {"polybezierto", [](EmfBuilder& b) { b.MoveTo(0, 0).Poly(EMR_POLYBEZIERTO, {{100, 100}, {200, 0}, {300, 300}}); }},
    {"polylineto", [](EmfBuilder& b) { b.MoveTo(0, 0).Poly(EMR_POLYLINETO, kPoints); }},
    {"polypolyline",
     [](EmfBuilder& b) {
       // After the bounds come the number of lines, 2, the points in total, 4, and the points of
       // each line, 2 and 2. The counts must add up to the total, and just as many points must
       // follow.
       b.Record(EMR_POLYPOLYLINE, test::kNoBounds, 2u, 4u, 2u, 2u, POINTL{0, 0}, POINTL{500, 500}, POINTL{500, 0},
                POINTL{0, 500});
     }},
    {"polypolygon",
     [](EmfBuilder& b) {
       // Two triangles: 2 polygons, 6 points in total, then 3 and 3 as the counts of each. The
       // triangles do not overlap, so each can be told apart in the result.
       b.Record(EMR_POLYPOLYGON, test::kNoBounds, 2u, 6u, 3u, 3u, POINTL{0, 0}, POINTL{500, 0}, POINTL{0, 500},
                POINTL{600, 600}, POINTL{900, 600}, POINTL{600, 900});
     }},
    {"setwindowextex", [](EmfBuilder& b) { b.SetWindowExt(2000, -1000).Rectangle(kBox); }},
    {"setwindoworgex", [](EmfBuilder& b) { b.SetWindowOrg(-200, 300).Rectangle(kBox); }},
    {"setviewportextex", [](EmfBuilder& b) { b.SetViewportExt(-300, 150).Rectangle(kBox); }},
    {"setviewportorgex", [](EmfBuilder& b) { b.SetViewportOrg(40, -20).Rectangle(kBox); }},
    {"setbrushorgex", [](EmfBuilder& b) { b.Record(EMR_SETBRUSHORGEX, 5, 5).Rectangle(kBox); }},
    {"eof_inside", [](EmfBuilder& b) { b.Rectangle(kBox).Eof().Ellipse(kBox); }},
    {"setpixelv", [](EmfBuilder& b) { b.SetPixel(500, 500, RGB(0, 255, 0)); }},
    {"setmapperflags", [](EmfBuilder& b) { b.Record(EMR_SETMAPPERFLAGS, 1u).Rectangle(kBox); }},
    {"setmapmode", [](EmfBuilder& b) { b.SetMapMode(MM_LOMETRIC).Rectangle({100, -100, 900, -700}); }},
    {"setmapmode_isotropic",
     [](EmfBuilder& b) { b.SetMapMode(MM_ISOTROPIC).SetWindowExt(1000, 500).SetViewportExt(100, 100).Ellipse(kBox); }},
    {"setbkmode", [](EmfBuilder& b) { b.SetBkMode(1).CreatePen(3, PS_DASH, 0, 0).SelectObject(3).LineTo(900, 900); }},
    {"setpolyfillmode", [](EmfBuilder& b) { b.SetPolyFillMode(WINDING).Poly(EMR_POLYGON, kPoints); }},
    {"setrop2", [](EmfBuilder& b) { b.SetRop2(7).Rectangle(kBox); }},
    {"setstretchbltmode", [](EmfBuilder& b) { b.SetStretchBltMode(3).Rectangle(kBox); }},
    {"settextalign", [](EmfBuilder& b) { b.SetTextAlign(24).ExtTextOutW(100, 100, u"Align"); }},
    {"setcoloradjustment", [](EmfBuilder& b) { b.Record(EMR_SETCOLORADJUSTMENT, 24u, 0u, 0u, 0u, 0u).Rectangle(kBox); }},
    {"settextcolor", [](EmfBuilder& b) { b.SetTextColor(RGB(10, 20, 30)).ExtTextOutW(100, 100, u"Colour"); }},
    {"setbkcolor", [](EmfBuilder& b) { b.SetBkColor(RGB(255, 255, 0)).SetBkMode(2).ExtTextOutW(100, 100, u"Back"); }},
    {"offsetcliprgn", [](EmfBuilder& b) { b.IntersectClipRect(kBox).Record(EMR_OFFSETCLIPRGN, 10, 10).Ellipse(kBox); }},
    {"movetoex", [](EmfBuilder& b) { b.MoveTo(300, 300).LineTo(600, 800); }},
    {"setmetargn", [](EmfBuilder& b) { b.Record(EMR_SETMETARGN).Rectangle(kBox); }},
    {"excludecliprect", [](EmfBuilder& b) { b.ExcludeClipRect({200, 200, 400, 400}).Rectangle(kBox); }},
    {"intersectcliprect", [](EmfBuilder& b) { b.IntersectClipRect({200, 200, 600, 600}).Ellipse(kBox); }},
    {"scaleviewportextex", [](EmfBuilder& b) { b.ScaleViewportExt(2, 1, 3, 2).Rectangle(kBox); }},
    {"scalewindowextex", [](EmfBuilder& b) { b.ScaleWindowExt(1, 2, 3, 1).Rectangle(kBox); }},
    {"savedc_restoredc",
     [](EmfBuilder& b) {
       // The origin, the stock object and the clip are all changed between saving and restoring.
       // RestoreDC(-1) goes back to the latest save, so the rectangle must come out as if the
       // three calls before it had not been made.
       b.SaveDC().SetWindowOrg(100, 100).SelectStockObject(4).IntersectClipRect(kBox).RestoreDC(-1).Rectangle(kBox);
     }},
    {"setworldtransform",
     [](EmfBuilder& b) { b.SetWorldTransform({2, 0, 0, 0.5f, 30, 40}).Rectangle(kBox).Ellipse(kBox); }},
    {"modifyworldtransform",
     [](EmfBuilder& b) {
       // The order of multiplication is what this seed exercises. From the identity, the first
       // call gives a scale of 1.5 with a shift of 10 in x; the second, multiplied on the right,
       // adds 50 to y after the scaling. The point 100,100 thus goes to 160,200 before the page
       // mapping. MWT_IDENTITY ignores the matrix it is given, so the empty one does no harm and
       // the ellipse is drawn untransformed.
       b.ModifyWorldTransform({1.5f, 0, 0, 1.5f, 10, 0}, MWT_LEFTMULTIPLY)
           .ModifyWorldTransform({1, 0, 0, 1, 0, 50}, MWT_RIGHTMULTIPLY)
           .Rectangle(kBox)
           .ModifyWorldTransform({}, MWT_IDENTITY)
           .Ellipse(kBox);
     }},
    {"selectobject_stock", [](EmfBuilder& b) { b.SelectStockObject(0).SelectStockObject(7).Rectangle(kBox); }},
    {"createpen", [](EmfBuilder& b) { b.CreatePen(3, PS_DOT, 25, RGB(0, 128, 0)).SelectObject(3).Rectangle(kBox); }},
    {"createbrushindirect",
     [](EmfBuilder& b) { b.CreateBrush(3, BS_HATCHED, RGB(0, 128, 0), 2).SelectObject(3).Ellipse(kBox); }},
    {"deleteobject", [](EmfBuilder& b) { b.DeleteObject(1).Rectangle(kBox).SelectObject(1).Ellipse(kBox); }},
    {"anglearc", [](EmfBuilder& b) { b.MoveTo(100, 100).AngleArc({500, 500}, 300, 30, 120); }},
    {"ellipse", [](EmfBuilder& b) { b.Ellipse(kBox); }},
    {"rectangle", [](EmfBuilder& b) { b.Rectangle(kBox); }},
    {"roundrect", [](EmfBuilder& b) { b.RoundRect(kBox, 200, 100); }},
    {"arc", [](EmfBuilder& b) { b.Arc(kBox, {900, 400}, {100, 400}); }},
    {"chord", [](EmfBuilder& b) { b.Chord(kBox, {900, 400}, {100, 400}); }},
    {"pie", [](EmfBuilder& b) { b.Pie(kBox, {900, 400}, {500, 100}); }},
    {"selectpalette", [](EmfBuilder& b) { b.Record(EMR_SELECTPALETTE, 0x8000000Fu).Rectangle(kBox); }},
    {"createpalette",
     [](EmfBuilder& b) { b.Record(EMR_CREATEPALETTE, 3u, 0x0300u | (1u << 16), RGB(1, 2, 3)).Rectangle(kBox); }},
    {"setpaletteentries",
     [](EmfBuilder& b) { b.Record(EMR_SETPALETTEENTRIES, 3u, 0u, 1u, RGB(1, 2, 3)).Rectangle(kBox); }},
    {"resizepalette", [](EmfBuilder& b) { b.Record(EMR_RESIZEPALETTE, 3u, 16u).Rectangle(kBox); }},
    {"realizepalette", [](EmfBuilder& b) { b.Record(EMR_REALIZEPALETTE).Rectangle(kBox); }},
    {"extfloodfill", [](EmfBuilder& b) { b.Record(EMR_EXTFLOODFILL, POINTL{500, 500}, RGB(0, 0, 0), 1u); }},
    {"lineto", [](EmfBuilder& b) { b.LineTo(900, 500).LineTo(100, 900); }},
    {"arcto", [](EmfBuilder& b) { b.MoveTo(0, 0).ArcTo(kBox, {900, 400}, {100, 400}).LineTo(0, 900); }},
    {"polydraw",
     [](EmfBuilder& b) {
       // One type byte belongs to each point, six of both. The three Bézier points must stand
       // together, being two control points and the end of one curve, and the last line closes the
       // figure back to the point of the move.
       b.PolyDraw({{100, 100}, {500, 100}, {600, 300}, {700, 500}, {800, 900}, {100, 900}},
                  {6 /*PT_MOVETO*/, 2 /*PT_LINETO*/, 4 /*PT_BEZIERTO*/, 4, 4, 3 /*PT_LINETO|PT_CLOSEFIGURE*/});
     }},
    {"setarcdirection", [](EmfBuilder& b) { b.SetArcDirection(AD_CLOCKWISE).Arc(kBox, {900, 400}, {100, 400}); }},
    {"setmiterlimit", [](EmfBuilder& b) { b.SetMiterLimit(4).Poly(EMR_POLYLINE, kPoints); }},
    {"path_fill",
     [](EmfBuilder& b) {
       // The bracket has to be ended before the path can be painted. CloseFigure adds the side
       // from 500,900 back to 100,100, so the triangle is closed by a record and not just by the
       // filling.
       b.BeginPath().MoveTo(100, 100).LineTo(900, 100).LineTo(500, 900).CloseFigure().EndPath().FillPath();
     }},
    {"path_strokeandfill",
     [](EmfBuilder& b) { b.BeginPath().Rectangle(kBox).Ellipse(kBox).EndPath().StrokeAndFillPath(); }},
    {"path_stroke", [](EmfBuilder& b) { b.BeginPath().Arc(kBox, {900, 400}, {100, 400}).EndPath().StrokePath(); }},
    {"path_flatten", [](EmfBuilder& b) { b.BeginPath().Ellipse(kBox).EndPath().Record(EMR_FLATTENPATH).FillPath(); }},
    {"path_widen", [](EmfBuilder& b) { b.BeginPath().LineTo(900, 900).EndPath().Record(EMR_WIDENPATH).FillPath(); }},
    {"selectclippath",
     [](EmfBuilder& b) { b.BeginPath().Ellipse(kBox).EndPath().SelectClipPath(RGN_AND).Rectangle({0, 0, 1000, 1000}); }},
    {"abortpath", [](EmfBuilder& b) { b.BeginPath().Rectangle(kBox).AbortPath().Ellipse(kBox); }},
    {"reserved_69", [](EmfBuilder& b) { b.Record(EMR_RESERVED_69, 0u).Rectangle(kBox); }},
    {"gdicomment", [](EmfBuilder& b) { b.GdiComment({'G', 'D', 'I', 'C', 2, 0, 0, 0}).Rectangle(kBox); }},
    {"fillrgn", [](EmfBuilder& b) { b.FillRgn(kPixels, 2, {kPixels, {70, 10, 90, 30}}); }},
    {"framergn",
     [](EmfBuilder& b) {
       // The region's data takes 48 bytes: a header of 32 and one rectangle of 16. Between that
       // size and the data stand the brush, handle 2 from the prelude, and the frame's width and
       // height of 1 each. The header repeats 32, the kind, the count 1 and the 16 bytes of
       // rectangles, then gives the bounds, which for a single rectangle equal the rectangle
       // itself. The two region seeds below have the same layout without brush and frame.
       b.Record(EMR_FRAMERGN, kPixels, 48u, 2u, 1, 1, 32u, RDH_RECTANGLES, 1u, 16u, kPixels, kPixels);
     }},
    {"invertrgn", [](EmfBuilder& b) { b.Record(EMR_INVERTRGN, kPixels, 48u, 32u, RDH_RECTANGLES, 1u, 16u, kPixels, kPixels); }},
    {"paintrgn", [](EmfBuilder& b) { b.Record(EMR_PAINTRGN, kPixels, 48u, 32u, RDH_RECTANGLES, 1u, 16u, kPixels, kPixels); }},
    {"extselectcliprgn", [](EmfBuilder& b) { b.ExtSelectClipRgn(RGN_COPY, {kPixels, {70, 10, 90, 30}}).Ellipse(kBox); }},
    {"extselectcliprgn_default", [](EmfBuilder& b) { b.IntersectClipRect(kBox).ExtSelectClipRgn(RGN_COPY, {}, true).Ellipse(kBox); }},
    {"bitblt_pattern", [](EmfBuilder& b) { b.BitBlt(kPixels, {100, 100, 400, 300}, 0x00F00021); }},
    {"bitblt_dib", [](EmfBuilder& b) { b.BitBlt(kPixels, {100, 100, 4, 3}, 0x00CC0020, {0, 0}, test::MakeDib24(4, 3, RGB(9, 99, 199))); }},
    {"stretchblt",
     [](EmfBuilder& b) { b.StretchBlt(kPixels, {100, 100, 400, 300}, 0x00CC0020, {0, 0, 4, 3}, test::MakeDib24(4, 3, RGB(9, 99, 199))); }},
    {"maskblt", [](EmfBuilder& b) { b.Record(EMR_MASKBLT, kPixels, 100, 100, 400, 300, 0x00CC0020u).Rectangle(kBox); }},
    {"plgblt", [](EmfBuilder& b) { b.Record(EMR_PLGBLT, kPixels, POINTL{0, 0}, POINTL{100, 0}, POINTL{0, 100}).Rectangle(kBox); }},
    {"setdibitstodevice",
     [](EmfBuilder& b) {
       // At one bit a pixel, 32 pixels fill exactly one 32-bit word, so each of the two rows is
       // one number and needs no padding. The two patterns are each other's inverse, which shows
       // swapped rows. The 0 and 2 after the source box are the first scan line and the number of
       // lines.
       b.SetDIBitsToDevice(kPixels, {100, 100}, {0, 0, 32, 2}, 0, 2, test::MakeDib1(32, 2, {0xF0F0F0F0u, 0x0F0F0F0Fu}));
     }},
    {"stretchdibits",
     [](EmfBuilder& b) { b.StretchDIBits(kPixels, {100, 100, 400, 300}, {0, 0, 4, 3}, 0x00CC0020, test::MakeDib24(4, 3, RGB(1, 2, 3))); }},
    {"extcreatefontindirectw",
     [](EmfBuilder& b) {
       // Fields not set here keep the defaults of FontChoice.
       test::FontChoice font;
       // A negative height asks for the height of the characters without the internal leading. It
       // is in logical units, so 120 comes to 12 device units.
       font.height = -120;
       // Counted in tenths of a degree: 300 is a baseline turned by 30 degrees, which together
       // with the underline makes the line follow the turned text.
       font.escapement = 300;
       font.underline = 1;
       // The font is created and selected before the text, since text takes the font that is
       // current at its own record.
       b.CreateFont(3, font).SelectObject(3).ExtTextOutW(100, 500, u"Font");
     }},
    {"exttextouta", [](EmfBuilder& b) { b.ExtTextOutA(100, 100, "Text A", ETO_OPAQUE, {100, 100, 600, 200}, {40, 40, 40, 40, 40, 40}); }},
    {"exttextoutw", [](EmfBuilder& b) { b.ExtTextOutW(100, 100, u"Text \u00E9\u4E00", ETO_CLIPPED, {100, 100, 600, 200}); }},
    {"polybezier16", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIER16, kPoints16); }},
    {"polygon16", [](EmfBuilder& b) { b.Polygon16(kPoints16); }},
    {"polyline16", [](EmfBuilder& b) { b.Polyline16(kPoints16); }},
    {"polybezierto16", [](EmfBuilder& b) { b.Poly16(EMR_POLYBEZIERTO16, {{100, 100}, {200, 0}, {300, 300}}); }},
    {"polylineto16", [](EmfBuilder& b) { b.Poly16(EMR_POLYLINETO16, kPoints16); }},
    {"polypolyline16", [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYLINE16, {{{0, 0}, {500, 500}}, {{500, 0}, {0, 500}}}); }},
    {"polypolygon16",
     [](EmfBuilder& b) { b.PolyPoly16(EMR_POLYPOLYGON16, {{{0, 0}, {500, 0}, {0, 500}}, {{600, 600}, {900, 600}, {600, 900}}}); }},
    {"polydraw16",
     [](EmfBuilder& b) {
       // As polydraw, in 16-bit points: three points, then three type bytes for a move, a line,
       // and a line that closes the figure.
       b.Record(EMR_POLYDRAW16, test::kNoBounds, 3u, POINTS{100, 100}, POINTS{900, 100}, POINTS{500, 900},
                Bytes{6, 2, 3});
     }},
    {"createmonobrush", [](EmfBuilder& b) { b.Record(EMR_CREATEMONOBRUSH, 3u, 0u, 0u, 0u, 0u, 0u).SelectObject(3).Rectangle(kBox); }},
    {"createdibpatternbrushpt",
     [](EmfBuilder& b) { b.Record(EMR_CREATEDIBPATTERNBRUSHPT, 3u, 0u, 0u, 0u, 0u, 0u).SelectObject(3).Rectangle(kBox); }},
    {"extcreatepen", [](EmfBuilder& b) { b.ExtCreatePen(3, PS_DASHDOT | 0x00010000u, 30, RGB(0, 99, 0)).SelectObject(3).Rectangle(kBox); }},
    {"polytextouta", [](EmfBuilder& b) { b.Record(EMR_POLYTEXTOUTA, test::kNoBounds, 1u, 1.0f, 1.0f, 0u).Rectangle(kBox); }},
    {"polytextoutw", [](EmfBuilder& b) { b.Record(EMR_POLYTEXTOUTW, test::kNoBounds, 1u, 1.0f, 1.0f, 0u).Rectangle(kBox); }},
    {"seticmmode", [](EmfBuilder& b) { b.Record(EMR_SETICMMODE, 2u).Rectangle(kBox); }},
    {"createcolorspace", [](EmfBuilder& b) { b.Record(EMR_CREATECOLORSPACE, 3u, 0u, 0u, 0u).Rectangle(kBox); }},
    {"setcolorspace", [](EmfBuilder& b) { b.Record(EMR_SETCOLORSPACE, 3u).Rectangle(kBox); }},
    {"deletecolorspace", [](EmfBuilder& b) { b.Record(EMR_DELETECOLORSPACE, 3u).Rectangle(kBox); }},
    {"glsrecord", [](EmfBuilder& b) { b.Record(EMR_GLSRECORD, 0u).Rectangle(kBox); }},
    {"glsboundedrecord", [](EmfBuilder& b) { b.Record(EMR_GLSBOUNDEDRECORD, kPixels, 0u).Rectangle(kBox); }},
    {"pixelformat", [](EmfBuilder& b) { b.Record(EMR_PIXELFORMAT, 0u).Rectangle(kBox); }},
    {"drawescape", [](EmfBuilder& b) { b.Record(EMR_DRAWESCAPE, 0u, 0u).Rectangle(kBox); }},
    {"extescape", [](EmfBuilder& b) { b.Record(EMR_EXTESCAPE, 0u, 0u).Rectangle(kBox); }},
    {"reserved_107", [](EmfBuilder& b) { b.Record(EMR_RESERVED_107, 0u).Rectangle(kBox); }},
    {"smalltextout", [](EmfBuilder& b) { b.SmallTextOut(100, 100, "Small", 0, {100, 100, 500, 200}); }},
    {"forceufimapping", [](EmfBuilder& b) { b.Record(EMR_FORCEUFIMAPPING, 0u, 0u).Rectangle(kBox); }},
    {"namedescape", [](EmfBuilder& b) { b.Record(EMR_NAMEDESCAPE, 0u, 0u, 0u).Rectangle(kBox); }},
    {"colorcorrectpalette", [](EmfBuilder& b) { b.Record(EMR_COLORCORRECTPALETTE, 0u, 0u, 0u, 0u).Rectangle(kBox); }},
    {"seticmprofilea", [](EmfBuilder& b) { b.Record(EMR_SETICMPROFILEA, 0u, 0u, 0u).Rectangle(kBox); }},
    {"seticmprofilew", [](EmfBuilder& b) { b.Record(EMR_SETICMPROFILEW, 0u, 0u, 0u).Rectangle(kBox); }},
    {"alphablend",
     [](EmfBuilder& b) { b.AlphaBlend(kPixels, {100, 100, 400, 300}, 0x00FF0000, {0, 0, 4, 3}, test::MakeDib24(4, 3, RGB(1, 2, 3))); }},
    {"setlayout", [](EmfBuilder& b) { b.Record(EMR_SETLAYOUT, 1u).Rectangle(kBox); }},
    {"transparentblt", [](EmfBuilder& b) { b.Record(EMR_TRANSPARENTBLT, kPixels, 100, 100, 400, 300).Rectangle(kBox); }},
    {"reserved_117", [](EmfBuilder& b) { b.Record(EMR_RESERVED_117, 0u).Rectangle(kBox); }},
    {"gradientfill",
     [](EmfBuilder& b) {
       b.Record(EMR_GRADIENTFILL, kPixels, 2u, 1u, 0u, 10, 10, 0, 0, 0, 0, 60, 50, 0xFF00, 0, 0, 0, 0u, 1u);
     }},
    {"setlinkedufis", [](EmfBuilder& b) { b.Record(EMR_SETLINKEDUFIS, 0u, 0u).Rectangle(kBox); }},
    {"settextjustification", [](EmfBuilder& b) { b.Record(EMR_SETTEXTJUSTIFICATION, 10, 2).ExtTextOutW(100, 100, u"a b c"); }},
    {"colormatchtotargetw", [](EmfBuilder& b) { b.Record(EMR_COLORMATCHTOTARGETW, 0u, 0u, 0u, 0u).Rectangle(kBox); }},
    {"createcolorspacew", [](EmfBuilder& b) { b.Record(EMR_CREATECOLORSPACEW, 3u, 0u, 0u, 0u).Rectangle(kBox); }},
};

// One placeable Windows metafile. Unlike the enhanced seeds, each one covers a whole group of
// records, and what it creates is numbered by the order of creation.
struct TWmfSeed {
  // Becomes the file's name after "wmf_", and must be unique in its table for the same reason as
  // in TSeed.
  const char* Name;
  std::function<void(WmfBuilder&)> Records;
};

// Objects carry no number when they are created here: this format gives a new object the lowest
// free slot. The numbers passed to SelectObject, SelectClipRegion and DeleteObject therefore
// depend on the order of the calls, and a new object put in front shifts those after it.
const std::vector<TWmfSeed> kWmfSeeds = {
    {"shapes",
     [](WmfBuilder& w) {
       // The pen takes slot 0 and the brush slot 1, so both are current for every shape of this
       // seed.
       w.CreatePen(0, 20, RGB(200, 0, 0)).SelectObject(0).CreateBrush(0, RGB(0, 0, 200)).SelectObject(1);
       w.Rectangle(100, 100, 900, 700).Ellipse(100, 100, 900, 700).RoundRect(100, 100, 900, 700, 100, 100);
       // After the box come the two points whose directions from the centre bound the arc. They
       // are the points of the enhanced pie and arc seeds, so the two formats can be compared.
       w.ArcLike(META_PIE, 100, 100, 900, 700, 900, 400, 500, 100).ArcLike(META_ARC, 100, 100, 900, 700, 900, 400, 100, 400);
       // The polygons are the same two separate triangles as in the enhanced seed.
       w.Poly(META_POLYGON, {{100, 100}, {900, 100}, {500, 900}}).PolyPolygon({{{0, 0}, {300, 0}, {0, 300}}, {{600, 600}, {900, 600}, {600, 900}}});
       w.MoveTo(0, 0).LineTo(1000, 1000).SetPixel(500, 500, RGB(0, 255, 0));
     }},
    {"state",
     [](WmfBuilder& w) {
       // The save comes first, so that everything changed in these two lines is undone by the
       // restore below.
       w.SaveDC().OffsetWindowOrg(50, 50).SetBkMode(1).SetPolyFillMode(2).SetRop2(13).SetStretchBltMode(3);
       // The excluded square lies inside the intersected one, so the clip has a hole in it, and
       // the rectangle is drawn larger than the clip to make its outline matter.
       w.IntersectClipRect(100, 100, 800, 800).ExcludeClipRect(200, 200, 300, 300).Rectangle(0, 0, 1000, 1000);
       // No other object exists in this seed, so the region has slot 0. It is selected after the
       // restore, which would otherwise take the clip away again, and is deleted once the ellipse
       // has been drawn through it.
       w.RestoreDC(-1).CreateRegion({{10, 10, 60, 50}}).SelectClipRegion(0).Ellipse(0, 0, 1000, 1000).DeleteObject(0);
     }},
    {"text",
     [](WmfBuilder& w) {
       // The font is this seed's first object and so has slot 0.
       w.CreateFont(-120, 700, "Arial", 0, 450).SelectObject(0).SetTextColor(RGB(0, 99, 0)).SetTextAlign(24);
       // The list of distances has one entry for each of the six letters of "Opaque", 50 units
       // apart, and so 300 units of advance in all. The plain TextOut before it leaves the
       // advances to the font.
       w.TextOut(100, 100, "Text").ExtTextOut(100, 400, 2, {100, 300, 600, 500}, "Opaque", {50, 50, 50, 50, 50, 50});
     }},
    {"bitmaps",
     [](WmfBuilder& w) {
       // A pattern fill has no source bitmap. The 16-bit bitmap beside it is 16 pixels wide at one
       // bit each, so one word makes a row and two words the whole picture.
       w.PatBlt(0, 0, 500, 500, 0x00F00021).BitBlt16(0, 0, 16, 2, 0x00CC0020, {0xF0F0, 0x0F0F});
       // The same DIB and the same boxes as in the next line, so that the two records should give
       // the same picture: 4 x 3 pixels enlarged a hundredfold to 400 x 300.
       w.StretchDib(100, 100, 400, 300, 0, 0, 4, 3, 0x00CC0020, test::MakeDib24(4, 3, RGB(9, 99, 199)));
       w.DibStretchBlt(100, 100, 400, 300, 0, 0, 4, 3, 0x00CC0020, test::MakeDib24(4, 3, RGB(9, 99, 199)));
       // The rows are those of the enhanced setdibitstodevice seed: 32 pixels in one word each,
       // the second row inverse to the first.
       w.SetDibToDev(100, 100, 32, 2, 0, 0, 0, 2, test::MakeDib1(32, 2, {0xF0F0F0F0u, 0x0F0F0F0Fu}));
     }},
};

// One DIB and how its colour table is to be read; main writes two files from each.
struct TDibSeed {
  const char* Name;
  // Holds the info part and the bits apart, as DibInput has to put the length of the first in
  // front of both.
  test::Dib Dib;
  // Set to 1 where the table holds palette indices instead of colours. DibInput merges it into the
  // first byte of the input, so it must stay within the lowest bit, clear of the stretch mode.
  std::uint8_t Usage = 0;  // DIB_RGB_COLORS, DIB_PAL_COLORS
};

// A small pattern of colours or indices, Width x Height.
std::vector<std::vector<std::uint32_t>> Pattern(int width, int height, std::uint32_t modulo, std::uint32_t scale) {
  // A pixel is (x + 3y) mod modulo, times scale, so each row starts three steps after the one
  // before and a shifted or flipped row shows. With modulo 7 the first row of six counts 0 to 5,
  // and the second 3, 4, 5, 6, 0, 1. For indexed DIBs modulo must not exceed the table's size, and
  // it must never be 0. Products wrap at 32 bits.
  std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[static_cast<std::size_t>(y)].push_back(((x + 3 * y) % modulo) * scale);
  // The rows are in the order of y; how they are stored is settled by BuildDib from the shape.
  return rows;
}

// Entry 0 is 0,255,0 and entry 1 is 37,244,5. The casts keep the low byte, so green wraps from
// entry 24 on: 255 - 264 becomes 247. As 37 is odd, red differs in all of up to 256 entries, so a
// wrong index always gives a wrong colour.
std::vector<std::uint32_t> Palette(std::size_t count) {
  std::vector<std::uint32_t> table;
  for (std::size_t i = 0; i < count; ++i)
    table.push_back(RGB(static_cast<BYTE>(i * 37), static_cast<BYTE>(255 - i * 11), static_cast<BYTE>(i * 5)));
  return table;
}

// A single DibShape is changed from seed to seed, so each one inherits what the lines before it
// set. Moving or inserting a seed means checking which fields it inherits; "s = {}" starts afresh.
std::vector<TDibSeed> DibSeeds() {
  using test::DibShape;
  std::vector<TDibSeed> seeds;
  // Fills the shape with Pattern in the shape's own size, so Width and Height must be set before
  // the call.
  auto add = [&](const char* name, DibShape shape, std::uint32_t modulo, std::uint32_t scale, std::uint8_t usage = 0) {
    seeds.push_back({name, test::BuildDib(shape, Pattern(shape.Width, shape.Height, modulo, scale)), usage});
  };
  DibShape s;
  // Six pixels are not a multiple of the 32 bits that a row is rounded up to, which brings padding
  // into play: at 1 bit a row uses 6 bits of 4 bytes, at 8 bits 6 of 8 bytes, at 24 bits 18 of 20.
  s.Width = 6, s.Height = 5, s.BitCount = 1, s.Table = Palette(2);
  // Modulo 2 makes a chequerboard, as x + 3y changes between even and odd at every step in either
  // direction.
  add("bits1", s, 2, 1);
  s.BitCount = 4, s.Table = Palette(16);
  add("bits4", s, 16, 1);
  s.BitCount = 8, s.Table = Palette(256);
  add("bits8", s, 200, 1);
  // A table shorter than the 256 entries of the depth. Whoever takes the full size here reads
  // pixels as colours, or looks for the bits too far on. Modulo 12 keeps the indices inside the
  // table.
  s.ClrUsed = 12, s.Table = Palette(12);
  add("bits8_clrused", s, 12, 1);
  // ClrUsed goes back to 0, as 12 would carry over and cut the sixteen entries short. Each entry
  // is its own position, so the indirection through the palette leaves the index as it is.
  s.ClrUsed = 0, s.PalIndices = true, s.Table = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  s.BitCount = 4;
  add("bits4_palindices", s, 16, 1, 1);
  // Drops the table and PalIndices, which a DIB of 16 bits with direct colours has no use for.
  s = {};
  s.Width = 6, s.Height = 5, s.BitCount = 16;
  // 0x0421 is a 1 in each of the three five-bit channels, so the pattern is a ramp of greys: step
  // 6 gives 0x18C6, with 6 in red, green and blue alike.
  add("bits16_555", s, 7, 0x0421);
  // The masks give six bits to green and five to the others; the fourth, for alpha, is empty.
  s.Compression = 3, s.Masks = {0xF800, 0x07E0, 0x001F, 0};
  add("bits16_565_bitfields", s, 7, 0x102040);
  s = {};
  s.Width = 6, s.Height = 5, s.BitCount = 24;
  // The largest step is 8, and 8 times 0x1F2F3F is 0xF979F8, which still fits 24 bits.
  add("bits24", s, 9, 0x1F2F3F);
  // The order of rows is all that differs from the seed before, so both should show the same
  // picture.
  s.TopDown = true;
  add("bits24_topdown", s, 9, 0x1F2F3F);
  s = {};
  s.Width = 6, s.Height = 5, s.BitCount = 32;
  add("bits32", s, 9, 0x11223344);
  // The top byte is named as alpha by the fourth mask. The steps 0 to 3 give it 0, 0x40, 0x80 and
  // 0xC0, and step 4 wraps to 0x00C08040, so clear, half clear and nearly solid pixels all occur.
  s.Kind = DibShape::Header::V5, s.Compression = 3, s.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  add("bits32_v5_alpha", s, 9, 0x40302010);
  // Keeps the masks and the compression of the V5 seed, so the header's kind is the sole
  // difference.
  s.Kind = DibShape::Header::V4;
  add("bits32_v4", s, 9, 0x40302010);
  s = {};
  // The oldest header has 16-bit sizes and a table of three bytes an entry instead of four, so the
  // place of the bits is worked out differently.
  s.Kind = DibShape::Header::Core, s.Width = 6, s.Height = 5, s.BitCount = 8, s.Table = Palette(256);
  add("core_bits8", s, 256, 1);
  // Run-length encoded: runs, absolute runs, a delta, end of line and end
  // of bitmap.
  s = {};
  // These two bypass add, as Pattern makes plain pixels and the bits here are already encoded.
  s.Width = 8, s.Height = 4, s.BitCount = 8, s.Compression = 1, s.Table = Palette(16);
  seeds.push_back({"rle8", test::BuildDibWithBits(s, {4, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 0, 0, 3, 5, 0, 0, 0, 1}), 0});
  s.BitCount = 4, s.Compression = 2;
  seeds.push_back({"rle4", test::BuildDibWithBits(s, {6, 0x12, 0, 4, 0x34, 0x56, 0, 0, 8, 0x77, 0, 1}), 0});
  return seeds;
}

// The DIB target's input: the transfer parameters, the info part's length,
// the info part and the bits.
Bytes DibInput(const TDibSeed& seed, std::uint8_t flags) {
  Bytes in;
  // Low byte first. A length of 1064, which is 0x0428, is written as 0x28, 0x04; a value beyond 16
  // bits would lose its upper part.
  auto i16 = [&](int v) {
    in.push_back(static_cast<std::uint8_t>(v & 0xFF));
    in.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  };
  // The two share a byte without overlapping: halftone flags 0x0C with usage 1 give 0x0D.
  in.push_back(static_cast<std::uint8_t>(flags | seed.Usage));  // usage and stretch mode
  // Both sizes are stored less one, so that 0 still means one pixel.
  in.push_back(11);                                             // destination 12 x 9
  in.push_back(8);
  i16(0);  // source origin
  i16(0);
  // Halved, they are 6 x 5, the full size of the DIBs that are not run-length encoded.
  in.push_back(12);  // source extents, halved by the target
  in.push_back(10);
  in.push_back(0);  // first scan line and count
  in.push_back(5);
  for (std::uint8_t b : {0, 0, 160, 1}) in.push_back(b);  // AC_SRC_OVER, constant alpha 160, per-pixel alpha
  // The length marks where the info part ends. The bits have none of their own, being whatever is
  // left of the input.
  i16(static_cast<int>(seed.Dib.Info.size()));
  in.insert(in.end(), seed.Dib.Info.begin(), seed.Dib.Info.end());
  in.insert(in.end(), seed.Dib.Bits.begin(), seed.Dib.Bits.end());
  return in;
}

// A file that cannot be opened leaves the stream in a failed state, in which the write does
// nothing, so the one test at the end covers opening and writing.
bool WriteSeed(const std::string& path, const Bytes& bytes) {
  // Binary mode keeps a 0x0A byte from being turned into a line end of two bytes on Windows. A
  // seed left by an earlier run is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvo_fuzz_seeds FOLDER\n");
    // A wrong call returns 2, to be told from a failed write, which ends with 1.
    return 2;
  }
  const std::string page = std::string(argv[1]) + "/kelvo_fuzz_page";
  const std::string dib = std::string(argv[1]) + "/kelvo_fuzz_dib";
  // The error code is there to keep create_directories from throwing and is not looked at: a
  // folder that exists is no error, and one that could not be made shows up at the first write
  // into it.
  std::error_code ec;
  std::filesystem::create_directories(page, ec);
  std::filesystem::create_directories(dib, ec);
  int written = 0;
  // Counts a file after it has been written, and ends the program at the first failure. Files
  // written up to then stay in the folder.
  auto write = [&](const std::string& path, const Bytes& bytes) {
    if (!WriteSeed(path, bytes)) {
      std::fprintf(stderr, "kelvo_fuzz_seeds: cannot write %s\n", path.c_str());
      std::exit(1);
    }
    ++written;
  };
  for (const TSeed& seed : kEmfSeeds) {
    // A new prelude for each seed keeps handles and state of one from reaching the next.
    EmfBuilder b = Prelude();
    seed.Records(b);
    write(page + "/emr_" + seed.Name + ".emf", b.Build());
  }
  for (const TWmfSeed& seed : kWmfSeeds) {
    WmfBuilder w(0, 0, 1000, 1000, 1440);
    // Matches the box given to the builder, so that the coordinates 0 to 1000 used in the seeds
    // span the picture. It must come before the seed's records, which rely on it.
    w.SetWindowOrg(0, 0).SetWindowExt(1000, 1000);
    seed.Records(w);
    write(page + "/wmf_" + seed.Name + ".wmf", w.Build());
  }
  // The vector returned here lives until the loop is over, so the references into it stay valid.
  for (const TDibSeed& seed : DibSeeds()) {
    // Each DIB with a plain copy and with stretching in halftone mode.
    write(dib + "/" + seed.Name + ".dib", DibInput(seed, 0));
    write(dib + "/" + seed.Name + "_halftone.dib", DibInput(seed, 0x0C));
  }
  std::printf("%d seeds written to %s\n", written, argv[1]);
  return 0;
}
