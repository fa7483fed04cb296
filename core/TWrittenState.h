#pragma once
// The graphics and text state that a page's content has set at its current
// end, as a viewer holds it there, and the copies that "q" keeps for its
// "Q": one value of written state and one stack, so that what a restore
// brings back is known without reading the content again.
#include <string>
#include <vector>

namespace kelvo {

class TPDFFont;

struct TRGBColor {
  long double R = 0;
  long double G = 0;
  long double B = 0;
  bool operator==(const TRGBColor&) const = default;
};

struct TWrittenState {
  // Compared before they are written: a dash pattern, a line cap, join or
  // miter limit, a font, a spacing or a scaling is written only when it
  // changes.
  std::string DashPattern = "[] 0";
  int LineCap = 0;   // "J": butt
  int LineJoin = 0;  // "j": miter
  long double MiterLimit = 10;
  // The font of the last "Tf" (null before the first) and whether it was
  // the face's Unicode variant.
  TPDFFont* Font = nullptr;
  bool UnicodeFont = false;
  long double CharSpacing = 0;
  long double WordSpacing = 0;
  long double HorizontalScaling = 100;
  // Written on every call, the translator deciding when to call: kept only
  // to know what a "Q" brings back. Widths are in points.
  TRGBColor FillColor;
  TRGBColor StrokeColor;
  // The pattern of the page's resources that fills, in the Pattern colour
  // space; empty while the fill is FillColor.
  std::string FillPattern;
  long double LineWidth = 1;
};

class TWrittenStateStack {
public:
  TWrittenState& Current() { return current_; }
  const TWrittenState& Current() const { return current_; }
  // The number of open "q" levels.
  int Depth() const { return static_cast<int>(saved_.size()); }

  // "q": the current state is kept for the level's "Q".
  void Push() { saved_.push_back(current_); }
  // "Q": the state kept by the level's "q" is in force again. Returns true
  // when the level closed is one in which the last "Tf" was written: the
  // font must then be selected again. No open level: nothing happens.
  bool Pop();
  // A "Tf" was written at the current depth.
  void FontWritten(TPDFFont* font, bool unicode);
  // Gives back the memory of levels closed since.
  void ShrinkToFit() { saved_.shrink_to_fit(); }

private:
  TWrittenState current_;
  std::vector<TWrittenState> saved_;
  // The depth of the last "Tf"; 0 before the first.
  int fontDepth_ = 0;
};

}  // namespace kelvo
