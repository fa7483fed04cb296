#include "core/TPDFPage.h"

#include <utility>

#include "core/PdfSyntax.h"
#include "core/TPDFActions.h"
#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFFonts.h"
#include "core/TPDFImages.h"
#include "core/TPDFStreamObject.h"
#include "core/TRecordingTranslator.h"
#include "platform/base/Arith.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"

namespace kelvo {

namespace {

struct TPaperDimensions {
  int Height;
  int Width;
};

// Heights and widths in points of the size codes 1 to 19.
constexpr TPaperDimensions kPaperSizes[19] = {
    {792, 612}, {842, 595}, {1190, 842}, {1008, 612}, {728, 516}, {649, 459}, {792, 595},
    {1031, 728}, {595, 419}, {936, 612}, {756, 522}, {1031, 728}, {708, 499}, {459, 323},
    {623, 312}, {540, 279}, {639, 279}, {684, 297}, {747, 324}};

}  // namespace

TPDFPage::TPDFPage(TPDFDocument& owner) : owner_(owner) {
  PageID = owner_.GetNextID();
  Scale = static_cast<long double>(owner_.Resolution()) / 72.0L;
  SetSize(2);
  SaveDepth = 0;
  GStateSave();
}

TPDFPage::~TPDFPage() {
  DeleteCanvas();
  Annotations.clear();
}

void TPDFPage::SetSize(TPaperSize code) {
  if (PageInProgress) throw TPDFException(SPageInProgress);
  PaperSize = code;
  if (code >= 1 && code <= 19) {
    Height = kPaperSizes[code - 1].Height;
    Width = kPaperSizes[code - 1].Width;
  }
  SetOrientation(Orientation);
  if (Metafile && !CanvasHandedOut) {
    ResizeRecording();
    RecreateCanvas();
  }
}

void TPDFPage::SetWidth(int value) {
  if (PageInProgress) throw TPDFException(SPageInProgress);
  const auto points = static_cast<int>(Round(static_cast<long double>(value) / Scale));
  if (points == Width) return;
  Width = points;
  PaperSize = 0;
  if (Metafile && !CanvasHandedOut) {
    Metafile->SetWidth(MulDiv(Width, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSX), 72));
    RecreateCanvas();
  }
}

void TPDFPage::SetHeight(int value) {
  if (PageInProgress) throw TPDFException(SPageInProgress);
  const auto points = static_cast<int>(Round(static_cast<long double>(value) / Scale));
  if (points == Height) return;
  Height = points;
  PaperSize = 0;
  if (Metafile && !CanvasHandedOut) {
    Metafile->SetHeight(MulDiv(Height, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSY), 72));
    RecreateCanvas();
  }
}

void TPDFPage::SetOrientation(TPaperOrientation value) {
  if (PageInProgress) throw TPDFException(SPageInProgress);
  Orientation = value;
  if (value == orPortrait && Width > Height) std::swap(Width, Height);
  if (value == orLandscape && Width < Height) std::swap(Width, Height);
}

void TPDFPage::ResizeRecording() {
  Metafile->SetHeight(MulDiv(Height, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSY), 72));
  Metafile->SetWidth(MulDiv(Width, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSX), 72));
}

void TPDFPage::RecreateCanvas() {
  Canvas.reset();
  Canvas = std::make_unique<TMetafileCanvas>(*Metafile, owner_.ReferenceDC());
}

void TPDFPage::CreateCanvas() {
  if (Metafile) throw TPDFException(SCanvasAlreadyCreated);
  Metafile = std::make_unique<TMetafile>();
  CanvasHandedOut = false;
  ResizeRecording();
  Canvas = std::make_unique<TMetafileCanvas>(*Metafile, owner_.ReferenceDC());
}

void TPDFPage::DeleteCanvas() {
  if (!Metafile) return;
  Canvas.reset();
  Metafile.reset();
  CanvasHandedOut = false;
}

void TPDFPage::CloseCanvas() {
  if (!Metafile) return;
  Canvas.reset();  // finishes the recording
  Metafile->SetEnhanced(true);
  if (const TRecordingTranslator* translator = owner_.Translator()) {
    const std::unique_ptr<TRecordingTranslation> translation = translator->Prepare(*this, *Metafile);
    const TPoint size = translation->Size();
    if (size.X >= 1 && size.Y >= 1) {
      EndText();
      const std::string oldText = Content.Text();
      Content.Clear();
      translation->Execute();
      EndText();
      std::string text = Content.Text();
      text += '\r';
      text += oldText;
      Content.SetText(text);
    }
  }
  Metafile.reset();
  CanvasHandedOut = false;
}

