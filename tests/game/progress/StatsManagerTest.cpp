#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/nrbf/GraphBuilder.h"
#include "engine/io/nrbf/Writer.h"
#include "engine/scene/SceneManager.h"
#include "engine/widgets/TextLabel.h"
#include "game/progress/DebugScript.h"
#include "game/progress/SaveData.h"
#include "game/progress/SaveDataCodec.h"
#include "game/progress/SaveFile.h"
#include "game/progress/SaveSystem.h"
#include "game/progress/StatsManager.h"
#include "game/ui/UpdateMoney.h"
#include "tests/game/SaveFileSamples.h"
#include "tests/support/WorldFixture.h"

namespace starward {
namespace {

class StatsManagerTest : public ::testing::Test {
 protected:
  StatsManagerTest() {
    dir = std::filesystem::temp_directory_path() /
          ("starward-stats-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    sw::SetDataDirectory(dir);
    sw::test::QuietLog(world);
    world.CreateScene("Menu");
  }
  ~StatsManagerTest() override { std::filesystem::remove_all(dir); }

  StatsManager& MakeStore() {
    auto* store = world.CreateEntity("Stats").AddComponent<StatsManager>();
    store->stats = {{"Blaster", 1, std::nullopt},
                    {"Shield", 2, std::vector<float>{1, 2}},
                    {"Shield", 1, std::nullopt}};
    for (int i = 0; i < 3; ++i) {
      auto p = std::make_shared<ShootProfile>();
      p->speed = static_cast<float>(10 * (i + 1));
      store->blasterUpgradeList.push_back(p);
    }
    store->shieldUpgradeList = {std::make_shared<ShieldData>(ShieldData{3}),
                                std::make_shared<ShieldData>(ShieldData{5})};
    return *store;
  }
  std::vector<std::string> Log() { return world.GetLog().Captured(); }

  std::filesystem::path dir;
  sw::World world;
};

TEST_F(StatsManagerTest, LooksUpTheFirstEntryByNameAndChecksTheLevel) {
  StatsManager& s = MakeStore();
  EXPECT_FLOAT_EQ(s.GetStatsValue("Blaster", s.blasterUpgradeList)->speed, 10);
  s.GetStats("Blaster")->level = 3;  // the entry itself, not a copy
  EXPECT_FLOAT_EQ(s.GetStatsValue("Blaster", s.blasterUpgradeList)->speed, 30);
  // Two "Shield" entries: the first one's level (2) counts.
  EXPECT_FLOAT_EQ(s.GetStatsValue("Shield", s.shieldUpgradeList)->shieldDuration, 5);
  EXPECT_EQ(s.GetStats("Shield")->level, 2);
  ASSERT_NE(s.GetUpgradeTime("Shield"), nullptr);
  EXPECT_EQ(**s.GetUpgradeTime("Shield"), (std::vector<float>{1, 2}));
  // Unknown names give the empty value.
  EXPECT_EQ(s.GetStatsValue("Laser", s.laserUpgradeList), nullptr);
  EXPECT_EQ(s.GetStatsValue("Health", s.healthUpgradeList), 0.0f);
  EXPECT_EQ(s.GetStats("Laser"), nullptr);
  EXPECT_EQ(s.GetUpgradeTime("Laser"), nullptr);
  // A level outside the list is an error for the caller.
  s.GetStats("Blaster")->level = 4;
  EXPECT_THROW(s.GetStatsValue("Blaster", s.blasterUpgradeList), std::out_of_range);
  s.GetStats("Blaster")->level = 0;
  EXPECT_THROW(s.GetStatsValue("Blaster", s.blasterUpgradeList), std::out_of_range);
}

TEST_F(StatsManagerTest, MedalsMergeByOrAndANewLevelKeepsTheGivenRecord) {
  StatsManager& s = MakeStore();
  auto first = std::make_shared<Medals>();
  first->kill = true;
  s.AddMedals("Level1", first);
  EXPECT_EQ(s.achievementList.at("Level1"), first);  // the very record
  first->untouched = true;                           // its owner's change shows
  EXPECT_TRUE(s.achievementList.at("Level1")->untouched);

  struct Case {
    Medals given;
    Medals expected;
  } cases[] = {
      {{true, false, false}, {true, true, true}},
      {{false, false, false}, {true, true, true}},
  };
  for (const Case& c : cases) {
    s.AddMedals("Level1", std::make_shared<Medals>(c.given));
    EXPECT_EQ(*s.achievementList.at("Level1"), c.expected);
  }
  EXPECT_NE(s.achievementList.at("Level1"), first);  // merged into a new record
}

TEST_F(StatsManagerTest, MoneyGoesToTheDisplayAndTheScoreIsPadded) {
  StatsManager& s = MakeStore();
  s.money = 200;
  sw::Entity& labels = world.CreateEntity("Labels");
  auto* money = world.CreateEntity("Money", &labels).AddComponent<sw::TextLabel>();
  auto* display = labels.AddComponent<UpdateMoney>();
  display->moneyDisplay = money;
  s.AddMoney(-150);
  EXPECT_EQ(s.money, 50);
  EXPECT_EQ(money->text, "$ 50");
  display->DisplayScore(42);  // no score label: nothing happens
  EXPECT_EQ(UpdateMoney::ScoreText(1234), "00001234");
  EXPECT_EQ(UpdateMoney::ScoreText(123456789), "123456789");
  EXPECT_EQ(UpdateMoney::ScoreText(-42), "-00000042");
}

TEST_F(StatsManagerTest, ASecondStoreDestroysItselfAndTheFirstSurvivesSceneChanges) {
  StatsManager& first = MakeStore();
  first.money = 77;
  sw::Entity& second = world.CreateEntity("Stats2");
  second.AddComponent<StatsManager>();
  sw::Ref<sw::Entity> secondRef(&second);
  world.Tick(1.0f / 60);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(StatsManager::instance.Get(), &first);
  world.ReplaceScenes(world.NewStagingScene("Level1"));
  ASSERT_TRUE(StatsManager::instance);
  EXPECT_EQ(StatsManager::instance->money, 77);
}

TEST_F(StatsManagerTest, FirstRunFindsNoFileThenSaveAndLoadRoundTrip) {
  StatsManager& s = MakeStore();
  world.Tick(1.0f / 60);  // start loads
  EXPECT_EQ(Log(), (std::vector<std::string>{"Save file not found."}));
  s.lives = 3;
  s.money = 1234;
  s.AddMedals("Level1", std::make_shared<Medals>(Medals{true, false, true}));
  s.levelCompleted["Level1"] = true;
  sw::DateTime finish =
      sw::DateTime(2026, 12, 23, 10, 30, 15, sw::DateTimeKind::Local).AddSeconds(0.5);
  s.statsTimer["Shield"] = finish;
  s.SaveProgress();

  s.lives = 0;
  s.money = 0;
  s.achievementList.clear();
  s.levelCompleted.clear();
  s.statsTimer.clear();
  s.stats.pop_back();
  s.LoadProgress();
  EXPECT_EQ(s.lives, 3);
  EXPECT_EQ(s.money, 1234);
  EXPECT_EQ(*s.achievementList.at("Level1"), (Medals{true, false, true}));
  EXPECT_TRUE(s.levelCompleted.at("Level1"));
  EXPECT_EQ(s.statsTimer.at("Shield").Ticks(), finish.Ticks());
  EXPECT_EQ(s.statsTimer.at("Shield").Kind(), sw::DateTimeKind::Local);
  EXPECT_EQ(s.stats.size(), 3u);  // the file's list replaces the scene's
  EXPECT_EQ(Log(), (std::vector<std::string>{"Save file not found.", "Save Successfull",
                                             "Load Successfull"}));
}

TEST_F(StatsManagerTest, AnUnreadableFileLeavesTheStoreAndIsKeptAside) {
  StatsManager& s = MakeStore();
  s.money = 5;
  { std::ofstream(dir / "save.dat", std::ios::binary) << ""; }
  auto* debug = world.CreateEntity("Debug").AddComponent<DebugScript>();
  EXPECT_ANY_THROW(debug->Load());
  EXPECT_EQ(s.money, 5);
  EXPECT_EQ(Log().back(), "Load Successfull");
  EXPECT_FALSE(sw::FileExists(dir / "save.dat"));
  EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt"));
  debug->Save();  // a later save does not touch the kept file
  EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt"));
  EXPECT_TRUE(sw::FileExists(dir / "save.dat"));
}

TEST_F(StatsManagerTest, AnInterruptedSaveLeavesTheOldFileWhole) {
  StatsManager& s = MakeStore();
  s.money = 10;
  s.SaveProgress();
  auto before = sw::ReadFileOrThrow(dir / "save.dat");
  s.money = 20;
  sw::SetBeforeReplaceHook([](const std::filesystem::path&, const std::filesystem::path&) {
    throw std::runtime_error("power cut");
  });
  EXPECT_THROW(s.SaveProgress(), std::runtime_error);
  sw::SetBeforeReplaceHook(nullptr);
  EXPECT_EQ(sw::ReadFileOrThrow(dir / "save.dat"), before);
  auto lines = Log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 1);  // the first only
  s.LoadProgress();
  EXPECT_EQ(s.money, 10);
}

TEST_F(StatsManagerTest, MoneyStopsAtThe32BitLimits) {
  StatsManager& s = MakeStore();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t money, add, expected;
  } cases[] = {{kMax, 1, kMax},  {kMax - 1, kMax, kMax}, {kMin, -1, kMin},   {kMin, kMin, kMin},
               {kMin, kMax, -1}, {kMax, kMin, -1},       {kMax - 5, 5, kMax}};
  for (const Case& c : cases) {
    s.money = c.money;
    s.AddMoney(c.add);
    EXPECT_EQ(s.money, c.expected) << c.money << " + " << c.add;
  }
}

TEST_F(StatsManagerTest, NullsInTheFileAreKeptAndReadAsAbsent) {
  StatsManager& s = MakeStore();
  const SaveData file = SaveSample("nulls").data;  // Level 1 null, then a null statistic
  sw::WriteFileAtomic(dir / "save.dat", SaveFile::Encode(file));

  s.LoadProgress();
  EXPECT_EQ(s.money, 3);  // the rest of the file is not lost
  EXPECT_EQ(s.achievementList.at("Level 1"), nullptr);
  EXPECT_EQ(s.achievementList.at("Level 2")->rescue, true);
  ASSERT_NE(s.GetStats("Laser"), nullptr);
  EXPECT_EQ(s.GetStats("Laser")->level, 2);
  EXPECT_EQ(s.GetStats(""), nullptr);  // the null entry is no statistic

  s.SaveProgress();  // written back as it came
  SaveData back = SaveFile::Decode(sw::ReadFileOrThrow(dir / "save.dat"));
  EXPECT_EQ(back.achievementList.at("Level 1"), nullptr);
  ASSERT_EQ(back.stats.size(), 2u);
  EXPECT_TRUE(back.stats[0].isNull);
  EXPECT_EQ(back.stats[1], file.stats[1]);

  // A level with a null record has no medals stored: the next result is stored as given.
  auto won = std::make_shared<Medals>(Medals{false, true, false});
  s.AddMedals("Level 1", won);
  EXPECT_EQ(s.achievementList.at("Level 1"), won);
}

TEST_F(StatsManagerTest, ATimerTakenInTheRepeatedHourKeepsItsRawBits) {
  StatsManager& s = MakeStore();
  const std::uint64_t raw = 639000000000000000ULL | (3ULL << 62);
  SaveData file;
  file.statsTimer["Laser"] = static_cast<std::int64_t>(raw);
  sw::WriteFileAtomic(dir / "save.dat", SaveFile::Encode(file));
  s.LoadProgress();
  s.SaveProgress();
  SaveData back = SaveFile::Decode(sw::ReadFileOrThrow(dir / "save.dat"));
  EXPECT_EQ(static_cast<std::uint64_t>(back.statsTimer.at("Laser")), raw);
}

TEST_F(StatsManagerTest, AFileThatCannotBeReadIsKeptAside) {
  // A read error (EIO) from a file that exists; and one too large to read at all.
  MakeStore().money = 5;  // loads at its creation, before the file is there
  std::filesystem::create_symlink("/proc/self/mem", dir / "save.dat");
  EXPECT_THROW(StatsManager::instance->LoadProgress(), sw::FileError);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "save.dat.corrupt"));
  StatsManager::instance->SaveProgress();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "save.dat.corrupt"));  // untouched

  std::filesystem::remove(dir / "save.dat");
  { std::ofstream(dir / "save.dat", std::ios::binary) << "x"; }
  std::filesystem::resize_file(dir / "save.dat", std::uintmax_t{1} << 40);  // sparse, 1 TiB
  try {
    StatsManager::instance->LoadProgress();
    ADD_FAILURE() << "loaded";
  } catch (const sw::FileError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 8388608 bytes"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(StatsManager::instance->money, 5);
  EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt.1"));
}

