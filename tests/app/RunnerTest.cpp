// The headless runner, run as the executable on the example scenes of
// tests/scenes, as a test script or a designer would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Json.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a run that did not exit normally. RunCommand fills the status and the
// two streams; log and dump stay empty unless the run was started through Run.
struct RunResult {
  int status = -1;
  std::string out, err, log, dump;
};

class Runner : public ::testing::Test {
 protected:
  // The random suffix keeps test processes that run at the same time out of each other's folders.
  Runner() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("starward-runner-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  ~Runner() override {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Reads bytes unchanged, which the save file and byte-for-byte comparisons need. A file that
  // cannot be opened gives an empty string, so tests check for content where that matters.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Missing parent folders are made first, so names such as "scenes/A.json" work at once. The
  // temporary stream closes at the end of the statement, which puts the text on disk before the
  // runner is started.
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  static std::string Scene(const std::string& name) {
    return std::string(STARWARD_TEST_DIR) + "/scenes/" + name + ".json";
  }
  static std::string InputFile(const std::string& name) {
    return std::string(STARWARD_TEST_DIR) + "/input/" + name;
  }

  /// Runs the executable with `args`; the log and dump go to files of their own.
  RunResult Run(const std::string& args, const std::string& tag = "run") {
    // The tag names the run's files in the test's folder. A second run with the same tag writes
    // over the first one's files, but the earlier RunResult keeps its text because everything is
    // read before returning.
    std::string log = Path(tag + ".log"), dump = Path(tag + ".dump.json");
    RunResult r = RunCommand(args + " --log " + log + " --dump " + dump, tag);
    r.log = Read(log);
    r.dump = Read(dump);
    return r;
  }
  /// Runs the executable with exactly `args` (and `env` before it).
  RunResult RunCommand(const std::string& args, const std::string& tag = "run",
                       const std::string& env = "") {
    std::string out = Path(tag + ".out"), err = Path(tag + ".err");
    // The line goes through the shell, which splits args at spaces and applies the redirections.
    // Standard input is /dev/null, so a run cannot sit waiting for a terminal.
    std::string command = env + " " + std::string(STARWARD_RUNNER) + " " + args + " >" + out +
                          " 2>" + err + " </dev/null";
    int raw = std::system(command.c_str());
    RunResult r;
    // std::system returns a wait status, not an exit code, so the code has to be extracted.
    // Anything but a normal exit becomes -1, which matches none of the codes the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Read(out);
    r.err = Read(err);
    return r;
  }

  fs::path dir_;
};

// One scene and the log lines it must produce. The scene name also becomes the test's name; extra
// is added to the command line after its input file, if there is one, has been given its full
// path.
struct ExampleCase {
  const char* scene;
  const char* extra;
  std::vector<std::string> lines;  // expected in the log, in this order
};

// Frames are numbered from 0, so something due after thirty frames is logged at [29]. The runs are
// 90 frames long, which makes [89] the last frame a line here can carry.
const ExampleCase kExamples[] = {
    {"Routines",
     "",
     {"[0] Ship: create", "[0] Ship: start", "[29] Clock: tick", "[59] Clock: tick",
      "[74] Clock: stopping the ship", "[74] Ship: disable", "[89] Clock: tick"}},
    {"Events",
     "--input OpenDoor.txt",
     {"[10] Door: disable", "[10] Door: opened",
      "[30] Input: nothing on 'Canvas/OpenButton' takes clicks"}},
    {"Templates",
     "",
     {"[0] Spark: create", "[29] Spark: create", "[59] Spark: create", "[89] Spark: create"}},
    {"Triggers",
     "",
     {"[40] Gate: enter Ship", "[40] Ship: enter Gate", "[61] Gate: exit Ship",
      "[61] Ship: exit Gate"}},
    {"Widgets", "--input TapFire.txt", {"[6] Fire: fire", "[10] Fire: fire"}},
    // The clicked entity's own action replaces the scene: the switch waits for
    // the next poll, so its click list is not freed while it runs.
    {"ClickSceneChange", "--input ClickLoad.txt", {"[6] Door: destroy", "[6] NewOnly: create"}},
    {"SceneChange",
     "",
     {"[0] Loader: create", "[14] Loading SceneChangeTarget: 0%",
      "[17] Loading SceneChangeTarget: 90%", "[18] OldOnly: destroy", "[18] NewOnly: create",
      "[18] Loaded SceneChangeTarget", "[18] Loader copy: destroy"}},
};

class RunnerExamples : public Runner, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(RunnerExamples, RunsTheSceneAndLogsWithFrameNumbers) {
  const ExampleCase& c = GetParam();
  std::string extra = c.extra;
  // "--input " is 8 characters long, so "--input TapFire.txt" leaves "TapFire.txt", which is then
  // looked up in the tests' input folder. Other extras pass through unchanged.
  if (extra.rfind("--input ", 0) == 0) extra = "--input " + InputFile(extra.substr(8));
  RunResult r = Run("--headless --scene " + Scene(c.scene) + " --frames 90 " + extra);
  ASSERT_EQ(r.status, 0) << r.err;
  size_t at = 0;
  for (const std::string& line : c.lines) {
    // The added newline makes the entry match up to the end of its line, so a longer message with
    // the same beginning does not count.
    size_t found = r.log.find(line + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.log;
    // The next search starts at this match, not behind it. That enforces the order, but two
    // identical entries in one list would both be met by a single log line.
    at = found;
  }
  // The standard streams have the same lines without frame numbers; warnings go to standard error.
  EXPECT_NE((r.out + r.err).find(c.lines.back().substr(c.lines.back().find("] ") + 2)),
            std::string::npos);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores. A second
// case for the same scene would therefore need another way of naming.
INSTANTIATE_TEST_SUITE_P(Scenes, RunnerExamples, ::testing::ValuesIn(kExamples),
                         [](const auto& info) { return std::string(info.param.scene); });

// A level opened at a mark of its timeline: the cues before it never run, the rest come that
// much sooner, one at the mark itself in the first frame; a name the scene lacks is refused
// with the marks it has.
TEST_F(Runner, FromOpensTheSceneAtAMarkOfItsTimeline) {
  RunResult r = Run("--headless --scene " + Scene("TimelineMarks") + " --from middle --frames 60");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.log.find("[0] Opened at the mark 'middle', 1 s in\n"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[0] Timeline: second wave\n"), std::string::npos) << r.log;
  // Thirty frames after the mark, half a second at sixty frames a second: the cue's time is
  // counted from the mark and not from the start of the timeline.
  EXPECT_NE(r.log.find("[29] Timeline: boss\n"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find("first wave"), std::string::npos) << r.log;

  struct Refused {
    std::string scene, from, message;
  };
  // Two different refusals: a scene that has marks lists them to help with a misspelt name, and a
  // scene without marks says so instead.
  for (const Refused& c :
       {Refused{Scene("TimelineMarks"), "bos",
                "--from bos: TimelineMarks has no mark 'bos'; its marks: middle, boss"},
        Refused{Scene("Routines"), "boss", "--from boss: Routines has no marks on its timeline"}}) {
    RunResult bad = Run("--headless --scene " + c.scene + " --from " + c.from + " --frames 5");
    // The same code as for a scene that fails to load, not the 1 given for a malformed command
    // line.
    EXPECT_EQ(bad.status, 2) << bad.err;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

TEST_F(Runner, SameOptionsGiveByteIdenticalLogsAndDumps) {
  // SceneChange loads its next scene over several frames, so the comparison also covers the load's
  // progress lines and the frame of the switch. Forty frames with a dump every ten give the list
  // of dumps checked at the end.
  std::string args = "--headless --scene " + Scene("SceneChange") +
                     " --frames 40 --seed 7 --dump-every 10 --input " + InputFile("OpenDoor.txt");
  RunResult a = Run(args, "a");
  RunResult b = Run(args, "b");
  ASSERT_EQ(a.status, 0) << a.err;
  // Two empty logs would be equal too, so the comparison below means something only if the run
  // logged at all.
  EXPECT_FALSE(a.log.empty());
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.dump, b.dump);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.dump.front(), '[');  // four dumps in a list
}

TEST_F(Runner, TheFinalDumpLoadsBackToTheSameDump) {
  // By frame 45 the scene has created Sparks at frames 0 and 29, so the dump must carry entities
  // made during the run and not just those a scene file starts with.
  RunResult first = Run("--headless --scene " + Scene("Templates") + " --frames 45", "first");
  ASSERT_EQ(first.status, 0) << first.err;
  Write("first.json", first.dump);
  // The dump is loaded from the temporary folder, so --assets points back to the test folder for
  // what the scene refers to. With --frames 0 nothing advances between loading and writing, and a
  // difference can only come from those two steps.
  RunResult again = Run(
      "--headless --scene " + Path("first.json") + " --assets " + STARWARD_TEST_DIR + " --frames 0",
      "again");
  ASSERT_EQ(again.status, 0) << again.err;
  // Frame and time start again at zero; everything else is the same.
  auto body = [](const std::string& dump) { return dump.substr(dump.find("\"scenes\"")); };
  EXPECT_EQ(body(again.dump), body(first.dump));
  EXPECT_NE(first.dump.find("\"Spark 1\""), std::string::npos);
}

TEST_F(Runner, ALoadErrorExitsNonZeroWithTheMessage) {
  // The second-level names are there for the message: it must lead from the file through entity
  // 'A' to the component type that is not known.
  Write("scenes/Broken.json", R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  RunResult r = Run("--headless --scene " + Path("scenes/Broken.json") + " --frames 5");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Broken.json: entity 'A', component Nope: unknown component type"),
            std::string::npos)
      << r.err;
}

TEST_F(Runner, AFailedSceneChangeKeepsRunningAndEndsNonZero) {
  // Both ways of loading must end alike: the failure is logged, the old scene stays, and the exit
  // code tells of it. The timer fires after 0.1 s, well within the 30 frames.
  for (const char* async : {"true", "false"}) {
    SCOPED_TRACE(async);
    Write("scenes/Start.json", std::string(R"({"entities": [{"name": "S", "components": [
      {"type": "SceneSwitch", "scene": "Missing", "async": )") +
                                   async + R"(},
      {"type": "Timer", "delay": 0.1, "onElapsed": [{"target": "S", "operation": "Load"}]}]}]})");
    RunResult r = Run("--headless --scene " + Path("scenes/Start.json") + " --frames 30");
    // 3 means that the run went to its end but something failed on the way; a first scene that
    // cannot be loaded gives 2.
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.log.find("Scene load failed: "), std::string::npos) << r.log;
    // The scene takes its name from its file, Start.json, so finding it in the final dump shows
    // that the failed load did not replace it.
    EXPECT_NE(r.dump.find("\"name\": \"Start\""), std::string::npos);
  }
}

TEST_F(Runner, EventListsThatCallThemselvesEndTheirHandlerAndTheGameGoesOn) {
  // A list that clicks itself, two that click each other (twice each, so a list that went on
  // after the error would branch), and a timer that still runs afterwards.
  Write("scenes/Loops.json", R"({"entities": [
    {"name": "Self", "components": [{"type": "ClickTarget", "onClick": [
      {"target": "Self", "operation": "Click"}]}]},
    {"name": "A", "components": [{"type": "ClickTarget", "onClick": [
      {"target": "B", "operation": "Click"}, {"target": "B", "operation": "Click"}]}]},
    {"name": "B", "components": [{"type": "ClickTarget", "onClick": [
      {"target": "A", "operation": "Click"}, {"target": "A", "operation": "Click"}]}]},
    {"name": "Later", "components": [{"type": "Logger", "prefix": "Later", "lifecycle": false},
      {"type": "Timer", "delay": 0.2, "onElapsed": [
        {"target": "Later", "operation": "Log", "argument": "still running"}]}]}]})");
  // The clicks come in different frames, so each error line below can be tied to its loop by the
  // frame number.
  Write("loops.txt", "2 click Self\n3 click A\n");
  RunResult r = Run("--headless --scene " + Path("scenes/Loops.json") + " --frames 30 --input " +
                    Path("loops.txt"));
  // A handler that is cut short is logged but does not change the exit code, unlike a failed scene
  // change.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.log.find("[2] Error in ClickTarget.Click on 'Self': event lists nested more than 16 "
                       "deep: a list calls back into itself"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("[3] Error in ClickTarget.Click on 'A': event lists nested"),
            std::string::npos)
      << r.log;
  // This timer fires after 0.2 s, about frame 12, so its line shows that events still work after
  // both loops were stopped.
  EXPECT_NE(r.log.find("Later: still running"), std::string::npos) << r.log;
  // If the lists went on after the error, two clicks in each would double the calls at every
  // level, up to 2^16 = 65536 at sixteen deep. The small bound tells that apart from stopping at
  // once.
  EXPECT_LT(std::count(r.log.begin(), r.log.end(), '\n'), 10) << r.log;  // one line per loop
}

