#pragma once

// The registry of what scene data can name: component types with their fields
// and the operations event lists may call, serialisable records, designers'
// data assets, and operations on entities themselves. One description per
// type drives loading, copying, dumping and the schema.
//
//   r.Component<HealthSystem>("HealthSystem")
//       .Field("maxHealth", &HealthSystem::maxHealth)
//       .Operation("TakeDamage", &HealthSystem::TakeDamage);
//   r.Record<Medals>("Medals").Field("rescue", &Medals::rescue);
//   r.DataAsset<ShootProfile>("ShootProfile").Field("speed", &ShootProfile::speed);
//
// Registering a type again (a test fixture run twice) updates it in place:
// fields and operations of the same name are replaced, and an operation keeps
// its address, so event lists bound earlier stay valid. Registration happens
// at start-up on the main thread; afterwards the registry is only read.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/EventList.h"
#include "engine/scene/ValueType.h"

namespace sw {

class ValueReader;
/// Checks a field's value (`value` points at the member) as it is read from a file.
using FieldCheck = void (*)(const void* value, ValueReader& reader);

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  /// The field inside an object of the registering type: for component
  /// fields the object is passed as `Component*`, for records as the record.
  std::function<void*(void*)> access;
  /// Run on the value just read from a file: throws ValueError for one that names what is not
  /// there (a mesh or sound file). Null: any value of the type will do.
  FieldCheck check = nullptr;

  void* In(void* object) const { return access(object); }
  const void* In(const void* object) const { return access(const_cast<void*>(object)); }
};

/// An operation as registered: what event lists bind to.
struct RegisteredOperation : Operation {
  /// Reference arguments: whether an object fits, and whether it is an entity.
  bool (*acceptsArgument)(const Object*) = nullptr;
  bool argumentIsEntity = false;
};

struct RecordInfo {
  std::string name;
  const std::type_info* cppType = nullptr;
  bool dataAsset = false;
  std::vector<FieldInfo> fields;
  /// Data assets: a new, default-constructed asset.
  std::function<std::shared_ptr<void>()> makeShared;

  const FieldInfo* FindField(std::string_view name) const;
};

struct ComponentInfo {
  std::string name;
  ComponentType* type = nullptr;
  /// A registered base class whose fields and operations this type shares.
  const ComponentInfo* base = nullptr;
  std::vector<FieldInfo> fields;  // own fields, in registration order
  std::deque<RegisteredOperation> operations;
  bool (*isInstance)(const Object*) = nullptr;
  /// State the component keeps apart from its fields, for state dumps to show under
  /// "runtime"; read-only: a dump loaded back ignores it. Null: nothing to show.
  std::function<Json(const Component&)> runtime;

  /// Base fields first, then own fields.
  void CollectFields(std::vector<const FieldInfo*>& out) const;
  const FieldInfo* FindField(std::string_view name) const;
  const RegisteredOperation* FindOperation(std::string_view name) const;
};