TEST_F(StatsManagerTest, ASaveFileThatIsADirectoryIsKeptAsideAndTheRunsSavesGoThrough) {
  // Not "not found": something is in the file's place. It is said once, kept with what it
  // holds, and the run's progress is saved as usual, written inside the call or by the writer.
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background writes" : "writes inside the call");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "save.dat");
    { std::ofstream(dir / "save.dat" / "inside") << "kept"; }
    SaveSystem::SetBackgroundWrites(background);
    world.GetLog().ClearCaptured();
    StatsManager& s = MakeStore();  // loads as it is made: the load fails and says why
    std::vector<std::string> lines = Log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save file not found."), 0);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("save.dat\": it is a directory, not a regular file") != std::string::npos;
    })) << ::testing::PrintToString(lines);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "save.dat.corrupt"));
    EXPECT_TRUE(sw::FileExists(dir / "save.dat.corrupt" / "inside"));
    for (int money = 1; money <= 3; ++money) {
      s.money = money;
      s.SaveProgress();
    }
    s.money = 0;
    s.LoadProgress();  // waits for the writer and logs its saves first
    EXPECT_EQ(s.money, 3);
    lines = Log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 3);
    SaveSystem::SetBackgroundWrites(false);
    world.DestroyImmediate(s.GetEntity());
  }
}