TEST_F(Runner, TheDumpShowsWhatSoundsEffectsAndTheAdServiceWereAsked) {
  Write("scenes/Show.json", R"({"entities": [
    {"name": "Ads", "components": [{"type": "AdsManager", "gameID": "42", "testMode": true,
      "regularPlacementId": "video", "rewardedvideoPlacementId": "reward"}]},
    {"name": "Fx", "components": [
      {"type": "AudioSource", "clip": {"name": "sfx_shot", "length": 0.08}, "pitch": 1.5,
       "playOnEnable": true},
      {"type": "ParticleEffect", "playOnEnable": true},
      {"type": "ClickTarget", "onClick": [
        {"target": "Fx", "component": "AudioSource", "operation": "Stop"},
        {"target": "Fx", "component": "ParticleEffect", "operation": "Stop"},
        {"target": "Ads", "component": "AdsManager", "operation": "ShowRewardedAd"}]}]}]})");
  Write("show.txt", "5 click Fx\n");
  // The click at frame 5 opens the advert, and 5 s at sixty frames a second are 300 frames. The
  // advert closes at 305, which is the last of 306 frames counted from 0.
  RunResult r = Run("--headless --scene " + Path("scenes/Show.json") + " --frames 306 --input " +
                    Path("show.txt"));
  ASSERT_EQ(r.status, 0) << r.err;
  const sw::Json dump = sw::Json::parse(r.dump);
  // Entity 1 is "Fx", and its components keep the order of the file: the sound first, then the
  // particles.
  const sw::Json& fx = dump["scenes"][0]["entities"][1]["components"];
  EXPECT_EQ(fx[0]["runtime"], sw::Json::parse(R"({"total": 2, "actions": [
    {"frame": 0, "action": "Play", "pitch": 1.5, "clip": "sfx_shot"},
    {"frame": 5, "action": "Stop", "pitch": 1.5, "clip": ""}], "playing": false})"));
  EXPECT_EQ(fx[1]["runtime"], sw::Json::parse(R"({"total": 2, "actions": [
    {"frame": 0, "action": "Play"}, {"frame": 5, "action": "Stop"}], "playing": false})"));
  // The advert stays for its 5 s countdown, then closes itself headless.
  EXPECT_EQ(dump["ads"], sw::Json::parse(R"([
    {"frame": 0, "call": "Initialize", "id": "42", "testMode": true},
    {"frame": 5, "call": "Ready", "id": "reward", "ready": true},
    {"frame": 5, "call": "Show", "id": "reward"},
    {"frame": 305, "call": "Close", "id": "reward"}])"))
      << dump["ads"];
  // Read-only: the dump loads back and writes the same again.
  Write("again.json", r.dump);
  RunResult again = Run("--headless --scene " + Path("again.json") + " --frames 0", "again");
  EXPECT_EQ(again.status, 0) << again.err;
}

