// The compiled form of an expression: a typed tree whose nodes evaluate
// themselves. Character results are views into the record or into a buffer
// the node owns and reuses, so a warm tree allocates nothing per record.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expression.h"

namespace xbase::expr {

// The node kinds a planner tells apart; comparisons by their operator.
enum class Shape { Other, And, Or, Not, Eq, EqEq, Ne, Lt, Le, Gt, Ge };

struct Node {
  explicit Node(ValueType t) : type(t) {}
  virtual ~Node() = default;
  virtual bool logical(const EvalContext&) { return false; }
  virtual double number(const EvalContext&) { return 0; }
  virtual JulianDay date(const EvalContext&) { return 0; }
  virtual std::string_view chars(const EvalContext&) { return {}; }
  // The most characters a character node can yield: an index key's length.
  virtual std::size_t width() const { return 0; }
  // True, with the value, for a number known at compile time.
  virtual bool constantNumber(double&) const { return false; }

  // What a query planner reads of the tree (see tag_filter.h).
  // The node's shape and its operands (null past the last).
  virtual Shape shape() const { return Shape::Other; }
  virtual const Node* part(std::size_t) const { return nullptr; }
  // True, with the text, for character text known at compile time.
  virtual bool constantText(std::string&) const { return false; }
  // A spelling shared by every node computing the same value from the
  // record (field and function names in full, operators, operands); empty
  // when the node cannot give one.
  virtual std::string form() const { return {}; }
  // True when every value this character node yields is width() long.
  virtual bool fixedWidth() const { return false; }

  ValueType type;
};

using NodePtr = std::unique_ptr<Node>;

// Builds a function call node; throws ExpressionError (at `position`) for an
// unknown name or unsuitable arguments. `usesMemo` is unchanged.
NodePtr makeFunction(const std::string& expression, std::size_t position, const std::string& name,
                     std::vector<NodePtr> args);

}  // namespace xbase::expr
