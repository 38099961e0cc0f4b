#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/Json.h"
#include "engine/scene/SceneLoadError.h"
#include "tests/engine/scene/SceneTestTypes.h"

namespace sw::test {
namespace {

class AsyncLoad : public SceneTest {
 protected:
  AsyncLoad() {
    std::string entities;
    for (int i = 0; i < 40; ++i)
      entities += std::string(i ? "," : "") + R"({"name": "E)" + std::to_string(i) +
                  R"(", "components": [{"type": "Health", "hitEffect": "E0"}]})";
    WriteScene("Big", R"({"entities": [)" + entities + "]}");
    WriteScene("Here", R"({"entities": [{"name": "Here", "components": [{"type": "Probe"}]}]})");
    scenes.LoadScene("Here");
  }

  /// Polls and ticks until the load is done; the progress seen before each frame.
  std::vector<float> Run(const std::shared_ptr<SceneLoadOperation>& op, bool realTime = false) {
    std::vector<float> seen;
    for (int frame = 0; frame < 2000 && !op->IsDone(); ++frame) {
      scenes.Poll();
      seen.push_back(op->Progress());
      if (!op->IsDone()) {
        EXPECT_EQ(world.ActiveSceneName(), "Here");
      }
      world.Tick(1.0f / 60);
      if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen;
  }
};

TEST_F(AsyncLoad, SlicedLoadReportsRisingProgressAndSwitchesWhenDone) {
  scenes.GetSettings().workerThread = false;
  scenes.GetSettings().bytesPerSlice = 512;
  scenes.GetSettings().entitiesPerSlice = 8;
  auto op = scenes.LoadSceneAsync("Big");
  std::vector<float> seen = Run(op);

  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_EQ(world.ActiveSceneName(), "Big");
  EXPECT_EQ(world.FindByPath("E39")->GetComponent<Health>()->sceneAtCreation, "Big");
  EXPECT_EQ(world.FindByPath("E39")->GetComponent<Health>()->hitEffect.Get(),
            world.FindByPath("E0"));
  ASSERT_GE(seen.size(), 10u);  // several frames of reading and building
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);  // a frame at 0.9 before the switch
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);

  // Slices count work, so the same load takes the same frames.
  scenes.LoadScene("Here");
  EXPECT_EQ(Run(scenes.LoadSceneAsync("Big")), seen);
}

TEST_F(AsyncLoad, WorkerThreadLoadSwitchesOnceParsed) {
  scenes.GetSettings().workerThread = true;
  auto op = scenes.LoadSceneAsync("Big");
  Run(op, true);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed()) << op->Error();
  EXPECT_EQ(world.ActiveSceneName(), "Big");
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
}

TEST_F(AsyncLoad, AFailedLoadIsDoneWithItsMessageAndLogged) {
  // A file that fails while it is built, and one that does not even parse (read on the worker
  // thread or in slices, so the error has to come back from there).
  struct Case {
    const char* name;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"unknown type", R"({"entities": [{"name": "X", "components": [{"type": "Nope"}]}]})",
       "unknown component type 'Nope'"},
      {"no JSON", R"({"entities": [{"name": "X",)",
       "Bad.json:1:28: malformed JSON: unexpected end"},
      // The template loaded for the first entity goes again with the failed load.
      {"half good", R"({"entities": [
         {"name": "A", "components": [{"type": "Health", "hitEffect": {"template": "Good"}}]},
         {"name": "B", "components": [{"type": "Health", "maxHealth": false}]}]})",
       "entity 'B'"},
  };
  Write("templates/Good.json", R"({"components": [{"type": "Probe"}]})");
  for (const Case& c : cases)
    for (bool worker : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (worker ? ", worker" : ", sliced"));
      scenes.GetSettings().workerThread = worker;
      WriteScene("Bad", c.text);
      auto op = scenes.LoadSceneAsync("Bad");
      Run(op, worker);
      ASSERT_TRUE(op->IsDone());
      EXPECT_TRUE(op->Failed());
      EXPECT_NE(op->Error().find(c.error), std::string::npos) << op->Error();
      EXPECT_EQ(world.ActiveSceneName(), "Here");
      EXPECT_NE(world.FindByPath("Here"), nullptr);
      EXPECT_EQ(world.FindTemplate("Good"), nullptr);
      ASSERT_FALSE(world.GetLog().Captured().empty());
      EXPECT_EQ(world.GetLog().Captured().back().rfind("Scene load failed: ", 0), 0u);
    }
}