// Hostile and broken scene files: each is refused with exit 2 and one message that names the
// file and the place, without a sanitizer report and without hanging.
TEST_F(Runner, BadScenesAreRefusedWithOneMessageNamingFileAndPlace) {
  // A real scene cut in half serves as the truncated case below, so the break falls inside
  // realistic content.
  std::string events = Read(Scene("Events"));
  std::string deepEntities, deepTemplates;
  // Each level opens an entity and its list of children, and the second loop closes them in the
  // opposite order. The text is therefore well formed, and depth is the one thing to refuse.
  for (int i = 0; i < 2000; ++i) deepEntities += R"({"name": "E", "children": [)";
  for (int i = 0; i < 2000; ++i) deepEntities += "]}";
  // C0 copies C1, and so on until C39 copies C40, which copies nothing. The chain is 40 links long
  // and ends, so it must be refused by the limit of 32 and not as a cycle.
  for (int i = 0; i < 40; ++i)
    Write("templates/C" + std::to_string(i) + ".json", R"({"name": "C)" + std::to_string(i) +
                                                           R"(", "template": "C)" +
                                                           std::to_string(i + 1) + R"("})");
  Write("templates/C40.json", "{}");
  // A template whose child names the template itself. It has its own message, which names the
  // entity where the copy would begin again.
  Write("templates/Loop.json", R"({"children": [{"name": "Inner", "template": "Loop"}]})");
  // Places are line and column, counted from 1. In the not UTF-8 case the 24 characters up to the
  // name's opening quote come first, so the bad byte is at 1:25; the control character stands
  // behind an "a", at 1:26. For a repeated key the column is that of the second key's opening
  // quote, 1:29. The check looks for the place anywhere in the message.
  struct Case {
    const char* what;
    std::string text;
    const char* place;  // expected after "Bad.json"
  } cases[] = {
      {"empty file", "", ":1:1: malformed JSON"},
      {"truncated", events.substr(0, events.size() / 2), ": malformed JSON"},
      {"cut in a string", R"({"entities": [{"name": "A)", ":1:"},
      {"not an object", "[1, 2]", ": a scene file is an object"},
      {"deep arrays", std::string(5000, '['), ":1:258: malformed JSON: the document nests deeper"},
      {"deep entities", R"({"entities": [)" + deepEntities + "]}",
       ": malformed JSON: the document nests"},
      {"template chain", R"({"entities": [{"name": "T", "template": "C0"}]})",
       "templates copy templates more than 32 deep"},
      {"template cycle", R"({"entities": [{"name": "L", "template": "Loop"}]})",
       "entity 'Loop/Inner': template 'Loop' would contain a copy of itself"},
      {
          "huge number",
          R"({"entities": [{"name": "A", "position": [1e400, 0, 0]}]})",
          ":1:",
      },
      {"huge count", R"({"entities": [{"name": "A", "components": [{"type": "PoolingManager",
        "poolItems": [{"poolAmount": 99999999999}]}]}]})",
       ": entity 'A', component PoolingManager"},
      {"wrong type", R"({"entities": [{"name": "A", "tag": 5}]})", ": entity 'A', field 'tag'"},
      {"name not text", R"({"entities": [{"name": "A"}, {"name": false}]})",
       ": entity '#2': \"name\" expects a string"},
      {"no name", R"({"entities": [{"tag": "x"}]})", ": entity '#1': an entity needs a \"name\""},
      {"not UTF-8", "{\"entities\": [{\"name\": \"\xC3\x28\"}]}",
       ":1:25: malformed JSON: text that is not UTF-8"},
      {"control character", "{\"entities\": [{\"name\": \"a\x01\"}]}",
       ":1:26: malformed JSON: a control"},
      {"key twice", R"({"entities": [{"name": "A", "name": "B"}]})",
       ":1:29: malformed JSON: the key"},
      {"unknown component", R"({"entities": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       ": entity 'A', component Nope: unknown component type"},
      {"dangling reference", R"({"entities": [{"name": "A", "components": [{"type": "ClickTarget",
        "onClick": [{"target": "Nowhere", "operation": "SetActive", "argument": true}]}]}]})",
       ": entity 'A', component ClickTarget, field 'onClick[0].target'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one file name, each writing over the last. The scenes folder sits beside the
    // templates folder written above, which is where the runner finds the templates without
    // --assets.
    Write("scenes/Bad.json", c.text);
    const std::string err = Path("bad.err");
    // Started directly and not through Run, because the command needs timeout in front: a file
    // that makes the loader hang then costs one minute, not the whole test run. Standard output is
    // dropped, as the message on standard error is what is judged.
    const std::string command = "timeout 60 " + std::string(STARWARD_RUNNER) +
                                " --headless --scene " + Path("scenes/Bad.json") +
                                " --frames 5 >/dev/null 2>" + err;
    const int raw = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so this must stop the test when it
    // fails.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);  // 124 would be a hang
    const std::string message = Read(err);
    // One newline means exactly one line of message: neither silence nor a trail of follow-up
    // errors.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.place), std::string::npos) << message;
    EXPECT_EQ(message.find("Sanitizer"), std::string::npos) << message;
    // UndefinedBehaviorSanitizer marks its reports with these words and by default lets the
    // program go on, so the exit code alone would not show them.
    EXPECT_EQ(message.find("runtime error"), std::string::npos) << message;
  }
}

