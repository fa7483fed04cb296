/*
 * Builds one PDF page, from choosing its size to writing its finished objects. The constructor
 * applies size code 2 and opens a base "q". Operator lines then gather in content_, added directly
 * or by translating a metafile recording when CloseCanvas runs. The level stack, the open text
 * object and the held path are shared state, so an open text object is ended before a level
 * changes. SavePage comes last: it closes what is open, numbers the resources, then writes the
 * resource dictionary, the content stream and the page dictionary, which are tied together by
 * object numbers.
 */
#include "core/TPDFPage.h"

#include <utility>

#include "core/PdfSyntax.h"
#include "core/TPDFActions.h"
#include "core/TPDFAnnotation.h"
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

// Height comes first, so a row reads the other way round from a MediaBox: code 2 is row 1, {842,
// 595}, which is 595 wide and 842 high.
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

TPDFPage::TPDFPage(TPDFDocument& owner, bool isForm) : owner_(owner), isForm_(isForm) {
  // The number is reserved now, so the page can be referred to before SavePage writes its object.
  pageID_ = owner_.GetNextID();
  // Device units per point: a resolution of 144 gives 2, so SetWidth(300) makes the page 150
  // points wide.
  scale_ = static_cast<long double>(owner_.Resolution()) / 72.0L;
  SetSize(2);
  GStateSave();
}

TPDFPage::~TPDFPage() {
  DeleteCanvas();
  annotations_.clear();
}

void TPDFPage::SetSize(TPaperSize code) {
  if (pageInProgress_) throw TPDFException(SPageInProgress);
  paperSize_ = code;
  // A code outside 1 to 19 is stored, but the page keeps its present height and width.
  if (code >= 1 && code <= 19) {
    height_ = kPaperSizes[code - 1].Height;
    width_ = kPaperSizes[code - 1].Width;
  }
  // The table rows are portrait, so the orientation is applied again: landscape turns 595 x 842
  // into 842 x 595.
  SetOrientation(orientation_);
  // Once the canvas is handed out a caller may hold its pointer, and rebuilding the canvas would
  // leave that pointer dangling.
  if (metafile_ && !canvasHandedOut_) {
    ResizeRecording();
    RecreateCanvas();
  }
}

void TPDFPage::SetWidth(int value) {
  if (pageInProgress_) throw TPDFException(SPageInProgress);
  const auto points = static_cast<int>(Round(static_cast<long double>(value) / scale_));
  // A value that rounds to the present width changes nothing, so the size code survives: at scale
  // 2, 1190 gives 595 and keeps code 2, while 1200 gives 600 and sets code 0.
  if (points == width_) return;
  width_ = points;
  paperSize_ = 0;
  if (metafile_ && !canvasHandedOut_) {
    metafile_->SetWidth(MulDiv(width_, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSX), 72));
    RecreateCanvas();
  }
}

void TPDFPage::SetHeight(int value) {
  if (pageInProgress_) throw TPDFException(SPageInProgress);
  const auto points = static_cast<int>(Round(static_cast<long double>(value) / scale_));
  if (points == height_) return;
  height_ = points;
  paperSize_ = 0;
  if (metafile_ && !canvasHandedOut_) {
    metafile_->SetHeight(MulDiv(height_, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSY), 72));
    RecreateCanvas();
  }
}

void TPDFPage::SetOrientation(TPaperOrientation value) {
  if (pageInProgress_) throw TPDFException(SPageInProgress);
  orientation_ = value;
  if (value == orPortrait && width_ > height_) std::swap(width_, height_);
  if (value == orLandscape && width_ < height_) std::swap(width_, height_);
}

// Converts points to pixels of the reference device, with MulDiv rounding to the nearest: 595
// points at 96 dpi are 793 pixels. Needs a live metafile_.
void TPDFPage::ResizeRecording() {
  metafile_->SetHeight(MulDiv(height_, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSY), 72));
  metafile_->SetWidth(MulDiv(width_, GetDeviceCaps(owner_.ReferenceDC(), LOGPIXELSX), 72));
}

void TPDFPage::RecreateCanvas() {
  // The old canvas must finish with the metafile before a new one starts on it; assigning directly
  // would construct the new one first.
  canvas_.reset();
  canvas_ = std::make_unique<TMetafileCanvas>(*metafile_, owner_.ReferenceDC());
}

