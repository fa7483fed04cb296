#pragma once
// Translates a page's recorded enhanced metafile into the page's drawing
// and text operators. The translator walks the records once, keeps a mirror
// of the device-context state (MirrorState.h), plays the state records into
// a shadow device context (so that a restore can read the restored state
// back), and hands every record to the handler of its type (RecordTable).
//
// The handlers read the mirror through the const views below and change it
// only through the operations that follow them, which keep the page and the
// shadow context in step with it.
//
// Coordinates: record values are logical units of the recording; MapPoint
// takes them through the map mode, window and viewport and the world
// transform to reference-device pixels, and on to page device units with
// FactorX and FactorY.
#include <functional>
#include <memory>
#include <vector>

#include "core/GeometryHelpers.h"
#include "metafile/MirrorState.h"
#include "metafile/PageClip.h"
#include "metafile/TransformStack.h"
#include "platform/base/WinTypes.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/GdiObjects.h"

namespace kelvo {

class TPDFPage;
class TMetafile;
class TMetafileCanvas;

class TEMWParser {
public:
  // Keeps the page and derives the factors from its document's resolution
  // and reference device.
  explicit TEMWParser(TPDFPage& page);
  ~TEMWParser();
  TEMWParser(const TEMWParser&) = delete;
  TEMWParser& operator=(const TEMWParser&) = delete;

  // The metafile stays the caller's and must outlive Execute.
  void LoadMetafile(const TMetafile& metafile);
  // The recording's extent in page device units (bounds are inclusive).
  TPoint GetMetafileSize() const;
  // Translates every record into the page; at most once per translator.
  void Execute();

  // The enumeration's callback: dispatches the record and asks for more.
  bool EnumRecordProc(const TEmfRecord& record);
  // Text-mode gating, then the record's handler.
  void DispatchRecord(const TEmfRecord& record);
  void ResetState();
  // Horizontal scaling 100, no character or word spacing on the page, as
  // every translation starts and leaves it.
  void ResetTextSpacing();

  TPDFPage& Page() const { return page_; }
  // Page device units per reference-device pixel.
  long double FactorX() const { return factorX_; }
  long double FactorY() const { return factorY_; }

  // A logical point to page device units, through the whole world
  // transform: what every figure is drawn with.
  TRealPoint MapPoint(long double x, long double y) const;
  // Logical to page device units axis by axis. Mapped false: the value is
  // already in reference-device pixels and only the factor applies. Mapped
  // true applies the world transform's scale and offset only, which is the
  // whole transform only when World().AxisAligned().
  long double MapX(bool mapped, long double x) const;
  long double MapY(bool mapped, long double y) const;
  // The mapping turns figures over (mirrors one axis): what runs
  // counter-clockwise in logical space runs clockwise on the page.
  bool MappingMirrors() const;
  // The map-mode scale of sizes that are not coordinates.
  long double ScaleFactorX() const { return mapping_.ScaleFactorX(); }
  long double ScaleFactorY() const { return mapping_.ScaleFactorY(); }
  // The window-to-viewport step of MapX and MapY.
  long double LogicalToDeviceX(long double x) const { return mapping_.LogicalToDeviceX(x); }
  long double LogicalToDeviceY(long double y) const { return mapping_.LogicalToDeviceY(y); }

  // ---- The mirror

  const TMirrorMapping& Mapping() const { return mapping_; }
  const TMirrorWorld& World() const { return world_; }
  const TMirrorPen& Pen() const { return pen_; }
  const TMirrorBrush& Brush() const { return brush_; }
  const TMirrorText& Text() const { return text_; }
  const TMirrorClip& Clip() const { return clip_; }
  const TMirrorPath& Path() const { return path_; }
  // The page's fill colour holds the text colour (else the brush colour).
  bool TextMode() const { return textMode_; }
  // The next text must select its font and write its colour again.
  bool StateDirty() const { return stateDirty_; }
  // The fill colour the page holds by the translator's last write.
  COLORREF LastFillColor() const { return lastFillColor_; }
  // A "Q" brought back the fill colour that the page held at its "q".
  void FillColorRestored(COLORREF color) { lastFillColor_ = color; }
  // The shadow context keeps the world transform; otherwise OwnTransform.
  bool DCKeepsTransform() const { return dcKeepsTransform_; }
  const TTransformStack& OwnTransform() const { return ownTransform_; }
  HDC ShadowDC() const { return shadowDC_; }
  int HandleCount() const { return handleCount_; }
  // Null marks an empty slot, and a slot whose object could not be made.
  const std::vector<HGDIOBJ>& Handles() const { return handles_; }