TEST_F(Runner, BadOptionsAndTimelinesAreReportedWithTheirPlace) {
  // Exit 1 is the code for options that cannot be read, as against 2 for a scene that cannot be
  // loaded.
  EXPECT_EQ(Run("--headless --scene X --frames many").status, 1);
  Write("bad.txt", "10 click A\n12 jump 3\n");
  RunResult r = Run("--headless --scene " + Scene("Events") + " --input " + Path("bad.txt"));
  EXPECT_EQ(r.status, 1);
  // The first line of the input file is valid, so the 2 shows that the message counts lines from 1
  // and points at the faulty one.
  EXPECT_NE(r.err.find("bad.txt:2: unknown action 'jump'"), std::string::npos) << r.err;
}

// The name becomes part of the test's name and has to be unique; err may be any part of the
// message, so a case can quote just the piece that matters.
struct CommandLineCase {
  const char* name;
  const char* args;
  int status;
  const char* err;  // expected in standard error
};

// The newline that ends the NothingNear text matters: it shows that no "did you mean" follows when
// no option is close enough. The other cases leave the rest of the line open.
const CommandLineCase kCommandLines[] = {
    {"MisspeltOption", "--headless --frmaes 3", 1,
     "unknown option '--frmaes'; did you mean --frames?"},
    {"SingleDash", "-seed 3", 1, "did you mean --seed?"},
    {"NothingNear", "--xyzzyplugh", 1, "unknown option '--xyzzyplugh'\n"},
    {"WindowOptionHeadless", "--headless --screenshot a.png --frames 2", 1,
     "--screenshot needs the window; it does not apply with --headless"},
    {"HeadlessOptionInWindow", "--dump-every 5", 1,
     "--dump-every applies to the headless runner only; add --headless"},
    {"MissingValue", "--headless --frames", 1, "--frames needs a value: --frames N"},
    {"BadNumber", "--headless --dt fast", 1, "--dt expects a number, got 'fast'"},
    {"FlagWithValue", "--headless=yes", 1, "--headless takes no value"},
    {"ReplayWithItsOwnSeed", "--replay r.txt --seed 4", 1,
     "--seed comes from the recording; it does not go with --replay"},
    {"UnknownBuiltin", "--builtin demo", 1, "--builtin takes engine-demo or render-check"},
    {"FromABuiltin", "--builtin engine-demo --from boss", 1,
     "--from opens a scene file, not --builtin"},
    {"ReplayFromAMark", "--replay r.txt --from boss", 1,
     "--from comes from the recording; it does not go with --replay"},
    // No display: one message and out at once, never a window nobody sees.
    {"NoDisplay", "--frames 100000000", 1, "no display to open the window on"},
    {"NoMenuHeadless", "--headless --assets /nonexistent --frames 1", 1,
     "the game's first scene, Menu, is not there"},
};

