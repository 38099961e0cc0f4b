#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "engine/core/Entity.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneLoadError.h"

namespace sw {

// What one load added to the world's templates and to the asset cache, so a
// failed load can take it out again.
struct SceneManager::Transaction {
  // Held as `Ref` because an entity may be destroyed before a rollback; `Get` then gives null and
  // the entry is skipped.
  std::vector<Ref<Entity>> templates;
  // Keys into `assets_`, added once an asset has been read in full.
  std::vector<std::string> assets;
};

// `roots` holds pointers to nodes inside `document`, so it is filled after the document has
// reached its final place and must be dropped before the document is freed. Declared last, it is
// also destroyed first.
struct SceneManager::Parsed {
  std::string file;
  std::string sceneName;
  Json document;
  std::vector<SceneBuilder::RootSource> roots;
};

// A scene built during a frame, kept until the next `Poll` can switch to it. The survivors are
// plain pointers to entities of `staging`, so the two travel together.
struct SceneManager::PendingSwitch {
  std::unique_ptr<Scene> staging;
  std::vector<Entity*> survivors;
};

// One asynchronous load. With a worker the stages run Start, Waiting, Building, Ready; without
// one, Start, Reading, Parsing, Building, Ready. The order of the members matters on destruction:
// the builder goes before the document it reads, and the reader before `text`.
struct SceneManager::Job {
  enum class Stage { Start, Reading, Parsing, Waiting, Building, Ready };

  // The worker writes to this job through a reference, so it must end before any member is
  // destroyed; destroying a joinable `std::thread` would also end the program.
  ~Job() {
    if (worker.joinable()) worker.join();
  }

  std::shared_ptr<SceneLoadOperation> op;
  Stage stage = Stage::Start;
  Parsed parsed;
  // Filled by the Reading stage, then left unchanged until parsing ends, as the reader and the
  // position in a syntax error both depend on it.
  std::string text;
  std::unique_ptr<JsonReader> reader;  // reads `text` in slices
  std::ifstream in;
  size_t fileSize = 0;
  size_t readBytes = 0;
  std::thread worker;
  // Besides handing the results over, it tells the Building stage later on whether the roots are
  // already collected and counted.
  std::atomic<bool> workerDone{false};
  std::string workerError;  // written by the worker before workerDone
  size_t workerCount = 0;   // the builder's work, counted by the worker
  std::unique_ptr<Scene> staging;
  std::unique_ptr<SceneBuilder> builder;
  // Lives in the job, not on the stack, because building spans many polls and a late failure must
  // undo what the early slices loaded.
  Transaction tx;
};

namespace {

// Data assets hold plain values and other data assets; nothing of a scene.
class AssetReader final : public ValueReader {
 public:
  explicit AssetReader(SceneManager& manager) : manager_(&manager) {}
  const Registry& GetRegistry() const override { return manager_->GetRegistry(); }
  Object* ResolveReference(const Json& value, const ReferenceTarget&) override {
    if (value.is_null()) return nullptr;
    throw ValueError("a data asset cannot refer to entities or components");
  }
  std::shared_ptr<void> ResolveDataAsset(const Json& value, const RecordInfo& asset) override {
    return manager_->ResolveDataAsset(value, asset);
  }
  void BindEvents(EventList&, const Json&) override {
    throw ValueError("a data asset cannot bind event lists");
  }
  World* GetWorld() override { return &manager_->GetWorld(); }