namespace detail {

template <class A>
struct ArgumentTraits;
template <>
struct ArgumentTraits<bool> {
  static constexpr ArgumentKind kind = ArgumentKind::Bool;
  static bool From(const ActionArgument& a) { return std::get<bool>(a); }
};
template <>
struct ArgumentTraits<int> {
  static constexpr ArgumentKind kind = ArgumentKind::Int;
  static int From(const ActionArgument& a) { return std::get<int>(a); }
};
template <>
struct ArgumentTraits<float> {
  static constexpr ArgumentKind kind = ArgumentKind::Float;
  static float From(const ActionArgument& a) { return std::get<float>(a); }
};
template <>
struct ArgumentTraits<std::string> {
  static constexpr ArgumentKind kind = ArgumentKind::Text;
  static const std::string& From(const ActionArgument& a) { return std::get<std::string>(a); }
};
template <>
struct ArgumentTraits<std::string_view> {
  static constexpr ArgumentKind kind = ArgumentKind::Text;
  static std::string_view From(const ActionArgument& a) { return std::get<std::string>(a); }
};
template <class X>
struct ArgumentTraits<X*> {
  static_assert(std::is_base_of_v<Component, X> || std::is_same_v<X, Entity>,
                "a reference argument names an entity or a component");
  static constexpr ArgumentKind kind = ArgumentKind::Reference;
  static constexpr bool kIsEntity = std::is_same_v<X, Entity>;
  static bool Accepts(const Object* o) { return dynamic_cast<const X*>(o) != nullptr; }
  static X* From(const ActionArgument& a) {
    const auto* ref = std::get_if<Ref<Object>>(&a);
    return ref ? dynamic_cast<X*>(ref->Get()) : nullptr;
  }
};
template <class X>
struct ArgumentTraits<Ref<X>> : ArgumentTraits<X*> {
  static Ref<X> From(const ActionArgument& a) { return Ref<X>(ArgumentTraits<X*>::From(a)); }
};
template <class A>
struct ArgumentTraits<std::shared_ptr<A>> {
  static constexpr ArgumentKind kind = ArgumentKind::DataAsset;
  static std::shared_ptr<A> From(const ActionArgument& a) {
    const auto* asset = std::get_if<std::shared_ptr<void>>(&a);
    return asset ? std::static_pointer_cast<A>(*asset) : nullptr;
  }
};

template <class A>
using ArgumentOf = ArgumentTraits<std::remove_cvref_t<A>>;

/// Makes an operation that calls `fn(target)`; `Target` is the entity class
/// or a component class.
template <class Target, class F>
RegisteredOperation MakeOperation(std::string name, F fn) {
  RegisteredOperation op;
  op.name = std::move(name);
  op.invoke = [fn](Object& target, const ActionArgument&) { fn(dynamic_cast<Target&>(target)); };
  return op;
}

/// Makes an operation that calls `fn(target, argument)` with an argument of
/// parameter type `Arg`.
template <class Target, class Arg, class F>
RegisteredOperation MakeOperationWith(std::string name, F fn) {
  using A = ArgumentOf<Arg>;
  RegisteredOperation op;
  op.name = std::move(name);
  op.argument = A::kind;
  if constexpr (A::kind == ArgumentKind::Reference) {
    op.acceptsArgument = &A::Accepts;
    op.argumentIsEntity = A::kIsEntity;
  }
  if constexpr (A::kind == ArgumentKind::DataAsset)
    op.assetType = &typeid(typename std::remove_cvref_t<Arg>::element_type);
  op.invoke = [fn](Object& target, const ActionArgument& argument) {
    fn(dynamic_cast<Target&>(target), A::From(argument));
  };
  return op;
}

template <class Target, class R, class U>
RegisteredOperation OperationFrom(std::string name, R (U::*method)()) {
  return MakeOperation<Target>(std::move(name), [method](Target& t) { (t.*method)(); });
}
template <class Target, class R, class U>
RegisteredOperation OperationFrom(std::string name, R (U::*method)() const) {
  return MakeOperation<Target>(std::move(name), [method](Target& t) { (t.*method)(); });
}
template <class Target, class R, class U, class A>
RegisteredOperation OperationFrom(std::string name, R (U::*method)(A)) {
  return MakeOperationWith<Target, A>(std::move(name),
                                      [method](Target& t, auto&& a) { (t.*method)(a); });
}
template <class Target, class R, class U, class A>
RegisteredOperation OperationFrom(std::string name, R (U::*method)(A) const) {
  return MakeOperationWith<Target, A>(std::move(name),
                                      [method](Target& t, auto&& a) { (t.*method)(a); });
}
/// A data member: the operation assigns its argument to it.
template <class Target, class M, class U>
requires(!std::is_function_v<M>) RegisteredOperation OperationFrom(std::string name, M U::*member) {
  return MakeOperationWith<Target, M>(std::move(name),
                                      [member](Target& t, auto&& a) { t.*member = a; });
}
/// A free function or captureless lambda taking the target first.
template <class Target, class R, class T>
RegisteredOperation OperationFrom(std::string name, R (*fn)(T&)) {
  return MakeOperation<Target>(std::move(name), [fn](Target& t) { fn(t); });
}
template <class Target, class R, class T, class A>
RegisteredOperation OperationFrom(std::string name, R (*fn)(T&, A)) {
  return MakeOperationWith<Target, A>(std::move(name), [fn](Target& t, auto&& a) { fn(t, a); });
}

template <class T>
inline const ComponentInfo* gComponentInfo = nullptr;

template <class T>
void CopyRegisteredFields(Component& to, const Component& from, const CloneMap& map);

}  // namespace detail

