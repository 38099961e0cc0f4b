/*
 * Builds a tree of live entities, or a template, from parsed JSON in two passes that a caller can
 * run whole or in slices. The first pass works through a queue: each entity is made, its template
 * copied in, its components claimed or added, and its children queued behind it. The second pass
 * reads component fields, so a reference or event target can name an entity that appears later in
 * the file. Paths recorded during the first pass are what the second resolves against. Both passes
 * keep the current entity, component and field in members, from which load errors get their
 * context.
 */
#include "engine/scene/SceneBuilder.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/EntityKeys.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneManager.h"

namespace sw {
namespace {

constexpr const char* kActionKeys[] = {"target", "component", "operation", "argument"};

bool IsOneOf(const std::string& key, const auto& keys) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

// Gives "a, b" for two names and "none" for an empty list, so a message that lists the choices
// still reads well when there are none.
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// Counts the node itself and everything nested under "children". A node that is not an object
// still counts as one, so counting never throws on malformed input; the error is raised when that
// entity is built. The recursion is as deep as the JSON nesting.
size_t CountEntities(const Json& node) {
  size_t n = 1;
  if (node.is_object())
    if (auto it = node.find("children"); it != node.end() && it->is_array())
      for (const Json& child : *it) n += CountEntities(child);
  return n;
}

// The wording fits inside "needs an argument (...)", as ReadArgument uses it. A value outside the
// enumeration gives "?".
const char* ArgumentKindName(ArgumentKind k) {
  switch (k) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Bool:
      return "true or false";
    case ArgumentKind::Int:
      return "an integer";
    case ArgumentKind::Float:
      return "a number";
    case ArgumentKind::Text:
      return "a string";
    case ArgumentKind::Reference:
      return "a reference";
    case ArgumentKind::DataAsset:
      return "a data asset";
  }
  return "?";
}

}  // namespace