  // ---- State records: the mirror takes the change, the shadow context
  // plays it.

  void SetMapMode(int mode);
  // An extent of zero is refused, as GDI refuses it: the mapping divides
  // by the window extent.
  void SetWindowExt(const SIZEL& extent);
  void SetWindowOrg(const POINTL& origin);
  void SetViewportExt(const SIZEL& extent);
  void SetViewportOrg(const POINTL& origin);
  void SetBkMode(int mode);
  void SetPolyFillMode(int mode);
  void SetStretchBltMode(int mode);
  void SetTextAlign(UINT align);
  void SetTextColor(COLORREF color);
  void SetBkColor(COLORREF color);
  // The arc direction is the mirror's alone: no restore brings it back.
  void SetArcDirection(int direction);
  // The mix mode of pens and brushes. R2_NOP paints nothing, R2_BLACK and
  // R2_WHITE paint black and white, R2_NOTCOPYPEN the inverse of the pen's
  // and the brush's colours; the modes that mix with what lies beneath
  // paint as R2_COPYPEN does.
  void SetROP2(int mode);
  int ROP2() const { return rop2_; }
  // What a pen or brush of colour Color paints under the mix mode.
  COLORREF MixedColor(COLORREF color) const;
  // The colour the selected brush gives the pattern of a bitmap transfer,
  // which the mix mode does not reach.
  COLORREF PatternColor() const;
  // Under R2_NOP pens and brushes paint nothing.
  bool PaintsNothing() const { return rop2_ == R2_NOP; }
  // A limit below 1 is refused, as GDI refuses it.
  void SetMiterLimit(float limit);
  float MiterLimit() const { return miterLimit_; }
  void SaveDC();
  // Everything the restored level holds is read back from the shadow
  // context, and its clipping region is in force again.
  void RestoreDC(int relative);
  // Transforms that are not finite are refused, as GDI refuses them.
  void SetWorldTransform(const XFORM& xform);
  void ModifyWorldTransform(const XFORM& xform, DWORD mode);

  // ---- Objects

  // The object in a slot of the metafile's handle table, or null when the
  // index is outside the table or the slot is empty.
  HGDIOBJ* Slot(DWORD index);
  // EMR_SELECTOBJECT: a table object or (bit 31) a stock object goes into
  // the shadow context and through the rule of its kind.
  void SelectObject(DWORD index);

  // ---- The colour and width routines shared by every handler. The fill
  // colour belongs to the brush outside text mode and to the text colour
  // inside it.

  void ApplyBrushColor(bool onlyIfChanged);
  void ApplyPenColor();
  // Writes the selected pen's dash pattern where the page's differs.
  void ApplyPenDash();
  // Writes the selected pen's line cap and join, and the miter limit in
  // force, where the page's differ.
  void ApplyPenEnds();
  // The selected pen's width.
  void ApplyLineWidth();
  void ApplyTextColor();
  void ApplyBackgroundColor();
  // Before a fill with the selected brush: a hatched brush fills with its
  // pattern, over the background colour when the background mode is
  // OPAQUE; a solid brush's colour is written already.
  void ApplyBrushFill();
  // The same for a hatched brush of the record's own; false for a hatch
  // that is no hatch style (the brush then fills as a solid one).
  bool ApplyHatchFill(COLORREF color, DWORD hatch);
  // A fill or stroke colour of the record's own (a region's brush, a
  // pixel), written as the brush's and the pen's are.
  void ApplyFillColor(COLORREF color, bool onlyIfChanged);
  void ApplyStrokeColor(COLORREF color);
  void SetTextMode(bool value);
  void SetStateDirty(bool value) { stateDirty_ = value; }

