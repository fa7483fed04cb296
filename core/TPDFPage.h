#pragma once
// One page of the document being generated: its size, its recording
// surface, the content lines under construction and the state the drawing
// and text operators keep between calls.
#include <memory>
#include <string>
#include <vector>

#include "core/TPDFTypes.h"
#include "platform/TStringList.h"

namespace kelvo {

class TPDFDocument;
class TPDFFont;
class TPDFImage;
class TPDFCustomAnnotation;
class TMetafile;
class TMetafileCanvas;

class TPDFPage {
public:
  explicit TPDFPage(TPDFDocument& owner);
  ~TPDFPage();
  TPDFPage(const TPDFPage&) = delete;
  TPDFPage& operator=(const TPDFPage&) = delete;

  void AppendLine(std::string line) { Content.Add(std::move(line)); }

  // Sizing.
  void SetSize(TPaperSize code);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetOrientation(TPaperOrientation value);

  // The recording surface.
  void CreateCanvas();
  void CloseCanvas();
  void DeleteCanvas();

  // Writes the page's objects to the document's output.
  void SavePage();
  void NumberResources();

  // Graphics state nesting.
  void GStateSave();
  void GStateRestore();
  // Closes an open text object.
  void EndText();

  TPDFDocument& Owner() const { return owner_; }

  TStringList Content;
  std::vector<std::unique_ptr<TPDFCustomAnnotation>> Annotations;
  bool IsForm = false;
  long double Scale = 1;
  bool UsesText = false;
  bool UsesImageB = false;
  bool UsesImageC = false;
  bool CanvasHandedOut = false;
  int Height = 842;
  int Width = 595;
  TPaperSize PaperSize = 2;
  std::vector<TPDFFont*> PageFonts;
  std::vector<TPDFImage*> PageImages;
  int ResourcesID = 0;
  int PageID = 0;
  int ContentsID = 0;
  long double TextX = 0;
  long double TextY = 0;
  long double FontSize = 10;
  TPDFFont* CurrentFont = nullptr;
  std::string DashPattern = "[] 0";
  long double HorizontalScaling = 100;
  long double CharSpacing = 0;
  long double WordSpacing = 0;
  int DecorationPaint = 0;
  bool InText = false;
  int SaveDepth = 1;
  long double TextAngle = 0;
  TPaperOrientation Orientation = orPortrait;
  bool PageInProgress = false;
  std::unique_ptr<TMetafile> Metafile;
  std::unique_ptr<TMetafileCanvas> Canvas;
  bool BaseLine = false;
  TFontCharset FontCharset = 0;
  std::string FontName = "Helvetica";
  TFontStyles FontStyle;
  bool FontChanged = true;
  bool UnicodeFont = false;
  int FontSaveDepth = 0;
  bool PathPending = false;

private:
  void ResizeRecording();
  void RecreateCanvas();
  void WriteContentStream();

  TPDFDocument& owner_;
};

}  // namespace kelvo