// Finds the candidate with the smallest edit distance to the name, ignoring case, and returns an
// empty string when none is near enough; callers then leave out the "did you mean" hint. On a tie
// the earlier candidate wins.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates) {
  auto distance = [](std::string_view a, std::string_view b) {
    // One row of the edit distance table is kept and overwritten for each character of a. It
    // starts as the cost of building each prefix of b from nothing: 0, 1, 2 and so on.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
      size_t diagonal = row[0];
      row[0] = i;
      for (size_t j = 1; j <= b.size(); ++j) {
        // The old row[j] is needed as the diagonal of the next column, so it is saved before being
        // overwritten.
        size_t up = row[j];
        // tolower is undefined for negative values other than EOF, hence the casts for bytes above
        // 127.
        bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                    std::tolower(static_cast<unsigned char>(b[j - 1]));
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
        diagonal = up;
      }
    }
    return row[b.size()];
  };
  std::string best;
  // The limit is one more than the largest accepted distance, since the test below is strict. A
  // name of 7 letters gives max(2, 2) + 1 = 3, so "Positon" finds "position" at distance 1; a name
  // of 12 letters accepts up to 4 edits.
  size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
  for (const std::string& c : candidates) {
    size_t d = distance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// Queues the roots in the order given, with their place in the list as index. Only pointers to the
// JSON nodes are kept, here and later in the component entries, so the document must stay alive
// and unmoved until the last Step. A null scene means that a template called templateName is being
// built.
SceneBuilder::SceneBuilder(SceneManager& manager, std::string file, std::vector<RootSource> roots,
                           Scene* scene, std::string templateName)
    : manager_(&manager),
      world_(&manager.GetWorld()),
      registry_(&manager.GetRegistry()),
      file_(std::move(file)),
      scene_(scene),
      templateName_(std::move(templateName)) {
  for (const RootSource& r : roots)
    queue_.push_back({r.node, nullptr, {}, r.survivor, queue_.size()});
}

SceneBuilder::~SceneBuilder() = default;

const Registry& SceneBuilder::GetRegistry() const {
  return *registry_;
}

// Throws a SceneLoadError from whatever context is set at that moment, such as "file: entity
// 'a/b', component X, field 'f': problem". Empty parts are left out, so code that moves on must
// clear or replace entityPath_, componentName_ and fieldName_, or a later error names the wrong
// place.
void SceneBuilder::Fail(const std::string& problem) const {
  std::string message = file_;
  std::string context;
  auto add = [&](const std::string& part) { context += (context.empty() ? "" : ", ") + part; };
  if (!entityPath_.empty()) add("entity '" + entityPath_ + "'");
  if (!componentName_.empty()) add("component " + componentName_);
  if (!fieldName_.empty()) add("field '" + fieldName_ + "'");
  if (!context.empty()) message += ": " + context;
  throw SceneLoadError(message + ": " + problem);
}

// Uses the largest size_t as the budget, so a single Step normally does everything.
void SceneBuilder::Run() {
  while (!Step(static_cast<size_t>(-1))) {
  }
}

// Two units per entity, one for each pass, the same measure Step uses for totalWork_. A root with
// three children and no deeper ones gives 2 * 4 = 8.
size_t SceneBuilder::CountWork(const std::vector<RootSource>& roots) {
  size_t n = 0;
  for (const RootSource& r : roots) n += 2 * CountEntities(*r.node);
  return n;
}

// Does up to about budget units of work and returns true once both passes are complete; call it
// again while it returns false. The cursors countNext_, queueNext_ and fillNext_ carry the
// position from one call to the next. A budget of 0 makes no progress while work remains.
bool SceneBuilder::Step(size_t budget) {
  // The work is counted first, for progress; counting a tree walks cold
  // memory, so it is sliced too, at a few entities' count per unit.
  if (!counted_) {
    size_t counted = 0;
    // A budget of 100 lets up to about 800 entities be counted. The comparison keeps the
    // multiplication from overflowing for the budget that Run passes. Each root is counted whole,
    // so one large root can exceed the limit.
    const size_t countBudget = budget > SIZE_MAX / 8 ? SIZE_MAX : budget * 8;
    while (countNext_ < queue_.size() && counted < countBudget) {
      size_t n = CountEntities(*queue_[countNext_++].node);
      totalWork_ += 2 * n;
      counted += n;
    }
    if (countNext_ < queue_.size()) return false;
    counted_ = true;
    if (counted >= budget) return false;  // this slice is spent
  }
  size_t done = 0;
  while (queueNext_ < queue_.size() && done < budget) {
    // Copy: building appends children to the queue.
    Pending p = queue_[queueNext_++];
    BuildEntity(p);
    ++doneWork_;
    ++done;
  }
  // Filling waits until the queue is used up, including the children that building appended.
  // Starting earlier would let a reference miss an entity not made yet, or accept a path as unique
  // before its second owner appears.
  while (queueNext_ == queue_.size() && fillNext_ < built_.size() && done < budget) {
    FillEntity(built_[fillNext_++]);
    ++doneWork_;
    ++done;
  }
  bool finished = queueNext_ == queue_.size() && fillNext_ == built_.size();
  if (finished) doneWork_ = totalWork_;
  return finished;
}

// Releases the bookkeeping a few entries at a time, one per unit of budget, so that dropping a
// large load can be spread out too. It returns true when the built list, the queue and the paths
// are empty. The builder cannot go on building afterwards, because its cursors no longer match the
// lists.
bool SceneBuilder::FreeSlice(size_t budget) {
  for (; budget > 0; --budget) {
    if (!built_.empty()) {
      built_.pop_back();
    } else if (!queue_.empty()) {
      queue_.pop_back();
    } else if (!paths_.empty()) {
      paths_.erase(paths_.begin());
    } else {
      sharedPaths_.clear();
      siblingIndex_.clear();
      return true;
    }
  }
  return built_.empty() && queue_.empty() && paths_.empty();
}

// The common case, a path with one owner, costs one map entry. On the second entity with the same
// path, both go into sharedPaths_: the list is seeded with the first owner from paths_ and the new
// one is appended. Any addition clears the sorted mark, so the next lookup by index orders the
// list again.
void SceneBuilder::AddPath(const std::string& path, Entity* entity) {
  auto [it, added] = paths_.emplace(path, entity);
  if (added) return;
  SharedPath& shared = sharedPaths_[path];
  if (shared.entities.empty()) shared.entities.push_back(it->second);
  shared.entities.push_back(entity);
  shared.sorted = false;
}

// Returns null for an unknown path, leaving the message to the caller, but throws when several
// entities share the path, since picking the first would hide the choice.
Entity* SceneBuilder::FindPath(const std::string& path) {
  auto it = paths_.find(path);
  if (it == paths_.end()) return nullptr;
  if (auto shared = sharedPaths_.find(path); shared != sharedPaths_.end())
    throw ValueError("reference '" + path +
                     "' is ambiguous: " + std::to_string(shared->second.entities.size()) +
                     " entities have this path; give them different names, or pick one with "
                     "{\"entity\": \"" +
                     path + "\", \"index\": n}");
  return it->second;
}

// The first question about any sibling records the positions of all of them, so a parent with many
// children is scanned once instead of once per child. Recorded positions are not refreshed, so
// siblings must not be reordered between lookups. An entity without a parent takes its position
// from roots_.
uint32_t SceneBuilder::SiblingIndexOf(const Entity& e) {
  if (auto it = siblingIndex_.find(&e); it != siblingIndex_.end()) return it->second;
  if (const Entity* parent = e.Parent()) {
    for (size_t i = 0; i < parent->ChildCount(); ++i)
      siblingIndex_.emplace(parent->Child(i), static_cast<uint32_t>(i));
  } else {
    for (size_t i = 0; i < roots_.size(); ++i)
      siblingIndex_.emplace(roots_[i], static_cast<uint32_t>(i));
  }
  auto it = siblingIndex_.find(&e);
  return it == siblingIndex_.end() ? 0 : it->second;
}

// Picks one of the entities that share a path, numbered from 0 in tree order. For a path with a
// single owner only index 0 is valid. An unknown path gives null and an index past the end throws.
Entity* SceneBuilder::FindPath(const std::string& path, size_t index) {
  auto it = paths_.find(path);
  if (it == paths_.end()) return nullptr;
  auto shared = sharedPaths_.find(path);
  if (shared == sharedPaths_.end()) {
    if (index != 0)
      throw ValueError("no entity '" + path + "' with index " + std::to_string(index) +
                       ": one entity has this path (index 0)");
    return it->second;
  }
  SharedPath& s = shared->second;
  if (index >= s.entities.size())
    throw ValueError("no entity '" + path + "' with index " + std::to_string(index) + ": " +
                     std::to_string(s.entities.size()) + " entities have this path (index 0 to " +
                     std::to_string(s.entities.size() - 1) + ")");
  // The order is worked out only when a shared path is first asked for by index, then kept until
  // AddPath adds another owner.
  if (!s.sorted) {
    // Tree order: compare the sibling positions on the way down from the top.
    auto key = [this](const Entity* e) {
      // The walk goes from the entity up to its root, so the positions are reversed to start at
      // the top. Comparing them as lists then gives tree order: {0, 2}, under the first root,
      // comes before {1, 0}, under the second.
      std::vector<uint32_t> k;
      for (; e; e = e->Parent()) k.push_back(SiblingIndexOf(*e));
      std::reverse(k.begin(), k.end());
      return k;
    };
    std::vector<std::pair<std::vector<uint32_t>, Entity*>> keyed;
    // Each key is computed once and stored beside its entity, rather than rebuilt on every
    // comparison of the sort.
    keyed.reserve(s.entities.size());
    for (Entity* e : s.entities) keyed.emplace_back(key(e), e);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) s.entities[i] = keyed[i].second;
    s.sorted = true;
  }
  return s.entities[index];
}

