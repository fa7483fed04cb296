#pragma once
// Translates a page's recorded enhanced metafile into the page's drawing
// and text operators. The translator walks the records once, keeps a mirror
// of the device-context state in its fields, plays the state records into a
// shadow device context (so that a restore can read the restored state
// back), and hands every record to the handler of its type (RecordTable).
//
// Coordinates: record values are logical units of the recording; MapX and
// MapY take them through the map mode, window and viewport and the scale
// and offset of the world transform to reference-device pixels, and on to
// page device units with FactorX and FactorY.
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/fonts/FontTypes.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/base/WinTypes.h"

namespace kelvo {

class TPDFPage;
class TMetafile;
class TMetafileCanvas;

// The corners of a mapped rectangle, in page device units.
struct TRealRect {
  long double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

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

  // Logical to page device units. Mapped false: the value is already in
  // reference-device pixels and only the factor applies.
  long double MapX(bool mapped, long double x) const;
  long double MapY(bool mapped, long double y) const;
  // The map-mode scale of sizes that are not coordinates.
  long double ScaleFactorX() const;
  long double ScaleFactorY() const;
  // The window-to-viewport step of MapX and MapY.
  long double LogicalToDeviceX(long double x) const;
  long double LogicalToDeviceY(long double y) const;

  // The colour routines shared by every handler. The fill colour belongs to
  // the brush outside text mode and to the text colour inside it.
  void ApplyBrushColor(bool onlyIfChanged);
  void ApplyPenColor();
  // Writes the selected pen's dash pattern where the page's differs.
  void ApplyPenDash();
  void TakeDefaultPenAndBrush();
  void ApplyTextColor();
  void ApplyBackgroundColor();
  void SetTextMode(bool value);

  // The selection rules, shared by EMR_SELECTOBJECT and EMR_RESTOREDC.
  void TakePen(const LOGPEN& pen);
  void TakeBrush(const LOGBRUSH& brush);
  void TakeFont(const LOGFONTA& font);
  void TakeTextAlign(UINT align);
  // The world transform in force becomes X: its scale and offset.
  void TakeTransform(const XFORM& x);

  // Opens or closes the path bracket; opening starts the path at the
  // current position.
  void SetInPath(bool value);
  // Defined with the path records: paints the path built by a shape record.
  void PaintOpenPath();
  void PaintClosedPath();
  // Defined with the text records: selects LogFont on the page when
  // StateDirty asks for it.
  void SelectFont();

  // The object in a slot of the metafile's handle table, or null when the
  // index is outside the table or the slot is empty.
  HGDIOBJ* Slot(DWORD index);

  int MapMode = 0;
  TPDFPage& Page;
  long double FactorX = 1;
  long double FactorY = 1;
  std::unique_ptr<TMetafile> ScratchMetafile;
  std::unique_ptr<TMetafileCanvas> ScratchCanvas;
  HDC ShadowDC = nullptr;
  TPoint CurrentPos;
  bool AlternateFill = false;
  bool OpaqueBackground = false;
  COLORREF TextColor = 0;
  COLORREF BackgroundColor = 0;
  BYTE VerticalAlign = 0;
  BYTE HorizontalAlign = 0;
  bool UpdateCP = false;
  bool ClipActive = false;
  bool ArcCounterClockwise = false;
  UINT PenStyle = PS_SOLID;
  long double PenWidth = 0;
  COLORREF PenColor = 0;
  COLORREF BrushColor = 0;
  LOGFONTA LogFont;
  COLORREF LastFillColor = 0;
  TRealRect ClipRect;
  bool ClipIsRect = false;
  bool TextMode = false;
  bool InPath = false;
  const TMetafile* MetafileHandle = nullptr;
  bool BrushHollow = false;
  bool StateDirty = false;
  bool DCKeepsTransform = false;
  XFORM Transform;
  std::vector<XFORM> TransformStack;
  int TransformDepth = 0;
  long double WorldOffsetX = 0;
  long double WorldOffsetY = 0;
  long double WorldScaleX = 0;
  long double WorldScaleY = 0;
  int WindowOrgX = 0;
  int ViewportOrgX = 0;
  int WindowExtX = 0;
  int ViewportExtX = 0;
  int WindowOrgY = 0;
  int ViewportOrgY = 0;
  int WindowExtY = 0;
  int ViewportExtY = 0;
  int HandleCount = 0;
  // Null marks an empty slot, and a slot whose object could not be made.
  std::vector<HGDIOBJ> Handles;

private:
  // Resolves a PALETTEINDEX colour in place through the default palette.
  static void ResolvePaletteIndex(COLORREF& color);

  // The shadow device context behind ShadowDC: a memory context of the
  // reference device.
  std::unique_ptr<TDeviceContext, bool (*)(HDC)> shadowContext_;
};

// A applied first, then B; computed in extended precision and stored as
// 32-bit floats. False, leaving R alone, when the product does not fit.
bool MultiplyTransform(const XFORM& a, const XFORM& b, XFORM& r);

}  // namespace kelvo
