/*
 * Keeps a snapshot of the world's entity tree and of the selected entity's components, and applies
 * single edits to that selection. `Refresh` and `Select` fill the snapshot, with `ReadComponents`
 * turning live fields into JSON. Each setter first turns the selection, and an index where it
 * takes one, back into a live object through checked references, since either may have died since
 * the last read. After an edit that succeeds only the component list is read again; the entity
 * rows stay as they were until the next `Refresh`.
 */
#include "engine/scene/InspectorModel.h"

#include <exception>
#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StateDump.h"

namespace sw {
namespace {

// Has to agree with the switch in `ReadEditable`. A kind listed only here would be shown as
// editable and then refused by that switch; one listed only there would never get that far.
bool IsEditable(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Text:
    case ValueKind::Vec2:
    case ValueKind::Vec3:
    case ValueKind::Color:
      return true;
    default:
      return false;
  }
}

// The editable kinds hold no references, assets or bindings; should a type
// ask for one anyway, the edit is refused rather than resolved.
class ValueOnlyReader final : public ValueReader {
 public:
  explicit ValueOnlyReader(const Registry& registry) : registry_(&registry) {}
  const Registry& GetRegistry() const override { return *registry_; }
  Object* ResolveReference(const Json&, const ReferenceTarget&) override {
    throw ValueError("references cannot be set here");
  }
  std::shared_ptr<void> ResolveDataAsset(const Json&, const RecordInfo&) override {
    throw ValueError("data assets cannot be set here");
  }
  void BindEvents(EventList&, const Json&) override {
    throw ValueError("event lists cannot be set here");
  }