// --- first pass: entities and components ----------------------------------------

// An entity is built in steps: its place and name for messages, the template it copies, a check
// of its keys, the entity itself (a copy of the template, if any), its own state over the copy's,
// its components claimed or added, and its children queued.
void SceneBuilder::BuildEntity(const Pending& p) {
  const Json& node = *p.node;
  BeginEntity(p);
  bool named = false;
  // The name is read before the template is loaded so that a failing template is reported under
  // the entity's own path. The default name has to wait, as it may come from the template.
  std::string name = ReadName(p, node, named);
  const Entity* source = FindTemplateSource(node);
  if (!named) name = DefaultName(p, source);
  const std::string path = p.parentPath.empty() ? name : p.parentPath + "/" + name;
  entityPath_ = path;
  CheckKeys(node);
  Entity& e = MakeEntity(p, name, path);
  // The order matters from here: the copy comes first so that ReadState can override it, and
  // ClaimComponents finds the copied components already in place.
  if (source) CloneTemplate(*source, e, path);
  ReadState(node, e);
  Built built{&e, path, {}};
  ClaimComponents(node, e, built.components);
  // Pushed even when the entity has no components, because the second pass counts one unit of work
  // for each built entity.
  built_.push_back(std::move(built));
  QueueChildren(node, e, path);
}

void SceneBuilder::BeginEntity(const Pending& p) {
  // Until the entity's name is known, its place: "#3" is the third in its list.
  entityPath_ =
      (p.parentPath.empty() ? "" : p.parentPath + "/") + "#" + std::to_string(p.index + 1);
  componentName_.clear();
  fieldName_.clear();
  if (!p.node->is_object())
    Fail("an entity is an object {\"name\": ..., \"components\": [...]}, got " +
         JsonExcerpt(*p.node));
}

// Leaves named false when the key is missing, which tells "no name" apart from an empty one. Once
// the name is read, it replaces the "#3" form in messages.
std::string SceneBuilder::ReadName(const Pending& p, const Json& node, bool& named) {
  auto it = node.find("name");
  if (it == node.end()) return {};
  if (!it->is_string()) Fail("\"name\" expects a string, got " + JsonExcerpt(*it));
  std::string name = it->get<std::string>();
  named = true;
  entityPath_ = p.parentPath.empty() ? name : p.parentPath + "/" + name;
  return name;
}

// Returns null when the entity copies no template; otherwise loads the named one through the
// manager.
const Entity* SceneBuilder::FindTemplateSource(const Json& node) {
  auto templ = node.find("template");
  if (templ == node.end()) return nullptr;
  if (!templ->is_string()) Fail("\"template\" expects a template name, got " + JsonExcerpt(*templ));
  std::string templName = templ->get<std::string>();
  // Has to come before LoadTemplate: a template that is still being loaded and is asked for again
  // from within would need itself to be finished first.
  if (manager_->IsLoadingTemplate(templName))
    Fail("template '" + templName + "' would contain a copy of itself");
  try {
    return &manager_->LoadTemplate(templName);
  } catch (const SceneLoadError& e) {
    // The inner message already names the failing file and place, so this adds who needed it. With
    // nested templates each level appends its own part, and the message reads from the innermost
    // cause outwards.
    throw SceneLoadError(std::string(e.what()) + " (needed by " + file_ + ": entity '" +
                         entityPath_ + "')");
  }
}