TEST_F(StatsManagerTest, AFileThatCannotBeSetAsideHoldsSavesBack) {
  StatsManager& s = MakeStore();
  { std::ofstream(dir / "save.dat", std::ios::binary) << "not a save"; }
  // Every name MoveAside could use is taken.
  { std::ofstream(dir / "save.dat.corrupt"); }
  for (int i = 1; i <= 9999; ++i) std::ofstream(dir / ("save.dat.corrupt." + std::to_string(i)));
  EXPECT_ANY_THROW(s.LoadProgress());
  s.money = 1;
  for (int i = 0; i < 3; ++i) s.SaveProgress();  // held back: the unreadable file stays as it was
  EXPECT_EQ(sw::ReadFileOrThrow(dir / "save.dat"),
            (std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}));
  // Said once, by the load, however often the game saves.
  const std::vector<std::string> lines = Log();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("Save held back: "); }),
            1);
  EXPECT_TRUE(Log().back().starts_with("Save held back: ")) << Log().back();

  std::filesystem::remove(dir / "save.dat");  // gone: a load finds no file, saving resumes
  s.LoadProgress();
  s.SaveProgress();
  EXPECT_EQ(Log().back(), "Save Successfull");
}

TEST_F(StatsManagerTest, ASaveClearsTemporariesLeftByKilledSaves) {
  StatsManager& s = MakeStore();
  const std::string own = "save.dat.tmp-" + std::to_string(::getpid()) + "-999";
  const char* names[] = {"save.dat.tmp-4194399-1", "save.dat.tmp-1-1", "save.dat.tmp-x-1",
                         "other.dat.tmp-4194399-1"};
  for (const char* n : names) std::ofstream(dir / n) << "old";
  std::ofstream(dir / own) << "mine";
  s.SaveProgress();
  EXPECT_FALSE(std::filesystem::exists(dir / names[0]));  // its process is gone
  EXPECT_TRUE(std::filesystem::exists(dir / names[1]));   // a live process's
  EXPECT_TRUE(std::filesystem::exists(dir / names[2]));   // not of our naming
  EXPECT_TRUE(std::filesystem::exists(dir / names[3]));   // another file's
  EXPECT_TRUE(std::filesystem::exists(dir / own));
}

