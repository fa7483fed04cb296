#pragma once
// The root object of the PDF engine: the settings of one output file, the
// collections a file is made of, the output stream while a file is being
// generated and the reference device context.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/TNamedDestRecord.h"
#include "core/TPDFActions.h"
#include "core/TPDFDocInfo.h"
#include "core/TPDFFonts.h"
#include "core/TPDFImages.h"
#include "core/TPDFPages.h"
#include "core/TPDFTypes.h"
#include "core/TPDFWriter.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/io/TStringList.h"

namespace kelvo {

class TStream;
class TGraphic;
class TMetafileCanvas;
class TPDFAcroForm;
class TPDFJSFList;
class TPDFOutlines;
class TPDFPage;
class TPDFRadioGroup;
class TRecordingTranslator;

class TPDFDocument {
public:
  TPDFDocument();
  ~TPDFDocument();
  TPDFDocument(const TPDFDocument&) = delete;
  TPDFDocument& operator=(const TPDFDocument&) = delete;

  // Lifecycle.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  void Clear();
  // The recording canvas of the current page, or null; marks it handed out.
  TMetafileCanvas* GetCanvas();

  // Object numbering and output primitives, those of the file's writer.
  TPDFWriter& Writer() { return writer_; }
  int GetNextID() { return writer_.GetNextID(); }
  void StartObj(int& id) { writer_.StartObj(id); }
  void Write(std::string_view text, bool crlf = true) { writer_.Write(text, crlf); }
  void WriteBytes(const void* data, std::size_t size) { writer_.WriteBytes(data, size); }
  void EndDict() { writer_.EndDict(); }
  void EndObj() { writer_.EndObj(); }
  void StartStream() { writer_.StartStream(); }
  void EndStream() { writer_.EndStream(); }
  // The output position (bytes written so far).
  std::int64_t OutputPosition() const { return writer_.Position(); }

  // Registers a picture as a new image resource (TPDFImage says how it is
  // encoded and what it refuses) and returns its index. Raises "Generation
  // PDF file not activated" outside generation.
  int AddImage(TGraphic& image, TImageEncoding encoding, int maskIndex, bool isMask, int transparentColor);

  // The file writer and its steps.
  void Save();
  void SaveInfo();
  void SaveXRef();
  void SaveTrailer();
  // Writes the named destinations and returns the number of their name
  // tree; 0, and nothing written, when there are none.
  int SaveNamedDests();

  // Security values.
  void CalcFileID();
  void CalcPermissions();
  void CalcOwnerValue();
  void CalcFileKey();
  std::string CalcUserValue();
  // Encrypts a string for an object with the document's key (unchanged
  // without protection).
  std::string EncryptFor(int objectNumber, std::string_view data) const;

  // Properties.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& value);
  TCompressionType Compression() const { return compression_; }
  void SetCompression(TCompressionType value) { compression_ = value; }
  TPDFDocInfo& DocumentInfo() { return docInfo_; }
  void SetDocumentInfo(const TPDFDocInfo& value) { docInfo_.Assign(value); }
  TPageLayout PageLayout() const { return pageLayout_; }
  void SetPageLayout(TPageLayout value) { pageLayout_ = value; }
  TPageMode PageMode() const { return pageMode_; }
  void SetPageMode(TPageMode value) { pageMode_ = value; }
  bool ProtectionEnabled() const { return protectionEnabled_; }
  void SetProtectionEnabled(bool value);
  TPDFCtiptoOptions ProtectionOptions() const { return protectionOptions_; }
  void SetProtectionOptions(TPDFCtiptoOptions value);
  const std::string& OwnerPassword() const { return ownerPassword_; }
  void SetOwnerPassword(const std::string& value);
  const std::string& UserPassword() const { return userPassword_; }
  void SetUserPassword(const std::string& value);
  TStringList& NonEmbeddedFont() { return nonEmbeddedFont_; }
  void SetNonEmbeddedFont(const TStringList& value) { nonEmbeddedFont_.Assign(value); }
  int JPEGQuality() const { return jpegQuality_; }
  void SetJPEGQuality(int value) { jpegQuality_ = value; }
  int Resolution() const { return resolution_; }
  void SetResolution(int value) { resolution_ = value; }
  TViewerPreferences ViewerPreferences() const { return viewerPreferences_; }
  void SetViewerPreferences(TViewerPreferences value) { viewerPreferences_ = value; }
  bool AutoCreateURL() const { return autoCreateURL_; }
  void SetAutoCreateURL(bool value) { autoCreateURL_ = value; }
  bool OnePass() const { return onePass_; }
  void SetOnePass(bool value);
  TPDFVersion Version() const { return version_; }
  void SetVersion(TPDFVersion value);
  bool EMFImageAsJpeg() const { return emfImageAsJpeg_; }
  void SetEMFImageAsJpeg(bool value) { emfImageAsJpeg_ = value; }
  TPDFKeyLength ProtectionKeyLength() const { return keyLength_; }
  void SetProtectionKeyLength(TPDFKeyLength value);
  bool UseScreenDC() const { return useScreenDC_; }
  void SetUseScreenDC(bool value);
  bool EmulateStandardFont() const { return emulateStandardFont_; }
  void SetEmulateStandardFont(bool value);
  bool AutoLaunch() const { return autoLaunch_; }
  void SetAutoLaunch(bool value) { autoLaunch_ = value; }