// A copied template lends its name, then the root of a template takes the template's name, and
// everything else fails. Fail throws, so the last path needs no return value.
std::string SceneBuilder::DefaultName(const Pending& p, const Entity* source) const {
  if (source) return source->Name();
  if (!scene_ && !p.parent) return templateName_;
  Fail("an entity needs a \"name\"");
}

// Rejects any key not in the EntityKeys table, so a misspelt key stops the load instead of being
// ignored. A key must therefore be added to that table before files can use it.
void SceneBuilder::CheckKeys(const Json& node) const {
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (const EntityKeyInfo& k : EntityKeys()) known = known || it.key() == k.name;
    if (known) continue;
    std::vector<std::string> keys;
    for (const EntityKeyInfo& k : EntityKeys()) keys.emplace_back(k.name);
    std::string hint = ClosestName(it.key(), keys);
    Fail("unknown key '" + it.key() + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
  }
}

// Makes the bare entity and records its path. Only an entity without a parent goes into roots_,
// and into survivors_ if its source was marked so. The scene is passed for such a root only; a
// child is given its parent instead.
Entity& SceneBuilder::MakeEntity(const Pending& p, const std::string& name,
                                 const std::string& path) {
  Entity* e = nullptr;
  if (!scene_ && !p.parent) {
    if (name != templateName_)
      Fail("the root of template '" + templateName_ + "' must be named '" + templateName_ +
           "' (or leave the name out)");
    e = &world_->BuildTemplate(name);
  } else {
    e = &world_->BuildEntity(name, p.parent, p.parent ? nullptr : scene_);
  }
  if (!p.parent) {
    // The roots stand first in the queue, so they arrive here in file order. SiblingIndexOf relies
    // on that order.
    roots_.push_back(e);
    if (p.survivor) survivors_.push_back(e);
  }
  AddPath(path, e);
  return *e;
}

// Returns false and leaves value alone when the key is missing, so the caller sets nothing and the
// state copied from a template stays. A ValueError from the reader becomes a load error under this
// key.
template <class T>
bool SceneBuilder::ReadKey(const Json& node, const char* key, T& value) {
  auto it = node.find(key);
  if (it == node.end()) return false;
  fieldName_ = key;
  try {
    ValueTraits<T>::Read(value, *it, *this);
  } catch (const ValueError& err) {
    // The error carries the place inside the value; joined to the key it makes the full field name
    // shown by Fail.
    fieldName_ += err.Where();
    Fail(err.what());
  }
  fieldName_.clear();
  return true;
}

// Goes through the table rather than the JSON, so state is applied in table order, whatever the
// order in the file.
void SceneBuilder::ReadState(const Json& node, Entity& e) {
  for (const EntityKeyInfo& k : EntityKeys()) {
    if (k.role != EntityKeyRole::State) continue;
    switch (k.key) {
      case EntityKey::Tag:
        if (std::string tag; ReadKey(node, k.name, tag)) e.SetTag(tag);
        break;
      case EntityKey::Active:
        if (bool active = true; ReadKey(node, k.name, active)) e.SetActive(active);
        break;
      case EntityKey::Position:
        if (Vec3 position; ReadKey(node, k.name, position)) e.SetLocalPosition(position);
        break;
      case EntityKey::Rotation:
        if (Quat rotation; ReadKey(node, k.name, rotation)) e.SetLocalRotation(rotation);
        break;
      case EntityKey::Scale:
        // A single number scales evenly: 2 becomes {2, 2, 2}. Anything else is read as a vector,
        // and a value that is neither fails in that reader.
        if (auto it = node.find(k.name); it != node.end()) {
          if (it->is_number()) {
            float s = 1;
            ReadKey(node, k.name, s);
            e.SetLocalScale({s, s, s});
          } else {
            Vec3 scale;
            ReadKey(node, k.name, scale);
            e.SetLocalScale(scale);
          }
        }
        break;
      // Not state: read in their own steps, or skipped.
      case EntityKey::Schema:
      case EntityKey::Name:
      case EntityKey::Template:
      case EntityKey::Components:
      case EntityKey::Children:
      case EntityKey::Path:
      case EntityKey::ActiveInHierarchy:
      case EntityKey::World:
        // Reached only if the table marks one of these keys as state. A new state key needs a case
        // above as well as its table entry.
        Fail(std::string("the loader has no reading for state key '") + k.name + "'");
    }
  }
}