// Every way a save.dat can be damaged: each must leave the store as it was and keep the damaged
// bytes out of harm's way, or load as a whole save; the next save never destroys them.
TEST_F(StatsManagerTest, CorruptSaveMatrixNeverLosesTheFileNorCrashes) {
  StatsManager& s = MakeStore();
  s.money = 777;
  s.AddMedals("Level1", std::make_shared<Medals>(Medals{true, false, true}));
  s.levelCompleted["Level1"] = true;
  s.statsTimer["Shield"] = sw::DateTime(2026, 12, 24, 23, 0, 0, sw::DateTimeKind::Local);
  s.SaveProgress();
  const std::vector<std::uint8_t> good = sw::ReadFileOrThrow(dir / "save.dat");

  struct Case {
    std::string what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  for (size_t n = 0; n < good.size(); ++n)
    cases.push_back({"truncated to " + std::to_string(n), {good.begin(), good.begin() + n}});
  std::uint32_t seed = 99;
  for (size_t i = 0; i < good.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    Case c{"byte " + std::to_string(i) + " flipped", good};
    c.bytes[i] ^= static_cast<std::uint8_t>((seed >> 24) | 1);
    cases.push_back(std::move(c));
  }
  {  // a count of 2^31 - 1 where the first string's length stands
    Case c{"huge length", good};
    const std::string name = "\x08SaveData";
    auto at = std::search(c.bytes.begin(), c.bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, c.bytes.end());
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x07};
    at = c.bytes.erase(at);
    c.bytes.insert(at, std::begin(huge), std::end(huge));
    cases.push_back(std::move(c));
  }
  {  // a well-formed stream whose root is another record
    sw::nrbf::GraphBuilder b;
    auto info = std::make_shared<const sw::nrbf::ClassInfo>(
        sw::nrbf::ClassInfo{"Medals",
                            SaveFile::kGameLibrary,
                            {{"kill", sw::nrbf::TypeRef::Of(sw::nrbf::PrimitiveType::Boolean)}}});
    cases.push_back({"wrong root", sw::nrbf::Writer::Write(b.Finish(b.AddClass(info, {true})))});
  }
  cases.push_back({"trailing byte", good});
  cases.back().bytes.push_back(0);

  int refused = 0;
  size_t k = 0;
  for (const Case& c : cases) {
    // Saves sync the disk, so the save after a refusal is tried on a sample and the odd cases.
    const bool trySave = k++ % 64 == 0 || k > 2 * good.size();
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      std::filesystem::remove_all(entry.path());
    {
      std::ofstream(dir / "save.dat", std::ios::binary)
          .write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
    }
    s.money = 5;
    bool loaded = true;
    try {
      s.LoadProgress();
    } catch (const std::exception&) {
      loaded = false;
    }
    if (loaded) continue;  // a flip that still reads as a whole save
    ++refused;
    EXPECT_EQ(s.money, 5);
    ASSERT_TRUE(sw::FileExists(dir / "save.dat.corrupt"));
    EXPECT_EQ(sw::ReadFileOrThrow(dir / "save.dat.corrupt"), c.bytes);
    if (!trySave) continue;
    s.SaveProgress();
    EXPECT_EQ(sw::ReadFileOrThrow(dir / "save.dat.corrupt"), c.bytes);
  }
  EXPECT_GT(refused, static_cast<int>(good.size()));  // every truncation, most flips

  // Not a file at all: a directory is a save that cannot be read, kept aside whole.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  std::filesystem::create_directories(dir / "save.dat" / "inside");
  EXPECT_THROW(s.LoadProgress(), sw::FileError);
  s.SaveProgress();
  EXPECT_TRUE(sw::FileExists(dir / "save.dat"));
  EXPECT_TRUE(std::filesystem::exists(dir / "save.dat.corrupt" / "inside"));
}