 private:
  SceneManager* manager_;
};

std::string ReadOrThrow(const std::string& path) {
  std::string text, error;
  if (!ReadTextFile(path, text, error)) throw SceneLoadError(path + ": cannot open: " + error);
  return text;
}

}  // namespace

SceneManager::SceneManager(World& world, std::string assetRoot)
    : SceneManager(world, std::move(assetRoot), Registry::Instance()) {}

SceneManager::SceneManager(World& world, std::string assetRoot, const Registry& registry)
    : world_(&world), registry_(&registry), assetRoot_(std::move(assetRoot)) {
#ifdef STARWARD_NO_THREADS
  // `StepJob` then reads and parses in slices on the polling thread.
  settings_.workerThread = false;
#endif
}

// Jobs still running only join their worker: the world may already be gone.
SceneManager::~SceneManager() = default;

// The first call makes the manager and hands it to the world's services, which own it; later calls
// find that one.
SceneManager& SceneManager::Of(World& world) {
  if (SceneManager* m = world.GetServices().Find<SceneManager>()) return *m;
  auto made = std::make_shared<SceneManager>(world);
  SceneManager& ref = *made;
  world.GetServices().Set<SceneManager>(std::move(made));
  return ref;
}

// A slash or a ".json" ending marks a path, which is used as it stands and not placed under the
// asset root. "Cave" becomes "<root>/scenes/Cave.json", while "Cave.json" stays "Cave.json". The
// length test makes a bare ".json" count as a name.
std::string SceneManager::ScenePath(std::string_view nameOrPath) const {
  std::string s(nameOrPath);
  bool isPath = s.find('/') != std::string::npos ||
                (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0);
  return isPath ? s : assetRoot_ + "/scenes/" + s + ".json";
}

// "maps/Cave.json" loses everything up to the slash, then the last five characters, and gives
// "Cave".
std::string SceneManager::SceneNameOf(std::string_view nameOrPath) {
  std::string s(nameOrPath);
  if (size_t slash = s.rfind('/'); slash != std::string::npos) s = s.substr(slash + 1);
  if (s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0) s.resize(s.size() - 5);
  return s;
}

namespace {

// `text` must be the very text that was parsed, since the error carries just an offset into it.
[[noreturn]] void ThrowSyntax(const std::string& text, const std::string& file,
                              const JsonSyntaxError& e) {
  TextPosition at = PositionOf(text, e.Offset());
  throw SceneLoadError(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                       ": malformed JSON: " + e.what());
}

}  // namespace

Json SceneManager::ParseJson(const std::string& text, const std::string& file) {
  try {
    return JsonReader::Parse(text);
  } catch (const JsonSyntaxError& e) {
    ThrowSyntax(text, file, e);
  }
}

// Checks the outer shape of the document and collects its root nodes; the entities themselves are
// left for the builder to check. The worker thread calls this, so it may touch nothing but `p`.
void SceneManager::ParseDocument(Parsed& p) {
  const Json& doc = p.document;
  if (!doc.is_object())
    throw SceneLoadError(p.file + ": a scene file is an object {\"entities\": [...]}");
  auto addRoots = [&](const Json& list, const char* where, bool survivor) {
    if (!list.is_array())
      throw SceneLoadError(p.file + ": \"" + where + "\" expects a list of entities, got " +
                           JsonExcerpt(list));
    // Stores the address of the node inside the document, not a copy.
    for (const Json& node : list) p.roots.push_back({&node, survivor});
  };
  if (doc.contains("scenes")) {
    // A state dump: every scene it lists becomes part of this one, and its
    // survivors survive again.
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "frame" && it.key() != "time" && it.key() != "scenes" &&
          it.key() != "survivors" && it.key() != "ads" && it.key() != "$schema")
        throw SceneLoadError(p.file + ": unknown key '" + it.key() + "' in a state dump");
    const Json& scenes = doc["scenes"];
    if (!scenes.is_array()) throw SceneLoadError(p.file + ": \"scenes\" expects a list");
    for (const Json& s : scenes) {
      if (!s.is_object() || !s.contains("entities"))
        throw SceneLoadError(p.file + ": a dumped scene is {\"name\": ..., \"entities\": [...]}");
      // The first dumped scene gives the combined scene its name; without a string there, the name
      // taken from the file stays.
      if (&s == &scenes.front() && s.contains("name") && s["name"].is_string())
        p.sceneName = s["name"].get<std::string>();
      addRoots(s["entities"], "entities", false);
    }
    if (auto it = doc.find("survivors"); it != doc.end()) addRoots(*it, "survivors", true);
    return;
  }
  // Comes before the test for a missing "entities", so a misspelled key is reported by its own
  // name.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "entities" && it.key() != "$schema")
      throw SceneLoadError(p.file + ": unknown key '" + it.key() +
                           "' (a scene file holds \"entities\")");
  auto entities = doc.find("entities");
  if (entities == doc.end()) throw SceneLoadError(p.file + ": a scene file needs \"entities\"");
  addRoots(*entities, "entities", false);
}