  // ---- Clipping and paths

  // A clip level of the translator is open on the page.
  bool ClipActive() const { return pageClip_.Active(); }
  // Combines the clipping region with a part drawn by Draw (page
  // operators building one path, in page device units) by the region Mode.
  // A path being built meanwhile stays as it is; the clip goes before it
  // when it is painted.
  void ClipWith(unsigned mode, bool evenOdd, const std::function<void()>& draw);
  // Combines the clipping region with the path the page has pending, which
  // the clip takes; false, changing nothing, when no path is pending.
  bool ClipWithPendingPath(unsigned mode, bool evenOdd);
  // The whole surface again.
  void RemoveClip();
  // The clip set while the pending path was built goes before it: called
  // before the path is painted.
  void ClipBeforePendingPath();
  void SetCurrentPos(const TPoint& p) { path_.CurrentPos = p; }
  // Opens or closes the path bracket; opening starts the path at the
  // current position.
  void SetInPath(bool value);
  // Defined with the path records: paints the path built by a shape record.
  void PaintOpenPath();
  void PaintClosedPath();
  // Defined with the text records: selects the font on the page when
  // StateDirty asks for it.
  void SelectFont();

private:
  // Resolves a PALETTEINDEX colour in place through the default palette.
  static void ResolvePaletteIndex(COLORREF& color);

  // The selection rules, shared by EMR_SELECTOBJECT and EMR_RESTOREDC.
  void TakePen(const TLogicalPen& pen);
  // Style, width, ends and dash of a pen; the colour is the caller's.
  void TakePenShape(const TLogicalPen& pen);
  void TakeBrush(const LOGBRUSH& brush);
  void TakeFont(const LOGFONTA& font);
  void TakeTransform(const XFORM& x) { world_.Take(x, factorX_, factorY_); }
  void TakeDefaultPenAndBrush();
  void TakeMixMode(int mode);
  void SelectStockObject(DWORD index);
  // After a restore: the state of the restored level, read from the shadow
  // context.
  void TakeShadowState();
  // Brings the page's clip levels to the clipping region, or marks them
  // out of step while a path is pending.
  void SyncClip();
  // Brings them there now; no path may be pending.
  void WritePageClip();
  // What a "Q" that closed a clip level took back: the pen and brush (or
  // text) colours, the dash and the line width; the next text selects its
  // font again.
  void WriteStateAfterClose();

  TPDFPage& page_;
  long double factorX_ = 1;
  long double factorY_ = 1;
  std::unique_ptr<TMetafile> scratchMetafile_;
  std::unique_ptr<TMetafileCanvas> scratchCanvas_;
  const TMetafile* metafile_ = nullptr;
  HDC shadowDC_ = nullptr;

  TMirrorMapping mapping_;
  TMirrorWorld world_;
  TMirrorPen pen_;
  TMirrorBrush brush_;
  TMirrorText text_;
  TMirrorClip clip_;
  // The clipping region of each saved level, in step with the shadow
  // context's saves.
  std::vector<TClipRegion> savedClips_;
  TPageClip pageClip_;
  bool clipOutOfStep_ = false;  // the page's clip waits for a path to end
  TMirrorPath path_;
  COLORREF lastFillColor_ = 0;
  float miterLimit_ = 10;
  int rop2_ = R2_COPYPEN;
  bool textMode_ = false;
  bool stateDirty_ = false;
  bool dcKeepsTransform_ = false;
  TTransformStack ownTransform_;
  int handleCount_ = 0;
  std::vector<HGDIOBJ> handles_;

  // The shadow device context behind shadowDC_: a memory context of the
  // reference device.
  std::unique_ptr<TDeviceContext, bool (*)(HDC)> shadowContext_;
};

}  // namespace kelvo
