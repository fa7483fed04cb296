// The exported functions through which a host drives one document.
#include "include/kelvo.h"

#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/TPDFDocument.h"
#include "core/TPDFException.h"
#include "core/TPDFPage.h"
#include "host/HostState.h"
#include "metafile/TEMWTranslator.h"
#include "platform/base/Exception.h"
#include "platform/io/TMemoryStream.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"

namespace kelvo::host {
namespace {

std::unique_ptr<TPDFDocument> PDFDocument;
thread_local std::string LastError;
// One call at a time, whichever thread makes it: the exports share the one
// document, and nothing below them is safe to enter twice at once.
std::mutex ExportLock;

// Runs one export: no exception crosses the C boundary; a failure keeps its
// message for kelvo_last_error.
template <class F>
std::int32_t Guarded(F&& body) {
  const std::lock_guard<std::mutex> lock(ExportLock);
  try {
    body();
    LastError.clear();
    return 0;
  } catch (const Exception& e) {
    LastError = e.Message();
  } catch (const std::bad_alloc&) {
    LastError = "Out of memory";
  } catch (const std::exception& e) {
    LastError = e.what();
  } catch (...) {
    LastError = "Unknown error";
  }
  return 1;
}

TPDFDocument& Document() {
  if (!PDFDocument) throw TPDFException(SGenerationNotActivated);
  return *PDFDocument;
}

TPDFPage& CurrentPage() {
  TPDFPage* page = Document().CurrentPage();
  if (page == nullptr) throw TPDFException(SGenerationNotActivated);
  return *page;
}

void DrawOnCurrentPage(const TMetafile& metafile) {
  CurrentPage();  // refuses before anything is recorded
  TMetafileCanvas* canvas = Document().GetCanvas();
  if (canvas == nullptr) throw TPDFException(SGenerationNotActivated);
  canvas->Draw(0, 0, metafile);
}

}  // namespace

TPDFDocument* CurrentDocument() { return PDFDocument.get(); }

}  // namespace kelvo::host

using namespace kelvo;
using namespace kelvo::host;

extern "C" {

int32_t BeginDoc(const char* FileName) {
  return Guarded([&] {
    if (PDFDocument) {
      // Abandon the earlier file rather than leave it half written.
      if (PDFDocument->Generating()) {
        try {
          PDFDocument->Abort();
        } catch (...) {
        }
      }
      PDFDocument.reset();
    }
    PDFDocument = std::make_unique<TPDFDocument>();
    PDFDocument->SetTranslator(&TEMWTranslator::Instance());
    PDFDocument->SetFileName(FileName != nullptr ? FileName : "");
    PDFDocument->BeginDoc();
  });
}

int32_t EndDoc(void) {
  return Guarded([] {
    Document().EndDoc();
    PDFDocument.reset();
  });
}

int32_t NewPage(void) {
  return Guarded([] { Document().NewPage(); });
}

int32_t PrintPageF(const char* FileName) {
  return Guarded([&] {
    CurrentPage();
    TMetafile metafile;
    metafile.LoadFromFile(FileName != nullptr ? FileName : "");
    DrawOnCurrentPage(metafile);
  });
}

int32_t PrintPageM(const void* Data, int32_t Size) {
  return Guarded([&] {
    CurrentPage();
    TMetafile metafile;
    TMemoryStream stream;
    // A negative size or a missing block is an empty block: loading it
    // fails with the stream's own message.
    stream.SetPointer(Data, Data != nullptr && Size > 0 ? static_cast<std::size_t>(Size) : 0);
    stream.SetPosition(0);
    metafile.LoadFromStream(stream);
    DrawOnCurrentPage(metafile);
  });
}

int32_t SetParameters(int32_t, int32_t, double, double) {
  return Guarded([] {});
}

int32_t SetPage(uint8_t Size, uint8_t Orientation, int32_t Width, int32_t Height) {
  return Guarded([&] {
    TPDFPage& page = CurrentPage();
    if (Size != 0) {
      page.SetSize(Size);
    } else {
      page.SetSize(0);
      page.SetWidth(Width);
      page.SetHeight(Height);
    }
    page.SetOrientation(Orientation);
  });
}

const char* kelvo_last_error(void) { return LastError.c_str(); }

}  // extern "C"