// Makes `local` the current record if no load is under way. A non-null result tells the caller
// that it owns the record and must clear `transaction_` on every way out; null means the outer
// load does both that and any rollback.
SceneManager::Transaction* SceneManager::Begin(Transaction& local) {
  if (transaction_) return nullptr;  // an outer load keeps the record
  transaction_ = &local;
  return &local;
}

// Templates go in reverse order: one that copies another is recorded after it, so the copy goes
// before its source. Each asset's name entry is erased first because its key is the pointer held
// by the `assets_` entry.
void SceneManager::Rollback(Transaction& tx) {
  for (auto it = tx.templates.rbegin(); it != tx.templates.rend(); ++it)
    if (Entity* e = it->Get()) world_->DestroyImmediate(*e);
  for (const std::string& name : tx.assets) {
    auto found = assets_.find(name);
    if (found == assets_.end()) continue;
    assetNames_.erase(found->second.asset.get());
    assets_.erase(found);
  }
  tx = {};
}

// Hands back the staging scene through a reference, so that when the builder throws the caller
// still holds the half-built scene and decides when it goes.
void SceneManager::BuildAll(Parsed& p, std::unique_ptr<Scene>& staging,
                            std::vector<Entity*>& survivors) {
  staging = world_->NewStagingScene(p.sceneName);
  SceneBuilder builder(*this, p.file, p.roots, staging.get());
  builder.Run();
  survivors = builder.Survivors();
}

void SceneManager::Switch(std::unique_ptr<Scene> staging, const std::vector<Entity*>& survivors) {
  // A save queued by the old scene is in place before the new one can read it.
  WaitForBackgroundWrites();
  // Taken before the scenes are replaced: a survivor destroyed in the course of that reads as null
  // below, which a plain pointer could not show.
  std::vector<Ref<Entity>> keep(survivors.begin(), survivors.end());
  world_->ReplaceScenes(std::move(staging));
  for (Ref<Entity>& e : keep)
    if (Entity* alive = e.Get()) world_->KeepAcrossScenes(*alive);
}

void SceneManager::EndOldScenesAfterFrame() {
  // A switch that a handler asked for during the frame still comes first, at
  // the next poll: it finds no scene to end, and this load's switch follows.
  if (jobs_.empty()) return;
  // Jobs advance one at a time from the front, so no other job can be Ready.
  Job& job = *jobs_.front();
  // The switch still waits for the saves the old scene queued, ending included.
  if (job.stage == Job::Stage::Ready) world_->EndLoadedScenes();
}

void SceneManager::LoadScene(std::string_view nameOrPath) {
  if (!world_->Time().inFrame) {
    LoadSceneNow(nameOrPath);
    return;
  }
  // Started by a handler: a failure is a failed load of the run, like an asynchronous one,
  // and still ends the handler that asked for it.
  try {
    LoadSceneNow(nameOrPath);
  } catch (const std::exception& e) {
    ++failedLoads_;
    world_->GetLog().Error(std::string("Scene load failed: ") + e.what());
    throw;
  }
}

void SceneManager::LoadSceneNow(std::string_view nameOrPath) {
  Parsed p;
  p.file = ScenePath(nameOrPath);
  p.sceneName = SceneNameOf(nameOrPath);
  if (settings_.fileArriving && settings_.fileArriving(p.file))
    throw SceneLoadError(p.file + ": still on its way (an asynchronous load waits for it)");
  p.document = ParseJson(ReadOrThrow(p.file), p.file);
  ParseDocument(p);

  Transaction local;
  Transaction* tx = Begin(local);
  std::unique_ptr<Scene> staging;
  std::vector<Entity*> survivors;
  try {
    BuildAll(p, staging, survivors);
  } catch (...) {
    staging.reset();
    if (tx) {
      transaction_ = nullptr;
      Rollback(local);
    }
    throw;
  }
  if (tx) transaction_ = nullptr;
  if (world_->Time().inFrame) {
    pendingSwitches_.push_back(
        std::make_unique<PendingSwitch>(PendingSwitch{std::move(staging), survivors}));
    return;
  }
  Switch(std::move(staging), survivors);
}