 private:
  // Borrowed, not owned; the reader lives only as long as one `SetField` call.
  const Registry* registry_;
};

// Reads into a scratch value first: a vector read stops at its first bad
// element, which must not leave the field half written.
template <class T>
void ReadWhole(const ValueType& type, void* field, const Json& value, ValueReader& reader) {
  // The reader writes through an untyped pointer, so the field's C++ type must be exactly T. The
  // kind alone does not settle that: an Int field whose `cppType` is not int32_t is refused here.
  if (*type.cppType != typeid(T)) throw ValueError("this field cannot be set here");
  T scratch{};
  // If this throws, the assignment below is not reached and the field keeps its old value.
  type.read(&scratch, value, reader);
  *static_cast<T*>(field) = std::move(scratch);
}

// Picks the C++ type that belongs to the runtime kind, so that `ReadWhole` can make a scratch
// value of it.
void ReadEditable(const ValueType& type, void* field, const Json& value, ValueReader& reader) {
  switch (type.kind) {
    case ValueKind::Bool:
      return ReadWhole<bool>(type, field, value, reader);
    case ValueKind::Int:
      return ReadWhole<int32_t>(type, field, value, reader);
    case ValueKind::Float:
      return ReadWhole<float>(type, field, value, reader);
    case ValueKind::Text:
      return ReadWhole<std::string>(type, field, value, reader);
    case ValueKind::Vec2:
      return ReadWhole<Vec2>(type, field, value, reader);
    case ValueKind::Vec3:
      return ReadWhole<Vec3>(type, field, value, reader);
    case ValueKind::Color:
      return ReadWhole<Color>(type, field, value, reader);
    default:
      throw ValueError("this field cannot be set here");
  }
}

// Counts the steps up to the root: 0 for a root, 2 for a grandchild.
int DepthOf(const Entity& e) {
  int depth = 0;
  for (const Entity* p = e.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

}  // namespace

InspectorModel::InspectorModel(World& world) : InspectorModel(world, Registry::Instance()) {}

InspectorModel::InspectorModel(World& world, const Registry& registry)
    : world_(&world), registry_(&registry) {}

void InspectorModel::Refresh() {
  rows_.clear();
  const Scene* survivors = &world_->PersistentScene();
  world_->VisitAllEntities([&](Entity& e) {
    InspectorEntityRow row;
    row.entity = Ref<Entity>(&e);
    row.name = e.Name();
    row.path = e.Path();
    row.tag = e.Tag();
    const Scene* scene = e.GetScene();
    if (scene) row.scene = scene->Name();
    // Compared by address, so another scene with the same name does not count. An entity without a
    // scene has a null pointer here and is no survivor.
    row.survivor = scene == survivors;
    row.depth = DepthOf(e);
    row.childCount = e.ChildCount();
    row.activeSelf = e.ActiveSelf();
    row.activeInHierarchy = e.ActiveInHierarchy();
    rows_.push_back(std::move(row));
  });
  components_.clear();
  // When the selection is gone, `selectedPath_` is left alone, so error messages can still name
  // what was destroyed.
  if (Entity* e = Selected()) {
    selectedPath_ = e->Path();
    ReadComponents(*e);
  }
}

void InspectorModel::Select(Entity* entity) {
  selection_ = Ref<Entity>(entity);
  // A null reference alone cannot tell "nothing was selected" from "it was destroyed"; this flag
  // does.
  hasSelection_ = entity != nullptr;
  selectedPath_ = entity ? entity->Path() : std::string();
  components_.clear();
  if (entity) ReadComponents(*entity);
}

Entity* InspectorModel::Selected() const {
  return selection_.Get();
}

bool InspectorModel::SelectionGone() const {
  return hasSelection_ && !selection_.Get();
}

// Appends to `components_` without clearing it; the callers empty the list first, or components
// would be listed twice.
void InspectorModel::ReadComponents(const Entity& entity) {
  std::vector<const FieldInfo*> fields;
  for (size_t i = 0; i < entity.ComponentCount(); ++i) {
    Component& c = entity.ComponentAt(i);
    InspectorComponent view;
    view.component = Ref<Component>(&c);
    view.type = c.Type().name;
    view.enabled = c.Enabled();
    if (const ComponentInfo* info = registry_->FindComponent(c.Type())) {
      view.registered = true;
      // One buffer serves all components, so it is emptied before each use to keep out the fields
      // of the one before.
      fields.clear();
      info->CollectFields(fields);
      for (const FieldInfo* f : fields) {
        InspectorField field;
        field.name = f->name;
        field.kind = f->type->kind;
        field.editable = IsEditable(field.kind);
        try {
          field.value = DumpField(*world_, *registry_, c, *f);
          field.text = field.value.dump();
        } catch (const std::exception& e) {
          // A field that cannot be written costs only its own row: it turns read-only and shows
          // the message, and the remaining fields are still read.
          field.failed = true;
          field.editable = false;
          field.value = nullptr;
          field.text = e.what();
        }
        view.fields.push_back(std::move(field));
      }
    }
    // Unregistered components are added too, so an index into the list equals the entity's
    // component index at the time of reading.
    components_.push_back(std::move(view));
  }
}

// Returns null with `error` filled in, or the live component with `error` untouched.
Component* InspectorModel::ComponentFor(size_t index, std::string& error) {
  Entity* e = Selected();
  if (!e) {
    error = hasSelection_ ? "'" + selectedPath_ + "' has been destroyed" : "nothing is selected";
    return nullptr;
  }
  if (index >= components_.size()) {
    error = "'" + selectedPath_ + "' has no component " + std::to_string(index);
    return nullptr;
  }
  // A component can be destroyed while its entity lives on. The type name stored in the view still
  // serves for the message.
  Component* c = components_[index].component.Get();
  if (!c) error = components_[index].type + " on '" + selectedPath_ + "' has been destroyed";
  return c;
}

std::string InspectorModel::SetField(size_t component, std::string_view field, const Json& value) {
  std::string error;
  Component* c = ComponentFor(component, error);
  if (!c) return error;
  const std::string& type = c->Type().name;
  const ComponentInfo* info = registry_->FindComponent(c->Type());
  const FieldInfo* f = info ? info->FindField(field) : nullptr;
  if (!f) return type + " has no field '" + std::string(field) + "'";
  const std::string where = type + "." + f->name;
  if (!IsEditable(f->type->kind)) return where + " cannot be set here";
  ValueOnlyReader reader(*registry_);
  try {
    // Only ValueError becomes a returned message; other exceptions pass on to the caller.
    ReadEditable(*f->type, f->In(static_cast<void*>(c)), value, reader);
  } catch (const ValueError& e) {
    return where + e.Where() + ": " + e.what();
  }
  world_->GetLog().Info("Inspector: " + where + " on '" + c->GetEntity().Path() + "' set to " +
                        value.dump());
  Entity& e = c->GetEntity();
  // `field` and `value` may point into the views destroyed here, so neither is used after this
  // line. Reading again makes the list show what the field now holds.
  components_.clear();
  ReadComponents(e);
  return "";
}

std::string InspectorModel::SetComponentEnabled(size_t component, bool enabled) {
  std::string error;
  Component* c = ComponentFor(component, error);
  if (!c) return error;
  return ChangeSelection([&] { c->SetEnabled(enabled); });
}

std::string InspectorModel::SetSelectedActive(bool active) {
  Entity* e = Selected();
  if (!e)
    return hasSelection_ ? "'" + selectedPath_ + "' has been destroyed" : "nothing is selected";
  return ChangeSelection([&] { e->SetActive(active); });
}

std::string InspectorModel::ChangeSelection(const std::function<void()>& change) {
  try {
    change();
  } catch (const std::exception& ex) {
    return ex.what();
  }
  // Its handlers may have destroyed the entity at once.
  components_.clear();
  // Looks the entity up afresh instead of reusing an earlier pointer. If it is gone, the list
  // stays empty and the call still counts as a success.
  if (Entity* still = Selected()) ReadComponents(*still);
  return "";
}

}  // namespace sw