// Pairs each JSON entry with a component of the entity and records the pair for the second pass.
// Nothing but the type is read here. If the entity already has components of types A, B, A and the
// file lists A three times, the first two entries take positions 0 and 2 and the third adds a new
// component.
void SceneBuilder::ClaimComponents(const Json& node, Entity& e,
                                   std::vector<ComponentEntry>& entries) {
  auto it = node.find("components");
  if (it == node.end()) return;
  if (!it->is_array()) Fail("\"components\" expects a list, got " + JsonExcerpt(*it));
  // Per type, the position in the entity's component list before which every component of
  // that type is claimed: each entry looks on from there, so matching stays linear in the
  // number of entries however many share a type.
  std::unordered_map<const ComponentType*, size_t> nextUnclaimed;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& entry = (*it)[i];
    // Until the type is known, messages use the place in the list, counted from 1.
    componentName_ = "#" + std::to_string(i + 1);
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      Fail("a component is an object with a \"type\", got " + JsonExcerpt(entry));
    std::string typeName = entry["type"].get<std::string>();
    componentName_ = typeName;
    const ComponentInfo* info = registry_->FindComponent(typeName);
    if (!info) {
      std::vector<std::string> names;
      for (const auto& c : registry_->Components()) names.push_back(c->name);
      std::string hint = ClosestName(typeName, names);
      Fail("unknown component type '" + typeName + "'" +
           (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
    }
    // A component added earlier because another requires it, or copied
    // from the template, takes this entry rather than gaining a twin.
    Component* c = nullptr;
    size_t& k = nextUnclaimed[info->type];
    // The increment also runs after a match, so k ends just past the claimed component and the
    // next entry of this type cannot take it again. Components added later for other types lie
    // beyond k and can still be found.
    for (; k < e.ComponentCount() && !c; ++k)
      if (&e.ComponentAt(k).Type() == info->type) c = &e.ComponentAt(k);
    if (!c) {
      if (!info->type->create) Fail("component type " + typeName + " cannot be made from data");
      c = &e.AddComponent(*info->type);
      // Added at the end, after any it requires: everything of its type is claimed now.
      k = e.ComponentCount();
    }
    entries.push_back({c, info, &entry});
  }
  componentName_.clear();
}

// Children join the end of the queue, so entities are built level by level. They are added beside
// any children copied from a template; an entry with the same name makes a second entity and a
// shared path, not an override.
void SceneBuilder::QueueChildren(const Json& node, Entity& e, const std::string& path) {
  auto it = node.find("children");
  if (it == node.end()) return;
  if (!it->is_array()) Fail("\"children\" expects a list, got " + JsonExcerpt(*it));
  for (size_t i = 0; i < it->size(); ++i) queue_.push_back({&(*it)[i], &e, path, false, i});
}

void SceneBuilder::CloneTemplate(const Entity& source, Entity& copy, const std::string& path) {
  // The same copy as World::Instantiate, into a tree that is not live yet.
  CloneMap map;
  // The work is split in two: the whole tree is made first while source and copy pairs are
  // collected, then the fields are copied. A field in one part of the template may refer to an
  // entity or component in another, and its copy must exist and be in the map by then.
  std::vector<std::pair<const Component*, Component*>> copies;
  auto clone = [&](auto& self, const Entity& from, Entity& to, const std::string& toPath) -> void {
    map.Add(&from, &to);
    to.CopyOwnState(from);
    for (size_t i = 0; i < from.ComponentCount(); ++i) {
      const Component& c = from.ComponentAt(i);
      const ComponentType& type = c.Type();
      if (!type.create) Fail("component type " + type.name + " of the template cannot be copied");
      Component& made = to.AddComponent(type.create(), type);
      made.SetEnabled(c.Enabled());
      map.Add(&c, &made);
      copies.emplace_back(&c, &made);
    }
    for (size_t i = 0; i < from.ChildCount(); ++i) {
      const Entity& child = *from.Child(i);
      Entity& made = world_->BuildEntity(child.Name(), &to, nullptr);
      std::string childPath = toPath + "/" + child.Name();
      // Registers the copied child under the path it has in this file, so that references can
      // reach inside a template's copy. The root's own path was added by MakeEntity.
      AddPath(childPath, &made);
      self(self, child, made, childPath);
    }
  };
  clone(clone, source, copy, path);
  map.Seal();
  // These copies run in the first pass, so values from the file, read in the second, replace them.
  // A field the file leaves out keeps the template's value.
  for (auto& [from, to] : copies)
    if (from->Type().copyFields) from->Type().copyFields(*to, *from, map);
}

// --- second pass: fields ------------------------------------------------------------

void SceneBuilder::FillEntity(const Built& b) {
  entityPath_ = b.path;
  for (const ComponentEntry& entry : b.components) {
    componentName_ = entry.info->name;
    void* object = static_cast<void*>(entry.component);
    for (auto it = entry.json->begin(); it != entry.json->end(); ++it) {
      const std::string& key = it.key();
      // "runtime" is what a state dump shows of the component's own state, for reading only.
      if (key == "type" || key == "runtime") continue;
      fieldName_ = key;
      // Handled before the field lookup, because it belongs to every component rather than to the
      // fields of one type.
      if (key == "enabled") {
        if (!it->is_boolean()) Fail("expected true or false, got " + JsonExcerpt(*it));
        entry.component->SetEnabled(it->get<bool>());
        continue;
      }
      const FieldInfo* field = entry.info->FindField(key);
      if (!field) {
        std::vector<const FieldInfo*> all;
        entry.info->CollectFields(all);
        std::vector<std::string> names;
        for (const FieldInfo* f : all) names.push_back(f->name);
        std::string hint = ClosestName(key, names);
        Fail("unknown field" + (hint.empty() ? "" : "; did you mean '" + hint + "'?") + " (" +
             entry.info->name + " fields: " + JoinNames(names) + ")");
      }
      try {
        // The reader writes straight into the component's memory, and the optional check then sees
        // the value already stored. A failed check does not restore the old value; it ends the
        // load.
        field->type->read(field->In(object), *it, *this);
        if (field->check) field->check(field->In(object), *this);
      } catch (const ValueError& err) {
        fieldName_ += err.Where();
        Fail(err.what());
      } catch (const SceneLoadError& err) {
        // A template or data asset that failed: its own message, then ours.
        std::string inner = err.what();
        // Does not go through Fail, which would put this file's name in front of a message that
        // already begins with another. The exception thrown by Fail in the handler above does not
        // land here either, as handlers of one try do not catch each other's.
        throw SceneLoadError(inner + " (needed by " + file_ + ": entity '" + entityPath_ +
                             "', component " + componentName_ + ", field '" + fieldName_ + "')");
      }
    }
    fieldName_.clear();
  }
  componentName_.clear();
}

// --- references -----------------------------------------------------------------------

Entity* SceneBuilder::ResolveEntity(const Json& value, bool& isTemplate) {
  isTemplate = false;
  if (value.is_string()) {
    std::string path = value.get<std::string>();
    Entity* e = FindPath(path);
    if (!e) throw ValueError("no entity '" + path + "' in this file");
    return e;
  }
  if (!value.is_object()) detail::Expected("an entity path or a reference object", value);
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "entity" && it.key() != "component" && it.key() != "template" &&
        it.key() != "index")
      throw ValueError(
          "unknown key '" + it.key() +
          "' in a reference (use \"entity\", \"index\", \"component\" or \"template\")");
  auto entity = value.find("entity");
  if (entity != value.end() && !entity->is_string())
    throw ValueError("\"entity\" expects an entity path, got " + JsonExcerpt(*entity));
  if (auto index = value.find("index"); index != value.end()) {
    // One of the entities of this file that share a path, as a state dump names them.
    if (value.contains("template") || entity == value.end())
      throw ValueError(
          "\"index\" picks one of this file's entities that share the \"entity\" "
          "path; a template's entity is named by its path alone");
    // Turns away -1 and 1.5 before the conversion to size_t, which would otherwise change their
    // value.
    if (!index->is_number_unsigned())
      throw ValueError("\"index\" expects a whole number from 0, got " + JsonExcerpt(*index));
    const std::string path = entity->get<std::string>();
    Entity* e = FindPath(path, index->get<size_t>());
    if (!e) throw ValueError("no entity '" + path + "' in this file");
    return e;
  }
  if (auto templ = value.find("template"); templ != value.end()) {
    if (!templ->is_string())
      throw ValueError("\"template\" expects a template name, got " + JsonExcerpt(*templ));
    Entity& root = manager_->LoadTemplate(templ->get<std::string>());
    isTemplate = true;
    if (entity == value.end()) return &root;
    // A path inside the template, starting with its root's name.
    std::string path = entity->get<std::string>();
    std::string_view rest = path;
    // Takes the next part off the path: from "Door/Hinge" it returns "Door" and leaves "Hinge",
    // then returns "Hinge" and leaves nothing. The parts are views into path, which must outlive
    // them.
    auto next = [&] {
      size_t slash = rest.find('/');
      std::string_view part = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      return part;
    };
    // The first part has to be the root's own name; after that each part goes one child deeper
    // until the path is used up or a child is missing.
    Entity* e = next() == root.Name() ? &root : nullptr;
    while (e && !rest.empty()) e = e->FindChild(next());
    if (!e) throw ValueError("no entity '" + path + "' in template '" + root.Name() + "'");
    return e;
  }
  if (entity == value.end())
    throw ValueError("a reference object needs \"entity\" or \"template\"");
  // Only a plain "entity" is left, known to be a string by now, so this goes one level deep and
  // takes the first branch.
  return ResolveEntity(*entity, isTemplate);
}

