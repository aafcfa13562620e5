// A relation at one point: each atom's F by the one-point evaluator of relation programs, the
// atoms' verdicts, and the tree's.
#include <algorithm>
#include <array>

#include "Operations.h"
#include "Relation.h"

namespace relation {
namespace {

using graph2d::TStatus;

// Most programs fit a stack this deep, which then lives on the thread's own stack.
constexpr std::size_t kShortStack = 64;

bool Run(const TAtom& atom, const graph2d::TVariableView& variables, double* stack, double& value) {
  std::size_t top = 0;  // values on the stack
  TStatus status = TStatus::Ok;
  for (const graph2d::TPostfixItem& item : atom.program) {
    const std::uint8_t tag = item.Tag;
    if (tag == graph2d::kTagEnd) break;
    if (tag == graph2d::kTagConstant) {
      stack[top++] = item.Value;
    } else if (const double* variable = variables.Of(tag)) {
      stack[top++] = *variable;
    } else if (graph2d::IsBinaryItem(tag)) {
      const double b = stack[--top];
      double& a = stack[top - 1];
      a = graph2d::ops::WithBinaryTag(
          tag, [&](auto t) { return graph2d::ops::Binary<t.value>(a, b, status); });
    } else {
      double& a = stack[top - 1];
      a = graph2d::ops::WithUnaryTag(
          tag, [&](auto t) { return graph2d::ops::Unary<t.value>(a, status); });
    }
    if (status != TStatus::Ok) return false;
  }
  value = stack[0];
  return true;
}

}  // namespace

bool EvaluateAtom(const TAtom& atom, const graph2d::TVariableView& variables, double& value) {
  if (atom.depth <= kShortStack) {
    std::array<double, kShortStack> stack;
    return Run(atom, variables, stack.data(), value);
  }
  thread_local std::vector<double> long_stack;
  if (long_stack.size() < atom.depth) long_stack.resize(atom.depth);
  return Run(atom, variables, long_stack.data(), value);
}

bool TRelation::RegionOnly() const {
  for (const TAtom& atom : atoms)
    if (atom.comparison != TComparison::Less && atom.comparison != TComparison::Greater)
      return false;
  return true;
}

TVerdict TRelation::CombineNodes(std::span<const TVerdict> verdicts,
                                 std::vector<TVerdict>& of_node) const {
  static_assert(TVerdict::False < TVerdict::Region && TVerdict::Region < TVerdict::Curve);
  // Every node comes after the nodes it holds, so one pass in order settles them all. In the
  // order False < Region < Curve, `or` is the greatest of its parts, and `and` too unless a part
  // is False.
  if (of_node.size() != nodes.size()) of_node.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TNode& node = nodes[i];
    if (node.kind == TNode::TKind::Atom) {
      of_node[i] = verdicts[node.atom];
      continue;
    }
    TVerdict least = TVerdict::Curve, most = TVerdict::False;
    for (const std::uint32_t child : node.children) {
      least = std::min(least, of_node[child]);
      most = std::max(most, of_node[child]);
    }
    of_node[i] =
        node.kind == TNode::TKind::And && least == TVerdict::False ? TVerdict::False : most;
  }
  return of_node[root];
}

}  // namespace relation
