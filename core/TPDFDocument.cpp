#include "core/TPDFDocument.h"

#include "core/Encryption.h"
#include "core/PdfSyntax.h"
#include "core/TPDFAcroForm.h"
#include "core/TPDFException.h"
#include "core/TPDFJSFList.h"
#include "core/TPDFOutlines.h"
#include "core/TPDFPage.h"
#include "core/TPDFRadioGroup.h"
#include "platform/base/Exception.h"
#include "platform/base/Shell.h"
#include "platform/io/TFileStream.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafileCanvas.h"

namespace kelvo {

TPDFDocument::TPDFDocument() {
  pages_ = std::make_unique<TPDFPages>(*this, false);
  actions_ = std::make_unique<TPDFActions>(*this);
  fonts_ = std::make_unique<TPDFFonts>(*this);
  images_ = std::make_unique<TPDFImages>(*this);
  outlines_ = std::make_unique<TPDFOutlines>(*this);
  acroForm_ = std::make_unique<TPDFAcroForm>(*this);
  jsFunctions_ = std::make_unique<TPDFJSFList>();
  docInfo_.Creator = "Tarvolin program";
  docInfo_.Producer = "Tarvolin 3.x";
  docInfo_.Author = "Windows 9x/NT/2000/XP User";
  docInfo_.Title = "No Title";
  docInfo_.Subject = "None";
  docInfo_.Keywords = "Tarvolin";
  docInfo_.CreationDate = Now();
  SetUseScreenDC(true);
}

TPDFDocument::~TPDFDocument() {
  // A file still being generated is abandoned: it would otherwise stay on
  // disk half written.
  if (generating_) {
    try {
      Abort();
    } catch (...) {
    }
  }
  images_.reset();
  fonts_.reset();
  pages_.reset();
  actions_.reset();
  ReleaseReferenceDC();
}

// ---------------------------------------------------------------- settings

void TPDFDocument::RefuseWhileGenerating() const {
  if (generating_) throw TPDFException(SGenerationInProgress);
}

void TPDFDocument::SetFileName(const std::string& value) {
  RefuseWhileGenerating();
  fileName_ = value;
}

void TPDFDocument::SetProtectionEnabled(bool value) {
  RefuseWhileGenerating();
  protectionEnabled_ = value;
}

void TPDFDocument::SetProtectionOptions(TPDFCtiptoOptions value) {
  RefuseWhileGenerating();
  protectionOptions_ = value;
}

void TPDFDocument::SetOwnerPassword(const std::string& value) {
  RefuseWhileGenerating();
  ownerPassword_ = value;
}

void TPDFDocument::SetUserPassword(const std::string& value) {
  RefuseWhileGenerating();
  userPassword_ = value;
}

void TPDFDocument::SetOnePass(bool value) {
  RefuseWhileGenerating();
  onePass_ = value;
}

void TPDFDocument::SetVersion(TPDFVersion value) {
  // 1.3 takes the key length down to 40 bits; while generating, that would
  // change the key under a file already being encrypted with the other one.
  if (value == TPDFVersion::v13 && keyLength_ != TPDFKeyLength::kl40 && generating_)
    throw TPDFException(SCannotChangeValue);
  version_ = value;
  if (value == TPDFVersion::v13) keyLength_ = TPDFKeyLength::kl40;
}

void TPDFDocument::SetProtectionKeyLength(TPDFKeyLength value) {
  if (value == keyLength_) return;
  if (generating_) throw TPDFException(SCannotChangeValue);
  keyLength_ = value;
  if (value == TPDFKeyLength::kl128) version_ = TPDFVersion::v14;
}

void TPDFDocument::SetEmulateStandardFont(bool value) {
  if (value == emulateStandardFont_) return;
  if (generating_) throw TPDFException(SCannotChangeValue);
  emulateStandardFont_ = value;
}

void TPDFDocument::SetUseScreenDC(bool value) {
  if (value == useScreenDC_ && referenceDC_ != nullptr) return;
  RefuseWhileGenerating();
  ReleaseReferenceDC();
  useScreenDC_ = value;
  AcquireReferenceDC();
}

void TPDFDocument::ReleaseReferenceDC() {
  if (referenceDC_ == nullptr) return;
  if (useScreenDC_)
    ReleaseDC(nullptr, referenceDC_);
  else
    DeleteDC(referenceDC_);
  referenceDC_ = nullptr;
}

void TPDFDocument::AcquireReferenceDC() {
  if (!useScreenDC_) {
    unsigned needed = 0;
    unsigned returned = 0;
    // Level 4 with local and connected printers, as NT platforms list them.
    const unsigned flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersA(flags, 4, nullptr, 0, needed, returned);
    if (needed != 0) {
      std::vector<unsigned char> buffer(needed);
      if (EnumPrintersA(flags, 4, buffer.data(), needed, needed, returned) && returned > 0) {
        // The stand-in spooler never lists a printer; a real one would hand
        // the first printer's name to CreateICA here.
        referenceDC_ = CreateICA("", "", "");
      }
    }
    if (referenceDC_ == nullptr) useScreenDC_ = true;
  }
  if (useScreenDC_) referenceDC_ = GetDC(nullptr);
}

// ---------------------------------------------------------------- lifecycle

void TPDFDocument::BeginDoc() {
  RefuseWhileGenerating();
  Clear();
  CalcFileID();
  CalcPermissions();
  if (protectionEnabled_) CalcFileKey();
  std::unique_ptr<TStream> output;
  if (callerStream_ == nullptr)
    output = std::make_unique<TFileStream>(fileName_, TFileMode::fmCreate);
  else
    output = std::make_unique<TMemoryStream>();
  writer_.Open(std::move(output), TPDFProtection{protectionEnabled_, fileKey_, keyLength_});
  Write(version_ == TPDFVersion::v14 ? "%PDF-1.4" : "%PDF-1.3");
  Write("%\xD2\xE5\xD1\xF2");
  generating_ = true;
  pagesID_ = GetNextID();
  currentPage_ = pages_->Add();
  currentPage_->CreateCanvas();
}

void TPDFDocument::NewPage() {
  if (!generating_) throw TPDFException(SGenerationNotActivated);
  currentPage_->CloseCanvas();
  if (onePass_) currentPage_->SavePage();
  currentPage_ = pages_->Add();
  currentPage_->CreateCanvas();
}

void TPDFDocument::EndDoc() {
  try {
    Save();
    if (callerStream_ != nullptr) {
      TStream& output = writer_.Output();
      output.SetPosition(0);
      callerStream_->CopyFrom(output, output.Size());
    }
  } catch (...) {
    Abort();
    throw;
  }
  Clear();
  generating_ = false;
  if (callerStream_ == nullptr && autoLaunch_) {
    try {
      ShellOpen(fileName_);
    } catch (...) {
    }
  }
}

void TPDFDocument::Abort() {
  if (!generating_) throw TPDFException(SGenerationNotActivated);
  Clear();
  if (callerStream_ == nullptr) DeleteFile(fileName_);
  generating_ = false;
}

void TPDFDocument::Clear() {
  docInfo_.ObjectNumber = 0;
  pagesID_ = 0;
  catalogID_ = 0;
  encryptID_ = 0;
  ClearRadioGroups();
  images_->Clear();
  fonts_->Clear();
  pages_->Clear();
  actions_->Clear();
  outlines_->Clear();
  currentPage_ = nullptr;
  acroForm_->Clear();
  jsFunctions_->Clear();
  namedDests_.clear();
  writer_.Clear();
}

TMetafileCanvas* TPDFDocument::GetCanvas() {
  if (currentPage_ == nullptr) return nullptr;
  return currentPage_->HandOutCanvas();
}

int TPDFDocument::AddImage(TGraphic& image, TImageEncoding encoding, int maskIndex, bool isMask,
                           int transparentColor) {
  if (!generating_) throw TPDFException(SGenerationNotActivated);
  images_->Add(image, encoding, maskIndex, isMask, transparentColor);
  return static_cast<int>(images_->Count()) - 1;
}

// ---------------------------------------------------------------- output

void TPDFDocument::Save() {
  if (!generating_) throw TPDFException(SGenerationNotActivated);
  currentPage_->CloseCanvas();
  if (onePass_) currentPage_->SavePage();
  SaveInfo();
  actions_->PrepareAll();

  StartObj(pagesID_);
  Write("/Type /Pages");
  Write("/Kids [");
  for (std::size_t i = 0; i < pages_->Count(); ++i) Write(IntToStr(pages_->Items(i).PageID()) + " 0 R");
  Write("]");
  Write("/Count " + IntToStr(static_cast<long long>(pages_->Count())));
  Write(">>");
  Write("endobj");

  if (!onePass_)
    for (std::size_t i = 0; i < pages_->Count(); ++i) pages_->Items(i).SavePage();
  actions_->SaveAll();
  const bool outline = outlines_->Count() > 0;
  outlines_->Save();
  for (auto& group : radioGroups_) group->Save();
  const bool form = !acroForm_->IsEmpty();
  if (form) acroForm_->Save();
  const int destsTree = SaveNamedDests();

  StartObj(catalogID_);
  Write("/Type /Catalog");
  Write(" /Pages " + IntToStr(pagesID_) + " 0 R");
  static const char* const kLayouts[] = {"/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                         "/PageLayout /TwoColumnLeft", "/PageLayout /TwoColumnRight"};
  Write(kLayouts[static_cast<int>(pageLayout_) & 3]);
  if (!viewerPreferences_.Empty()) {
    Write("/ViewerPreferences <<");
    if (viewerPreferences_.Contains(TViewerPreference::vpHideToolBar)) Write("/HideToolbar true");
    if (viewerPreferences_.Contains(TViewerPreference::vpHideMenuBar)) Write("/HideMenubar true");
    if (viewerPreferences_.Contains(TViewerPreference::vpHideWindowUI)) Write("/HideWindowUI true");
    if (viewerPreferences_.Contains(TViewerPreference::vpFitWindow)) Write("/FitWindow true");
    if (viewerPreferences_.Contains(TViewerPreference::vpCenterWindow)) Write("/CenterWindow true");
    Write(">>");
  }
  static const char* const kModes[] = {"/PageMode /UseNone", "/PageMode /UseOutlines", "/PageMode /UseThumbs",
                                       "/PageMode /FullScreen"};
  Write(kModes[static_cast<int>(pageMode_) & 3]);
  if (outline) Write("/Outlines " + IntToStr(outlines_->ObjectNumber()) + " 0 R");
  if (form) Write("/AcroForm " + IntToStr(acroForm_->ObjectNumber()) + " 0 R");
  int namesID = 0;
  if (jsFunctions_->Count() > 0 || !namedDests_.empty()) {
    namesID = GetNextID();
    Write("/Names " + IntToStr(namesID) + " 0 R");
  }
  Write(">>");
  Write("endobj");
  if (namesID != 0) SaveNames(namesID, destsTree);

  if (protectionEnabled_) {
    StartObj(encryptID_);
    Write("/Filter /Standard");
    if (keyLength_ == TPDFKeyLength::kl128) {
      Write("/V 2");
      Write("/R 3");
      Write("/Length 128");
    } else {
      Write("/V 1");
      Write("/R 2");
    }
    Write("/P " + IntToStr(permissions_));
    Write("/O (" + EscapeString(ownerValue_) + ")");
    Write("/U (" + EscapeString(CalcUserValue()) + ")");
    Write(">>");
    Write("endobj");
  }

  fonts_->Save();
  if (!onePass_) images_->Save();
  SaveXRef();
  SaveTrailer();
  Write("startxref");
  Write(IntToStr(xrefOffset_));
  Write("%%EOF");
  writer_.Flush();
}

void TPDFDocument::SaveInfo() {
  StartObj(docInfo_.ObjectNumber);
  const int id = docInfo_.ObjectNumber;
  auto e = [&](const std::string& s) { return EscapeString(EncryptFor(id, s)); };
  Write("/Creator (" + e(docInfo_.Creator) + ")");
  Write("/CreationDate (" + e("D:" + FormatDateTime("yyyymmddhhnnss", DecodeDateTime(docInfo_.CreationDate))) + ")");
  Write("/Producer (" + e(docInfo_.Producer) + ")");
  Write("/Author (" + e(docInfo_.Author) + ")");
  Write("/Title (" + e(docInfo_.Title) + ")");
  Write("/Subject (" + e(docInfo_.Subject) + ")");
  Write("/Keywords (" + e(docInfo_.Keywords) + ")");
  Write(">>");
  Write("endobj");
}

void TPDFDocument::SaveXRef() { xrefOffset_ = writer_.WriteXRef(); }

void TPDFDocument::SaveTrailer() {
  Write("trailer");
  Write("<<");
  Write("/Size " + IntToStr(ObjectCount() + 1));
  Write("/Root " + IntToStr(catalogID_) + " 0 R");
  Write("/Info " + IntToStr(docInfo_.ObjectNumber) + " 0 R");
  if (protectionEnabled_) Write("/Encrypt " + IntToStr(encryptID_) + " 0 R");
  Write("/ID [<" + fileID_ + "><" + fileID_ + ">]");
  Write(">>");
}

TPDFAction& TPDFDocument::AppendAction(std::unique_ptr<TPDFAction> action) {
  if (!generating_) throw TPDFException(SGenerationNotActivated);
  return actions_->Add(std::move(action));
}

std::string TPDFDocument::EncryptFor(int objectNumber, std::string_view data) const {
  return EncryptString(protectionEnabled_, fileKey_, keyLength_, objectNumber, data);
}

}  // namespace kelvo
