// The values of one axis's parts of F (AxisParts.h) over the intervals of that axis that the
// boxes and points of a pixel line use (a column's for x, a row's for y), each computed by the
// first evaluation that needs it and kept for the rest of the drawing.
//
// An entry is found by its line and a key that names one of the line's intervals, and it
// remembers the interval it was computed for: asked for another, it is not used. Lines are
// decided on several threads at once: an entry is written once, by the thread that claims it,
// and read only after it is published; a thread that finds it being written computes a copy
// of its own. The entries' states are set up at once, a few bytes per line and key; the memory
// for their values is taken at once but touched only where one is written.
//
// Must run with the processor rounding upward (TUpwardRounding).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AxisParts.h"
#include "Expression.h"
#include "IntervalEvaluator.h"

namespace faithful {

class TAxisCache {
 public:
  // parts: one axis's parts, to be evaluated over boxes whose interval on
  // that axis (x when along_x) is the one asked; keys: the intervals of each line.
  TAxisCache(const std::vector<TProgram>& parts, bool along_x, int lines, int keys);
  TAxisCache(const TAxisCache&) = delete;
  TAxisCache& operator=(const TAxisCache&) = delete;

  bool Empty() const { return parts_.empty(); }
  // The parts' values over at, the interval of key `key` of line `line`, in the parts' order:
  // the kept ones, or written into scratch (room for every part) where they cannot be kept.
  const TValue* Values(int line, int key, const TInterval& at, TValue* scratch);

 private:
  enum TState : std::uint8_t { kFree, kClaimed, kReady };
  struct TEntry {
    std::atomic<std::uint8_t> state{kFree};
    double lower = 0.0, upper = 0.0;
  };

  void Compute(const TInterval& at, TValue* into) const;

  std::vector<TProgram> parts_;
  bool along_x_;
  int lines_;
  std::unique_ptr<TEntry[]> entries_;
  std::unique_ptr<std::byte[]> values_;  // parts_.size() values per entry, unconstructed
};

// Room for one box's parts' values where the caches cannot keep them.
struct TPartsRoom {
  TPartValues values;
  std::array<TValue, kMaxAxisParts> x, y;
};

// The caches of both axes, or none where F has no parts.
struct TLineCaches {
  TAxisCache* columns = nullptr;
  TAxisCache* rows = nullptr;

  // The parts' values over a box whose x is the interval of x_key in the column and whose y
  // is that of y_key in the row; null without caches. Valid until room is used again.
  const TPartValues* Over(int column, int x_key, const TInterval& x, int row, int y_key,
                          const TInterval& y, TPartsRoom& room) const;
};

}  // namespace faithful
