#pragma once
// Annotations of a page. A link annotation covers a rectangle of its page
// and runs an action of the document when the rectangle is clicked. The
// page owns its annotations; each takes its object number when it is made
// and is written with its page.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

namespace kelvo {

class TPDFAction;
class TPDFPage;

class TPDFCustomAnnotation {
public:
  virtual ~TPDFCustomAnnotation() = default;
  TPDFCustomAnnotation(const TPDFCustomAnnotation&) = delete;
  TPDFCustomAnnotation& operator=(const TPDFCustomAnnotation&) = delete;

  TPDFPage& Page() const { return page_; }
  int ObjectNumber() const { return objectNumber_; }
  // Edges in points, y measured up from the page's bottom: Top >= Bottom.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }
  // The annotation flags, bits 0 to 6 ("/F").
  std::uint8_t Flags() const { return flags_; }
  // The text of the "/Border" array.
  const std::string& Border() const { return border_; }
  void SetBorder(std::string border) { border_ = std::move(border); }
  // 0x00BBGGRR.
  COLORREF Color() const { return color_; }

  // Writes the annotation's object.
  virtual void Save() = 0;

protected:
  // Takes its object number from the page's document.
  explicit TPDFCustomAnnotation(TPDFPage& page);
  void SetEdges(int left, int top, int right, int bottom);

private:
  TPDFPage& page_;
  int objectNumber_;
  int left_ = 0;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
  std::uint8_t flags_ = 0;
  std::string border_ = "[0 0 1]";
  COLORREF color_ = RGB(255, 255, 0);
};

class TPDFActionAnnotation : public TPDFCustomAnnotation {
public:
  explicit TPDFActionAnnotation(TPDFPage& page) : TPDFCustomAnnotation(page) {}

  // Places the annotation over a rectangle in the page's device units
  // (left, top, right, bottom in any order); each edge is rounded to whole
  // points, halves to the even neighbour.
  void SetRect(const RECTL& rect);
  // The action joins the document's collection; raises "Generation PDF
  // file not activated" when the document is not being generated.
  TPDFAction& SetAction(std::unique_ptr<TPDFAction> action);
  // Null until an action is set; the document owns it.
  TPDFAction* Action() const { return action_; }
  int GetFlags() const { return Flags(); }
  void Save() override;

private:
  TPDFAction* action_ = nullptr;
};

}  // namespace kelvo