// Turns a JSON value into the object a field should point to. Null clears the reference. An entity
// field takes the entity itself; a component field takes the named component type, or the first
// fitting one when none is named. Mismatches throw ValueError, to which the caller adds the field.
Object* SceneBuilder::ResolveReference(const Json& value, const ReferenceTarget& target) {
  if (value.is_null()) return nullptr;
  bool isTemplate = false;
  Entity* e = ResolveEntity(value, isTemplate);
  const Json* component = nullptr;
  if (value.is_object())
    if (auto it = value.find("component"); it != value.end()) component = &*it;
  if (target.entity) {
    if (component) throw ValueError("this field refers to an entity; leave out \"component\"");
    return e;
  }
  if (component) {
    if (!component->is_string())
      throw ValueError("\"component\" expects a component type, got " + JsonExcerpt(*component));
    std::string typeName = component->get<std::string>();
    const ComponentInfo* info = registry_->FindComponent(typeName);
    if (!info) throw ValueError("unknown component type '" + typeName + "'");
    Component* c = e->GetComponent(*info->type);
    if (!c) throw ValueError("entity '" + e->Path() + "' has no " + typeName + " component");
    if (target.accepts && !target.accepts(c))
      throw ValueError("component " + typeName + " does not fit this field (it needs " +
                       (target.type ? ShortTypeName(*target.type) : std::string("?")) + ")");
    return c;
  }
  // Components are tried in the entity's own order, so with several that fit, the first is chosen;
  // naming the type narrows the choice. Without an accepts function any component will do.
  for (size_t i = 0; i < e->ComponentCount(); ++i) {
    Component& c = e->ComponentAt(i);
    if (!target.accepts || target.accepts(&c)) return &c;
  }
  throw ValueError("entity '" + e->Path() + "' has no " +
                   (target.type ? ShortTypeName(*target.type) : std::string("such")) +
                   " component");
}