class Registry;

template <class T>
class ComponentBuilder {
 public:
  ComponentBuilder(Registry& registry, ComponentInfo& info) : registry_(&registry), info_(&info) {}

  /// A field read from scene data; `member` may belong to a base class of T. `check`, when
  /// given, refuses a value read from a file (see FieldCheck).
  template <class M, class U>
  requires std::is_base_of_v<U, T> ComponentBuilder& Field(std::string name, M U::*member,
                                                           FieldCheck check = nullptr);

  /// An operation event lists may call: a member function with no argument
  /// or one bool/int/float/text/reference argument, a data member to assign,
  /// or a function `void(T&)` / `void(T&, A)`.
  template <class P>
  ComponentBuilder& Operation(std::string name, P callable) {
    Add(detail::OperationFrom<T>(std::move(name), callable));
    return *this;
  }

  /// Shares the fields and operations registered for base class B.
  template <class B>
  ComponentBuilder& Base();

  /// What state dumps show of the component's state apart from its fields: `write(const T&)`
  /// returns a JSON object. Never read back.
  template <class F>
  ComponentBuilder& Runtime(F write) {
    info_->runtime = [write](const Component& c) -> Json {
      return write(static_cast<const T&>(c));
    };
    return *this;
  }

  const ComponentInfo& Info() const { return *info_; }

 private:
  void Add(RegisteredOperation op);
  Registry* registry_;
  ComponentInfo* info_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(&info) {}
  template <class M, class U>
  requires std::is_base_of_v<U, R> RecordBuilder& Field(std::string name, M U::*member,
                                                        FieldCheck check = nullptr);
  const RecordInfo& Info() const { return *info_; }

 private:
  RecordInfo* info_;
};

class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  /// The registry the engine and the game register into.
  static Registry& Instance();

  template <class T>
  ComponentBuilder<T> Component(std::string name);
  template <class R>
  RecordBuilder<R> Record(std::string name);
  /// A designers' record loaded from assets/data/NAME.json and held by
  /// `std::shared_ptr<A>` fields.
  template <class A>
  RecordBuilder<A> DataAsset(std::string name);

  /// An operation on the entity itself: `&Entity::SetActive`, or a function
  /// `void(Entity&)` / `void(Entity&, A)`.
  template <class P>
  Registry& EntityOperation(std::string name, P callable) {
    AddEntityOperation(detail::OperationFrom<Entity>(std::move(name), callable));
    return *this;
  }

  const ComponentInfo* FindComponent(std::string_view name) const;
  const ComponentInfo* FindComponent(const ComponentType& type) const;
  const RecordInfo* FindRecord(std::string_view name) const;
  const RecordInfo* FindRecord(const std::type_info& type) const;
  const RegisteredOperation* FindEntityOperation(std::string_view name) const;
  /// Operations every registered component has (SetEnabled).
  const RegisteredOperation* FindCommonOperation(std::string_view name) const;

  /// In registration order.
  const std::vector<std::unique_ptr<ComponentInfo>>& Components() const { return components_; }
  const std::vector<std::unique_ptr<RecordInfo>>& Records() const { return records_; }
  const std::deque<RegisteredOperation>& EntityOperations() const { return entityOperations_; }
  const std::deque<RegisteredOperation>& CommonOperations() const { return commonOperations_; }

  /// Throws naming the first field whose record or data-asset type is not
  /// registered; run once after all registration.
  void Validate() const;

 private:
  template <class T>
  friend class ComponentBuilder;

  ComponentInfo& AddComponent(std::string name, ComponentType& type,
                              bool (*isInstance)(const Object*));
  RecordInfo& AddRecord(std::string name, const std::type_info& type, bool dataAsset);
  void AddEntityOperation(RegisteredOperation op);

  std::vector<std::unique_ptr<ComponentInfo>> components_;
  std::unordered_map<std::string, ComponentInfo*> componentsByName_;
  std::unordered_map<const ComponentType*, ComponentInfo*> componentsByType_;
  std::vector<std::unique_ptr<RecordInfo>> records_;
  std::unordered_map<std::string, RecordInfo*> recordsByName_;
  std::unordered_map<std::type_index, RecordInfo*> recordsByType_;
  std::deque<RegisteredOperation> entityOperations_;
  std::deque<RegisteredOperation> commonOperations_;
};

