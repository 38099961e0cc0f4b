/*
 * Writes the state of a world as JSON in the form scene files use, and also a single field or an
 * action journal. DumpState makes one DumpWriter and asks it for the roots of each loaded scene
 * and then of the persistent one; the writer goes down through entities, keys and components. It
 * passes itself to each field's write function, which can call back through ValueWriter to name
 * references, data assets and event targets. The writer keeps an index of entities by address and
 * path, so the world must not change while one is in use.
 */
#include "engine/scene/StateDump.h"

#include <string>
#include <unordered_map>

#include "engine/core/ActionJournal.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/platform/AdService.h"
#include "engine/platform/LocalAdService.h"
#include "engine/scene/EntityKeys.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace sw {
namespace {

class DumpWriter final : public ValueWriter {
 public:
  // Find is used, not SceneManager::Of, which would install a manager in the world being dumped.
  // `scenes_` can therefore be null, and assets are then written out in place.
  DumpWriter(World& world, const Registry& registry)
      : world_(&world), registry_(&registry), scenes_(world.GetServices().Find<SceneManager>()) {}

  const Registry& GetRegistry() const override { return *registry_; }

  // Gives a string or an object. A path held by one entity is written plainly, "Root/Child"; the
  // second of two entities at "Crate" becomes {"entity": "Crate", "index": 1}; a child inside a
  // template becomes {"template": "Enemy", "entity": "Enemy/Gun"}. The root is found first because
  // that is what tells a template apart.
  Json EntityName(const Entity& e) {
    const Entity* root = &e;
    while (root->Parent()) root = root->Parent();
    if (!world_->IsTemplate(*root)) {
      // A path that several entities of the dump share (copies named alike) names one of them
      // by its place among them, as the loader counts: tree order, scenes before survivors.
      IndexSharedPaths();
      std::string path = e.Path();
      auto count = pathCount_.find(path);
      auto index = pathIndex_.find(&e);
      // An entity outside the listed scenes has no place in the index, so its bare path is all
      // that can be given.
      if (count == pathCount_.end() || count->second < 2 || index == pathIndex_.end()) return path;
      Json out = Json::object();
      out["entity"] = std::move(path);
      out["index"] = index->second;
      return out;
    }
    Json out = Json::object();
    out["template"] = root->Name();
    if (&e != root) out["entity"] = e.Path();
    return out;
  }

  // Null for no target, and for an object that is neither an entity nor a component. The unnamed
  // flag has no effect here.
  Json ReferenceName(const Object* target, bool) override {
    if (!target) return nullptr;
    if (const auto* e = dynamic_cast<const Entity*>(target)) return EntityName(*e);
    const auto* c = dynamic_cast<const Component*>(target);
    if (!c) return nullptr;
    Json where = EntityName(c->GetEntity());
    Json out = Json::object();
    // EntityName may already have returned an object with "index" or "template". It is extended
    // rather than nested, giving {"entity": "Crate", "index": 1, "component": ...}.
    if (where.is_string())
      out["entity"] = where;
    else
      out = where;
    out["component"] = c->Type().name;
    return out;
  }

  Json DataAssetName(const void* asset, const RecordInfo& type) override {
    if (scenes_)
      if (const std::string* name = scenes_->DataAssetName(asset)) return *name;
    // Made by code rather than loaded: written out in place, as its data file would hold it,
    // which a dump loaded back reads as an asset of its own.
    Json out = Json::object();
    // The type name marks the in-place form and tells the loader which record to make, as there is
    // no asset name to look up.
    out["type"] = type.name;
    // Passing this writer on makes references and assets inside the asset follow the same naming
    // rules.
    Json fields = WriteRecord(asset, type, *this);
    for (auto& [key, value] : fields.items()) out[key] = std::move(value);
    return out;
  }

  // A loaded asset is wrapped as {"asset": NAME}, so it does not look like a plain text argument;
  // one written in place is an object already. Null if there is no asset or the operation's asset
  // type is not registered.
  Json AssetArgument(const void* asset, const Operation& op) {
    const RecordInfo* info = op.assetType ? registry_->FindRecord(*op.assetType) : nullptr;
    if (!asset || !info) return nullptr;
    Json name = DataAssetName(asset, *info);
    return name.is_string() ? Json{{"asset", name}} : name;
  }

