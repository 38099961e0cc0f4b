/*
 * Stores the descriptions of components, records and operations, finds them by name or C++ type,
 * and uses them to read, write and repoint records. The typed builders end up in AddComponent,
 * AddRecord and the AddOrReplace functions, which fill the tables. Validate then checks that the
 * types named by fields are registered, so it has to run after registration is complete.
 * ReadRecord, WriteRecord and RepointRecord work on untyped memory and reach each member through
 * its FieldInfo.
 */
#include "engine/scene/Registry.h"

namespace sw {

// The result points into a vector, so adding another field to this record may invalidate it.
const FieldInfo* RecordInfo::FindField(std::string_view name) const {
  for (const FieldInfo& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Recursion reaches the root of the base chain first. It appends to out without clearing it, and a
// name registered at two levels appears twice.
void ComponentInfo::CollectFields(std::vector<const FieldInfo*>& out) const {
  if (base) base->CollectFields(out);
  for (const FieldInfo& f : fields) out.push_back(&f);
}

const FieldInfo* ComponentInfo::FindField(std::string_view name) const {
  // Walks from the type itself towards its bases, so a field registered on the derived type hides
  // one of the same name in a base. FindOperation searches in the same order.
  for (const ComponentInfo* level = this; level; level = level->base)
    for (const FieldInfo& f : level->fields)
      if (f.name == name) return &f;
  return nullptr;
}

const RegisteredOperation* ComponentInfo::FindOperation(std::string_view name) const {
  for (const ComponentInfo* level = this; level; level = level->base)
    for (const RegisteredOperation& op : level->operations)
      if (op.name == name) return &op;
  return nullptr;
}

void AddOrReplaceOperation(std::deque<RegisteredOperation>& list, RegisteredOperation op) {
  for (RegisteredOperation& existing : list)
    if (existing.name == op.name) {
      // Assigning into the existing element keeps its address, and push_back on a deque leaves the
      // addresses of earlier elements alone. A vector would not give the second guarantee.
      existing = std::move(op);
      return;
    }
  list.push_back(std::move(op));
}

void AddOrReplaceField(std::vector<FieldInfo>& list, FieldInfo field) {
  // Components and records share this check, since both builders add their fields through here.
  if (field.name == "type" || field.name == "enabled")
    throw EngineError("'" + field.name + "' is a reserved key in scene data; rename the field");
  for (FieldInfo& existing : list)
    if (existing.name == field.name) {
      // The replacement keeps its position, so registering a type again does not change its field
      // order.
      existing = std::move(field);
      return;
    }
  list.push_back(std::move(field));
}

Registry::Registry() {
  // The unary plus turns the lambda into a function pointer, the form OperationFrom can deduce its
  // argument types from. Component is qualified because inside this class the plain name means the
  // member template.
  commonOperations_.push_back(detail::OperationFrom<sw::Component>(
      "SetEnabled", +[](sw::Component& c, bool enabled) { c.SetEnabled(enabled); }));
}

Registry& Registry::Instance() {
  // Built on the first call, so it exists for whichever registration code runs first.
  static Registry registry;
  return registry;
}

// Keeps a one-to-one match between names and types. The same pair again returns the existing entry
// with its fields; a known type under a new name, or a known name for another type, throws.
ComponentInfo& Registry::AddComponent(std::string name, ComponentType& type,
                                      bool (*isInstance)(const Object*)) {
  if (auto it = componentsByType_.find(&type); it != componentsByType_.end()) {
    if (it->second->name != name)
      throw EngineError("component type " + it->second->name + " registered again as " + name);
    return *it->second;
  }
  if (componentsByName_.count(name)) throw EngineError("two component types registered as " + name);
  auto info = std::make_unique<ComponentInfo>();
  info->name = name;
  info->type = &type;
  info->isInstance = isInstance;
  type.name = name;
  ComponentInfo& ref = *info;
  // The maps hold plain pointers while components_ owns the entries. Each entry is allocated
  // separately, so growth of that vector moves only the owning pointers and the references handed
  // out stay valid.
  componentsByName_[name] = &ref;
  componentsByType_[&type] = &ref;
  components_.push_back(std::move(info));
  return ref;
}

RecordInfo& Registry::AddRecord(std::string name, const std::type_info& type, bool dataAsset) {
  if (auto it = recordsByType_.find(type); it != recordsByType_.end()) {
    // A type also cannot change between plain record and data asset, even under the same name.
    if (it->second->name != name || it->second->dataAsset != dataAsset)
      throw EngineError("record type " + it->second->name + " registered again as " + name);
    return *it->second;
  }
  if (recordsByName_.count(name)) throw EngineError("two record types registered as " + name);
  auto info = std::make_unique<RecordInfo>();
  info->name = name;
  info->cppType = &type;
  info->dataAsset = dataAsset;
  RecordInfo& ref = *info;
  recordsByName_[name] = &ref;
  // type_index compares the types themselves, not the addresses of their type_info objects.
  recordsByType_[std::type_index(type)] = &ref;
  records_.push_back(std::move(info));
  return ref;
}

void Registry::AddEntityOperation(RegisteredOperation op) {
  AddOrReplaceOperation(entityOperations_, std::move(op));
}

const ComponentInfo* Registry::FindComponent(std::string_view name) const {
  // The map is keyed by std::string without lookup by view, so a temporary string is needed.
  auto it = componentsByName_.find(std::string(name));
  return it == componentsByName_.end() ? nullptr : it->second;
}

const ComponentInfo* Registry::FindComponent(const ComponentType& type) const {
  auto it = componentsByType_.find(&type);
  return it == componentsByType_.end() ? nullptr : it->second;
}

const RecordInfo* Registry::FindRecord(std::string_view name) const {
  auto it = recordsByName_.find(std::string(name));
  return it == recordsByName_.end() ? nullptr : it->second;
}

const RecordInfo* Registry::FindRecord(const std::type_info& type) const {
  auto it = recordsByType_.find(std::type_index(type));
  return it == recordsByType_.end() ? nullptr : it->second;
}

const RegisteredOperation* Registry::FindEntityOperation(std::string_view name) const {
  for (const RegisteredOperation& op : entityOperations_)
    if (op.name == name) return &op;
  return nullptr;
}

const RegisteredOperation* Registry::FindCommonOperation(std::string_view name) const {
  for (const RegisteredOperation& op : commonOperations_)
    if (op.name == name) return &op;
  return nullptr;
}

namespace {

// Walks a value type down to the records and data assets it names.
void CheckType(const Registry& r, const ValueType& type, const std::string& where) {
  // Containers are checked through their element type, so a list of records is judged by the
  // record. The text in where stays that of the outer field.
  if (type.element) CheckType(r, *type.element, where);
  if (type.kind != ValueKind::Record && type.kind != ValueKind::DataAsset) return;
  const RecordInfo* info = r.FindRecord(*type.target);
  // A shared pointer may hold a data asset, or a plain record written inline.
  bool fits = info && (type.kind == ValueKind::DataAsset || !info->dataAsset);
  if (!fits)
    throw EngineError(where + ": type " + ShortTypeName(*type.target) + " is not registered as " +
                      (type.kind == ValueKind::Record ? "a record" : "a record or data asset"));
}

}  // namespace

// Both loops look at own fields only: base fields are checked under the base's own entry, and the
// fields of nested records under theirs. CheckType therefore need not descend into records, and
// one that refers to itself cannot cause endless recursion.
void Registry::Validate() const {
  for (const auto& c : components_)
    for (const FieldInfo& f : c->fields) CheckType(*this, *f.type, c->name + "." + f.name);
  for (const auto& rec : records_)
    for (const FieldInfo& f : rec->fields) CheckType(*this, *f.type, rec->name + "." + f.name);
}

// --- generic record access ---------------------------------------------------

const RecordInfo* FindRecordInfo(const std::type_info& type) {
  // Looks in the shared registry, so a record added to a separately constructed Registry is not
  // found here.
  return Registry::Instance().FindRecord(type);
}

void ThrowUnregistered(const std::type_info& type, const char* what) {
  throw ValueError("type " + ShortTypeName(type) + " is not registered as " + what);
}

// Goes through the keys of the JSON, not the registered fields: a field that is absent keeps the
// value the record already had. Fields read before an error stay changed.
void ReadRecord(void* record, const RecordInfo& info, const Json& json, ValueReader& reader) {
  if (!json.is_object()) detail::Expected(("a " + info.name + " object").c_str(), json);
  for (auto it = json.begin(); it != json.end(); ++it) {
    const FieldInfo* f = info.FindField(it.key());
    if (!f) {
      // Lists the valid names in the message, for example "Medals has no field 'bonus' (fields:
      // rescue)".
      std::string known;
      for (const FieldInfo& k : info.fields) known += (known.empty() ? "" : ", ") + k.name;
      throw ValueError("." + it.key(), info.name + " has no field '" + it.key() +
                                           "' (fields: " + (known.empty() ? "none" : known) + ")");
    }
    try {
      f->type->read(f->In(record), it.value(), reader);
      // The check looks at the member, so it must follow the read. Inside the same try block, its
      // errors get the key added too.
      if (f->check) f->check(f->In(record), reader);
    } catch (const ValueError& e) {
      e.Rethrow("." + it.key());
    }
  }
}

Json WriteRecord(const void* record, const RecordInfo& info, ValueWriter& writer) {
  Json out = Json::object();
  // Writes each registered field, including those that still hold their default.
  for (const FieldInfo& f : info.fields) out[f.name] = f.type->write(f.In(record), writer);
  return out;
}

// A value type without a repoint function is skipped.
void RepointRecord(void* record, const RecordInfo& info, const CloneMap& map) {
  // Copying a record already assigned every member; only references move.
  for (const FieldInfo& f : info.fields)
    if (f.type->repoint) f.type->repoint(f.In(record), map);
}

bool IsDataAsset(const RecordInfo& info) {
  return info.dataAsset;
}

}  // namespace sw
