#include "metafile/TEMWTranslator.h"

#include "metafile/TEMWParser.h"

namespace kelvo {

namespace {

class TEMWTranslation final : public TRecordingTranslation {
public:
  TEMWTranslation(TPDFPage& page, const TMetafile& recording) : parser_(page) { parser_.LoadMetafile(recording); }

  TPoint Size() const override { return parser_.GetMetafileSize(); }
  void Execute() override { parser_.Execute(); }

private:
  TEMWParser parser_;
};

}  // namespace

std::unique_ptr<TRecordingTranslation> TEMWTranslator::Prepare(TPDFPage& page, const TMetafile& recording) const {
  return std::make_unique<TEMWTranslation>(page, recording);
}

const TEMWTranslator& TEMWTranslator::Instance() {
  static const TEMWTranslator translator;
  return translator;
}

}  // namespace kelvo
