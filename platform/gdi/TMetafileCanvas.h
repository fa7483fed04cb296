#pragma once
// A canvas that records drawing into a metafile; destroying it finishes the
// recording into that metafile. The recording is an enhanced metafile in the
// pixels of the reference device, sized as the metafile was when the canvas
// was created.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/EmfRecorder.h"

namespace kelvo {

class TMetafile;

class TMetafileCanvas {
public:
  // The canvas brush and font colours on a fresh canvas: white, and the
  // window-text colour (black).
  static constexpr COLORREF kBrushColor = 0x00FFFFFF;
  static constexpr COLORREF kFontColor = 0x00000000;

  // A null reference context stands for the screen.
  TMetafileCanvas(TMetafile& metafile, HDC referenceDC);
  ~TMetafileCanvas();
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

  // TCanvas.Draw of a metafile: sets the background colour to the brush
  // colour and the text colour to the font colour, then plays the metafile
  // stretched to (X, Y) - (X + Width - 1, Y + Height - 1), its size as it
  // reports it, in a save level of its own.
  void Draw(int x, int y, const TMetafile& metafile);

private:
  TMetafile& metafile_;
  TEmfRecorder recorder_;
};

}  // namespace kelvo