  // What turns a closed page recording into page content; not owned, and
  // null (the default) leaves recordings untranslated.
  const TRecordingTranslator* Translator() const { return translator_; }
  void SetTranslator(const TRecordingTranslator* translator) { translator_ = translator; }

  // A caller's stream that receives the finished file instead of a file on
  // disk; not owned.
  void SetCallerStream(TStream* stream) { callerStream_ = stream; }

  // State read by the other objects of the engine.
  bool Generating() const { return generating_; }
  TPDFPages& Pages() { return *pages_; }
  TPDFFonts& Fonts() { return *fonts_; }
  TPDFImages& Images() { return *images_; }
  TPDFActions& Actions() { return *actions_; }
  // The action joins the collection (and takes its object number); raises
  // "Generation PDF file not activated" outside generation.
  TPDFAction& AppendAction(std::unique_ptr<TPDFAction> action);
  TPDFOutlines& Outlines() { return *outlines_; }
  TPDFJSFList& JSFunctions() { return *jsFunctions_; }
  TPDFAcroForm& AcroForm() { return *acroForm_; }
  // The radio-button groups, which the document owns.
  const std::vector<std::unique_ptr<TPDFRadioGroup>>& RadioGroups() const { return radioGroups_; }
  TPDFRadioGroup& AddRadioGroup(std::string name);
  void ClearRadioGroups();
  const TNamedDestRecordArray& NamedDests() const { return namedDests_; }
  // A destination at device height Top of page PageIndex (from 0).
  void AddNamedDest(std::string name, int pageIndex, int top);
  TPDFPage* CurrentPage() const { return currentPage_; }
  HDC ReferenceDC() const { return referenceDC_; }
  int ObjectCount() const { return writer_.ObjectCount(); }
  int PagesID() const { return pagesID_; }
  int CatalogID() const { return catalogID_; }
  int EncryptID() const { return encryptID_; }
  const std::vector<std::int32_t>& Offsets() const { return writer_.Offsets(); }
  const std::string& FileID() const { return fileID_; }
  std::int32_t Permissions() const { return permissions_; }
  const std::string& OwnerValue() const { return ownerValue_; }
  const std::array<std::uint8_t, 16>& FileKey() const { return fileKey_; }

private:
  void RefuseWhileGenerating() const;
  void AcquireReferenceDC();
  void ReleaseReferenceDC();
  // The names dictionary under NamesID, with the named destinations' tree
  // DestsTree (0: none) and the document scripts.
  void SaveNames(int namesID, int destsTree);

  TNamedDestRecordArray namedDests_;
  TPDFWriter writer_;
  int encryptID_ = 0;
  int pagesID_ = 0;
  int catalogID_ = 0;
  std::int32_t xrefOffset_ = 0;
  std::unique_ptr<TPDFAcroForm> acroForm_;
  std::unique_ptr<TPDFJSFList> jsFunctions_;
  std::string fileName_;
  std::unique_ptr<TPDFPages> pages_;
  std::unique_ptr<TPDFActions> actions_;
  std::unique_ptr<TPDFFonts> fonts_;
  std::unique_ptr<TPDFImages> images_;
  std::vector<std::unique_ptr<TPDFRadioGroup>> radioGroups_;
  TCompressionType compression_ = TCompressionType::ctNone;
  TPDFDocInfo docInfo_;
  TPageLayout pageLayout_ = TPageLayout::plSinglePage;
  TPageMode pageMode_ = TPageMode::pmUseNone;
  TPDFPage* currentPage_ = nullptr;
  std::unique_ptr<TPDFOutlines> outlines_;
  bool protectionEnabled_ = false;
  std::string userPassword_;
  std::string ownerPassword_;
  std::string ownerValue_;
  TPDFCtiptoOptions protectionOptions_;
  std::array<std::uint8_t, 16> fileKey_{};
  std::int32_t permissions_ = 0;
  std::string fileID_;
  TStringList nonEmbeddedFont_;
  TStream* callerStream_ = nullptr;
  const TRecordingTranslator* translator_ = nullptr;
  int jpegQuality_ = 80;
  bool generating_ = false;
  bool autoLaunch_ = false;
  int resolution_ = 72;
  TViewerPreferences viewerPreferences_;
  bool autoCreateURL_ = true;
  bool onePass_ = false;
  TPDFVersion version_ = TPDFVersion::v13;
  bool emfImageAsJpeg_ = false;
  TPDFKeyLength keyLength_ = TPDFKeyLength::kl40;
  bool useScreenDC_ = false;
  HDC referenceDC_ = nullptr;
  bool emulateStandardFont_ = false;
};

}  // namespace kelvo
