/*
 * Builds a JSON Schema as one flat table of named definitions that refer to each other by name.
 * WriteSchema fills the table: first the shared value types and references, then one entry per
 * registered record and component, then the kinds of file. The helpers return fragments for it:
 * FieldSchema for a field's value type, EntityKeySchema for an entity key, FieldsObject for a
 * closed object made of fields. Order among definitions is free, because a reference is resolved
 * by whoever reads the schema; but a name passed to DefRef must also be a key of `defs`, prefix
 * included ("record.", "asset.", "component.").
 */
#include "engine/scene/SchemaWriter.h"

#include "engine/scene/EntityKeys.h"
#include "engine/scene/Registry.h"

namespace sw {
namespace {

// The name is pasted in unchecked: DefRef("vec3") gives {"$ref": "#/definitions/vec3"}. Draft-07
// ignores keywords beside a $ref, so a description has to sit in the definition itself.
Json DefRef(const std::string& name) {
  return Json{{"$ref", "#/definitions/" + name}};
}

// Equal minItems and maxItems fix the length, so Numbers(3, ...) takes [1, 2, 3] but not [1, 2].
// Items use the "float" definition, which lets "NaN" stand as an element.
Json Numbers(size_t n, const char* description) {
  return Json{{"type", "array"},
              {"items", DefRef("float")},
              {"minItems", n},
              {"maxItems", n},
              {"description", description}};
}

// Containers recurse into their element type, while records become references instead of being
// expanded. That ends the recursion even for a record holding a list of its own type.
Json FieldSchema(const Registry& r, const ValueType& t) {
  switch (t.kind) {
    case ValueKind::Bool:
      return Json{{"type", "boolean"}};
    case ValueKind::Int:
      // The range of a signed 32-bit integer: 2147483647 passes, 2147483648 does not.
      return Json{{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
    case ValueKind::Float:
      return DefRef("float");
    case ValueKind::Text:
      return Json{{"type", "string"}};
    case ValueKind::Vec2:
      return DefRef("vec2");
    case ValueKind::Vec3:
      return DefRef("vec3");
    case ValueKind::Quat:
      return DefRef("rotation");
    case ValueKind::Color:
      return DefRef("color");
    case ValueKind::List:
      return Json{{"type", "array"}, {"items", FieldSchema(r, *t.element)}};
    case ValueKind::Array:
      return Json{{"type", "array"},
                  {"items", FieldSchema(r, *t.element)},
                  {"minItems", t.length},
                  {"maxItems", t.length}};
    case ValueKind::Map:
      // With no "properties" listed, additionalProperties applies to the value under any key, so
      // keys are free and values are checked.
      return Json{{"type", "object"}, {"additionalProperties", FieldSchema(r, *t.element)}};
    case ValueKind::Optional:
      return Json{{"oneOf", Json::array({Json{{"type", "null"}}, FieldSchema(r, *t.element)})}};
    case ValueKind::Record: {
      const RecordInfo* info = r.FindRecord(*t.target);
      // A record the registry does not know gets the empty schema, which accepts anything, instead
      // of a reference to a definition that is never written.
      return info ? DefRef("record." + info->name) : Json::object();
    }
    case ValueKind::EntityRef:
      return DefRef("entityRef");
    case ValueKind::ComponentRef:
      return DefRef("componentRef");
    case ValueKind::DataAsset: {
      // A plain record held by pointer is written inline (or null); a data asset by name.
      const RecordInfo* info = r.FindRecord(*t.target);
      // The registry decides the form: a known plain record goes inline, a known data asset by
      // name or in place. The latter uses anyOf because a value may fit both: if the asset type
      // has a text field called "asset", {"asset": "x"} is a reference and a set of fields at
      // once.
      if (info && !info->dataAsset)
        return Json{
            {"oneOf", Json::array({Json{{"type", "null"}}, DefRef("record." + info->name)})}};
      // Or written out in place, as a state dump writes an asset made by code.
      if (info)
        return Json{
            {"anyOf", Json::array({DefRef("dataAssetRef"), DefRef("asset." + info->name)})}};
      // Without registered fields there is nothing to describe in place, so only the reference
      // forms are accepted.
      return DefRef("dataAssetRef");
    }
    case ValueKind::Events:
      return DefRef("eventList");
  }
  // Reached only by a kind without a case above. The empty schema lets such a field hold anything
  // rather than marking good files as wrong.
  return Json::object();
}

// Components and children refer to definitions by name, so entities may nest to any depth in a
// schema of fixed size.
Json EntityKeySchema(EntityKeyKind kind) {
  switch (kind) {
    case EntityKeyKind::Text:
      return Json{{"type", "string"}};
    case EntityKeyKind::Bool:
      return Json{{"type", "boolean"}};
    case EntityKeyKind::Vec3:
      return DefRef("vec3");
    case EntityKeyKind::Rotation:
      return DefRef("rotation");
    case EntityKeyKind::Scale:
      // 2 and [1, 2, 1] both pass. A lone scale must be a real JSON number, since it does not use
      // the "float" definition with its string forms.
      return Json{{"oneOf", Json::array({Json{{"type", "number"}}, DefRef("vec3")})}};
    case EntityKeyKind::TemplateName:
      return Json{{"type", "string"}, {"description", "a copy of this template"}};
    case EntityKeyKind::Components:
      return Json{{"type", "array"}, {"items", DefRef("component")}};
    case EntityKeyKind::Children:
      return Json{{"type", "array"}, {"items", DefRef("entity")}};
    case EntityKeyKind::Object:
      return Json{{"type", "object"}};
  }
  return Json::object();
}

// `props` comes in with the fixed keys, such as "type", and the fields are added to it; a field of
// the same name would replace the fixed entry. A misspelt key is refused by additionalProperties,
// while a missing one is accepted, as nothing is listed as required.
Json FieldsObject(const Registry& r, const std::vector<const FieldInfo*>& fields, Json props) {
  for (const FieldInfo* f : fields) props[f->name] = FieldSchema(r, *f->type);
  return Json{{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

}  // namespace

Json WriteSchema(const Registry& r) {
  Json defs = Json::object();
  Json string = Json{{"type", "string"}};

  // The pattern takes NaN bits in upper-case hex: "NaN(0x7FC00001)" passes. The lookahead refuses
  // 7F800000 and FF800000, which are the bits of the two infinities and not of a NaN.
  defs["float"] = Json{{"description",
                        "a number; non-finite values as \"Infinity\", \"-Infinity\", \"NaN\" or "
                        "\"NaN(0xXXXXXXXX)\" with the bits"},
                       {"oneOf", Json::array({Json{{"type", "number"}},
                                              Json{{"type", "string"},
                                                   {"pattern",
                                                    "^(Infinity|-Infinity|NaN|NaN\\(0x(?![7F]"
                                                    "F800000)[7F]F[89A-F][0-9A-F]{5}\\))$"}}})}};
  defs["vec2"] = Numbers(2, "[x, y]");
  defs["vec3"] = Numbers(3, "[x, y, z]");
  // oneOf needs exactly one match, which the different lengths guarantee: four numbers can only be
  // a quaternion.
  defs["rotation"] = Json{{"oneOf", Json::array({Numbers(3, "Euler degrees [x, y, z]"),
                                                 Numbers(4, "quaternion [x, y, z, w]")})}};
  defs["color"] =
      Json{{"oneOf", Json::array({Numbers(3, "[r, g, b]"), Numbers(4, "[r, g, b, a]")})}};

  // "index": which of the entities that share the path, in the file's order from 0.
  Json refObject = Json{{"type", "object"},
                        {"properties",
                         {{"entity", string},
                          {"template", string},
                          {"index", {{"type", "integer"}, {"minimum", 0}}}}},
                        {"additionalProperties", false}};
  // No key of the object form is required, since "entity", "template" or both may name the target.
  // A state dump writes both for a child inside a template.
  defs["entityRef"] = Json{
      {"description", "an entity of this file by path (\"Root/Child\"), or {\"template\": name}"},
      {"oneOf", Json::array({Json{{"type", "null"}}, string, refObject})}};
  // A copy, so "component" is added here without becoming a legal key of entityRef.
  Json componentObject = refObject;
  componentObject["properties"]["component"] = string;
  defs["componentRef"] =
      Json{{"description",
            "a path (the entity's component of the field's type), or {\"entity\": path, "
            "\"component\": type}"},
           {"oneOf", Json::array({Json{{"type", "null"}}, string, componentObject})}};
  defs["dataAssetRef"] = Json{{"description", "a data asset by name (assets/data/NAME.json)"},
                              {"oneOf", Json::array({Json{{"type", "null"}}, string,
                                                     Json{{"type", "object"},
                                                          {"properties", {{"asset", string}}},
                                                          {"required", {"asset"}},
                                                          {"additionalProperties", false}}})}};
  // null: a target that was destroyed, as a state dump writes it (the action is skipped).
  Json target = Json{{"oneOf", Json::array({Json{{"type", "null"}}, string, componentObject})}};
  // "argument" has the empty schema because its type depends on the operation, which is not looked
  // up here. "target" must be present even when it is null.
  defs["action"] = Json{{"type", "object"},
                        {"properties",
                         {{"target", target},
                          {"component", string},
                          {"operation", string},
                          {"argument", Json::object()}}},
                        {"required", {"target", "operation"}},
                        {"additionalProperties", false}};
  defs["eventList"] = Json{{"type", "array"}, {"items", DefRef("action")}};

  std::vector<const FieldInfo*> fields;
  for (const auto& rec : r.Records()) {
    fields.clear();
    for (const FieldInfo& f : rec->fields) fields.push_back(&f);
    Json props = Json::object();
    // "$schema" is listed so that an asset file may name its schema; additionalProperties would
    // refuse it otherwise.
    if (rec->dataAsset) {
      props["$schema"] = string;
      props["type"] = Json{{"const", rec->name}};
      defs["asset." + rec->name] = FieldsObject(r, fields, props);
    } else {
      defs["record." + rec->name] = FieldsObject(r, fields, props);
    }
  }

  // Both lists grow in the same loop, so each name allowed by the enum has its branch.
  Json typeNames = Json::array();
  Json branches = Json::array();
  for (const auto& c : r.Components()) {
    typeNames.push_back(c->name);
    fields.clear();
    c->CollectFields(fields);
    Json props = Json::object();
    props["type"] = Json{{"const", c->name}};
    props["enabled"] = Json{{"type", "boolean"}};
    // Written by state dumps for reading; ignored when loaded, whatever it holds.
    props["runtime"] = Json{{"description", "read-only state from a dump; ignored"}};
    defs["component." + c->name] = FieldsObject(r, fields, props);
    // Only the branch of the file's own type applies, so an editor reports errors against that
    // component's fields, not a failed choice among all types. An `if` also holds when "type" is
    // missing, which "required" below catches.
    branches.push_back(Json{{"if", {{"properties", {{"type", {{"const", c->name}}}}}}},
                            {"then", DefRef("component." + c->name)}});
  }
  // The enum matters beside the branches: a misspelt type would meet no `if` and pass unchecked.
  defs["component"] = Json{{"type", "object"},
                           {"properties", {{"type", {{"enum", typeNames}}}}},
                           {"required", {"type"}},
                           {"allOf", branches}};

  // Taken from the key table, so a key added there appears here too, provided EntityKeySchema
  // handles its kind.
  Json entityProps = Json::object();
  for (const EntityKeyInfo& k : EntityKeys()) entityProps[k.name] = EntityKeySchema(k.kind);
  defs["entity"] =
      Json{{"type", "object"}, {"properties", entityProps}, {"additionalProperties", false}};

  defs["sceneFile"] =
      Json{{"type", "object"},
           {"properties",
            {{"$schema", string}, {"entities", {{"type", "array"}, {"items", DefRef("entity")}}}}},
           {"required", {"entities"}},
           {"additionalProperties", false}};
  Json entityList = Json{{"type", "array"}, {"items", DefRef("entity")}};
  Json dumpedScene = Json{{"type", "object"},
                          {"properties", {{"name", string}, {"entities", entityList}}},
                          {"required", {"entities"}},
                          {"additionalProperties", false}};
  // These keys must cover what DumpState writes at the top level. A key added there and not here
  // makes every dump that has it fail the check.
  defs["stateDump"] = Json{{"type", "object"},
                           {"properties",
                            {{"$schema", string},
                             {"frame", {{"type", "integer"}}},
                             {"time", {{"type", "number"}}},
                             {"scenes", {{"type", "array"}, {"items", dumpedScene}}},
                             {"ads", {{"description", "read-only calls from a dump; ignored"}}},
                             {"survivors", entityList}}},
                           {"required", {"scenes"}},
                           {"additionalProperties", false}};
  Json assetBranches = Json::array();
  Json assetNames = Json::array();
  for (const auto& rec : r.Records()) {
    if (!rec->dataAsset) continue;
    assetNames.push_back(rec->name);
    assetBranches.push_back(Json{{"if", {{"properties", {{"type", {{"const", rec->name}}}}}}},
                                 {"then", DefRef("asset." + rec->name)}});
  }
  // An empty allOf or enum is not valid schema; with no data assets, no
  // file can be one.
  if (assetNames.empty())
    defs["dataAssetFile"] = Json{{"not", Json::object()}};
  else
    defs["dataAssetFile"] = Json{{"type", "object"},
                                 {"properties", {{"type", {{"enum", assetNames}}}}},
                                 {"required", {"type"}},
                                 {"allOf", assetBranches}};

  Json schema = Json::object();
  // The if/then pairs above need draft-07; earlier drafts do not have them.
  schema["$schema"] = "http://json-schema.org/draft-07/schema#";
  schema["title"] = "Starward scene, template or data-asset file";
  schema["description"] =
      "A scene file {\"entities\": [...]}, a template file (one entity), a data asset "
      "{\"type\": ..., fields} or a state dump; see docs/scene-format.md";
  schema["anyOf"] = Json::array(
      {DefRef("sceneFile"), DefRef("entity"), DefRef("dataAssetFile"), DefRef("stateDump")});
  // Moved to avoid copying the largest part of the document, so `defs` must not be used after
  // this.
  schema["definitions"] = std::move(defs);
  return schema;
}

}  // namespace sw