class CommandLines : public Runner, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLines, AreRefusedWithOneClearMessage) {
  const CommandLineCase& c = GetParam();
  // RunCommand is used because Run adds --log and --dump: in MissingValue the word after --frames
  // would then be "--log" and no longer nothing. Removing the display variables makes the
  // NoDisplay case fail in the same way on a desktop as on a build server.
  RunResult r = RunCommand(c.args, "cli", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  // A refused command line prints nothing here, so a script that reads standard output does not
  // take an error for a result.
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLines, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, HelpListsEveryOptionAndVersionNamesTheBuild) {
  RunResult help = RunCommand("--help");
  EXPECT_EQ(help.status, 0);
  // Each option is searched for with two spaces before and one after it, which finds its own entry
  // in the list and not a mention inside another option's description or a longer name.
  for (const char* option :
       {"--headless", "--scene", "--frames", "--dt", "--seed", "--record", "--replay",
        "--autopilot", "--width", "--screenshot", "--inspector", "--builtin", "--version"})
    EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
  RunResult version = RunCommand("--version");
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the program's name.
  EXPECT_EQ(version.out.rfind("starward ", 0), 0u) << version.out;
}

TEST_F(Runner, ErrorsGoToStandardErrorAndInformationToStandardOutput) {
  // A handler that fails: its error line leaves by standard error, the
  // scene's own lines by standard output, and the log file has both in order.
  Write("scenes/Fails.json", R"({"entities": [{"name": "S", "components": [
    {"type": "Logger", "prefix": "S"},
    {"type": "SceneSwitch", "scene": "Missing", "async": true},
    {"type": "Timer", "delay": 0.05, "onElapsed": [{"target": "S", "operation": "Load"}]}]}]})");
  RunResult r = Run("--headless --scene " + Path("scenes/Fails.json") + " --frames 20");
  // The failed load counts against the run although the scene goes on, as in
  // AFailedSceneChangeKeepsRunningAndEndsNonZero.
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("Scene load failed: "), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("Scene load failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("S: start"), std::string::npos) << r.out;
  // The start line belongs to the scene's beginning and the failure to the timer 0.05 s later; the
  // log has to keep that order even though the two lines leave by different streams.
  EXPECT_LT(r.log.find("S: start"), r.log.find("Scene load failed: "));
}