// Just queues the job. No file is opened here, so a missing one shows up later as a failed
// operation, not as an exception from this call.
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath) {
  auto job = std::make_unique<Job>();
  job->parsed.file = ScenePath(nameOrPath);
  job->parsed.sceneName = SceneNameOf(nameOrPath);
  job->op = std::make_shared<SceneLoadOperation>(job->parsed.sceneName);
  auto op = job->op;
  // The queue holds pointers, so a job keeps its address when the vector grows or shifts; the
  // worker's reference relies on that.
  jobs_.push_back(std::move(job));
  return op;
}

// Finished jobs whose memory is still being freed do not count as busy.
bool SceneManager::IsBusy() const {
  return !pendingSwitches_.empty() || !jobs_.empty();
}

// Switches asked for during the frame come first, in the order they were asked for, then a slice
// of freeing, then one step of the front job.
void SceneManager::Poll() {
  while (!pendingSwitches_.empty()) {
    // Taken off the queue before switching, so the loop also copes with an entry added while
    // `Switch` runs.
    std::unique_ptr<PendingSwitch> s = std::move(pendingSwitches_.front());
    pendingSwitches_.erase(pendingSwitches_.begin());
    Switch(std::move(s->staging), s->survivors);
  }
  FreeLeftovers();
  if (jobs_.empty()) return;
  Job& job = *jobs_.front();
  StepJob(job);
  if (job.op->done_) {
    // Kept rather than destroyed, because freeing a large document in one go would cost a single
    // frame too much; `FreeLeftovers` spreads it.
    finishedJobs_.push_back(std::move(jobs_.front()));
    jobs_.erase(jobs_.begin());
  }
}

void SceneManager::FreeLeftovers() {
  // At least 1, so that a setting of 0 still makes progress.
  size_t budget = std::max<size_t>(1, settings_.freedPerSlice);
  while (!finishedJobs_.empty()) {
    Job& job = *finishedJobs_.front();
    // The roots point into the document: they go before it does.
    job.parsed.roots.clear();
    // Returning leaves the job at the front, and the next poll goes on from there. A failed job
    // has no builder left and goes straight to its document.
    if (job.builder && !job.builder->FreeSlice(budget)) return;
    job.builder.reset();
    if (!FreeJsonSlice(job.parsed.document, budget)) return;
    finishedJobs_.erase(finishedJobs_.begin());
  }
}

// The builder refers to the staging scene, so it goes first, and the templates and assets go last.
// Setting `done_` makes `Poll` retire the job; the progress stays where it was.
void SceneManager::FailJob(Job& job, const std::string& message) {
  job.builder.reset();
  job.staging.reset();
  Rollback(job.tx);
  job.op->error_ = message;
  job.op->done_ = true;
  ++failedLoads_;
  world_->GetLog().Error("Scene load failed: " + message);
}

// Each stage does one slice and says whether the next stage may run in the same poll: a stage
// that only starts something (a worker, a switch after the coming frame) hands over at once,
// one that spent the slice waits for the next poll.
void SceneManager::StepJob(Job& job) {
  using Stage = Job::Stage;
  try {
    for (bool goOn = true; goOn;) {
      switch (job.stage) {
        case Stage::Start:
          goOn = StartJob(job);
          break;
        case Stage::Reading:
          goOn = ReadSlice(job);
          break;
        case Stage::Parsing:
          goOn = ParseSlice(job);
          break;
        case Stage::Waiting:
          goOn = WaitForWorker(job);
          break;
        case Stage::Building:
          goOn = BuildSlice(job);
          break;
        case Stage::Ready:
          SwitchToBuilt(job);
          goOn = false;
          break;
      }
    }
  } catch (const std::exception& e) {
    transaction_ = nullptr;
    FailJob(job, e.what());
  }
}