TEST_F(StatsManagerTest, ASaveOfUnchangedProgressDoesNoFileWork) {
  StatsManager& s = MakeStore();
  int writes = 0;
  sw::SetBeforeReplaceHook(
      [&writes](const std::filesystem::path&, const std::filesystem::path&) { ++writes; });
  s.money = 1;
  s.SaveProgress();
  s.SaveProgress();  // the same bytes, the same file
  EXPECT_EQ(writes, 1);
  s.money = 2;
  s.SaveProgress();
  EXPECT_EQ(writes, 2);
  std::filesystem::remove(dir / "save.dat");  // gone: written again
  s.SaveProgress();
  EXPECT_EQ(writes, 3);
  { std::ofstream(dir / "save.dat", std::ios::binary) << "edited"; }  // changed: written again
  s.SaveProgress();
  EXPECT_EQ(writes, 4);
  sw::SetBeforeReplaceHook(nullptr);
  auto lines = Log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 5);
  s.LoadProgress();
  EXPECT_EQ(s.money, 2);
}

TEST_F(StatsManagerTest, BackgroundSavesKeepTheirOrderAndReportAtTheNextFrame) {
  StatsManager& s = MakeStore();
  SaveSystem::SetBackgroundWrites(true);
  for (int money : {1, 2, 3}) {
    s.money = money;
    s.SaveProgress();  // queued: the frame does not wait for the disk
  }
  world.Tick(1.0f / 60);
  world.Tick(1.0f / 60);
  s.money = 0;
  s.LoadProgress();  // waits for the queue: the last save is what it reads
  EXPECT_EQ(s.money, 3);
  auto lines = Log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 3);

  // A write that fails is logged when it ends; the save that queued it went on.
  sw::SetBeforeReplaceHook([](const std::filesystem::path&, const std::filesystem::path&) {
    throw std::runtime_error("disk full");
  });
  s.money = 4;
  EXPECT_NO_THROW(s.SaveProgress());
  s.LoadProgress();
  sw::SetBeforeReplaceHook(nullptr);
  SaveSystem::SetBackgroundWrites(false);
  lines = Log();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Save failed: disk full"), lines.end());
  EXPECT_EQ(s.money, 3);  // the old file, whole
}

