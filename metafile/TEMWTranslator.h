#pragma once
// The metafile translator in the form the document core asks for: every
// closing of a page's recording is translated by a TEMWParser of its own.
#include <memory>

#include "core/TRecordingTranslator.h"

namespace kelvo {

class TEMWTranslator final : public TRecordingTranslator {
public:
  std::unique_ptr<TRecordingTranslation> Prepare(TPDFPage& page, const TMetafile& recording) const override;

  // It keeps no state, so one serves every document.
  static const TEMWTranslator& Instance();
};

}  // namespace kelvo