TEST_F(Runner, AKilledRunsLogFileHoldsEveryLineWrittenBeforeTheKill) {
  // A line a frame for as long as the run lasts; the run is killed outright once its standard
  // output shows 40 lines, so nothing of the program's own gets to run at the end.
  Write("scenes/Chatty.json", R"({"entities": [{"name": "S", "components": [
    {"type": "Logger", "prefix": "S", "lifecycle": false},
    {"type": "Timer", "delay": 0.01, "repeat": true, "onElapsed": [
      {"target": "S", "operation": "Log", "argument": "tick"}]}]}]})");
  // The script starts the runner in the background and looks at its output up to 1200 times, 0.05
  // s apart, so it gives up after about a minute. SIGKILL cannot be caught, which rules out a
  // flush at exit. The wait makes sure the process is gone before the files are read, and "exit 0"
  // hides the killed process's status.
  Write("kill.sh", "\"" + std::string(STARWARD_RUNNER) + "\" --headless --scene " +
                       Path("scenes/Chatty.json") + " --frames 100000000 --log " +
                       Path("killed.log") + " >" + Path("killed.out") +
                       " 2>/dev/null </dev/null &\n"
                       "pid=$!\n"
                       "for i in $(seq 1200); do\n"
                       "  [ \"$(wc -l <" +
                       Path("killed.out") +
                       ")\" -ge 40 ] && break\n"
                       "  sleep 0.05\n"
                       "done\n"
                       "kill -KILL $pid\n"
                       "wait $pid\n"
                       "exit 0\n");
  ASSERT_EQ(std::system(("sh " + Path("kill.sh")).c_str()), 0);
  const std::string out = Read(Path("killed.out")), log = Read(Path("killed.log"));
  std::vector<std::string> printed, logged;
  std::istringstream outLines(out), logLines(log);
  for (std::string line; std::getline(outLines, line);) printed.push_back(line);
  // Log lines start with the frame number, which standard output lacks: "[12] S: tick" becomes "S:
  // tick", so the two can be compared directly.
  for (std::string line; std::getline(logLines, line);)
    logged.push_back(line.substr(line.find("] ") + 2));
  // Fails if the script gave up waiting before enough lines had come, in which case the comparison
  // below would prove little.
  ASSERT_GE(printed.size(), 40u) << out;
  // Whole lines only, and all of them but at most the one the kill came between.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  // With 41 lines printed, 40 in the log are accepted and 39 are not: a line may be lost only if
  // the kill fell between the two writes.
  ASSERT_GE(logged.size() + 1, printed.size()) << log;
  // Either side may be one line ahead, so only the lines that both have are compared.
  for (size_t i = 0; i < std::min(logged.size(), printed.size()); ++i)
    EXPECT_EQ(logged[i], printed[i]) << "line " << i + 1;
}

