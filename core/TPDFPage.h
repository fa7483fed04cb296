#pragma once
// One page of the document being generated: its size, its recording
// surface, the content lines under construction and the state the drawing
// and text operators keep between calls.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/GeometryHelpers.h"
#include "core/TPDFTypes.h"
#include "core/TPageContent.h"
#include "core/TTextAdvances.h"
#include "core/TTilingPattern.h"
#include "core/TWrittenState.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

class TPDFDocument;
class TPDFFont;
class TPDFImage;
class TPDFCustomAnnotation;
class TPDFActionAnnotation;
struct TWidthTally;
class TMetafile;
class TMetafileCanvas;

class TPDFPage {
public:
  // IsForm: the page belongs to a collection of form pages.
  explicit TPDFPage(TPDFDocument& owner, bool isForm = false);
  ~TPDFPage();
  TPDFPage(const TPDFPage&) = delete;
  TPDFPage& operator=(const TPDFPage&) = delete;

  TPDFDocument& Owner() const { return owner_; }

  // The content stream under construction, one operator line after the
  // other. The path under construction is not part of it until it is
  // painted (HeldPath).
  const TPageContent& Content() const { return content_; }
  // Appends one operator line. Between a clip ("W") and the painting
  // operator that ends its path only that operator may follow: any other
  // line there is a logic error (std::logic_error).
  void AppendLine(std::string_view line);

  // Sizing, in points; SetWidth and SetHeight take device units.
  void SetSize(TPaperSize code);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetOrientation(TPaperOrientation value);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The last size code; 0 after a custom width or height.
  TPaperSize PaperSize() const { return paperSize_; }
  TPaperOrientation Orientation() const { return orientation_; }
  // Device units per point: the document's resolution over 72.
  long double Scale() const { return scale_; }
  // A coordinate has been converted: the size is locked from then on.
  bool PageInProgress() const { return pageInProgress_; }

  // The recording surface.
  void CreateCanvas();
  void CloseCanvas();
  void DeleteCanvas();
  // The recording canvas, marked as handed out: size changes no longer
  // follow on the recording. Null when the page is not recording.
  TMetafileCanvas* HandOutCanvas();
  bool CanvasHandedOut() const { return canvasHandedOut_; }
  // The recording metafile while the page records, or null.
  const TMetafile* Recording() const { return metafile_.get(); }

  // Writes the page's objects to the document's output.
  void SavePage();
  int PageID() const { return pageID_; }
  int ResourcesID() const { return resourcesID_; }
  int ContentsID() const { return contentsID_; }
  bool UsesText() const { return usesText_; }
  bool UsesImageB() const { return usesImageB_; }
  bool UsesImageC() const { return usesImageC_; }
  // The images shown on the page, each once, in order of first use.
  const std::vector<TPDFImage*>& PageImages() const { return pageImages_; }

  // Graphics state nesting: "q" keeps the written state, "Q" brings it back.
  void GStateSave();
  void GStateRestore();
  // The "q" nesting depth; the content's base "q" counts as level 1.
  int SaveDepth() const { return states_.Depth(); }
  // The state the content has written so far, as a viewer holds it at the
  // content's end.
  const TWrittenState& WrittenState() const { return states_.Current(); }
  // The font must be selected again before the next text.
  bool FontChanged() const { return fontChanged_; }

  // ---- Text state
  // Text objects: "BT" when none is open, "ET" when one is.
  void BeginText();
  void EndText();
  bool InText() const { return inText_; }
  // Opens a text object and places the text matrix at (X, Y) in points,
  // rotated by Angle degrees counter-clockwise and scaled by the font size
  // (fonts are selected at size 1).
  void SetTextMatrix(long double x, long double y, long double angle);
  // The origin and angle of the last text matrix.
  long double TextX() const { return textX_; }
  long double TextY() const { return textY_; }
  long double TextAngle() const { return textAngle_; }

  // Remembers the font of the text to come; a new face (compared
  // case-sensitively), style or size marks it for selection. DEFAULT_CHARSET
  // stands for the charset of the system font. Writes nothing.
  void SetActiveFont(const std::string& fontName, TFontStyles style, long double fontSize, TFontCharset charset);
  const std::string& FontName() const { return fontName_; }
  TFontStyles FontStyle() const { return fontStyle_; }
  long double FontSize() const { return fontSize_; }
  // 0: single-byte text is written through the single-byte font; any
  // other: it is read in the charset's code page and written as UTF-16.
  TFontCharset FontCharset() const { return fontCharset_; }
  // Makes the single-byte or the Unicode variant of the active face the
  // current font resource, writing "Tf" when it is not already.
  void SelectFont(bool unicode);
  // The font of the last "Tf", or null.
  TPDFFont* CurrentFont() const { return states_.Current().Font; }
  // The last "Tf" selected a Unicode resource.
  bool UnicodeFont() const { return states_.Current().UnicodeFont; }
  // Every font selected on the page, each once, in order of first selection.
  const std::vector<TPDFFont*>& PageFonts() const { return pageFonts_; }