void TPDFPage::CreateCanvas() {
  if (metafile_) throw TPDFException(SCanvasAlreadyCreated);
  metafile_ = std::make_unique<TMetafile>();
  canvasHandedOut_ = false;
  ResizeRecording();
  canvas_ = std::make_unique<TMetafileCanvas>(*metafile_, owner_.ReferenceDC());
}

void TPDFPage::DeleteCanvas() {
  if (!metafile_) return;
  // The canvas draws into the metafile, so it goes first.
  canvas_.reset();
  metafile_.reset();
  canvasHandedOut_ = false;
}

// The page keeps ownership; the pointer is valid only until CloseCanvas or DeleteCanvas.
TMetafileCanvas* TPDFPage::HandOutCanvas() {
  canvasHandedOut_ = true;
  return canvas_.get();
}

void TPDFPage::CloseCanvas() {
  if (!metafile_) return;
  canvas_.reset();  // finishes the recording
  metafile_->SetEnhanced(true);
  // Without a translator the recording is dropped and the content stays as it was.
  if (const TRecordingTranslator* translator = owner_.Translator()) {
    const std::unique_ptr<TRecordingTranslation> translation = translator->Prepare(*this, *metafile_);
    const TPoint size = translation->Size();
    if (size.X >= 1 && size.Y >= 1) {
      // Ends the text object before the content is moved away, so that its "ET" stays with its
      // "BT" in the earlier lines.
      EndText();
      // The translated lines go before what the page held already.
      const TPageContent earlier = std::move(content_);
      DiscardPath();
      translation->Execute();
      EndPathObject();
      EndText();
      content_.FollowWith(earlier);
      // A page that waits for the end of the document holds its content
      // only, not the room it grew into.
      if (!owner_.OnePass()) content_.Compact();
    }
  }
  metafile_.reset();
  canvasHandedOut_ = false;
}

void TPDFPage::GStateSave() {
  // PDF allows no "q" or "Q" inside a text object, so "ET" has to come first.
  EndText();
  states_.Push();
  AppendLine("q");
}

void TPDFPage::GStateRestore() {
  // The page's base level is closed by the page writer only.
  if (states_.Depth() <= 1) return;
  EndText();
  AppendLine("Q");
  if (states_.Pop()) fontChanged_ = true;
  // A path held across the "Q" is painted at the level it returns to.
  if (HoldsPath() && states_.Depth() < pathDepth_) pathDepth_ = states_.Depth();
}

void TPDFPage::EndPathObject() {
  // After "W" only a painting operator may follow, so the clip's path is ended with "n" before
  // anything else is written.
  if (clipOpen_) NewPath();
  DiscardPath();
}

void TPDFPage::BeginText() {
  if (inText_) return;
  AppendLine("BT");
  // "BT" resets the text matrix to the identity, so the remembered origin returns to zero with it.
  textX_ = 0;
  textY_ = 0;
  inText_ = true;
}

void TPDFPage::EndText() {
  if (!inText_) return;
  AppendLine("ET");
  inText_ = false;
}

TPDFActionAnnotation& TPDFPage::AddURLLink(const RECTL& rect, const std::string& url) {
  if (isForm_) throw TPDFException(SCannotCreateURLToWatermark);
  auto owned = std::make_unique<TPDFActionAnnotation>(*this);
  // The reference stays good when annotations_ grows, because the vector moves the owning pointers
  // and not the annotation.
  TPDFActionAnnotation& link = *owned;
  annotations_.push_back(std::move(owned));
  link.SetRect(rect);
  auto action = std::make_unique<TPDFURLAction>();
  TPDFURLAction& address = *action;
  link.SetAction(std::move(action));
  address.SetURL(url);
  link.SetBorder("[]");
  return link;
}

void TPDFPage::NumberResources() {
  // -1 marks an object without a number. Fonts and images that already have one keep it, so one
  // shared between pages is not numbered or saved again.
  for (TPDFFont* font : pageFonts_)
    if (font->ObjectNumber() == -1 && font->UsedOnPage()) font->SetObjectNumber(owner_.GetNextID());
  for (TPDFImage* image : pageImages_)
    if (image->ObjectNumber() == -1) image->Save(owner_);
  SavePatterns();
}

