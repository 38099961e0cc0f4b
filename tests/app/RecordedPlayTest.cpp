// A session played in the window under Xvfb, with xdotool pressing, dragging
// and clicking as a player's mouse would, recorded with --record; the
// headless runner's --replay of that file must reproduce the window's state
// dump byte for byte and its log line for line. Needs xvfb-run and xdotool
// (scripts/deps test installs them).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/Json.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The window's own lines about the display and the sound device are the
// window's alone; every other line must match.
std::string WithoutPlatformLines(const std::string& log) {
  std::istringstream in(log);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("] Video: ") == std::string::npos && line.find("] Audio: ") == std::string::npos)
      kept += line + "\n";
  return kept;
}

int Status(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RecordedPlay, AWindowSessionReplaysHeadlessToTheSameDumpAndLog) {
  const fs::path dir = fs::temp_directory_path() / ("starward-record-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string runner = STARWARD_RUNNER;
  const std::string scene = std::string(STARWARD_TEST_DIR) + "/scenes/RecordedPlay.json";
  // The window runs on real frame times until it is sent SIGTERM, which
  // closes it as the window's close button would. The mouse goes down over
  // the ship's side of the screen, drags in steps, lifts, then clicks the
  // Fire button (20..220, 20..120 from the lower left of the 540x960
  // window), and S is pressed.
  std::ofstream(dir / "play.sh")
      << "set -e\n"
      << "\"" << runner << "\" --scene \"" << scene
      << "\" --record rec.txt --log window.log --dump window.json --data-dir data"
      << " >out.txt 2>err.txt &\n"
      << "pid=$!\n"
      << "wid=$(xdotool search --sync --name Starward | head -1)\n"
      << "sleep 0.3\n"
      << "xdotool mousemove --window $wid 300 500 mousedown 1 sleep 0.3"
      << " mousemove --window $wid 350 450 sleep 0.3 mousemove --window $wid 400 400 sleep 0.3"
      << " mousemove --window $wid 450 300 sleep 0.3 mouseup 1\n"
      << "xdotool mousemove --window $wid 100 900 sleep 0.3 click 1 sleep 0.3\n"
      << "xdotool key --window $wid s\n"
      << "sleep 0.5\n"
      << "kill -TERM $pid\n"
      << "wait $pid\n";
  // The GL driver keeps allocations until exit that the leak checker would
  // report; the lock keeps two Xvfb servers from racing for one display.
  const std::string record = "cd \"" + dir.string() +
                             "\" && ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock "
                             "xvfb-run -a -s \"-screen 0 1280x1024x24\" bash play.sh";
  ASSERT_EQ(Status(std::system(record.c_str())), 0) << Read(dir / "err.txt");

  const std::string recording = Read(dir / "rec.txt");
  // The input reached the recording while the window ran: a drag and a key.
  ASSERT_NE(recording.find(" M"), std::string::npos) << "no drag was recorded";
  ASSERT_NE(recording.find(" k S"), std::string::npos) << "no key was recorded";

  const std::string replay = "cd \"" + dir.string() + "\" && \"" + runner +
                             "\" --replay rec.txt --log replay.log --dump replay.json "
                             ">replay.out 2>replay.err";
  ASSERT_EQ(Status(std::system(replay.c_str())), 0) << Read(dir / "replay.err");

  const std::string windowDump = Read(dir / "window.json");
  ASSERT_NE(windowDump.find("\"frame\": "), std::string::npos) << windowDump.substr(0, 200);
  EXPECT_EQ(Read(dir / "replay.json"), windowDump);
  const std::string windowLog = WithoutPlatformLines(Read(dir / "window.log"));
  EXPECT_NE(windowLog.find("] Fire: fire"), std::string::npos) << windowLog;
  EXPECT_EQ(Read(dir / "replay.log"), windowLog);
  // The ship followed the drag: it is no longer where the scene put it.
  const sw::Json dump = sw::Json::parse(windowDump);
  for (const sw::Json& e : dump["scenes"][0]["entities"])
    if (e["name"] == "Ship") {
      EXPECT_NE(e["position"], sw::Json::parse("[0, 2, 0]"));
    }
  fs::remove_all(dir);
}

// The autopilot steering a boss level opened at its mark: the recording keeps the mark and what
// the autopilot wrote, so the replay opens there too and ends in the same state.
TEST(RecordedPlay, AnAutopilotRunFromAMarkReplaysToTheSameDump) {
  const fs::path dir =
      fs::temp_directory_path() / ("starward-record-mark-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string runner = STARWARD_RUNNER;
  const std::string record = "cd \"" + dir.string() +
                             "\" && ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock "
                             "xvfb-run -a -s \"-screen 0 540x960x24\" \"" +
                             runner +
                             "\" --scene Level4 --from boss --autopilot --frames 240 --dt 0.0166667"
                             " --record rec.txt --dump window.json --data-dir data"
                             " >out.txt 2>err.txt";
  ASSERT_EQ(Status(std::system(record.c_str())), 0) << Read(dir / "err.txt");
  EXPECT_NE(Read(dir / "rec.txt").find("from boss"), std::string::npos);
  const std::string replay = "cd \"" + dir.string() + "\" && \"" + runner +
                             "\" --replay rec.txt --dump replay.json >replay.out 2>replay.err";
  ASSERT_EQ(Status(std::system(replay.c_str())), 0) << Read(dir / "replay.err");
  const std::string windowDump = Read(dir / "window.json");
  EXPECT_NE(windowDump.find("\"BossFight\""), std::string::npos);
  EXPECT_EQ(Read(dir / "replay.json"), windowDump);
  fs::remove_all(dir);
}

// The recorder wraps whatever input the window has, here the autopilot, which only the
// world's services held until the recorder took its place.
TEST(RecordedPlay, AnAutopilotRunRecordsAndReplaysToTheSameDump) {
  const fs::path dir =
      fs::temp_directory_path() / ("starward-record-pilot-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string runner = STARWARD_RUNNER;
  const std::string record =
      "cd \"" + dir.string() +
      "\" && ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock xvfb-run -a -s \"-screen 0 "
      "1280x1024x24\" \"" +
      runner +
      "\" --scene Level1 --autopilot --seed 3 --frames 240 --dt 0.0166666675 --record rec.txt "
      "--log window.log --dump window.json --data-dir data >out.txt 2>err.txt";
  ASSERT_EQ(Status(std::system(record.c_str())), 0) << Read(dir / "err.txt");
  // The autopilot's finger reached the recording.
  const std::string recording = Read(dir / "rec.txt");
  ASSERT_NE(recording.find(" t 0 "), std::string::npos) << recording.substr(0, 2000);

  const std::string replay = "cd \"" + dir.string() + "\" && \"" + runner +
                             "\" --replay rec.txt --log replay.log --dump replay.json "
                             ">replay.out 2>replay.err";
  ASSERT_EQ(Status(std::system(replay.c_str())), 0) << Read(dir / "replay.err");
  EXPECT_EQ(Read(dir / "replay.json"), Read(dir / "window.json"));
  EXPECT_EQ(Read(dir / "replay.log"), WithoutPlatformLines(Read(dir / "window.log")));
  fs::remove_all(dir);
}

TEST(RecordedPlay, AfterFullScreenOnAndOffAndAResizeTapsHitTheirButtonsAndThePictureFollows) {
  const fs::path dir = fs::temp_directory_path() / ("starward-resize-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string runner = STARWARD_RUNNER;
  const std::string scene = std::string(STARWARD_TEST_DIR) + "/scenes/RecordedPlay.json";
  // F11 twice (Xvfb has no window manager, so the window keeps its size throughout), then a
  // click on Fire (20..220, 20..120 from the lower left); then the window is made 400x700 and
  // Fire, still 20 from its lower left corner, is clicked where it now is.
  std::ofstream(dir / "play.sh")
      << "set -e\n"
      << "\"" << runner << "\" --scene \"" << scene
      << "\" --record rec.txt --log window.log --data-dir data >out.txt 2>err.txt &\n"
      << "pid=$!\n"
      << "wid=$(xdotool search --sync --name Starward | head -1)\n"
      << "sleep 0.3\n"
      << "xdotool key --window $wid F11 sleep 0.5 key --window $wid F11 sleep 0.5\n"
      << "xdotool mousemove --window $wid 100 900 sleep 0.2 click 1 sleep 0.3\n"
      << "xdotool windowsize --sync $wid 400 700 sleep 0.5\n"
      << "xdotool mousemove --window $wid 100 640 sleep 0.2 click 1 sleep 0.3\n"
      << "kill -TERM $pid\n"
      << "wait $pid\n";
  const std::string record = "cd \"" + dir.string() +
                             "\" && ASAN_OPTIONS=detect_leaks=0 flock /tmp/starward-xvfb.lock "
                             "xvfb-run -a -s \"-screen 0 1280x1024x24\" bash play.sh";
  ASSERT_EQ(Status(std::system(record.c_str())), 0) << Read(dir / "err.txt");

  const std::string log = Read(dir / "window.log");
  size_t fired = 0;
  for (size_t at = log.find("] Fire: fire"); at != std::string::npos;
       at = log.find("] Fire: fire", at + 1))
    ++fired;
  EXPECT_EQ(fired, 2u) << log;
  // The recording keeps the drawn size frame by frame: never the display's, and 400x700 last.
  const std::string recording = Read(dir / "rec.txt");
  EXPECT_EQ(recording.find("screen 1280 1024"), std::string::npos);
  EXPECT_NE(recording.find("screen 400 700"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