  Json Events(const EventList& list) override {
    Json out = Json::array();
    for (const BoundAction& a : list.Bound()) {
      Json action = Json::object();
      // An action without a live target is still written, with a null target, so the list keeps
      // its length and order.
      Object* target = a.target.Get();
      if (const auto* c = dynamic_cast<const Component*>(target)) {
        action["target"] = EntityName(c->GetEntity());
        action["component"] = c->Type().name;
      } else if (const auto* e = dynamic_cast<const Entity*>(target)) {
        action["target"] = EntityName(*e);
      } else {
        action["target"] = nullptr;
      }
      action["operation"] = a.operation ? a.operation->name : "";
      // Floats go through FloatJson because JSON has no number for NaN or infinity. References and
      // assets are written by name, and an empty argument (monostate) leaves the key out. The
      // remaining types convert to JSON directly.
      std::visit(
          [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, float>)
              action["argument"] = FloatJson(v);
            else if constexpr (std::is_same_v<V, Ref<Object>>)
              action["argument"] = ReferenceName(v.Get(), false);
            else if constexpr (std::is_same_v<V, std::shared_ptr<void>>)
              action["argument"] = AssetArgument(v.get(), *a.operation);
            else if constexpr (!std::is_same_v<V, std::monostate>)
              action["argument"] = v;
          },
          a.argument);
      out.push_back(std::move(action));
    }
    return out;
  }

  Json Vec(Vec3 v) { return ValueTraits<Vec3>::Write(v, *this); }
  Json Rotation(Quat q) { return ValueTraits<Quat>::Write(q, *this); }

  Json Entity_(const Entity& e) {
    Json out = Json::object();
    // The table decides which keys appear; having a case in Key is not enough to be dumped.
    for (const EntityKeyInfo* k : DumpedEntityKeys()) out[k->name] = Key(e, k->key);
    return out;
  }

  // There is no default case, so a compiler that checks enum switches can point out a new key that
  // is not handled.
  Json Key(const Entity& e, EntityKey key) {
    switch (key) {
      case EntityKey::Name:
        return e.Name();
      case EntityKey::Path:
        return e.Path();
      case EntityKey::Tag:
        return e.Tag();
      case EntityKey::Active:
        return e.ActiveSelf();
      case EntityKey::ActiveInHierarchy:
        return e.ActiveInHierarchy();
      case EntityKey::Position:
        return Vec(e.LocalPosition());
      case EntityKey::Rotation:
        return Rotation(e.LocalRotation());
      case EntityKey::Scale:
        return Vec(e.LocalScale());
      case EntityKey::World: {
        Json world = Json::object();
        world["position"] = Vec(e.Position());
        world["rotation"] = Rotation(e.Rotation());
        world["eulerAngles"] = Vec(e.EulerAngles());
        world["scale"] = Vec(e.LossyScale());
        return world;
      }
      case EntityKey::Components:
        return Components(e);
      case EntityKey::Children: {
        Json children = Json::array();
        // Recurses through Entity_, in the same child order as IndexSharedPaths, on which "index"
        // depends.
        for (size_t i = 0; i < e.ChildCount(); ++i) children.push_back(Entity_(*e.Child(i)));
        return children;
      }
      // A copy is dumped as what it became, and a dump is no file an editor opens.
      case EntityKey::Template:
      case EntityKey::Schema:
        break;
    }
    return nullptr;
  }

  Json Components(const Entity& e) {
    Json components = Json::array();
    std::vector<const FieldInfo*> fields;
    for (size_t i = 0; i < e.ComponentCount(); ++i) {
      const Component& c = e.ComponentAt(i);
      Json entry = Json::object();
      entry["type"] = c.Type().name;
      entry["enabled"] = c.Enabled();
      // A component whose type is not registered is still listed, with just its type and enabled
      // flag.
      if (const ComponentInfo* info = registry_->FindComponent(c.Type())) {
        fields.clear();
        info->CollectFields(fields);
        for (const FieldInfo* f : fields)
          entry[f->name] = f->type->write(f->In(static_cast<const void*>(&c)), *this);
        // Walks from the component's own type towards its bases and stops at the first with a
        // runtime function. If a type and its base both have one, only the derived one is called;
        // results are not merged.
        for (const ComponentInfo* level = info; level; level = level->base)
          if (level->runtime) {
            entry["runtime"] = level->runtime(c);
            break;
          }
      }
      components.push_back(std::move(entry));
    }
    return components;
  }

  Json Roots(const Scene& scene) {
    Json out = Json::array();
    for (size_t i = 0; i < scene.RootCount(); ++i) out.push_back(Entity_(*scene.Root(i)));
    return out;
  }