std::shared_ptr<void> SceneBuilder::ResolveDataAsset(const Json& value, const RecordInfo& asset) {
  return manager_->ResolveDataAsset(value, asset);
}

// --- event lists ------------------------------------------------------------------------

ActionArgument SceneBuilder::ReadArgument(const RegisteredOperation& op, const Json* value) {
  if (op.argument == ArgumentKind::None) {
    if (value) throw ValueError(".argument", "operation '" + op.name + "' takes no argument");
    return {};
  }
  if (!value)
    throw ValueError("operation '" + op.name + "' needs an argument (" +
                     ArgumentKindName(op.argument) + ")");
  try {
    switch (op.argument) {
      case ArgumentKind::Bool: {
        bool b = false;
        ValueTraits<bool>::Read(b, *value, *this);
        return b;
      }
      case ArgumentKind::Int: {
        int32_t i = 0;
        ValueTraits<int32_t>::Read(i, *value, *this);
        return static_cast<int>(i);
      }
      case ArgumentKind::Float: {
        float f = 0;
        ValueTraits<float>::Read(f, *value, *this);
        return f;
      }
      case ArgumentKind::Text: {
        std::string s;
        ValueTraits<std::string>::Read(s, *value, *this);
        return s;
      }
      case ArgumentKind::Reference: {
        // The target type is left null, so a mismatch is reported with "?" or "such" in place of a
        // type name.
        ReferenceTarget t{op.argumentIsEntity, nullptr, op.acceptsArgument};
        return Ref<Object>(ResolveReference(*value, t));
      }
      case ArgumentKind::DataAsset: {
        const RecordInfo* info = op.assetType ? registry_->FindRecord(*op.assetType) : nullptr;
        if (!info || !info->dataAsset)
          throw ValueError("operation '" + op.name + "' takes an unregistered data asset type");
        return ResolveDataAsset(*value, *info);
      }
      case ArgumentKind::None:
        break;
    }
  } catch (const ValueError& e) {
    // Puts ".argument" on errors from the readers above, so the message points at that part of the
    // action.
    e.Rethrow(".argument");
  }
  return {};
}