  // Spacings ("Tc", "Tw") in device units, the raw one in text-space units,
  // and the horizontal scaling ("Tz") in percent; each written only when it
  // differs from what the content holds.
  void SetCharacterSpacing(long double value);
  void RawSetCharacterSpacing(long double value);
  void SetWordSpacing(long double value);
  void SetHorizontalScaling(long double value);
  // Whether the y of a text position is its baseline or its top.
  void SetBaseLine(bool value) { baseLine_ = value; }
  bool BaseLine() const { return baseLine_; }
  // The distance in points from the top of the text to its baseline in the
  // active font; 0 when y is the baseline.
  long double AscentOffset();

  // ---- Text showing
  // Text with its origin at (X, Y) in device units (the top of the text,
  // or its baseline with SetBaseLine), Angle degrees counter-clockwise.
  void TextOut(std::string_view text, long double x, long double y, long double angle);
  void TextOutW(std::u16string_view text, long double x, long double y, long double angle);
  // The same at a text matrix placed in points.
  void ShowTextAt(std::string_view text, long double x, long double y, long double angle);
  void ShowTextWAt(std::u16string_view text, long double x, long double y, long double angle);
  // At the current text matrix. Single-byte text in a charset other than 0
  // is shown as UTF-16; it raises "Cannot convert text to unicode" when its
  // code page gives nothing. UTF-16 text is written in runs: WinAnsi
  // characters through the single-byte font, the others as glyph indices
  // of the Unicode font.
  void ShowText(std::string_view text);
  void ShowTextW(std::u16string_view text);
  // Widths in points, and in device units.
  long double RawTextWidth(std::string_view text);
  long double RawTextWidthW(std::u16string_view text);
  long double TextWidth(std::string_view text);
  long double TextWidthW(std::u16string_view text);
  // Underline and strike-out bars of the active style for text of that
  // width (points) at the last text matrix.
  void DrawDecorations(long double width);

  // ---- Text with advances
  // Each character stands where the caller's advances put it: Dx holds one
  // advance per byte, code unit or glyph in device units (empty: none, and
  // the text is shown as TextOut and TextOutW show it). Dy, when given,
  // holds a vertical advance for each (device units, y down) for text laid
  // out in both directions; it may be empty. Glyphs are glyph indices of
  // the Unicode variant of the active face.
  void ExtTextOut(std::string_view text, std::span<const float> dx, long double x, long double y, long double angle,
                  std::span<const float> dy = {});
  void ExtTextOutW(std::u16string_view text, long double x, long double y, long double angle,
                   std::span<const float> dx, std::span<const float> dy = {});
  void ExtGlyphTextOut(std::span<const std::uint16_t> glyphs, long double x, long double y, long double angle,
                       std::span<const float> dx, std::span<const float> dy = {});
  // The same at a text matrix placed in points, with advances in text
  // space (units of the font size).
  void ShowTextDxAt(std::string_view text, const TTextAdvances& advances, long double x, long double y,
                    long double angle);
  void ShowTextWDxAt(std::u16string_view text, long double x, long double y, long double angle,
                     const TTextAdvances& advances);
  void ShowGlyphsAt(std::span<const std::uint16_t> glyphs, long double x, long double y, long double angle,
                    const TTextAdvances* advances);
  // At the current text matrix. Single-byte text is shown one byte per
  // "Tj", each followed by its advance. UTF-16 text and glyphs are shown
  // in runs whose characters the font's own advances place within the
  // tolerance, the difference spread by the character spacing; "Td" puts
  // each run at its exact start. Glyphs without advances: one "Tj".
  void ShowTextDx(std::string_view text, const TTextAdvances& advances);
  void ShowTextWDx(std::u16string_view text, const TTextAdvances& advances);
  void ShowGlyphs(std::span<const std::uint16_t> glyphs, const TTextAdvances* advances);

