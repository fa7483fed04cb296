#pragma once
// A whole document written from one metafile, as a host would make it.
#include <string>

#include "core/TPDFDocument.h"
#include "metafile/TEMWTranslator.h"
#include "platform/gdi/TMetafile.h"

namespace kelvo::test {

// Writes a document of one page, Metafile drawn at its origin, to Path
// through the translator.
inline void WriteMetafileDocument(const TMetafile& metafile, const std::string& path) {
  TPDFDocument doc;
  doc.SetTranslator(&TEMWTranslator::Instance());
  doc.SetFileName(path);
  doc.BeginDoc();
  doc.GetCanvas()->Draw(0, 0, metafile);
  doc.EndDoc();
}

}  // namespace kelvo::test