// Reads a list of actions, resolving each target and operation and checking its argument while
// loading, so that a wrong name fails here rather than when the list runs.
void SceneBuilder::BindEvents(EventList& list, const Json& value) {
  if (!value.is_array()) detail::Expected("a list of actions", value);
  // The file's list replaces the one copied from a template; without this the two would be joined.
  list.MutableBound().clear();
  for (size_t i = 0; i < value.size(); ++i) {
    const Json& action = value[i];
    // Actions are counted from 0 here, so "[1]" is the second, unlike the "#1" form used for
    // entities and components.
    std::string at = "[" + std::to_string(i) + "]";
    try {
      if (!action.is_object())
        detail::Expected("an action {\"target\": ..., \"operation\": ...}", action);
      for (auto it = action.begin(); it != action.end(); ++it)
        if (!IsOneOf(it.key(), kActionKeys))
          throw ValueError("unknown key '" + it.key() +
                           "' in an action (use target, component, operation, argument)");
      auto target = action.find("target");
      auto operation = action.find("operation");
      if (target == action.end()) throw ValueError("an action needs a \"target\"");
      if (operation == action.end() || !operation->is_string())
        throw ValueError("an action needs an \"operation\" name");
      std::string opName = operation->get<std::string>();
      if (target->is_null()) {
        // A target that is gone (a state dump of a list whose target was destroyed): kept, and
        // skipped when the list runs, as the original's is. The operation is looked up by name
        // only so that the action reads as it was written.
        const RegisteredOperation* op = nullptr;
        if (auto comp = action.find("component"); comp != action.end() && comp->is_string())
          if (const ComponentInfo* info = registry_->FindComponent(comp->get<std::string>()))
            op = info->FindOperation(opName);
        // With no entity to ask, the search widens step by step: the named component type, entity
        // operations, common operations, then every registered component type in order. The first
        // match decides which kind of argument is expected below.
        if (!op) op = registry_->FindEntityOperation(opName);
        if (!op) op = registry_->FindCommonOperation(opName);
        for (size_t k = 0; !op && k < registry_->Components().size(); ++k)
          op = registry_->Components()[k]->FindOperation(opName);
        if (!op) throw ValueError(".operation", "no registered operation '" + opName + "'");
        auto argument = action.find("argument");
        ActionArgument arg = ReadArgument(*op, argument == action.end() ? nullptr : &*argument);
        list.AddBound({Ref<Object>(), op, std::move(arg)});
        continue;
      }
      bool isTemplate = false;
      Entity* e = nullptr;
      try {
        e = ResolveEntity(*target, isTemplate);
      } catch (const ValueError& err) {
        err.Rethrow(".target");
      }

      Object* object = nullptr;
      const RegisteredOperation* op = nullptr;
      if (auto comp = action.find("component"); comp != action.end()) {
        if (!comp->is_string())
          throw ValueError(".component", "expected a component type, got " + JsonExcerpt(*comp));
        std::string typeName = comp->get<std::string>();
        const ComponentInfo* info = registry_->FindComponent(typeName);
        if (!info) throw ValueError(".component", "unknown component type '" + typeName + "'");
        Component* c = e->GetComponent(*info->type);
        if (!c)
          throw ValueError(".component",
                           "entity '" + e->Path() + "' has no " + typeName + " component");
        // The component's own operations come before the common ones, so a type can replace a
        // common operation by using its name.
        op = info->FindOperation(opName);
        if (!op) op = registry_->FindCommonOperation(opName);
        if (!op) {
          std::vector<std::string> names;
          for (const ComponentInfo* l = info; l; l = l->base)
            for (const auto& o : l->operations) names.push_back(o.name);
          for (const auto& o : registry_->CommonOperations()) names.push_back(o.name);
          throw ValueError(".operation", typeName + " has no operation '" + opName +
                                             "' (operations: " + JoinNames(names) + ")");
        }
        object = c;
      } else {
        // Without a component: an entity operation, or the one component of
        // the target that has an operation of this name.
        const RegisteredOperation* entityOp = registry_->FindEntityOperation(opName);
        std::vector<std::string> owners;
        for (size_t k = 0; k < e->ComponentCount(); ++k) {
          Component& c = e->ComponentAt(k);
          const ComponentInfo* info = registry_->FindComponent(c.Type());
          if (!info) continue;
          if (const RegisteredOperation* found = info->FindOperation(opName)) {
            // Every component with the operation is noted, not just the first, so that the
            // ambiguity test can count them and the message can list them. Two components of one
            // type count as two.
            owners.push_back(info->name);
            if (!object) {
              object = &c;
              op = found;
            }
          }
        }
        // With no owner the entity operation is used. One owner and no entity operation falls
        // through all the branches, as object and op are already set. One owner plus an entity
        // operation makes 1 + 1 = 2, which is ambiguous.
        if (entityOp && owners.empty()) {
          object = e;
          op = entityOp;
        } else if (owners.size() + (entityOp ? 1 : 0) > 1) {
          if (entityOp) owners.insert(owners.begin(), "the entity itself");
          throw ValueError(".operation", "operation '" + opName + "' is ambiguous on '" +
                                             e->Path() + "' (" + JoinNames(owners) +
                                             "); name the \"component\"");
        } else if (!op) {
          std::vector<std::string> names;
          for (const auto& o : registry_->EntityOperations()) names.push_back(o.name);
          throw ValueError(".operation", "no operation '" + opName + "' on entity '" + e->Path() +
                                             "' (entity operations: " + JoinNames(names) +
                                             "; for a component's, name the \"component\")");
        }
      }
      // By now object and op are both set, because every other outcome above has thrown.
      auto argument = action.find("argument");
      ActionArgument arg = ReadArgument(*op, argument == action.end() ? nullptr : &*argument);
      list.AddBound({Ref<Object>(object), op, std::move(arg)});
    } catch (const ValueError& err) {
      err.Rethrow(at);
    }
  }
}

}  // namespace sw
