/*
 * Cuts a postfix program into one-axis pieces in three passes. The first rebuilds the expression
 * tree with a stack of operand positions, noting for each item where its subexpression starts, its
 * parent and the letters beneath it. The second chooses the parts from those notes, and the third
 * copies the items out in order. All of it rests on a subexpression being an unbroken run of items
 * that ends at its operator.
 */
#include "AxisParts.h"

#include <algorithm>

namespace faithful {
namespace {

constexpr std::uint8_t kHoldsX = 1, kHoldsY = 2, kHoldsBoth = kHoldsX | kHoldsY;

struct TNode {
  int start = 0;    // the first item of its subexpression
  int parent = -1;  // the item that takes it as an operand; -1 for the last item
  std::uint8_t holds = 0;
};

}  // namespace

TAxisParts SplitByAxis(TProgramView whole, int max_parts) {
  const TProgramView program = ItemsOf(whole);
  const std::size_t kept = std::size_t(std::clamp(max_parts, 0, kMaxAxisParts));
  std::vector<TNode> nodes;
  std::vector<int> operands;
  for (const graph2d::TPostfixItem& item : program) {
    const std::uint8_t tag = item.Tag;
    const int at = int(nodes.size());
    TNode node;
    node.start = at;
    const int taken = graph2d::IsBinaryItem(tag)                                 ? 2
                      : tag == graph2d::kTagConstant || graph2d::IsVariable(tag) ? 0
                                                                                 : 1;
    for (int k = 0; k < taken; ++k) {
      TNode& operand = nodes[operands.back()];
      operands.pop_back();
      operand.parent = at;
      node.start = std::min(node.start, operand.start);
      node.holds |= operand.holds;
    }
    if (tag == 'X') node.holds = kHoldsX;
    if (tag == 'Y') node.holds = kHoldsY;
    nodes.push_back(node);
    operands.push_back(at);
  }

  // The parts: operations without both letters under a parent with both.
  std::vector<int> x_parts, y_parts;
  for (int at = 0; at < int(nodes.size()); ++at) {
    const TNode& node = nodes[at];
    // The last item has no parent and counts as top, so an operation with a single letter
    // throughout becomes one part and leaves a one-item rest.
    const bool top = node.parent < 0 || nodes[node.parent].holds == kHoldsBoth;
    // A lone letter or constant starts at itself and stays in the rest. For X sin Y +, the sin
    // (start 0, at 1) is an x part, while Y stays.
    if (node.start == at || node.holds == kHoldsBoth || !top) continue;
    (node.holds == kHoldsY ? y_parts : x_parts).push_back(at);
  }
  // The stable sort lets the earlier of two equally long parts win; the second sort restores
  // program order, which the single forward cursor per list in the copying loop needs.
  const auto keep_largest = [&nodes, kept](std::vector<int>& parts) {
    std::stable_sort(parts.begin(), parts.end(),
                     [&nodes](int a, int b) { return a - nodes[a].start > b - nodes[b].start; });
    if (parts.size() > kept) parts.resize(kept);
    std::sort(parts.begin(), parts.end());
  };
  keep_largest(x_parts);
  keep_largest(y_parts);

  TAxisParts split;
  const auto part_program = [&program, &nodes](int at) {
    return TProgram(program.begin() + nodes[at].start, program.begin() + at + 1);
  };
  std::size_t next_x = 0, next_y = 0;
  for (int at = 0; at < int(nodes.size());) {
    // A part's last item comes after its first, so the next part in each list is found by its
    // first item.
    const bool x_here = next_x < x_parts.size() && nodes[x_parts[next_x]].start == at;
    const bool y_here = next_y < y_parts.size() && nodes[y_parts[next_y]].start == at;
    if (x_here || y_here) {
      const int last = x_here ? x_parts[next_x++] : y_parts[next_y++];
      auto& list = x_here ? split.x : split.y;
      // The number is read before the part is appended, so it is the part's index, from 0.
      split.rest.push_back({.Tag = x_here ? kTagXPart : kTagYPart, .Value = double(list.size())});
      list.push_back(part_program(last));
      at = last + 1;
    } else {
      split.rest.push_back(program[std::size_t(at++)]);
    }
  }
  return split;
}

}  // namespace faithful
