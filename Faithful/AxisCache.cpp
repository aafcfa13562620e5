#include "AxisCache.h"

#include <bit>
#include <cstdint>
#include <new>

namespace faithful {
namespace {

// Equal as the bits the evaluation reads, so that -0 and 0 are two intervals.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

TAxisCache::TAxisCache(const std::vector<TProgram>& parts, bool along_x, int lines, int keys)
    : parts_(parts), along_x_(along_x), lines_(lines) {
  if (parts_.empty()) return;
  const std::size_t entries = std::size_t(lines) * std::size_t(keys);
  entries_ = std::make_unique<TEntry[]>(entries);
  values_.reset(new std::byte[entries * parts_.size() * sizeof(TValue)]);
}

void TAxisCache::Compute(const TInterval& at, TValue* into) const {
  // A part holds no letter of the other axis, whose interval is then never read.
  const TBox box = along_x_ ? TBox{at, TInterval(0.0)} : TBox{TInterval(0.0), at};
  for (std::size_t k = 0; k < parts_.size(); ++k)
    ::new (static_cast<void*>(into + k)) TValue(EvaluateBox(parts_[k], box));
}

const TValue* TAxisCache::Values(int line, int key, const TInterval& at, TValue* scratch) {
  // Key by key: the few keys that most boxes use share their pages, whatever the lines.
  const std::size_t index = std::size_t(key) * std::size_t(lines_) + std::size_t(line);
  TEntry& entry = entries_[index];
  TValue* kept = reinterpret_cast<TValue*>(values_.get()) + index * parts_.size();
  std::uint8_t state = entry.state.load(std::memory_order_acquire);
  if (state == kFree &&
      entry.state.compare_exchange_strong(state, kClaimed, std::memory_order_acquire)) {
    Compute(at, kept);
    entry.lower = at.lower();
    entry.upper = at.upper();
    entry.state.store(kReady, std::memory_order_release);
    return kept;
  }
  if (state == kReady && SameBits(entry.lower, at.lower()) && SameBits(entry.upper, at.upper()))
    return kept;
  Compute(at, scratch);
  return scratch;
}

const TPartValues* TLineCaches::Over(int column, int x_key, const TInterval& x, int row, int y_key,
                                     const TInterval& y, TPartsRoom& room) const {
  if (!columns || !rows) return nullptr;
  room.values.x = columns->Empty() ? nullptr : columns->Values(column, x_key, x, room.x.data());
  room.values.y = rows->Empty() ? nullptr : rows->Values(row, y_key, y, room.y.data());
  return &room.values;
}

}  // namespace faithful
