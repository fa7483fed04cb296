#pragma once
// Translates a page's recorded enhanced metafile into the page's drawing
// and text operators.
#include "platform/EmfFormat.h"
#include "platform/WinTypes.h"

namespace kelvo {

class TPDFPage;
class TMetafile;

class TEMWParser {
public:
  explicit TEMWParser(TPDFPage& page);
  ~TEMWParser();
  TEMWParser(const TEMWParser&) = delete;
  TEMWParser& operator=(const TEMWParser&) = delete;

  void LoadMetafile(const TMetafile& metafile);
  // The recording's extent in page device units.
  TPoint GetMetafileSize() const;
  void Execute();

  long double FactorX = 1;
  long double FactorY = 1;

private:
  TPDFPage& page_;
  const TMetafile* metafile_ = nullptr;
};

}  // namespace kelvo
