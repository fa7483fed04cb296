#pragma once
// Records metafiles played onto a page into one enhanced metafile, the way
// a metafile device context records PlayEnhMetaFile: the recording stays in
// MM_TEXT, and each played metafile's map mode, window, viewport and world
// transform are folded, with its placement on the page, into one
// EMR_SETWORLDTRANSFORM, written after the records that change them and
// before the next record that draws or changes other state.
#include <cstdint>
#include <vector>

#include "platform/gdi/Affine.h"
#include "platform/gdi/EmfFormat.h"
#include "platform/gdi/EmfWriter.h"

namespace kelvo {

class TMetafile;

// Source device pixels to recording pixels: the metafile's frame (or its
// bounds, when the frame cannot be used) stretched onto Target, whose
// corners are both inside it; when neither can be used, scale 1 with the
// bounds' top-left corner at Target's.
TAffine PlacementTransform(const ENHMETAHEADER& header, const RECTL& target);

class TEmfRecorder {
public:
  // The recording's device (pixels and millimetres) and its size in pixels.
  TEmfRecorder(SIZEL devicePixels, SIZEL deviceMillimetres, SIZEL size);

  // The colours that drawing a picture on a canvas sets first: the canvas
  // brush as background colour, the canvas font's colour as text colour.
  void SetColors(COLORREF background, COLORREF text);

  // Plays Source with its frame stretched to Target (edges included), in
  // a save level of its own: EMR_SAVEDC, the transform, the records, an
  // EMR_DELETEOBJECT for each object still alive, EMR_RESTOREDC.
  void Play(const TMetafile& source, const RECTL& target);

  // The finished recording.
  std::vector<std::uint8_t> Finish();

private:
  TEmfWriter out_;
  SIZEL pixels_;
  SIZEL millimetres_;
  SIZEL size_;
  RECTL bounds_{0, 0, -1, -1};  // empty (right below left): nothing drawn
  WORD handles_ = 1;
  XFORM lastWritten_;  // the transform in force at the end of the recording
};

}  // namespace kelvo