// A path that names no regular file is refused before anything reads it: a directory would
// read as an empty file, a pipe would block the load for good and a device would never end.
TEST_F(AsyncLoad, FilesThatAreNotRegularOrTooLargeAreRefusedSayingSo) {
  namespace fs = std::filesystem;
  const fs::path scenesDir = fs::path(Root()) / "scenes";
  fs::create_directories(scenesDir / "Folder.json");
  ASSERT_EQ(::mkfifo((scenesDir / "Pipe.json").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", scenesDir / "Device.json");
  std::ofstream(scenesDir / "Huge.json").put('{');
  fs::resize_file(scenesDir / "Huge.json", kMaxTextFileBytes + 1);  // sparse: no disk used
  Write("templates/Shelf.json/readme", "a folder, not a template");
  WriteScene("UsesShelf", R"({"entities": [{"name": "S", "template": "Shelf"}]})");
  const std::pair<const char*, const char*> cases[] = {
      {"Folder", "scenes/Folder.json: cannot open: it is a directory, not a regular file"},
      {"Pipe", "scenes/Pipe.json: cannot open: it is a pipe, not a regular file"},
      {"Device", "scenes/Device.json: cannot open: it is a device, not a regular file"},
      {"Huge", "scenes/Huge.json: cannot open: it holds 67108865 bytes, more than the 64 MiB"},
      {"UsesShelf", "templates/Shelf.json: cannot open: it is a directory, not a regular file"},
  };
  for (const auto& [name, message] : cases) {
    EXPECT_NE(LoadError(name).find(message), std::string::npos) << LoadError(name);
    for (bool worker : {false, true}) {
      scenes.GetSettings().workerThread = worker;
      auto op = scenes.LoadSceneAsync(name);
      Run(op, worker);
      ASSERT_TRUE(op->IsDone()) << name;
      EXPECT_NE(op->Error().find(message), std::string::npos) << op->Error();
      EXPECT_EQ(world.ActiveSceneName(), "Here");
    }
  }
}

TEST_F(AsyncLoad, ASceneWhoseFileIsOnItsWayWaitsForItThenLoads) {
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker thread" : "sliced");
    scenes.GetSettings().workerThread = worker;
    bool arriving = true;
    std::string asked;
    scenes.GetSettings().fileArriving = [&](const std::string& path) {
      asked = path;
      return arriving;
    };
    auto op = scenes.LoadSceneAsync("Big");
    for (int frame = 0; frame < 30; ++frame) {
      scenes.Poll();
      world.Tick(1.0f / 60);
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0);
    EXPECT_EQ(asked, scenes.ScenePath("Big"));
    EXPECT_EQ(world.ActiveSceneName(), "Here");
    // Loading it at once cannot wait: a clear error, and the running scene stays.
    try {
      scenes.LoadScene("Big");
      ADD_FAILURE() << "loaded a scene still on its way";
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find("still on its way"), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.ActiveSceneName(), "Here");

    arriving = false;
    Run(op, worker);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed()) << op->Error();
    EXPECT_EQ(world.ActiveSceneName(), "Big");
    scenes.GetSettings().fileArriving = nullptr;
    scenes.LoadScene("Here");
  }
}

// The lifecycle lines of a switch, from the old scene's first to the new
// one's start, with "frame" written before each frame: an asynchronous switch
// ends the old scene right after a frame and switches at the next poll, so
// the lines come in the order of a switch done at once, and every frame runs
// with a scene loaded.
class AsyncSwitch : public AsyncLoad {
 protected:
  AsyncSwitch() {
    auto logged = [](const std::string& name, const std::string& prefix) {
      return R"({"name": ")" + name + R"(", "components": [{"type": "Logger", "prefix": ")" +
             prefix + R"("}]})";
    };
    WriteScene("Old", R"({"entities": [)" + logged("Old", "old") + "]}");
    WriteScene("New", R"({"entities": [)" + logged("New", "new") + "]}");
    WriteScene("Other", R"({"entities": [)" + logged("Other", "other") + "]}");
    world.AddPreFrameHook(0, [this] {
      if (loadInFrame) scenes.LoadScene("Other");
      loadInFrame = false;
    });
  }

  /// Loads "New" over a running "Old" (asynchronously unless `mode` is "now")
  /// and returns the lines from "old: disable" to "new: start".
  std::vector<std::string> Switch(const std::string& mode, bool loadOtherInLastFrame = false) {
    scenes.LoadScene("Old");
    world.Tick(1.0f / 60);
    world.GetLog().ClearCaptured();
    scenes.GetSettings().workerThread = mode == "worker";
    std::shared_ptr<SceneLoadOperation> op;
    if (mode == "now")
      scenes.LoadScene("New");
    else
      op = scenes.LoadSceneAsync("New");
    for (int frame = 0; frame < 2000 && op && !op->IsDone(); ++frame) {
      scenes.Poll();
      // The frame after the poll that finishes building is the old scene's last.
      loadInFrame = loadOtherInLastFrame && !op->IsDone() && op->Progress() == 0.9f;
      EXPECT_TRUE(world.HasActiveScene()) << mode << ", frame " << frame;
      world.GetLog().Info("frame");
      world.Tick(1.0f / 60);
      if (mode == "worker") std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (op) {
      EXPECT_TRUE(op->IsDone() && !op->Failed()) << mode << ": " << op->Error();
    }
    world.GetLog().Info("frame");
    world.Tick(1.0f / 60);
    EXPECT_EQ(world.ActiveSceneName(), "New") << mode;
    const std::vector<std::string>& lines = world.GetLog().Captured();
    auto first = std::find(lines.begin(), lines.end(), "old: disable");
    auto last = std::find(first, lines.end(), "new: start");
    return {first, last == lines.end() ? last : last + 1};
  }

  bool loadInFrame = false;
};

