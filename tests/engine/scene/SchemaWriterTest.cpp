#include "engine/scene/SchemaWriter.h"

#include <gtest/gtest.h>

#include "engine/scene/EngineTypes.h"
#include "engine/scene/Registry.h"
#include "game/GameTypes.h"

namespace sw {
namespace {

// A record held by shared pointer is read inline (or as null); only a registered data asset is
// named by its file. The schema must say the same, or a valid scene fails validation.
TEST(SchemaWriter, SharedRecordsAreInlineAndDataAssetsAreNamed) {
  Registry& r = Registry::Instance();
  RegisterEngineTypes(r);
  starward::RegisterGameTypes(r);
  const Json defs = WriteSchema(r).at("definitions");
  const Json inlineClip =
      Json::parse(R"({"oneOf": [{"type": "null"}, {"$ref": "#/definitions/record.AudioClip"}]})");
  EXPECT_EQ(defs.at("component.AudioSource").at("properties").at("clip"), inlineClip);
  EXPECT_EQ(defs.at("component.PlayRandomAudio").at("properties").at("audioClips").at("items"),
            inlineClip);
  // A data asset by name, or written out in place as a dump writes one made by code.
  EXPECT_EQ(defs.at("component.StatsManager").at("properties").at("blasterUpgradeList").at("items"),
            Json::parse(R"({"anyOf": [{"$ref": "#/definitions/dataAssetRef"},
                                      {"$ref": "#/definitions/asset.ShootProfile"}]})"));
}

}  // namespace
}  // namespace sw