 private:
  // Every entity the dump lists, in the order a dump loaded back builds them, with its place
  // among those of the same path. Made once, at the first reference written.
  void IndexSharedPaths() {
    if (indexed_) return;
    indexed_ = true;
    // The lambda takes itself as a parameter because it cannot otherwise call itself by name.
    auto visit = [this](auto& self, const Entity& e) -> void {
      // The post-increment gives the place and counts at once: the third entity at "Crate" gets 2
      // and leaves the count at 3. After the walk the count is the total that EntityName compares
      // with 2.
      pathIndex_.emplace(&e, pathCount_[e.Path()]++);
      for (size_t i = 0; i < e.ChildCount(); ++i) self(self, *e.Child(i));
    };
    auto roots = [&](const Scene& scene) {
      for (size_t i = 0; i < scene.RootCount(); ++i) visit(visit, *scene.Root(i));
    };
    // Must stay the order in which DumpState writes scenes and survivors; otherwise an "index"
    // would name a different entity when the dump is loaded.
    for (size_t i = 0; i < world_->LoadedSceneCount(); ++i) roots(world_->LoadedScene(i));
    roots(world_->PersistentScene());
  }

  World* world_;
  const Registry* registry_;
  const SceneManager* scenes_;
  bool indexed_ = false;
  std::unordered_map<std::string, uint32_t> pathCount_;
  std::unordered_map<const Entity*, uint32_t> pathIndex_;
};

}  // namespace

// Pitch and clip are added only when `audio` is set. "total" is the journal's own count, not the
// length of "actions".
Json JournalJson(const ActionJournal& journal, bool audio) {
  Json actions = Json::array();
  journal.ForEach([&](const ActionJournal::Entry& e) {
    Json a = Json::object();
    a["frame"] = e.frame;
    a["action"] = e.action;
    if (audio) {
      a["pitch"] = FloatJson(e.pitch);
      a["clip"] = e.clip;
    }
    actions.push_back(std::move(a));
  });
  Json out = Json::object();
  out["total"] = journal.Total();
  out["actions"] = std::move(actions);
  return out;
}

Json DumpState(World& world) {
  return DumpState(world, Registry::Instance());
}

Json DumpState(World& world, const Registry& registry) {
  // One writer serves all scenes and the survivors, so the path index is built at most once per
  // dump.
  DumpWriter writer(world, registry);
  Json out = Json::object();
  out["frame"] = world.FrameCount();
  out["time"] = world.Time().time;
  Json scenes = Json::array();
  for (size_t i = 0; i < world.LoadedSceneCount(); ++i) {
    Scene& scene = world.LoadedScene(i);
    Json s = Json::object();
    s["name"] = scene.Name();
    s["entities"] = writer.Roots(scene);
    scenes.push_back(std::move(s));
  }
  out["scenes"] = std::move(scenes);
  out["survivors"] = writer.Roots(world.PersistentScene());
  // What the game asked of our own advertising service; read-only, like "runtime". Left out
  // while nothing asked, so a window that installs the service at start dumps as a headless run.
  const auto* ads = dynamic_cast<const LocalAdService*>(world.GetServices().Find<AdService>());
  // The cast gives null both when no ad service is installed and when it is of another kind; "ads"
  // is left out in either case.
  if (ads && !ads->Journal().empty()) {
    Json calls = Json::array();
    for (const LocalAdService::Event& e : ads->Journal()) {
      Json call = Json::object();
      call["frame"] = e.frame;
      call["call"] = LocalAdService::KindName(e.kind);
      call["id"] = e.id;
      // These two flags are written only for the kind of call they belong to.
      if (e.kind == LocalAdService::EventKind::Initialize) call["testMode"] = e.testMode;
      if (e.kind == LocalAdService::EventKind::Ready) call["ready"] = e.ready;
      calls.push_back(std::move(call));
    }
    out["ads"] = std::move(calls);
  }
  return out;
}

std::string DumpStateText(World& world) {
  return DumpState(world).dump(2) + "\n";
}

// `field` must belong to the component's type, as its address is worked out from the component
// without a check here. Each call makes its own writer, so a field with entity references may walk
// the whole world again.
Json DumpField(World& world, const Registry& registry, const Component& component,
               const FieldInfo& field) {
  DumpWriter writer(world, registry);
  return field.type->write(field.In(static_cast<const void*>(&component)), writer);
}

}  // namespace sw