TEST_F(StatsManagerTest, ABackgroundSaveIsLoggedOnlyOnceItsFileIsInPlace) {
  StatsManager& s = MakeStore();
  SaveSystem::SetBackgroundWrites(true);
  world.Tick(1.0f / 60);  // the store starts, and loads: no file yet
  // The writer is held inside its first replace, so the saves behind it wait.
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false;
  int replaces = 0;
  sw::SetBeforeReplaceHook([&](const std::filesystem::path&, const std::filesystem::path&) {
    std::unique_lock lock(mutex);
    ++replaces;
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
  });
  auto successes = [&] {
    auto lines = Log();
    return std::count(lines.begin(), lines.end(), "Save Successfull");
  };
  s.money = 1;
  s.SaveProgress();
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered; });
  }
  for (int money : {2, 3}) {
    s.money = money;
    s.SaveProgress();
  }
  world.Tick(1.0f / 60);
  world.Tick(1.0f / 60);
  EXPECT_EQ(successes(), 0);  // the first write is not in place yet, nor are the others
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  changed.notify_all();
  s.money = 0;
  s.LoadProgress();
  EXPECT_EQ(s.money, 3);
  EXPECT_EQ(successes(), 3);  // one line per save, in order
  EXPECT_EQ(replaces, 2);     // the save of 2 gave way to the save of 3 while it waited

  // Progress that cannot be encoded is a failed save, logged when the writer is done with it;
  // the handler that saved goes on.
  world.GetLog().ClearCaptured();
  s.stats[0].name = "\xff";
  s.money = 9;
  EXPECT_NO_THROW(s.SaveProgress());
  s.LoadProgress();
  sw::SetBeforeReplaceHook(nullptr);
  SaveSystem::SetBackgroundWrites(false);
  auto lines = Log();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front().starts_with("Save failed: ")) << lines.front();
  EXPECT_EQ(s.money, 3);  // the file as the last good save left it
}

