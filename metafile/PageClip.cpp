#include "metafile/PageClip.h"

#include "core/TPDFPage.h"

namespace kelvo {

namespace {

// Levels nested for save levels of the device context, at most: viewers
// keep a limited stack of graphics states (28 levels in the PDF reference's
// implementation limits), and the page and the drawing need a few of their
// own. Deeper save levels narrow the innermost clip level in place.
constexpr std::size_t kMaxNestedLevels = 20;

// Clip path lines and steps written per page, at most. A file can make the
// translator write a large clip again after every restore; beyond this the
// operations are left out, so that the page clips less rather than growing
// without bound.
constexpr std::size_t kMaxWrittenClip = std::size_t{1} << 20;

}  // namespace

void TPageClip::Sync(const TClipRegion& target, std::size_t saveDepth, const std::function<void()>& afterClose) {
  std::optional<std::vector<TClipOperation>> narrowing;
  bool closed = false;
  for (;;) {
    narrowing = target.NarrowingFrom(levels_.empty() ? TClipRegion() : levels_.back().Region);
    if (narrowing || levels_.empty()) break;
    page_.GStateRestore();
    levels_.pop_back();
    closed = true;
  }
  if (closed && afterClose) afterClose();
  if (narrowing && narrowing->empty()) return;

  const bool nest = levels_.empty() || !narrowing ||
                    (levels_.back().SaveDepth < saveDepth && levels_.size() < kMaxNestedLevels);
  if (nest) {
    page_.GStateSave();
    levels_.push_back({target, saveDepth});
  } else {
    levels_.back().Region = target;
  }
  if (narrowing) {
    Write(*narrowing);
    return;
  }
  written_ += target.StepCount();
  if (written_ <= kMaxWrittenClip) Write(target.Operations());
}

void TPageClip::Write(const std::vector<TClipOperation>& operations) {
  for (const TClipOperation& op : operations) {
    std::size_t lines = op.AroundPage ? 1 : 0;
    for (const TClipPartPtr& part : op.Parts) lines += part->Path.size();
    written_ += lines;
    if (written_ > kMaxWrittenClip) return;
    std::vector<std::string> path;
    path.reserve(lines);
    if (op.AroundPage) path = AroundPage();
    for (const TClipPartPtr& part : op.Parts) path.insert(path.end(), part->Path.begin(), part->Path.end());
    page_.ClipToPath(path, op.EvenOddRule());
  }
}

// A margin of one device unit beyond the page's edges: the page less a part
// must keep every visible point that is not in the part.
const std::vector<std::string>& TPageClip::AroundPage() {
  if (aroundPage_.empty()) {
    aroundPage_ = page_.BuildPath([this] {
      page_.Rectangle(-1, -1, page_.Width() * page_.Scale() + 1, page_.Height() * page_.Scale() + 1);
    });
  }
  return aroundPage_;
}

}  // namespace kelvo
