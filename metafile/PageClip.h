#pragma once
// The clip levels the translator keeps open on its page, so that the page
// clips to the device context's region. Each level is a "q" followed by
// clip operations (ClipRegion.h) and stands for the region in force once
// they are written. A region that only narrows the one of the open level is
// written into that level, or into a level of its own when the device
// context has saved its state since that level was opened: the restore then
// closes it with one "Q", and the region saved is in force again without
// being written twice. A region that is wider than the page's (a copy, a
// union, a restore that drops a narrowing) closes levels until one holds a
// region it can narrow, or none is left, and writes what remains.
#include <cstddef>
#include <functional>
#include <vector>

#include "metafile/ClipRegion.h"

namespace kelvo {

class TPDFPage;

class TPageClip {
public:
  explicit TPageClip(TPDFPage& page) : page_(page) {}

  // A clip level is open on the page.
  bool Active() const { return !levels_.empty(); }
  // The number of levels open.
  std::size_t Levels() const { return levels_.size(); }

  // Makes the page clip to Target. SaveDepth is the device context's number
  // of saved levels. When a level is closed, AfterClose runs once, before
  // anything else is written: the "Q" took back the colours and widths
  // written inside the level. A path must not be pending on the page.
  void Sync(const TClipRegion& target, std::size_t saveDepth, const std::function<void()>& afterClose);

private:
  struct TLevel {
    TClipRegion Region;
    std::size_t SaveDepth = 0;
  };

  void Write(const std::vector<TClipOperation>& operations);
  // The rectangle around the page, as clip path lines; made once.
  const std::vector<std::string>& AroundPage();

  TPDFPage& page_;
  std::vector<TLevel> levels_;
  std::vector<std::string> aroundPage_;
  // Clip path lines and steps written so far: writing a region again after
  // each restore is bounded by it.
  std::size_t written_ = 0;
};

}  // namespace kelvo