void SceneManager::RaiseProgress(Job& job, float progress) {
  job.op->progress_ = std::max(job.op->progress_, progress);
}

bool SceneManager::StartJob(Job& job) {
  if (settings_.fileArriving && settings_.fileArriving(job.parsed.file)) return false;
  if (settings_.workerThread) {
    // What an earlier load parsed is freed first: the worker would
    // allocate from the heap arena those frees lock, and each poll's slice
    // of frees would then wait for it, milliseconds a frame.
    if (!finishedJobs_.empty()) return false;
    // The worker touches nothing but the job's document, roots and count;
    // the main thread reads them only once workerDone is set.
    job.worker = std::thread([&job] {
      try {
        job.parsed.document = ParseJson(ReadOrThrow(job.parsed.file), job.parsed.file);
        ParseDocument(job.parsed);
        job.workerCount = SceneBuilder::CountWork(job.parsed.roots);
      } catch (const std::exception& e) {
        job.workerError = e.what();
      }
      job.workerDone.store(true, std::memory_order_release);
    });
    job.stage = Job::Stage::Waiting;
    return false;
  }
  // Checked before the stream opens it: a pipe or a device would block or never end.
  uint64_t size = 0;
  if (std::string problem = RegularFileProblem(job.parsed.file, kMaxTextFileBytes, size);
      !problem.empty())
    throw SceneLoadError(job.parsed.file + ": cannot open: " + problem);
  job.in.open(job.parsed.file, std::ios::binary);
  if (!job.in) ReadOrThrow(job.parsed.file);  // throws with the reason
  // Only the bytes it held when checked: a file that grows meanwhile is read to that size.
  job.fileSize = static_cast<size_t>(size);
  job.text.resize(job.fileSize);
  job.stage = Job::Stage::Reading;
  return true;
}

bool SceneManager::ReadSlice(Job& job) {
  size_t n = std::min(settings_.bytesPerSlice, job.fileSize - job.readBytes);
  job.in.read(job.text.data() + job.readBytes, static_cast<std::streamsize>(n));
  if (static_cast<size_t>(job.in.gcount()) != n)
    throw SceneLoadError(job.parsed.file + ": read error");
  job.readBytes += n;
  RaiseProgress(job, job.fileSize ? 0.3f * static_cast<float>(job.readBytes) /
                                        static_cast<float>(job.fileSize)
                                  : 0.3f);
  if (job.readBytes < job.fileSize) return false;
  job.in.close();
  job.stage = Job::Stage::Parsing;
  return false;
}

bool SceneManager::ParseSlice(Job& job) {
  if (!job.reader) job.reader = std::make_unique<JsonReader>(job.text);
  bool parsed = false;
  try {
    parsed = job.reader->Step(settings_.bytesPerSlice);
  } catch (const JsonSyntaxError& e) {
    ThrowSyntax(job.text, job.parsed.file, e);
  }
  RaiseProgress(job, 0.3f + 0.15f * static_cast<float>(job.reader->Consumed()) /
                                static_cast<float>(std::max<size_t>(1, job.text.size())));
  if (!parsed) return false;
  job.parsed.document = std::move(job.reader->Document());
  job.reader.reset();
  job.text.clear();
  job.text.shrink_to_fit();
  job.stage = Job::Stage::Building;
  RaiseProgress(job, 0.45f);
  return false;
}

bool SceneManager::WaitForWorker(Job& job) {
  if (!job.workerDone.load(std::memory_order_acquire)) return false;
  job.worker.join();
  if (!job.workerError.empty()) throw SceneLoadError(job.workerError);
  job.stage = Job::Stage::Building;
  RaiseProgress(job, 0.45f);
  return true;
}

