#pragma once
// One page of the document being generated: its size, its recording
// surface, the content lines under construction and the state the drawing
// and text operators keep between calls.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GeometryHelpers.h"
#include "core/TPDFTypes.h"
#include "platform/io/TStringList.h"

namespace kelvo {

class TPDFDocument;
class TPDFFont;
class TPDFImage;
class TPDFCustomAnnotation;
class TMetafile;
class TMetafileCanvas;

class TPDFPage {
public:
  explicit TPDFPage(TPDFDocument& owner);
  ~TPDFPage();
  TPDFPage(const TPDFPage&) = delete;
  TPDFPage& operator=(const TPDFPage&) = delete;

  void AppendLine(std::string line) { Content.Add(std::move(line)); }

  // Sizing.
  void SetSize(TPaperSize code);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetOrientation(TPaperOrientation value);

  // The recording surface.
  void CreateCanvas();
  void CloseCanvas();
  void DeleteCanvas();

  // Writes the page's objects to the document's output.
  void SavePage();
  void NumberResources();

  // Graphics state nesting.
  void GStateSave();
  void GStateRestore();
  // Closes an open text object.
  void EndText();

  TPDFDocument& Owner() const { return owner_; }

  TStringList Content;
  std::vector<std::unique_ptr<TPDFCustomAnnotation>> Annotations;
  bool IsForm = false;
  long double Scale = 1;
  bool UsesText = false;
  bool UsesImageB = false;
  bool UsesImageC = false;
  bool CanvasHandedOut = false;
  int Height = 842;
  int Width = 595;
  TPaperSize PaperSize = 2;
  std::vector<TPDFFont*> PageFonts;
  std::vector<TPDFImage*> PageImages;
  int ResourcesID = 0;
  int PageID = 0;
  int ContentsID = 0;
  long double TextX = 0;
  long double TextY = 0;
  long double FontSize = 10;
  TPDFFont* CurrentFont = nullptr;
  std::string DashPattern = "[] 0";
  long double HorizontalScaling = 100;
  long double CharSpacing = 0;
  long double WordSpacing = 0;
  int DecorationPaint = 0;
  bool InText = false;
  int SaveDepth = 1;
  long double TextAngle = 0;
  TPaperOrientation Orientation = orPortrait;
  bool PageInProgress = false;
  std::unique_ptr<TMetafile> Metafile;
  std::unique_ptr<TMetafileCanvas> Canvas;
  bool BaseLine = false;
  TFontCharset FontCharset = 0;
  std::string FontName = "Helvetica";
  TFontStyles FontStyle;
  bool FontChanged = true;
  bool UnicodeFont = false;
  int FontSaveDepth = 0;
  bool PathPending = false;

private:
  void ResizeRecording();
  void RecreateCanvas();
  void WriteContentStream();

  TPDFDocument& owner_;

  // Graphics operators
public:
  // Device units (the document's resolution, y down from the top edge) to
  // points (y up from the bottom edge) and back. Each conversion locks the
  // page size: what has been converted depends on it.
  long double ToPageX(long double x);
  long double ToPageY(long double y);
  long double ToDeviceX(long double x);
  long double ToDeviceY(long double y);

  // Operators in points.
  void RawMoveTo(long double x, long double y);
  void RawLineTo(long double x, long double y);
  void RawCurveTo(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3);
  void RawRectangle(long double x, long double y, long double w, long double h);
  void Concat(long double a, long double b, long double c, long double d, long double e, long double f);
  void Translate(long double x, long double y);
  // Angle in degrees, counter-clockwise.
  void Rotate(long double angle);

  // Composite shapes in points.
  void RawEllipse(long double x1, long double y1, long double x2, long double y2);
  // The arc of the box's ellipse running clockwise on the page from the
  // direction of (X3, Y3) to that of (X4, Y4); returns the path's first point.
  TRealPoint RawArc(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
                    long double x4, long double y4);
  // The same between two parameter angles in degrees.
  TRealPoint RawArcByAngles(long double x1, long double y1, long double x2, long double y2, long double a1,
                            long double a2);
  // One Bezier piece (at most a quarter turn) of an elliptic arc; First
  // starts the path at the piece's start.
  void ArcSegment(bool first, long double cx, long double cy, long double rx, long double ry, long double start,
                  long double sweep);
  void RawPie(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
              long double x4, long double y4);
  void RawRotatedRectangle(long double x, long double y, long double w, long double h, long double angle);
  // Places image Index of the document with its bottom-left corner at (X, Y).
  void RawShowImage(int index, long double x, long double y, long double w, long double h, long double angle);

  // Operators in device units.
  void MoveTo(long double x, long double y);
  void LineTo(long double x, long double y);
  void CurveTo(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3);
  void Rectangle(long double x1, long double y1, long double x2, long double y2);
  void Ellipse(long double x1, long double y1, long double x2, long double y2);
  // X3, Y3: width and height of the corner ellipse.
  void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  // The arc running counter-clockwise on the page from the direction of the
  // start radial (X3, Y3) to that of the end radial (X4, Y4); it is drawn
  // from the end radial's side, and that first point is returned.
  TRealPoint Arc(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
                 long double x4, long double y4);
  // Angles in degrees counter-clockwise; returns the EndAngle point.
  TRealPoint ArcByAngles(long double x1, long double y1, long double x2, long double y2, long double beginAngle,
                         long double endAngle);
  void Pie(long double x1, long double y1, long double x2, long double y2, long double x3, long double y3,
           long double x4, long double y4);
  // X, Y: the top-left corner.
  void ShowImage(int index, long double x, long double y, long double w, long double h, long double angle);

  // Path ends, painting and clipping.
  void ClosePath();
  void NewPath();
  void Fill();
  void EoFill();
  void FillAndStroke();
  void EoFillAndStroke();
  void Stroke();
  void Clip();

  // Graphics state.
  void SetLineWidth(long double width);
  // A complete dash array with its phase, e.g. "[4 4] 0".
  void SetDash(const std::string& pattern);
  void NoDash();
  void SetRGBFillColor(long double r, long double g, long double b);
  void SetRGBStrokeColor(long double r, long double g, long double b);

private:
  // The one place where operator lines are formatted: the operands through
  // FormatNum, one blank between them, then the operator.
  void AppendOperator(std::initializer_list<long double> operands, std::string_view op);
  // Ends the current path with a paint operator.
  void Paint(std::string_view op);
  // The pieces of an arc of the ellipse (Cx, Cy, Rx, Ry) from parameter
  // Start over Sweep; returns its exact first point.
  TRealPoint ArcPieces(long double cx, long double cy, long double rx, long double ry, long double start,
                       long double sweep);

  // The dash pattern in force at each open "q" level, so that "Q" brings
  // DashPattern back to what the viewer restores.
  std::vector<std::string> savedDashPatterns_;
};

}  // namespace kelvo
