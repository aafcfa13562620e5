// The programs the faithful drawing runs: postfix items of either language, of any length. A
// program is given as a span of items and read up to its first end item (kTagEnd) or the span's
// end, so that a classic 256-item program and a relation's atom alike are taken as they are. A
// program kept is its items alone, with no end item after them.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "Expression.h"

namespace faithful {

using TProgramView = std::span<const graph2d::TPostfixItem>;
using TProgram = std::vector<graph2d::TPostfixItem>;

// The items before the first end item.
inline TProgramView ItemsOf(TProgramView program) {
  const auto end =
      std::find_if(program.begin(), program.end(),
                   [](const graph2d::TPostfixItem& item) { return item.Tag == graph2d::kTagEnd; });
  return program.first(std::size_t(end - program.begin()));
}

inline TProgram Kept(TProgramView program) {
  const TProgramView items = ItemsOf(program);
  return TProgram(items.begin(), items.end());
}

}  // namespace faithful