bool SceneManager::BuildSlice(Job& job) {
  transaction_ = &job.tx;
  if (!job.builder) {
    // A worker has already parsed the document's roots and counted them.
    bool counted = job.workerDone.load(std::memory_order_acquire);
    if (!counted) ParseDocument(job.parsed);
    job.staging = world_->NewStagingScene(job.parsed.sceneName);
    job.builder =
        std::make_unique<SceneBuilder>(*this, job.parsed.file, job.parsed.roots, job.staging.get());
    if (counted) job.builder->SetTotalWork(job.workerCount);
  }
  bool finished = job.builder->Step(settings_.entitiesPerSlice);
  transaction_ = nullptr;
  size_t total = std::max<size_t>(1, job.builder->TotalWork());
  RaiseProgress(
      job, 0.45f + 0.45f * static_cast<float>(job.builder->DoneWork()) / static_cast<float>(total));
  if (finished) {
    job.stage = Job::Stage::Ready;
    RaiseProgress(job, 0.9f);
    // The old scene ends right after the coming frame and the next poll
    // switches: no handler runs between the two, as in a switch done at
    // once, and neither frame carries the whole switch.
    world_->AfterFrame([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) EndOldScenesAfterFrame();
    });
  }
  return false;
}

void SceneManager::SwitchToBuilt(Job& job) {
  std::vector<Entity*> survivors = job.builder->Survivors();
  job.tx = {};
  Switch(std::move(job.staging), survivors);
  job.op->progress_ = 1;
  job.op->done_ = true;
}

// --- templates and data assets ----------------------------------------------

bool SceneManager::IsLoadingTemplate(std::string_view name) const {
  return std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) !=
         loadingTemplates_.end();
}

// Returns the template if the world has it, otherwise builds it in full before returning, even
// when called from a sliced load. The builder comes back here for nested templates, so
// `loadingTemplates_` mirrors the call stack.
Entity& SceneManager::LoadTemplate(std::string_view name) {
  if (Entity* t = world_->FindTemplate(name)) return *t;
  std::string file = assetRoot_ + "/templates/" + std::string(name) + ".json";
  // Each template being built waits on the stack for the one it copies.
  if (loadingTemplates_.size() >= kMaxTemplateNesting) {
    throw SceneLoadError(file + ": templates copy templates more than " +
                         std::to_string(kMaxTemplateNesting) + " deep");
  }
  Json doc = ParseJson(ReadOrThrow(file), file);
  if (!doc.is_object()) throw SceneLoadError(file + ": a template file holds one entity object");

  Transaction local;
  Transaction* tx = Begin(local);
  loadingTemplates_.emplace_back(name);
  Entity* root = nullptr;
  try {
    SceneBuilder builder(*this, file, {{&doc, false}}, nullptr, std::string(name));
    try {
      builder.Run();
    } catch (...) {
      // An unfinished root is in no record yet, so it is destroyed here, while the builder that
      // knows it still exists. There is none if the failure came before it was made.
      if (!builder.Roots().empty()) world_->DestroyImmediate(*builder.Roots().front());
      throw;
    }
    root = builder.Roots().front();
  } catch (...) {
    loadingTemplates_.pop_back();
    if (tx) {
      transaction_ = nullptr;
      Rollback(local);
    }
    throw;
  }
  loadingTemplates_.pop_back();
  // Goes into the outermost load's record, which may be another load's. A nested template finishes
  // first and so stands before the one that copies it, the order `Rollback` counts on.
  if (transaction_) transaction_->templates.emplace_back(root);
  if (tx) transaction_ = nullptr;
  return *root;
}

std::shared_ptr<void> SceneManager::ResolveDataAsset(const Json& value, const RecordInfo& type) {
  if (value.is_null()) return nullptr;
  const Json* name = &value;
  if (value.is_object()) {
    if (value.contains("type")) return InlineDataAsset(value, type);
    auto it = value.find("asset");
    if (it == value.end() || value.size() != 1)
      throw ValueError(
          "a data asset is named as \"Name\" or {\"asset\": \"Name\"}, or written out as "
          "{\"type\": \"" +
          type.name + "\", fields...}");
    name = &*it;
  }
  if (!name->is_string())
    throw ValueError("expected the name of a " + type.name + " data asset, got " +
                     JsonExcerpt(value));
  return LoadDataAsset(type, name->get<std::string>());
}

