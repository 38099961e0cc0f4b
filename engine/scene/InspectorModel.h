#pragma once

// What the in-game inspector shows, apart from any UI toolkit or GPU: the
// entity tree of every loaded scene, survivors last, in the order
// World::VisitAllEntities walks them, and for the selected entity each
// component with its registered fields written exactly as the state dump
// writes them. Edits go through the field's registered type, so a value a
// scene file could not hold is refused with the same message the loader
// gives, and the field keeps its old value.
//
// The selection is a checked reference: once its entity is destroyed the
// model says so (`SelectionGone`) and shows no components. `Refresh` is
// O(entities + fields of the selection) and allocates; it is meant for frames
// in which the inspector is open.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Json.h"
#include "engine/scene/ValueType.h"

namespace sw {

class Component;
class Entity;
class Registry;
class World;

struct InspectorEntityRow {
  Ref<Entity> entity;
  std::string name, path, tag;
  /// The scene the entity's tree belongs to.
  std::string scene;
  /// 0 for a root; a row's children follow it, one deeper.
  int depth = 0;
  size_t childCount = 0;
  bool activeSelf = true, activeInHierarchy = true;
  /// In the scene of entities kept across scene changes.
  bool survivor = false;
};

struct InspectorField {
  std::string name;
  ValueKind kind = ValueKind::Bool;
  /// As the state dump writes it; null when `failed`.
  Json value;
  /// `value` as one line of JSON, or why it could not be written.
  std::string text;
  /// Bool, int, float, text, 2- and 3-vectors and colours can be set.
  bool editable = false;
  bool failed = false;
};

struct InspectorComponent {
  Ref<Component> component;
  std::string type;
  bool enabled = true;
  /// Whether the registry knows the type; unregistered ones show no fields.
  bool registered = false;
  std::vector<InspectorField> fields;  // base fields first, in registration order
};

class InspectorModel {
 public:
  /// Both must outlive the model.
  explicit InspectorModel(World& world);
  InspectorModel(World& world, const Registry& registry);

  /// Reads the tree and the selected entity's components again.
  void Refresh();

  /// Depth-first, as of the last `Refresh`.
  const std::vector<InspectorEntityRow>& Entities() const { return rows_; }

  /// Selects `entity` (null clears the selection) and reads its components.
  void Select(Entity* entity);
  /// The selected entity, or null when none is selected or it has been destroyed.
  Entity* Selected() const;
  /// Something was selected and has been destroyed since.
  bool SelectionGone() const;
  /// The selection's path when it was last seen alive; "" when none is selected.
  const std::string& SelectedPath() const { return selectedPath_; }
  /// The selected entity's components as of the last `Refresh` or `Select`;
  /// empty once the selection is gone.
  const std::vector<InspectorComponent>& Components() const { return components_; }

  /// Sets `field` of the component at `component` (an index into
  /// `Components()`) to `value`, written as a scene file would hold it:
  /// true/false, a number, a string, [x, y, z], [r, g, b, a]. Returns "" on
  /// success, else why nothing changed. A success is logged.
  std::string SetField(size_t component, std::string_view field, const Json& value);
  /// Turns the component at `component` on or off (its lifecycle runs as for
  /// any SetEnabled call); returns "" or why nothing changed.
  std::string SetComponentEnabled(size_t component, bool enabled);
  /// Activates or deactivates the selected entity; returns "" or why not.
  std::string SetSelectedActive(bool active);

 private:
  void ReadComponents(const Entity& entity);
  /// Runs `change` on the selection, then reads its components again; "" or
  /// the message of what `change` threw.
  std::string ChangeSelection(const std::function<void()>& change);
  Component* ComponentFor(size_t index, std::string& error);

  World* world_;
  const Registry* registry_;
  std::vector<InspectorEntityRow> rows_;
  std::vector<InspectorComponent> components_;
  Ref<Entity> selection_;
  bool hasSelection_ = false;
  std::string selectedPath_;
};

}  // namespace sw