TEST_F(AsyncSwitch, EndsTheOldSceneAndStartsTheNewInTheOrderOfAnImmediateSwitch) {
  const std::vector<std::string> expected = {"old: disable", "old: destroy", "new: create",
                                             "new: enable",  "frame",        "new: start"};
  for (const char* mode : {"now", "sliced", "worker"}) EXPECT_EQ(Switch(mode), expected) << mode;
}

TEST_F(AsyncSwitch, ASwitchAskedForInTheLastFrameOfTheOldSceneRunsFirst) {
  // As without the split: the handler's scene replaces the old one at the
  // next poll, and the finished load replaces it there.
  const std::vector<std::string> expected = {
      "old: disable",   "old: destroy", "other: create", "other: enable", "other: disable",
      "other: destroy", "new: create",  "new: enable",   "frame",         "new: start"};
  for (const char* mode : {"sliced", "worker"}) EXPECT_EQ(Switch(mode, true), expected) << mode;
}

// The first half of the switch comes right after the frame in which building finished: that
// frame is the old scene's last, and once it is over the old scene is gone, before the poll
// that brings the new one in.
TEST_F(AsyncSwitch, TheOldSceneEndsRightAfterTheFrameThatFinishesBuilding) {
  auto has = [this](const char* line) {
    const std::vector<std::string>& lines = world.GetLog().Captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  for (const char* mode : {"sliced", "worker"}) {
    SCOPED_TRACE(mode);
    const bool worker = mode == std::string("worker");
    scenes.LoadScene("Old");
    world.Tick(1.0f / 60);
    scenes.GetSettings().workerThread = worker;
    auto op = scenes.LoadSceneAsync("New");
    for (int frame = 0; frame < 2000; ++frame) {
      scenes.Poll();
      if (op->Progress() >= 0.9f) break;
      world.Tick(1.0f / 60);
      if (worker) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_NE(world.FindByPath("Old"), nullptr) << "built, but the old scene has a frame left";
    world.GetLog().ClearCaptured();
    world.Tick(1.0f / 60);
    EXPECT_EQ(world.FindByPath("Old"), nullptr);
    EXPECT_TRUE(has("old: destroy"));
    EXPECT_FALSE(has("new: create"));
    scenes.Poll();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(has("new: create"));
    EXPECT_EQ(world.ActiveSceneName(), "New");
  }
}

// Two switches asked for by the handlers of one frame both run at the next poll, in the order
// asked: no frame runs with the first of the two scenes.
TEST_F(AsyncSwitch, TwoSwitchesAskedForInOneFrameBothRunAtTheNextPoll) {
  scenes.LoadScene("Old");
  world.Tick(1.0f / 60);
  auto ask = std::make_shared<bool>(true);
  world.AddPreFrameHook(0, [this, ask] {
    if (!*ask) return;
    *ask = false;
    scenes.LoadScene("Other");
    scenes.LoadScene("New");
  });
  world.GetLog().ClearCaptured();
  world.Tick(1.0f / 60);
  scenes.Poll();
  EXPECT_FALSE(scenes.IsBusy());
  EXPECT_EQ(world.ActiveSceneName(), "New");
  const std::vector<std::string> expected = {"old: disable",  "old: destroy",   "other: create",
                                             "other: enable", "other: disable", "other: destroy",
                                             "new: create",   "new: enable"};
  EXPECT_EQ(world.GetLog().Captured(), expected);
}

TEST_F(AsyncLoad, WorkerThreadLoadsOneAfterTheOtherBothSwitch) {
  // The second worker starts only once the first load's leftovers are freed,
  // here one JSON node or table entry a poll.
  scenes.GetSettings().workerThread = true;
  scenes.GetSettings().freedPerSlice = 1;
  auto first = scenes.LoadSceneAsync("Here");
  auto second = scenes.LoadSceneAsync("Big");
  Run(first, true);
  Run(second, true);
  ASSERT_TRUE(first->IsDone() && second->IsDone());
  EXPECT_FALSE(first->Failed() || second->Failed()) << first->Error() << second->Error();
  EXPECT_EQ(world.ActiveSceneName(), "Big");
  EXPECT_EQ(world.FindByPath("E39")->GetComponent<Health>()->hitEffect.Get(),
            world.FindByPath("E0"));
}

}  // namespace
}  // namespace sw::test
