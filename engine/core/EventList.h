#pragma once

// Event lists: ordered actions invoked from code.
//
// Two kinds of action are kept apart. Bound actions come from scene data: a
// target object, a registered operation and an optional fixed argument.
// Listeners are added by code. `RemoveAllListeners` drops only the latter, so
// a dialog can clear what it added to a button while the scene's bindings stay.
// Each action runs with its errors isolated: a failing action is logged and
// the next one still runs. Lists invoked from inside lists nest at most
// `kMaxNesting` deep: a list that calls itself (directly or through others)
// then ends with an EventListNestingError, which no action catches, so the
// handler that invoked the outermost list ends and the engine logs it.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"

namespace sw {

class Component;

/// A fixed argument of a bound action; a data asset is held as the shared asset itself.
using ActionArgument =
    std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, std::shared_ptr<void>>;

enum class ArgumentKind : uint8_t { None, Bool, Int, Float, Text, Reference, DataAsset };

/// An operation that event lists may call, as registered for a component type
/// or for the engine's own objects.
struct Operation {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  /// For references: the C++ type the argument must be (null: any object).
  const std::type_info* referenceType = nullptr;
  /// For data assets: the asset's C++ type, a registered data asset.
  const std::type_info* assetType = nullptr;
  /// Holds the registered member or function; target is of the registered type.
  std::function<void(Object& target, const ActionArgument& argument)> invoke;
};

struct BoundAction {
  Ref<Object> target;
  const Operation* operation = nullptr;
  ActionArgument argument;
};

/// Event lists nested deeper than EventList::kMaxNesting: a list that calls back into itself.
class EventListNestingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EventList {
 public:
  static constexpr int kMaxNesting = 16;

  using Listener = std::function<void()>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  /// Removes every listener added by code; bound actions stay.
  void RemoveAllListeners() { listeners_.clear(); }
  void AddBound(BoundAction action) { bound_.push_back(std::move(action)); }
  const std::vector<BoundAction>& Bound() const { return bound_; }
  std::vector<BoundAction>& MutableBound() { return bound_; }
  size_t ListenerCount() const { return listeners_.size(); }

  /// Runs the bound actions in order, then the listeners in order. A bound
  /// action whose target is gone is skipped.
  void Invoke() const;

 private:
  std::vector<BoundAction> bound_;
  std::vector<Listener> listeners_;
};

}  // namespace sw
