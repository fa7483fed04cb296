// Metafiles drawn onto a page as a host draws them, written as a PDF and
// rendered by poppler: what decides here is where ink lands on the page.
//
// The builder's device is the screen at 96 pixels per inch and its frame
// 100 pixels square, so at a rendering of 96 dpi one logical unit of a
// MM_TEXT metafile is one pixel of the rendering, from the page's top-left
// corner (the placement stretches the frame by about 1%).
#include <gtest/gtest.h>

#include <string>

#include "core/TPDFDocument.h"
#include "metafile/TEMWTranslator.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/TMetafile.h"
#include "platform/gdi/TMetafileCanvas.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/PdfChecks.h"
#include "tests/support/RenderedPage.h"
#include "tests/support/TempDir.h"

namespace kelvo {
namespace {

using test::EmfBuilder;
using test::RenderedPage;

constexpr int kDpi = 96;

class RenderedDrawingTest : public ::testing::Test {
protected:
  // Draws the metafile on a page at (0, 0), writes the document and renders
  // its page.
  RenderedPage Render(const EmfBuilder& builder) {
    const TMetafile metafile = builder.Load();
    const std::string pdf = dir.File("drawn.pdf");
    TPDFDocument doc;
    doc.SetTranslator(&TEMWTranslator::Instance());
    doc.SetFileName(pdf);
    doc.BeginDoc();
    doc.GetCanvas()->Draw(0, 0, metafile);
    doc.EndDoc();
    EXPECT_TRUE(test::CheckPdf(pdf));
    std::string error;
    std::optional<RenderedPage> page = RenderedPage::Render(pdf, dir.Path(), kDpi, &error);
    if (!page) ADD_FAILURE() << error;
    return page ? *page : RenderedPage();
  }

  // Black fills without an outline.
  static EmfBuilder BlackFills() {
    return EmfBuilder().SelectStockObject(NULL_PEN).SelectStockObject(BLACK_BRUSH);
  }

  test::TempDir dir;
};

// A restore takes the mapping back; the same mapping set again must be in
// force for what follows.
TEST_F(RenderedDrawingTest, TheSameMappingSetAgainAfterARestoreIsUsed) {
  const auto halfSize = [](EmfBuilder& b) -> EmfBuilder& {
    return b.SetMapMode(MM_ANISOTROPIC).SetWindowExt(100, 100).SetViewportExt(50, 50);
  };
  EmfBuilder b = BlackFills();
  b.SaveDC();
  halfSize(b).Rectangle({0, 0, 100, 100}).RestoreDC(-1);
  halfSize(b).Rectangle({100, 0, 200, 100});
  const RenderedPage page = Render(b);
  EXPECT_GT(page.InkedShare(5, 5, 45, 45), 0.95) << "first rectangle, half size";
  EXPECT_GT(page.InkedShare(55, 5, 95, 45), 0.95) << "second rectangle, half size";
  EXPECT_LT(page.InkedShare(5, 55, 95, 95), 0.01) << "nothing at full size";
}

// Header bounds that say nothing is drawn, on a metafile that draws.
TEST_F(RenderedDrawingTest, AMetafileWithEmptyHeaderBoundsIsDrawn) {
  const RenderedPage page = Render(BlackFills().Bounds({0, 0, -1, -1}).Rectangle({20, 20, 80, 80}));
  EXPECT_GT(page.InkedShare(25, 25, 75, 75), 0.95);
  EXPECT_LT(page.InkedShare(85, 85, 100, 100), 0.01);
}

}  // namespace
}  // namespace kelvo