TEST_F(StatsManagerTest, BackgroundSavesThatEndAsTheWorldEndsAreLogged) {
  // A quit right after saving: no frame comes to report the writes, yet each save, the ones a
  // newer save took the place of included, is logged before the process would exit.
  std::vector<std::string> lines;
  SaveSystem::SetBackgroundWrites(true);
  {
    sw::World game;
    sw::test::QuietLog(game);
    game.GetLog().AddSink([&lines](std::string_view line) { lines.emplace_back(line); });
    for (int money = 1; money <= 3; ++money) {
      SaveData data;
      data.money = money;
      SaveSystem::Save(data);
    }
  }
  SaveSystem::SetBackgroundWrites(false);
  world.MakeCurrent();
  EXPECT_EQ(lines, (std::vector<std::string>(3, "Save Successfull")));
  EXPECT_EQ(SaveFile::Decode(sw::ReadFileOrThrow(dir / "save.dat")).money, 3);
}

TEST_F(StatsManagerTest, AQuitOrASceneChangeWaitsForTheLastBackgroundSave) {
  // Each save's write is held until another thread lets it go; the world's end and the scene
  // switch must not return before the last save is in the file.
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  sw::SetBeforeReplaceHook([&](const std::filesystem::path&, const std::filesystem::path&) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return open; });
    open = false;  // the next write waits again
  });
  auto letGo = [&] {
    return std::thread([&] {
      std::lock_guard lock(mutex);
      open = true;
      changed.notify_all();
    });
  };
  auto saved = [&] { return SaveFile::Decode(sw::ReadFileOrThrow(dir / "save.dat")).money; };
  SaveSystem::SetBackgroundWrites(true);
  std::thread opener;
  {
    sw::World game;  // a run of the game, ended by a quit
    SaveData data;
    data.money = 7;
    SaveSystem::Save(data);
    opener = letGo();
  }
  opener.join();
  EXPECT_EQ(saved(), 7);

  world.MakeCurrent();
  const std::filesystem::path scene = dir / "Next.json";
  { std::ofstream(scene) << R"({"entities": []})"; }
  SaveData data;
  data.money = 8;
  SaveSystem::Save(data);
  opener = letGo();
  sw::SceneManager(world).LoadScene(scene.string());
  opener.join();
  EXPECT_EQ(saved(), 8);
  sw::SetBeforeReplaceHook(nullptr);
  SaveSystem::SetBackgroundWrites(false);
}

// Background writes turned off while a save still waits for the writer: the next save, written
// within its call, lands after the queued ones, so the file ends with the newest progress.
TEST_F(StatsManagerTest, ASaveMadeAfterBackgroundWritesEndLandsAfterTheQueuedOnes) {
  StatsManager& s = MakeStore();
  SaveSystem::SetBackgroundWrites(true);
  world.Tick(1.0f / 60);
  // The writer takes its time over each replace, so the queued saves are still waiting when
  // the save within the call comes.
  const std::thread::id main = std::this_thread::get_id();
  sw::SetBeforeReplaceHook([main](const std::filesystem::path&, const std::filesystem::path&) {
    if (std::this_thread::get_id() != main)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  for (int money : {1, 2}) {
    s.money = money;
    s.SaveProgress();
  }
  SaveSystem::SetBackgroundWrites(false);
  s.money = 3;
  s.SaveProgress();
  sw::SetBeforeReplaceHook(nullptr);
  EXPECT_EQ(SaveFile::Decode(sw::ReadFileOrThrow(dir / "save.dat")).money, 3);
  s.money = 0;
  s.LoadProgress();
  EXPECT_EQ(s.money, 3);
  auto lines = Log();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Successfull"), 3);
}

}  // namespace
}  // namespace starward
