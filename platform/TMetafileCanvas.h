#pragma once
// A canvas that records drawing into a metafile; destroying it finishes the
// recording into that metafile.
#include "platform/DeviceContext.h"

namespace kelvo {

class TMetafile;

class TMetafileCanvas {
public:
  TMetafileCanvas(TMetafile& metafile, HDC referenceDC);
  ~TMetafileCanvas();
  TMetafileCanvas(const TMetafileCanvas&) = delete;
  TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

  // Plays a loaded metafile into the recording with its top-left corner at (X, Y).
  void Draw(int x, int y, const TMetafile& metafile);

private:
  TMetafile& metafile_;
  HDC referenceDC_;
};

}  // namespace kelvo
