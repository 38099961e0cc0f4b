/*
 * Checks how runner options are read from two sources: a page's URL query and a command line.
 * UrlQueryArguments turns a query into "--name=value" words, and ParseRunnerOptions reads those
 * words with a reader, Browser or CommandLine, that decides which options apply. Both report
 * refusals by throwing std::invalid_argument, which the two helpers turn into plain strings. The
 * tests first look at the conversion alone, then compare the page's results and messages with the
 * desktop's, and last check the settings that belong to the window.
 */
#include "app/starward/RunnerOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace sw {
namespace {

using Args = std::vector<std::string>;

// Returns the refusal's text, or "(accepted)" when nothing was thrown, so a wrongly accepted
// option shows up in a plain string comparison. An exception of another type is not caught here
// and fails the test.
std::string Refusal(const Args& args, OptionReader reader) {
  try {
    ParseRunnerOptions(args, reader);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(accepted)";
}

// The conversion runs inside the try as well, so a refusal by either step, the query's or the
// parser's, comes back as the message.
std::string BrowserRefusal(const std::string& query) {
  try {
    ParseRunnerOptions(UrlQueryArguments(query), OptionReader::Browser);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(UrlQueryArguments, EachParameterIsTheOptionOfItsName) {
  const struct {
    const char* query;
    Args args;
  } cases[] = {
      {"", {}},
      {"?", {}},
      {"?scene=Level1&autopilot=1", {"--scene=Level1", "--autopilot"}},
      // A switch set to 0 stays off: the page's links must be able to say so.
      {"?autopilot=0", {}},
      {"?autopilot=false&autopilot-still=true", {"--autopilot-still"}},
      {"?autopilot", {"--autopilot"}},
      {"?scene=My%20Level+2%2B", {"--scene=My Level 2+"}},
      {"scene=Level2&&seed=3&", {"--scene=Level2", "--seed=3"}},
      // Left for the parser to refuse, with the command line's words.
      {"?seed", {"--seed"}},
      {"?demo=1", {"--demo=1"}},
      {"?dt=a=b", {"--dt=a=b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlQueryArguments(c.query), c.args) << c.query;
}

TEST(UrlQueryArguments, RefusesAnUnclearSwitchOrABrokenEscape) {
  const struct {
    const char* query;
    const char* message;
  } cases[] = {
      {"?autopilot=yes", "--autopilot is a switch: 1 or 0, not 'yes'"},
      {"?scene=%zz", "the URL has a broken escape in '%zz'"},
      {"?scene=Level%4", "the URL has a broken escape in 'Level%4'"},
  };
  for (const auto& c : cases) {
    try {
      UrlQueryArguments(c.query);
      // A non-fatal failure, so the remaining queries are still tried.
      ADD_FAILURE() << c.query << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.query;
    }
  }
}

TEST(BrowserOptions, ReadTheValuesAsTheCommandLineDoes) {
  const RunnerOptions page =
      ParseRunnerOptions(UrlQueryArguments("?scene=Level3&autopilot=1&skill=casual&dt=0.02&seed=5"),
                         OptionReader::Browser);
  // Values here are separate words, while the query gives "--scene=Level3"; equal results show
  // that both spellings are read alike. Leaving out the reader selects its default.
  const RunnerOptions desktop = ParseRunnerOptions(
      {"--scene", "Level3", "--autopilot", "--skill", "casual", "--dt", "0.02", "--seed", "5"});
  EXPECT_EQ(page.scene, desktop.scene);
  EXPECT_EQ(page.autopilot, desktop.autopilot);
  EXPECT_TRUE(page.autopilot);
  EXPECT_EQ(page.skill, "casual");
  EXPECT_EQ(page.dt, desktop.dt);
  // Compared as an optional, so a missing seed fails the check instead of being dereferenced.
  EXPECT_EQ(page.seed, std::optional<uint64_t>(5));
  EXPECT_EQ(
      ParseRunnerOptions(UrlQueryArguments("?builtin=engine-demo"), OptionReader::Browser).builtin,
      "engine-demo");
}

TEST(BrowserOptions, RefuseWhatTheDesktopRefusesWithItsMessage) {
  for (const char* query : {"?builtin=demo", "?dt=fast", "?seed=-1", "?skill=godlike", "?seed",
                            "?frmaes=3", "?scene=Level1&builtin=engine-demo"}) {
    const std::string page = BrowserRefusal(query);
    // Without this check, two readers that both accepted the query would also compare equal.
    EXPECT_NE(page, "(accepted)") << query;
    EXPECT_EQ(page, Refusal(UrlQueryArguments(query), OptionReader::CommandLine)) << query;
  }
}

TEST(BrowserOptions, RefuseWhatThePageCannotDo) {
  const struct {
    const char* query;
    const char* message;
  } cases[] = {
      {"?headless=1", "--headless does not apply in the browser"},
      {"?log=run.log", "--log does not apply in the browser"},
      {"?width=300", "--width does not apply in the browser"},
      {"?builtin=render-check",
       "--builtin render-check is not in the browser build; engine-demo is"},
      {"?demo=1", "unknown option '--demo=1'"},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserRefusal(c.query), c.message) << c.query;
}

TEST(RunnerOptions, TheWindowsOwnSettingsAreTheDesktopPlatformsOptions) {
  const RunnerOptions o = ParseRunnerOptions(
      {"--width", "300", "--height", "400", "--no-vsync", "--fullscreen", "--inspector",
       "--merged-meshes", "--frames", "3", "--screenshot", "a.png", "--frame-times", "t.txt"});
  EXPECT_EQ(o.window.width, 300);
  EXPECT_EQ(o.window.height, 400);
  EXPECT_FALSE(o.window.vsync);
  EXPECT_TRUE(o.window.fullscreen);
  EXPECT_TRUE(o.window.inspector);
  EXPECT_TRUE(o.window.mergedMeshes);
  EXPECT_EQ(o.window.screenshot, "a.png");
  EXPECT_EQ(o.window.frameTimes, "t.txt");
}

}  // namespace
}  // namespace sw