// Call it once, after all drawing: it closes the base level and empties the content. Images,
// patterns and annotations are saved before the dictionaries that cite their numbers.
void TPDFPage::SavePage() {
  // Close every open level, then the base level, which the drawing
  // operators leave open. A path nothing painted is not written.
  EndPathObject();
  while (states_.Depth() > 1) GStateRestore();
  EndText();
  // GStateRestore returns early at depth 1, so the last "Q" and its pop are done here.
  AppendLine("Q");
  if (states_.Pop()) fontChanged_ = true;

  NumberResources();
  resourcesID_ = owner_.GetNextID();
  contentsID_ = owner_.GetNextID();
  for (auto& annotation : annotations_) annotation->Save();

  // Resource dictionary.
  owner_.StartObj(resourcesID_);
  std::string procSet = " /ProcSet [/PDF ";
  if (usesText_) procSet += "/Text ";
  if (usesImageB_) procSet += "/ImageB ";
  if (usesImageC_) procSet += "/ImageC ";
  procSet += "]";
  owner_.Write(procSet);
  if (!pageFonts_.empty()) {
    owner_.Write("/Font <<");
    // The same UsedOnPage test as in NumberResources: a font it skipped may still have the number
    // -1, which must not be written as a reference.
    for (TPDFFont* font : pageFonts_)
      if (font->UsedOnPage()) owner_.Write("/" + font->ResourceName() + " " + IntToStr(font->ObjectNumber()) + " 0 R");
    owner_.Write(">>");
  }
  if (!pageImages_.empty()) {
    owner_.Write(" /XObject <<");
    for (TPDFImage* image : pageImages_)
      owner_.Write("/" + image->Name() + " " + IntToStr(image->ObjectNumber()) + " 0 R");
    owner_.Write(">>");
  }
  if (!patterns_.empty()) {
    owner_.Write(" /Pattern <<");
    for (const TPagePattern& pattern : patterns_)
      owner_.Write("/" + pattern.Name + " " + IntToStr(pattern.ObjectNumber) + " 0 R");
    owner_.Write(">>");
  }
  owner_.EndDict();
  owner_.EndObj();

  WriteContentStream();

  // Page dictionary.
  owner_.StartObj(pageID_);
  owner_.Write("/Type /Page");
  owner_.Write("/Parent " + IntToStr(owner_.PagesID()) + " 0 R");
  owner_.Write("/Resources " + IntToStr(resourcesID_) + " 0 R");
  owner_.Write("/Contents [" + IntToStr(contentsID_) + " 0 R]");
  owner_.Write("/MediaBox [0 0 " + IntToStr(width_) + " " + IntToStr(height_) + "]");
  if (!annotations_.empty()) {
    owner_.Write("/Annots [");
    for (auto& annotation : annotations_) owner_.Write(IntToStr(annotation->ObjectNumber()) + " 0 R");
    owner_.Write("]");
  }
  owner_.EndDict();
  owner_.EndObj();
}

void TPDFPage::SavePatterns() {
  const TStreamEncoding encoding = owner_.Compression() == TCompressionType::ctFlate
                                       ? TStreamEncoding::Deflate(TDeflateLevel::dlDefault)
                                       : TStreamEncoding::Plain();
  for (TPagePattern& pattern : patterns_) {
    TStreamDictionary dictionary;
    dictionary.Before = pattern.Dictionary;
    // Starts from 0 and is filled in by the write; SavePage then cites it under /Pattern.
    pattern.ObjectNumber = 0;
    TPDFStreamObject::Write(owner_.Writer(), pattern.ObjectNumber, encoding, dictionary, pattern.Content.data(),
                            pattern.Content.size());
  }
}

void TPDFPage::WriteContentStream() {
  const TStreamEncoding encoding = owner_.Compression() == TCompressionType::ctFlate
                                       ? TStreamEncoding::Deflate(TDeflateLevel::dlDefault)
                                       : TStreamEncoding::Plain();
  // A view into content_, so the stream has to be written before Clear.
  const std::string_view text = content_.Text();
  TPDFStreamObject::Write(owner_.Writer(), contentsID_, encoding, {}, text.data(), text.size());
  // A written page stays in the document only for its number: what it
  // held for drawing goes now, not when the document ends.
  content_.Clear();
  path_.Clear();
  states_.ShrinkToFit();
}

}  // namespace kelvo