  // ---- Links
  // A link annotation over a rectangle in device units (corners in any
  // order) that opens URL; raises "Cannot create URL to watermark" on a
  // form page.
  TPDFActionAnnotation& AddURLLink(const RECTL& rect, const std::string& url);
  const std::vector<std::unique_ptr<TPDFCustomAnnotation>>& Annotations() const { return annotations_; }
  // A form page takes no links; every page the document makes is an
  // ordinary one.
  bool IsForm() const { return isForm_; }

private:
  // The automatic links of text shown at (X, Y) in device units: every
  // address after a blank (or at the start) that begins with one of the
  // URL prefixes becomes a link over its place. D: the text's ascent
  // offset. The text before an address and the address are measured as
  // the text's own operation measures them: single-byte text, UTF-16 text,
  // or the sums of the caller's advances (Shown: the bytes, or the low
  // bytes of the code units).
  void ScanTextForLinks(std::string_view text, long double x, long double y, long double d);
  void ScanTextWForLinks(std::u16string_view text, long double x, long double y, long double d);
  void ScanAdvancesForLinks(std::string_view shown, std::span<const float> dx, long double x, long double y,
                            long double d);
  // Before(k): the width in device units of the first k characters, asked
  // with rising k after each Restart. Of(start, address): the width of the
  // address that begins at character Start.
  struct TLinkMeasure {
    std::function<void()> Restart;
    std::function<long double(std::size_t)> Before;
    std::function<long double(std::size_t, std::string_view)> Of;
  };
  void ScanForLinks(std::string_view shown, const TLinkMeasure& measure, long double x, long double y, long double d);
  // Links are scanned for: unrotated text on an ordinary page of a
  // document that makes them.
  bool ScansForLinks(long double angle) const;
  // The point in points where text placed at (X, Y) in device units starts:
  // D below it in the direction of the rotated text.
  TRealPoint TextOrigin(long double x, long double y, long double angle, long double d);
  // How ShowAdvanceRuns reads the units it shows.
  struct TRunSource;
  // The runs of text with advances (the matching, spacing and placement of
  // ShowTextWDx and ShowGlyphs).
  void ShowAdvanceRuns(std::size_t count, const TTextAdvances& advances, TRunSource& source);
  // Adds the widths of UTF-16 text, measured as RawTextWidthW measures.
  void TallyWidthsW(TWidthTally& tally, std::u16string_view text);
  void NumberResources();
  // Writes "Tf" for Font as the given variant and records it.
  void WriteFontSelection(TPDFFont& font, bool unicode);
  // The font a run of Unicode characters is shown with: the Unicode
  // variant of the active face or, when that has no TrueType data, a face
  // that has the characters.
  TPDFFont& UnicodeRunFont(std::u16string_view run);
  // The single-byte font text is measured with.
  TPDFFont& SingleByteMeasureFont();
  // Single-byte text of the active charset as UTF-16.
  std::u16string ConvertToUnicode(std::string_view text) const;
  // The width in points of text whose widths are summed in Tally.
  long double WidthOf(const TWidthTally& tally) const;
  // Ends what is left of a path: a clip's path object with "n"; a held
  // path that nothing painted is dropped.
  void EndPathObject();
  void ResizeRecording();
  void RecreateCanvas();
  void WriteContentStream();

  TPDFDocument& owner_;
  TPageContent content_;
  std::vector<std::unique_ptr<TPDFCustomAnnotation>> annotations_;
  long double scale_ = 1;
  bool usesText_ = false;
  bool usesImageB_ = false;
  bool usesImageC_ = false;
  bool canvasHandedOut_ = false;
  int height_ = 842;
  int width_ = 595;
  TPaperSize paperSize_ = 2;
  TPaperOrientation orientation_ = orPortrait;
  std::vector<TPDFFont*> pageFonts_;
  std::vector<TPDFImage*> pageImages_;
  // The same images, for telling at once whether one is listed already.
  std::unordered_set<const TPDFImage*> listedImages_;
  int resourcesID_ = 0;
  int pageID_ = 0;
  int contentsID_ = 0;
  bool inText_ = false;
  bool pageInProgress_ = false;
  bool isForm_ = false;
  std::unique_ptr<TMetafile> metafile_;
  std::unique_ptr<TMetafileCanvas> canvas_;
  bool fontChanged_ = true;
  TWrittenStateStack states_;
  long double textX_ = 0;
  long double textY_ = 0;
  long double textAngle_ = 0;
  std::string fontName_ = "Helvetica";
  TFontStyles fontStyle_;
  long double fontSize_ = 10;
  TFontCharset fontCharset_ = 0;
  bool baseLine_ = false;
  // How underline and strike-out bars are painted: 0 filled, 1 stroked,
  // 2 both.
  int decorationPaint_ = 0;
  // A path has been built and not painted: a clip then writes "W".
  bool pathPending_ = false;
  // The path under construction, written with its painting operator.
  TPageContent path_;
  // The "q" depth at which the held path began.
  int pathDepth_ = 0;
  // The held path and a "W" have been written: only a painting operator
  // may follow.
  bool clipOpen_ = false;

public:
  // ---- Graphics operators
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
  // Writes the held path and "W" when a path is pending; the painting
  // operator that follows ends the path object.
  void Clip();
  bool PathPending() const { return pathPending_; }

