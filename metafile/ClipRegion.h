#pragma once
// The clipping region of a device context, kept as the steps that made it
// since the last RGN_COPY or since the context had no clip: each step
// combines one part, a path in page coordinates with its fill rule, with
// the region before it by a region mode. The steps form an immutable chain
// that the context and its saved levels share, so that a save copies one
// pointer and a restore brings the very same steps back.
//
// A content stream cannot unite clips: it can only narrow the clip in
// force, one path at a time. A region is therefore written as clip
// operations, each the inside of one path, that all apply together:
//   RGN_AND   one more operation: the part;
//   RGN_DIFF  one more operation: the part inside a rectangle around the
//             page, under the even-odd rule, whose inside is the page less
//             the part;
//   RGN_OR    the part joins every operation, since (X and Y) or Z is
//             (X or Z) and (Y or Z); the paths of an operation are filled
//             as one path;
//   RGN_XOR   the part joins the one operation there is, under the
//             even-odd rule (over the whole page: the page less the part).
// Where the parts do not allow it (a union with a complement, an exclusive
// union with several operations) the region written is larger than the
// exact one, never smaller: an inexact clip lets more of the picture
// through rather than hiding what it draws.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// One part of a clip: the page's path-construction lines of a path, in
// points, and the rule that gives its inside.
struct TClipPart {
  std::vector<std::string> Path;
  bool EvenOdd = false;
};

using TClipPartPtr = std::shared_ptr<const TClipPart>;

// One clip operation: the inside of the path made of its parts.
struct TClipOperation {
  std::vector<TClipPartPtr> Parts;
  // The path also holds a rectangle around the page: its inside is the
  // page less the parts.
  bool AroundPage = false;
  // The parts are combined by the even-odd rule (an exclusive union, or a
  // complement); otherwise the operation is their union.
  bool Alternate = false;

  // The rule the path is clipped with: even-odd for an alternation and for
  // a union of even-odd parts, nonzero otherwise.
  bool EvenOddRule() const;
};

class TClipRegion {
public:
  // No clip: the whole surface.
  TClipRegion() = default;

  bool Whole() const { return last_ == nullptr; }
  // The same steps (not merely the same area).
  bool operator==(const TClipRegion& other) const { return last_ == other.last_; }

  // This region combined with Part by Mode (RGN_AND, RGN_OR, RGN_XOR,
  // RGN_DIFF, RGN_COPY); any other mode changes nothing, as GDI refuses it.
  TClipRegion Combined(unsigned mode, TClipPartPtr part) const;

  // When this region was made from Base by steps that only narrow it (AND,
  // DIFF, and a first step onto the whole surface), the operations that
  // take Base's clip to this one (none when they are the same region);
  // nullopt otherwise.
  std::optional<std::vector<TClipOperation>> NarrowingFrom(const TClipRegion& base) const;
  // The operations of the whole region.
  std::vector<TClipOperation> Operations() const;
  // The number of steps since the region was last replaced.
  std::size_t StepCount() const;

private:
  struct TStep;
  explicit TClipRegion(std::shared_ptr<const TStep> last) : last_(std::move(last)) {}

  std::shared_ptr<const TStep> last_;
};

}  // namespace kelvo