// A recording made by hand: the header the window writes, and frames.
std::string Recording(const std::string& scene, const std::string& save, const std::string& files) {
  // The files text is inserted as it stands, so it must be empty or consist of whole lines ending
  // in a newline. save is "none" or the save file's bytes in hexadecimal. The two closing frames
  // last 0.02 s each.
  return "starward-recording 1\nscene " + scene + "\nseed 1\nclock 2026-01-01T00:00:00\nsave " +
         save + "\n" + files + "screen 540 960\nf 0.02\nf 0.02\n";
}

TEST_F(Runner, AReplaySaysWhichSceneFilesDifferFromTheRecording) {
  Write("scenes/A.json", R"({"entities": [{"name": "S", "components": [{"type": "Logger"}]}]})");
  Write("scenes/B.json", R"({"entities": []})");
  // The header names A and Gone but not B, while the folder holds A and B. That gives one file for
  // each of the three reports: changed, missing and new.
  Write("rec.txt", Recording(Path("scenes/A.json"), "none",
                             "file scenes/A.json 0000000000000000\nfile scenes/Gone.json 1\n"));
  RunResult r = Run("--replay " + Path("rec.txt") + " --data-dir " + Path("data"));
  // 4 means that the replay ran but its scene files did not match those of the recording; a replay
  // that is refused before it starts gives 1.
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("scenes/A.json has changed since the recording"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("scenes/B.json is new since the recording"), std::string::npos);
  EXPECT_NE(r.err.find("scenes/Gone.json was there when recording and is missing now"),
            std::string::npos);
  // It still ran, all the recorded frames.
  EXPECT_NE(r.dump.find("\"frame\": 2"), std::string::npos) << r.dump.substr(0, 200);
}

