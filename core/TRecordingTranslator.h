#pragma once
// How a page turns its closed recording into content. The document core
// only declares it: the metafile layer implements it, and whoever puts the
// engine together (the host, the tests) installs one on the document with
// TPDFDocument::SetTranslator. A document without one closes its pages'
// recordings without translating them.
#include <memory>

#include "platform/base/WinTypes.h"

namespace kelvo {

class TPDFPage;
class TMetafile;

// The translation of one closed recording onto one page.
class TRecordingTranslation {
public:
  virtual ~TRecordingTranslation() = default;
  // The recording's extent in the page's device units; below 1 either way
  // there is nothing to draw.
  virtual TPoint Size() const = 0;
  // Appends to the page the operators the recording stands for; at most
  // once.
  virtual void Execute() = 0;
};

class TRecordingTranslator {
public:
  virtual ~TRecordingTranslator() = default;
  // Prepares the translation of Recording onto Page. Both stay the caller's
  // and outlive the result.
  virtual std::unique_ptr<TRecordingTranslation> Prepare(TPDFPage& page, const TMetafile& recording) const = 0;
};

}  // namespace kelvo
