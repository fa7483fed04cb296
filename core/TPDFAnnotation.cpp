#include "core/TPDFAnnotation.h"

#include <algorithm>

#include "core/PdfSyntax.h"
#include "core/TPDFActions.h"
#include "core/TPDFDocument.h"
#include "core/TPDFPage.h"
#include "platform/base/Arith.h"

namespace kelvo {

namespace {

std::string ColorComponent(COLORREF color, int shift) {
  return FormatNum(static_cast<long double>((color >> shift) & 0xFF) / 255);
}

int RoundToPoint(long double value) { return RoundToInt32(value); }

}  // namespace

TPDFCustomAnnotation::TPDFCustomAnnotation(TPDFPage& page)
    : page_(page), objectNumber_(page.Owner().GetNextID()) {}

void TPDFCustomAnnotation::SetEdges(int left, int top, int right, int bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

void TPDFActionAnnotation::SetRect(const RECTL& rect) {
  TPDFPage& page = Page();
  const LONG left = std::min(rect.left, rect.right);
  const LONG right = std::max(rect.left, rect.right);
  const LONG top = std::min(rect.top, rect.bottom);
  const LONG bottom = std::max(rect.top, rect.bottom);
  // The device top becomes the larger page y.
  SetEdges(RoundToPoint(page.ToPageX(left)), RoundToPoint(page.ToPageY(top)), RoundToPoint(page.ToPageX(right)),
           RoundToPoint(page.ToPageY(bottom)));
}

TPDFAction& TPDFActionAnnotation::SetAction(std::unique_ptr<TPDFAction> action) {
  action_ = &Page().Owner().AppendAction(std::move(action));
  return *action_;
}

void TPDFActionAnnotation::Save() {
  TPDFDocument& document = Page().Owner();
  int number = ObjectNumber();
  document.StartObj(number);
  document.Write("/Type /Annot");
  document.Write("/Subtype /Link");
  document.Write("/Border " + Border());
  document.Write("/F " + IntToStr(GetFlags()));
  document.Write("/C [" + ColorComponent(Color(), 0) + " " + ColorComponent(Color(), 8) + " " +
                 ColorComponent(Color(), 16) + " ]");
  document.Write("/Rect [" + IntToStr(Left()) + " " + IntToStr(Bottom()) + " " + IntToStr(Right()) + " " +
                 IntToStr(Top()) + "]");
  if (action_ != nullptr) document.Write("/A " + IntToStr(action_->ObjectNumber()) + " 0 R");
  document.Write(">>");
  document.Write("endobj");
}

}  // namespace kelvo
