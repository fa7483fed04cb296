#pragma once
// The sums of the text width rule: every width, how many characters count
// for character spacing (the last only when its width is not 0) and how
// many blanks for word spacing (the last character never). A tally
// extended character by character over a text gives at every step the
// sums of the text up to there.
namespace kelvo {

struct TWidthTally {
  long double Sum = 0;
  long long Count = 0;
  long long Blanks = 0;
  bool LastZero = false;
  bool LastBlank = false;

  void Add(long double width, bool blank) {
    Sum += width;
    ++Count;
    if (blank) ++Blanks;
    LastZero = width == 0;
    LastBlank = blank;
  }
  long long Counted() const { return Count - (Count > 0 && LastZero ? 1 : 0); }
  long long CountedBlanks() const { return Blanks - (Count > 0 && LastBlank ? 1 : 0); }
};

}  // namespace kelvo
