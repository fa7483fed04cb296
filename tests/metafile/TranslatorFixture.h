#pragma once
// A document with an open page for translator tests: translate a metafile
// made with the builder and look at the lines it wrote and at the mirror.
// The document keeps its default resolution of 72 units per inch over the
// 96 dots per inch of the screen, so FactorX = FactorY = 0.75 and the
// page's Scale is 1.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "metafile/TEMWParser.h"
#include "metafile/TEMWTranslator.h"
#include "platform/gdi/EmfRecord.h"
#include "platform/gdi/TMetafile.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/OperatorOrder.h"
#include "tests/support/RenderedPage.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/TempDir.h"

namespace kelvo::test {

using Lines = std::vector<std::string>;

// One record's bytes: type, size, then 32-bit fields.
inline Bytes RecordBytes(DWORD type, std::initializer_list<std::uint32_t> fields) {
  Bytes bytes;
  auto put = [&bytes](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put(type);
  put(static_cast<std::uint32_t>(8 + 4 * fields.size()));
  for (std::uint32_t v : fields) put(v);
  return bytes;
}

inline XFORM Xform(float m11, float m12, float m21, float m22, float dx, float dy) {
  XFORM x;
  x.eM11 = m11;
  x.eM12 = m12;
  x.eM21 = m21;
  x.eM22 = m22;
  x.eDx = dx;
  x.eDy = dy;
  return x;
}

class TranslatorFixture : public ::testing::Test {
protected:
  void SetUp() override {
    doc.SetTranslator(&TEMWTranslator::Instance());
    doc.SetFileName(dir.File("t.pdf"));
    doc.BeginDoc();
  }
  void TearDown() override {
    parser_.reset();
    if (doc.Generating()) doc.Abort();
  }

  TPDFPage& page() { return *doc.CurrentPage(); }

  // Translates the metafile on the page and returns the lines it wrote
  // after the default state, and the path it left held. The translator
  // stays available as parser() for a look at the mirror, and for
  // dispatching more records.
  Lines Translate(const EmfBuilder& builder) {
    Lines lines = TranslateAll(builder);
    // Every translation starts from the device context's one-pixel black
    // pen and white brush (black strokes are the page's already).
    const Lines start(lines.begin(), lines.begin() + std::min(lines.size(), kDefaultLines.size()));
    EXPECT_EQ(start, kDefaultLines);
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start.size()));
    return lines;
  }

  // Every line the translation wrote, the default state included, and
  // after them the path the page still holds (written when something paints
  // it); the written operators must stand in an order readers accept.
  Lines TranslateAll(const EmfBuilder& builder) {
    metafile_ = std::make_unique<TMetafile>(builder.Load());
    // Every translation has a page of its own, as in the document: what
    // an earlier one wrote is not in force there.
    parser_.reset();
    if (translated_) doc.NewPage();
    translated_ = true;
    const std::size_t mark = page().Content().Count();
    parser_ = std::make_unique<TEMWParser>(page());
    parser_->LoadMetafile(*metafile_);
    parser_->Execute();
    Lines lines = LinesSince(mark);
    EXPECT_TRUE(OperatorOrderIsValid(lines, ContentExtent::Fragment));
    const Lines& held = page().HeldPath();
    lines.insert(lines.end(), held.begin(), held.end());
    return lines;
  }

  // Translates the metafile, finishes the document and renders its last
  // page at 96 dpi, where one pixel is one logical unit of the default mapping
  // (from the page's top-left corner). Nullopt, with a failure, when qpdf
  // or pdftoppm finds fault with the file.
  std::optional<RenderedPage> Render(const EmfBuilder& builder) {
    TranslateAll(builder);
    parser_.reset();
    const int pageNumber = static_cast<int>(doc.Pages().Count());
    doc.EndDoc();
    const std::string pdf = dir.File("t.pdf");
    EXPECT_TRUE(QpdfCheck(pdf));
    std::string error;
    std::optional<RenderedPage> raster = RenderedPage::Render(pdf, dir.Path(), 96, &error, pageNumber, false);
    EXPECT_TRUE(raster) << error;
    return raster;
  }

  inline static const Lines kDefaultLines = {"0.75 w", "1 1 1 rg"};

  TEMWParser& parser() { return *parser_; }

  // Lines written by one more record after the translation, followed by
  // what it added to the path the page holds.
  Lines Dispatch(const Bytes& record) {
    const std::size_t mark = page().Content().Count();
    const Lines heldBefore = page().HeldPath();
    parser_->DispatchRecord(TEmfRecord(record));
    Lines lines = LinesSince(mark);
    const Lines& held = page().HeldPath();
    const bool grown =
        held.size() >= heldBefore.size() && std::equal(heldBefore.begin(), heldBefore.end(), held.begin());
    lines.insert(lines.end(), held.begin() + (grown ? static_cast<std::ptrdiff_t>(heldBefore.size()) : 0),
                 held.end());
    return lines;
  }

  // The page's lines from line Mark on.
  Lines LinesSince(std::size_t mark) {
    const Lines& all = page().Content().Lines();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end());
  }

  // Makes the reference device (and so the shadow context) refuse world
  // transforms.
  void RefuseWorldTransforms() { doc.ReferenceDC()->WorldTransforms = false; }

  TempDir dir;
  TPDFDocument doc;

private:
  std::unique_ptr<TMetafile> metafile_;
  std::unique_ptr<TEMWParser> parser_;
  bool translated_ = false;
};

}  // namespace kelvo::test
