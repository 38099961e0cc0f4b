#pragma once

// Scenes at run time: loading a scene file by name (at once or over several
// frames), and the templates and data assets that scene files name.
//
// A scene is built into a staging scene that no lifecycle sees; only when it
// is complete does the world switch to it (World::ReplaceScenes), so a file
// that fails leaves the running scene untouched, and templates or data assets
// first loaded for it are dropped again. Templates are kept in the world
// once loaded; data assets in this manager, one object per name.
//
// Asynchronous loads are advanced by `Poll`, which the frame driver calls
// once per frame, between frames. The file is read and parsed on a worker
// thread when threads are enabled, or in slices of `bytesPerSlice` on the main
// thread otherwise; entities are always built on the main thread in slices of
// `entitiesPerSlice`. Slices count work, not time, so a run with the same
// settings takes the same frames (the headless runner uses slices). The
// switch of an asynchronous load is split in two: the old scene ends right
// after the frame in which building finished, and the next poll switches;
// no handler runs in between, so components see the order of a switch done
// at once, and neither frame carries the whole switch.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Json.h"
#include "engine/scene/SceneLoadOperation.h"

#ifndef STARWARD_ASSETS_DIR
#define STARWARD_ASSETS_DIR "assets"
#endif

namespace sw {

class Entity;
class Registry;
class Scene;
class World;
struct RecordInfo;

class SceneManager {
 public:
  struct Settings {
    /// File work on a worker thread; false: in slices on the main thread.
    bool workerThread = true;
    /// Entities built per poll.
    size_t entitiesPerSlice = 250;
    /// Bytes read or parsed per poll when slicing.
    size_t bytesPerSlice = 64 * 1024;
    /// Once a load has switched, what it parsed and built with is freed over
    /// the next polls, this many JSON nodes or table entries per poll.
    size_t freedPerSlice = 2500;
    /// Whether a file is still on its way (a browser fetching the levels
    /// after the title): an asynchronous load of such a scene waits at its
    /// start, at progress 0, until it has arrived. Unset: every file is there.
    std::function<bool(const std::string& path)> fileArriving;
  };

  /// `assetRoot` holds scenes/, templates/ and data/.
  explicit SceneManager(World& world, std::string assetRoot = STARWARD_ASSETS_DIR);
  SceneManager(World& world, std::string assetRoot, const Registry& registry);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// The manager among `world`'s services, installed with the default asset
  /// root on first use.
  static SceneManager& Of(World& world);

  World& GetWorld() const { return *world_; }
  const Registry& GetRegistry() const { return *registry_; }
  Settings& GetSettings() { return settings_; }
  const std::string& AssetRoot() const { return assetRoot_; }
  void SetAssetRoot(std::string root) { assetRoot_ = std::move(root); }

  /// assets/scenes/NAME.json for a name; a path (with a '/' or ending in
  /// ".json") is taken as it is.
  std::string ScenePath(std::string_view nameOrPath) const;
  /// The scene name a file loads as: the file's name without ".json".
  static std::string SceneNameOf(std::string_view nameOrPath);

  /// Loads a scene and makes it the only loaded one (survivors stay). Throws
  /// SceneLoadError, leaving the running scene as it was. Called from a
  /// handler (during a frame), the scene is built at once but the switch waits
  /// for the next `Poll`, so no running handler loses its entity.
  void LoadScene(std::string_view nameOrPath);
  /// Starts loading a scene over the next frames. Loads run one after the
  /// other in the order they were asked for.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view nameOrPath);
  /// Advances loads; call once per frame, between frames. A failed
  /// asynchronous load is written to the log and reported by its operation.
  void Poll();
  /// Whether a load or a switch is waiting for `Poll` (the freeing after a
  /// load does not count).
  bool IsBusy() const;
  /// How many loads started during frames (asynchronous ones, and synchronous ones called from
  /// handlers) have failed so far.
  size_t FailedLoads() const { return failedLoads_; }

  /// How deep templates may copy templates that are not loaded yet (a copy of a copy of ...).
  static constexpr size_t kMaxTemplateNesting = 32;
  /// The template NAME (assets/templates/NAME.json), loaded on first use. Throws
  /// SceneLoadError past kMaxTemplateNesting.
  Entity& LoadTemplate(std::string_view name);
  /// The data asset NAME (assets/data/NAME.json) of type `type`, loaded on
  /// first use and shared afterwards.
  std::shared_ptr<void> LoadDataAsset(const RecordInfo& type, std::string_view name);
  /// A data asset as scene data names it: "NAME" or {"asset": "NAME"}.
  std::shared_ptr<void> ResolveDataAsset(const Json& value, const RecordInfo& type);
  /// A data asset written out in place, {"type": "Material", fields...}, made for that field.
  std::shared_ptr<void> InlineDataAsset(const Json& value, const RecordInfo& type);
  /// Whether template NAME is being built now (copying it would copy half a tree).
  bool IsLoadingTemplate(std::string_view name) const;
  /// The name a data asset was loaded under, or null.
  const std::string* DataAssetName(const void* asset) const;

  /// Parses JSON text, naming the file, line and column of a syntax error.
  static Json ParseJson(const std::string& text, const std::string& file);

 private:
  struct Transaction;
  struct Job;
  struct Parsed;

  static void ParseDocument(Parsed& parsed);
  void BuildAll(Parsed& parsed, std::unique_ptr<Scene>& staging, std::vector<Entity*>& survivors);
  void Switch(std::unique_ptr<Scene> staging, const std::vector<Entity*>& survivors);
  void EndOldScenesAfterFrame();
  void FreeLeftovers();
  /// One slice of an asynchronous load, through the stages below in turn.
  void StepJob(Job& job);
  // The stages; each returns whether the next may run in the same poll.
  bool StartJob(Job& job);       // a worker thread started, or the file opened
  bool ReadSlice(Job& job);      // some bytes of the file
  bool ParseSlice(Job& job);     // some bytes of JSON
  bool WaitForWorker(Job& job);  // the worker's document, once it is done
  bool BuildSlice(Job& job);     // some entities, then the switch is set for after the frame
  void SwitchToBuilt(Job& job);  // the built scene replaces the old ones
  static void RaiseProgress(Job& job, float progress);
  void FailJob(Job& job, const std::string& message);
  void LoadSceneNow(std::string_view nameOrPath);
  void Rollback(Transaction& tx);
  Transaction* Begin(Transaction& local);

  World* world_;
  const Registry* registry_;
  std::string assetRoot_;
  Settings settings_;

  struct AssetEntry {
    const RecordInfo* type;
    std::shared_ptr<void> asset;
  };
  std::unordered_map<std::string, AssetEntry> assets_;
  std::unordered_map<const void*, std::string> assetNames_;
  std::vector<std::string> loadingTemplates_;  // to report a cycle of template copies
  Transaction* transaction_ = nullptr;
  size_t failedLoads_ = 0;

  struct PendingSwitch;
  std::vector<std::unique_ptr<PendingSwitch>> pendingSwitches_;
  std::vector<std::unique_ptr<Job>> jobs_;
  std::vector<std::unique_ptr<Job>> finishedJobs_;  // freed by FreeLeftovers
  // Checked by what this manager leaves for the world to run after a frame.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sw