  // The path under construction is held by the page and written with the
  // operator that paints or ends it: a path object admits no state
  // operator, so whatever state is written meanwhile (colours, widths,
  // dashes, levels, clips) stands before the path, and the path is painted
  // with the state in force at its painting operator. Its lines, in points:
  std::vector<std::string> HeldPath() const { return path_.Lines(); }
  bool HoldsPath() const { return !path_.Empty(); }
  // Drops the held path unwritten: nothing paints it.
  void DiscardPath();
  // Runs Draw with the held path set aside, so that what Draw paints
  // (paths of its own included) goes before it; the held path is held
  // again afterwards, and a path that Draw leaves unpainted is dropped.
  void DrawBesidePath(const std::function<void()>& draw);
  // Closes every figure of the held path that is not closed: "h" after
  // each subpath that has segments and does not end with one.
  void CloseFigures();
  // Takes the held path's lines (without moves that start nothing) and
  // leaves no path; none, and the path left as it is, when no path is
  // pending.
  std::vector<std::string> TakePendingPath();
  // Runs Write beside the held path: what it writes stands before it.
  void BeforePendingPath(const std::function<void()>& write);
  // The lines of a path that Draw builds with the path operators, taken as
  // TakePendingPath takes them; the held path stays as it is.
  std::vector<std::string> BuildPath(const std::function<void()>& draw);
  // Clips to a path of lines taken with TakePendingPath or BuildPath: the
  // lines, "W" (or "W*" under the even-odd rule) and "n", before the held
  // path. Nothing for no lines.
  void ClipToPath(const std::vector<std::string>& path, bool evenOdd);

  // Graphics state.
  void SetLineWidth(long double width);
  // A complete dash array with its phase, e.g. "[4 4] 0".
  void SetDash(const std::string& pattern);
  // The dash array of the given dash and gap lengths in device units, phase
  // 0.
  void SetDashLengths(const std::vector<long double>& lengths);
  void NoDash();
  // Line caps (0 butt, 1 round, 2 projecting square), joins (0 miter,
  // 1 round, 2 bevel) and the miter limit, each written when it changes.
  void SetLineCap(int cap);
  void SetLineJoin(int join);
  void SetMiterLimit(long double limit);
  void SetRGBFillColor(long double r, long double g, long double b);
  void SetRGBStrokeColor(long double r, long double g, long double b);
  // The name of a pattern of the page's resources painted as Pattern
  // describes, made on first use; the page writes it with itself.
  std::string TilingPattern(const TTilingPattern& pattern);
  // Fills with a pattern named by TilingPattern: "/Pattern cs" and its
  // "scn", each only when it is not in force already.
  void SetFillPattern(const std::string& name);
  // The patterns made so far, in order of first use.
  std::size_t PatternCount() const { return patterns_.size(); }

private:
  // The one place where operator lines are formatted: the operands through
  // FormatOperand, one blank between them, then the operator.
  void AppendOperator(std::initializer_list<long double> operands, std::string_view op);
  // An operand as written: FormatNum within the range that readers accept.
  static std::string FormatOperand(long double value);
  struct TPagePattern {
    std::string Name;
    std::vector<std::string> Dictionary;
    std::string Content;
    int ObjectNumber = 0;
  };
  // Writes the page's patterns as pattern objects, numbering them.
  void SavePatterns();
  std::vector<TPagePattern> patterns_;
  // Index into patterns_ by dictionary and content.
  std::map<std::string, std::size_t> patternIndex_;

  // Adds one construction operator to the held path.
  void AppendPathOperator(std::initializer_list<long double> operands, std::string_view op);
  // Writes the held path and ends it with a painting operator.
  void Paint(std::string_view op);
  // Writes the held path and the clip operator Op ("W" or "W*") when a path
  // is pending.
  void ClipBy(std::string_view op);
  // The pieces of an arc of the ellipse (Cx, Cy, Rx, Ry) from parameter
  // Start over Sweep; returns its exact first point.
  TRealPoint ArcPieces(long double cx, long double cy, long double rx, long double ry, long double start,
                       long double sweep);
};

}  // namespace kelvo