std::shared_ptr<void> SceneManager::InlineDataAsset(const Json& value, const RecordInfo& type) {
  // Written out where it is used, as its data file would hold it: an asset made by code (a
  // state dump writes those so). It belongs to the field alone and has no name.
  const Json& typeName = value["type"];
  if (!typeName.is_string() || typeName.get<std::string>() != type.name)
    throw ValueError(".type", "expected \"" + type.name +
                                  "\", the type of this field's data "
                                  "asset, got " +
                                  JsonExcerpt(typeName));
  std::shared_ptr<void> asset = type.makeShared();
  AssetReader reader(*this);
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.key() == "type") continue;
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      std::vector<std::string> names;
      for (const FieldInfo& k : type.fields) names.push_back(k.name);
      std::string hint = ClosestName(it.key(), names);
      throw ValueError("." + it.key(), type.name + " has no field '" + it.key() + "'" +
                                           (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
    }
    try {
      f->type->read(f->In(asset.get()), it.value(), reader);
      if (f->check) f->check(f->In(asset.get()), reader);
    } catch (const ValueError& e) {
      e.Rethrow("." + it.key());
    }
  }
  return asset;
}

std::shared_ptr<void> SceneManager::LoadDataAsset(const RecordInfo& type, std::string_view name) {
  std::string key(name);
  std::string file = assetRoot_ + "/data/" + key + ".json";
  if (auto it = assets_.find(key); it != assets_.end()) {
    if (it->second.type != &type)
      throw SceneLoadError(file + ": data asset '" + key + "' is a " + it->second.type->name +
                           ", not a " + type.name);
    return it->second.asset;
  }
  Json doc = ParseJson(ReadOrThrow(file), file);
  if (!doc.is_object())
    throw SceneLoadError(file + ": a data asset file is an object {\"type\": ..., fields...}");
  auto typeIt = doc.find("type");
  if (typeIt == doc.end() || !typeIt->is_string())
    throw SceneLoadError(file + ": a data asset names its \"type\" (here " + type.name + ")");
  if (typeIt->get<std::string>() != type.name)
    throw SceneLoadError(file + ": data asset '" + key + "' is a " + typeIt->get<std::string>() +
                         ", not a " + type.name);

  // Cached before its fields are read, so an asset that names itself gets
  // itself rather than loading forever.
  std::shared_ptr<void> asset = type.makeShared();
  assets_[key] = {&type, asset};
  assetNames_[asset.get()] = key;
  auto forget = [&] {
    assets_.erase(key);
    assetNames_.erase(asset.get());
  };
  AssetReader reader(*this);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "type" || it.key() == "$schema") continue;
    const FieldInfo* f = type.FindField(it.key());
    if (!f) {
      forget();
      std::vector<std::string> names;
      for (const FieldInfo& k : type.fields) names.push_back(k.name);
      std::string hint = ClosestName(it.key(), names);
      throw SceneLoadError(file + ": field '" + it.key() + "': unknown field" +
                           (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
    }
    try {
      f->type->read(f->In(asset.get()), it.value(), reader);
      if (f->check) f->check(f->In(asset.get()), reader);
    } catch (const ValueError& e) {
      forget();
      throw SceneLoadError(file + ": field '" + it.key() + e.Where() + "': " + e.what());
    } catch (...) {
      forget();
      throw;
    }
  }
  if (transaction_) transaction_->assets.push_back(key);
  return asset;
}

// Null for an object that did not come from the cache. The result points into `assetNames_`, so it
// must not be used once that entry is erased.
const std::string* SceneManager::DataAssetName(const void* asset) const {
  auto it = assetNames_.find(asset);
  return it == assetNames_.end() ? nullptr : &it->second;
}

}  // namespace sw
