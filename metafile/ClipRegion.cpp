#include "metafile/ClipRegion.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/EmfFormat.h"

namespace kelvo {

// One step of the chain. Its predecessor is released by a loop rather than
// by the destructors calling each other, so that a chain of any length
// cannot exhaust the stack when it goes.
struct TClipRegion::TStep {
  unsigned Mode = RGN_COPY;
  TClipPartPtr Part;
  mutable std::shared_ptr<const TStep> Previous;  // null: the first step
  std::size_t Count = 1;                          // steps up to this one

  TStep(unsigned mode, TClipPartPtr part, std::shared_ptr<const TStep> previous)
      : Mode(mode), Part(std::move(part)), Previous(std::move(previous)),
        Count(Previous ? Previous->Count + 1 : 1) {}
  TStep(const TStep&) = delete;
  TStep& operator=(const TStep&) = delete;

  ~TStep() {
    std::shared_ptr<const TStep> next = std::move(Previous);
    while (next && next.use_count() == 1) next = std::move(next->Previous);
  }
};

namespace {

bool Narrows(unsigned mode) { return mode == RGN_AND || mode == RGN_DIFF || mode == RGN_COPY; }

TClipOperation Single(const TClipPartPtr& part) { return {{part}, false, false}; }
TClipOperation Complement(const TClipPartPtr& part) { return {{part}, true, true}; }

// The operation of one narrowing step.
TClipOperation NarrowingOperation(unsigned mode, const TClipPartPtr& part) {
  return mode == RGN_DIFF ? Complement(part) : Single(part);
}

// A union with a complement or an alternation is not one path: that
// operation is left out, which lets more through.
void Unite(std::vector<TClipOperation>& operations, const TClipPartPtr& part) {
  std::erase_if(operations, [](const TClipOperation& op) { return op.AroundPage || op.Alternate; });
  for (TClipOperation& op : operations) op.Parts.push_back(part);
}

void Alternate(std::vector<TClipOperation>& operations, const TClipPartPtr& part) {
  if (operations.empty()) {
    operations.push_back(Complement(part));
    return;
  }
  TClipOperation& only = operations.front();
  if (operations.size() == 1 && (only.Parts.size() == 1 || only.Alternate)) {
    only.Parts.push_back(part);
    only.Alternate = true;
    return;
  }
  // The exclusive union lies inside the union.
  Unite(operations, part);
}

}  // namespace

bool TClipOperation::EvenOddRule() const {
  return Alternate || std::all_of(Parts.begin(), Parts.end(), [](const TClipPartPtr& p) { return p->EvenOdd; });
}

TClipRegion TClipRegion::Combined(unsigned mode, TClipPartPtr part) const {
  switch (mode) {
    case RGN_COPY: return TClipRegion(std::make_shared<const TStep>(mode, std::move(part), nullptr));
    case RGN_AND:
    case RGN_OR:
    case RGN_XOR:
    case RGN_DIFF: return TClipRegion(std::make_shared<const TStep>(mode, std::move(part), last_));
    default: return *this;
  }
}

std::size_t TClipRegion::StepCount() const { return last_ ? last_->Count : 0; }

std::optional<std::vector<TClipOperation>> TClipRegion::NarrowingFrom(const TClipRegion& base) const {
  const std::size_t from = base.StepCount();
  const std::size_t to = StepCount();
  if (from > to) return std::nullopt;
  std::vector<const TStep*> steps;
  const TStep* step = last_.get();
  for (std::size_t i = from; i < to; ++i) {
    if (!Narrows(step->Mode)) return std::nullopt;
    steps.push_back(step);
    step = step->Previous.get();
  }
  if (step != base.last_.get()) return std::nullopt;
  std::vector<TClipOperation> operations;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    operations.push_back(NarrowingOperation((*it)->Mode, (*it)->Part));
  return operations;
}

std::vector<TClipOperation> TClipRegion::Operations() const {
  std::vector<const TStep*> steps;
  for (const TStep* step = last_.get(); step != nullptr; step = step->Previous.get()) steps.push_back(step);
  std::vector<TClipOperation> operations;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const TStep& s = **it;
    switch (s.Mode) {
      case RGN_COPY: operations.assign(1, Single(s.Part)); break;
      case RGN_AND:
      case RGN_DIFF: operations.push_back(NarrowingOperation(s.Mode, s.Part)); break;
      case RGN_OR: Unite(operations, s.Part); break;  // over the whole surface: still the whole
      case RGN_XOR: Alternate(operations, s.Part); break;
      default: break;
    }
  }
  return operations;
}

}  // namespace kelvo