void TPDFPage::GStateSave() {
  EndText();
  ++SaveDepth;
  savedDashPatterns_.push_back(DashPattern);
  AppendLine("q");
}

void TPDFPage::GStateRestore() {
  // The page's base level is closed by the page writer only.
  if (SaveDepth <= 1) return;
  EndText();
  AppendLine("Q");
  --SaveDepth;
  // The viewer restores the dash of the enclosing level; a pattern set
  // inside the closed level must be written again when it is wanted.
  if (!savedDashPatterns_.empty()) {
    DashPattern = std::move(savedDashPatterns_.back());
    savedDashPatterns_.pop_back();
  }
  if (SaveDepth < FontSaveDepth) FontChanged = true;
}

void TPDFPage::EndText() {
  if (!InText) return;
  AppendLine("ET");
  InText = false;
}

void TPDFPage::NumberResources() {
  for (TPDFFont* font : PageFonts)
    if (font->ObjectNumber == -1 && font->UsedOnPage) font->ObjectNumber = owner_.GetNextID();
  for (TPDFImage* image : PageImages)
    if (image->ObjectNumber == -1) image->Save(owner_);
  for (auto& annotation : Annotations)
    if (annotation->AnnotID == -1) annotation->AnnotID = owner_.GetNextID();
}

void TPDFPage::SavePage() {
  // Close every open level, the base level included.
  for (int i = SaveDepth; i > 0; --i) GStateRestore();
  SaveDepth = 2;
  GStateRestore();

  NumberResources();
  ResourcesID = owner_.GetNextID();
  ContentsID = owner_.GetNextID();
  for (auto& annotation : Annotations) annotation->Save(owner_);

  // Resource dictionary.
  owner_.StartObj(ResourcesID);
  std::string procSet = " /ProcSet [/PDF ";
  if (UsesText) procSet += "/Text ";
  if (UsesImageB) procSet += "/ImageB ";
  if (UsesImageC) procSet += "/ImageC ";
  procSet += "]";
  owner_.Write(procSet);
  if (!PageFonts.empty()) {
    owner_.Write("/Font <<");
    for (TPDFFont* font : PageFonts)
      if (font->UsedOnPage) owner_.Write("/" + font->ResourceName + " " + IntToStr(font->ObjectNumber) + " 0 R");
    owner_.Write(">>");
  }
  if (!PageImages.empty()) {
    owner_.Write(" /XObject <<");
    for (TPDFImage* image : PageImages)
      owner_.Write("/" + image->ResourceName + " " + IntToStr(image->ObjectNumber) + " 0 R");
    owner_.Write(">>");
  }
  owner_.EndDict();
  owner_.EndObj();

  WriteContentStream();

  // Page dictionary.
  owner_.StartObj(PageID);
  owner_.Write("/Type /Page");
  owner_.Write("/Parent " + IntToStr(owner_.PagesID()) + " 0 R");
  owner_.Write("/Resources " + IntToStr(ResourcesID) + " 0 R");
  owner_.Write("/Contents [" + IntToStr(ContentsID) + " 0 R]");
  owner_.Write("/MediaBox [0 0 " + IntToStr(Width) + " " + IntToStr(Height) + "]");
  if (!Annotations.empty()) {
    owner_.Write("/Annots [");
    for (auto& annotation : Annotations) owner_.Write(IntToStr(annotation->AnnotID) + " 0 R");
    owner_.Write("]");
  }
  owner_.EndDict();
  owner_.EndObj();
}

void TPDFPage::WriteContentStream() {
  const TStreamEncoding encoding = owner_.Compression() == TCompressionType::ctFlate
                                       ? TStreamEncoding::Deflate(TDeflateLevel::dlDefault)
                                       : TStreamEncoding::Plain();
  TPDFStreamObject stream(owner_.Writer(), ContentsID, encoding);
  Content.SaveToStream(stream.Data());
  Content.Clear();
  stream.Finish({});
}

}  // namespace kelvo