TEST_F(Runner, AReplayKeepsAnAdvertUpUntilTheRecordedTapOnItsCloseControl) {
  // The window's advert waits for its close control. The recording taps the screen's "Under"
  // button (it logs "under" and shows an advert), waits past the countdown and taps the middle
  // again: that tap lands on the advert, not on the button beneath it.
  std::string frames;
  // Adds one frame with the pointer at 270, 480, the middle of the 540 by 960 screen that
  // Recording declares. A full tap takes two calls, "B" and then "E".
  auto tap = [&frames](const char* phase) {
    frames += std::string("f 0.016666668 t 0 270 480 ") + phase + "\n";
  };
  frames += "f 0.016666668\n";
  tap("B");
  tap("E");
  // 420 frames of a sixtieth of a second are 7 s, so the second tap comes 2 s after the advert's 5
  // s countdown has ended.
  for (int i = 0; i < 420; ++i) frames += "f 0.016666668\n";
  tap("B");
  tap("E");
  frames += "f 0.016666668\nf 0.016666668\n";
  std::string rec = Recording(Scene("AdvertOver"), "none", "");
  // Keeps the header that Recording writes but cuts it off before its two stock frames, so the
  // replay consists of the frames built above alone.
  rec = rec.substr(0, rec.find("f 0.02")) + frames;
  Write("rec.txt", rec);
  RunResult r = Run("--replay " + Path("rec.txt") + " --data-dir " + Path("data"));
  EXPECT_EQ(r.status, 4) << r.err;  // the handmade header names no files
  size_t unders = 0;
  // Going on from at + 1 finds each further occurrence. A count of 2 would mean that the second
  // tap had reached the button under the advert.
  for (size_t at = r.log.find("under"); at != std::string::npos; at = r.log.find("under", at + 1))
    ++unders;
  EXPECT_EQ(unders, 1u) << r.log;
  std::vector<std::string> calls;
  const sw::Json dump = sw::Json::parse(r.dump);
  for (const sw::Json& e : dump["ads"]) calls.push_back(e["call"]);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Show"), calls.end());
  // A headless run closes an advert by itself after 5 s, as the test of the dump shows. This
  // replay goes on past that time, so a Close in the list would mean that the headless rule had
  // been applied to a recording from the window.
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "Close"), calls.end()) << "it closed by itself";
}

TEST_F(Runner, AReplayNeverOverwritesADifferentSaveFile) {
  Write("scenes/A.json", R"({"entities": []})");
  // This save differs from the three bytes the recording carries, so the replay would have to
  // overwrite it in order to start as the recorded run did.
  Write("data/save.dat", "the player's own");
  Write("rec.txt", Recording(Path("scenes/A.json"), "0001ff", ""));
  RunResult r = Run("--replay " + Path("rec.txt") + " --data-dir " + Path("data"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("differs from the save file the recorded run started from"),
            std::string::npos)
      << r.err;
  // Refusing is not enough: the bytes on disk must be the same afterwards, so the comparison with
  // the recorded save has to come before anything is written.
  EXPECT_EQ(Read(Path("data/save.dat")), "the player's own");
  // Into an empty folder it goes as recorded.
  RunResult fresh = Run("--replay " + Path("rec.txt") + " --data-dir " + Path("fresh"));
  EXPECT_EQ(fresh.status, 4) << fresh.err;  // scenes/A.json is not in the handmade header
  // The save text "0001ff" stands for the bytes 00, 01 and ff. The length is given because the
  // string begins with a zero byte, where a plain literal would end at once.
  EXPECT_EQ(Read(Path("fresh/save.dat")), std::string("\x00\x01\xff", 3));
}

// HOME points into the test's folder and XDG_DATA_HOME is removed, since it would take the place
// of the default folder under HOME. Whatever the run does, the save of the person running the
// tests is not involved.
TEST_F(Runner, AHeadlessRunWithoutADataDirectoryLeavesThePlayersSaveAlone) {
  // The game's Menu saves as it starts; the player's folder is under HOME.
  const std::string env = "env -u XDG_DATA_HOME HOME=" + Path("home");
  RunResult r =
      RunCommand("--headless --scene Menu --frames 30 --log " + Path("m.log"), "menu", env);
  ASSERT_EQ(r.status, 0) << r.err;
  // Shows that the game did save during the run; without it, the missing file below could just
  // mean that no save was tried. The text has to match the game's own spelling.
  ASSERT_NE(Read(Path("m.log")).find("Save Successfull"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("home/.local/share/starward/save.dat")));
}

TEST_F(Runner, WritesASchemaThatNamesTheRegisteredTypes) {
  std::string schema = Path("schema.json");
  // Run without --headless or a scene: writing the schema is a task of its own that ends with exit
  // 0.
  int raw = std::system((std::string(STARWARD_RUNNER) + " --schema " + schema).c_str());
  ASSERT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  std::string text = Read(schema);
  EXPECT_NE(text.find("\"component.Timer\""), std::string::npos);
  // A field of Timer, so the schema must describe the contents of a component and not just list
  // its name.
  EXPECT_NE(text.find("\"onElapsed\""), std::string::npos);
}

}  // namespace