/// Adds `op` to `list`, or replaces the operation of the same name in place.
void AddOrReplaceOperation(std::deque<RegisteredOperation>& list, RegisteredOperation op);
void AddOrReplaceField(std::vector<FieldInfo>& list, FieldInfo field);

// --- templates ---------------------------------------------------------------

namespace detail {
template <class T>
void CopyRegisteredFields(Component& to, const Component& from, const CloneMap& map) {
  const ComponentInfo* info = gComponentInfo<T>;
  if (!info) return;
  for (const ComponentInfo* level = info; level; level = level->base)
    for (const FieldInfo& f : level->fields)
      f.type->copy(f.In(static_cast<void*>(&to)), f.In(static_cast<const void*>(&from)), map);
}
template <class T>
bool IsInstance(const Object* o) {
  return dynamic_cast<const T*>(o) != nullptr;
}
}  // namespace detail

template <class T>
template <class M, class U>
requires std::is_base_of_v<U, T> ComponentBuilder<T>
&ComponentBuilder<T>::Field(std::string name, M U::*member, FieldCheck check) {
  FieldInfo f;
  f.name = std::move(name);
  f.check = check;
  f.type = &ValueTypeOf<M>();
  f.access = [member](void* object) -> void* {
    auto* c = static_cast<sw::Component*>(object);
    return &(static_cast<T*>(c)->*member);
  };
  AddOrReplaceField(info_->fields, std::move(f));
  return *this;
}

template <class T>
void ComponentBuilder<T>::Add(RegisteredOperation op) {
  AddOrReplaceOperation(info_->operations, std::move(op));
}

template <class T>
template <class B>
ComponentBuilder<T>& ComponentBuilder<T>::Base() {
  static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
  const ComponentInfo* base = detail::gComponentInfo<B>;
  if (!base) throw EngineError("register " + ShortTypeName(typeid(B)) + " before " + info_->name);
  info_->base = base;
  return *this;
}

template <class R>
template <class M, class U>
requires std::is_base_of_v<U, R> RecordBuilder<R>
&RecordBuilder<R>::Field(std::string name, M U::*member, FieldCheck check) {
  FieldInfo f;
  f.name = std::move(name);
  f.check = check;
  f.type = &ValueTypeOf<M>();
  f.access = [member](void* object) -> void* { return &(static_cast<R*>(object)->*member); };
  AddOrReplaceField(info_->fields, std::move(f));
  return *this;
}

template <class T>
ComponentBuilder<T> Registry::Component(std::string name) {
  static_assert(std::is_base_of_v<sw::Component, T>);
  ComponentType& type = TypeOf<T>();
  ComponentInfo& info = AddComponent(std::move(name), type, &detail::IsInstance<T>);
  type.copyFields = &detail::CopyRegisteredFields<T>;
  detail::gComponentInfo<T> = &info;
  return ComponentBuilder<T>(*this, info);
}

template <class R>
RecordBuilder<R> Registry::Record(std::string name) {
  static_assert(std::is_default_constructible_v<R> && std::is_copy_assignable_v<R>,
                "a record is a plain struct");
  return RecordBuilder<R>(AddRecord(std::move(name), typeid(R), false));
}

template <class A>
RecordBuilder<A> Registry::DataAsset(std::string name) {
  RecordInfo& info = AddRecord(std::move(name), typeid(A), true);
  info.makeShared = [] { return std::shared_ptr<void>(std::make_shared<A>()); };
  return RecordBuilder<A>(info);
}

}  // namespace sw
