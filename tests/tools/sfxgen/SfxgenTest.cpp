/*
 * Checks the sound generator from both ends: the committed description must still build the
 * committed audio byte for byte, and small inline descriptions pin down single rules of the parser
 * and the synthesizer. The first two tests read the real description through Load, so editing it
 * can change their result. The others pass their own text or note names straight to the functions
 * under test and read no files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/scene/Json.h"
#include "tools/sfxgen/Description.h"
#include "tools/sfxgen/Encode.h"
#include "tools/sfxgen/Synth.h"

namespace sfxgen {
namespace {

const std::string kAssets = STARWARD_ASSETS_DIR;
// The path climbs out of the assets folder, so `tools` has to sit beside it. It is built from
// kAssets, which must stay defined above it: globals in one file are initialized in order.
const std::string kDescription = kAssets + "/../tools/sfxgen/sounds.json";

// An unreadable file throws, which fails the calling test with the reader's message. The path also
// goes to the parser as the name its errors start with.
Description Load(const std::string& path) {
  std::string text, error;
  if (!sw::ReadTextFile(path, text, error)) throw std::runtime_error(error);
  return ParseDescription(text, path);
}

// The committed files were written by an earlier run of the same code, so matching them
// also shows that building is repeatable; each sound is built once.
TEST(SfxgenTest, TheCommittedFilesAreWhatTheDescriptionGives) {
  const std::vector<OutputFile> built = BuildFiles(Load(kDescription));
  // With nothing built, the loop below would compare nothing and pass.
  ASSERT_FALSE(built.empty());
  for (const OutputFile& file : built) {
    // Regenerate with: sfxgen tools/sfxgen/sounds.json assets/audio
    const auto committed = sw::ReadFile(kAssets + "/audio/" + file.name);
    // Stops the test before the empty optional is dereferenced; the comparison after it is an
    // EXPECT, so every differing file gets reported.
    ASSERT_TRUE(committed.has_value()) << file.name << " is not committed";
    EXPECT_TRUE(*committed == file.bytes)
        << "assets/audio/" << file.name << " is not what the description gives";
  }
}

// Effects and songs go into one list, so a clip may be either. Extra sounds in the description
// pass; only a name missing from it fails.
TEST(SfxgenTest, TheGameHasEveryClipItNames) {
  const Description d = Load(kDescription);
  std::vector<std::string> names;
  for (const Effect& e : d.effects) names.push_back(e.name);
  for (const Song& s : d.songs) names.push_back(s.name);
  for (const char* clip : {"sfx_shot",
                           "sfx_enemy_shot",
                           "sfx_hit",
                           "sfx_explosion_small",
                           "sfx_explosion_large",
                           "sfx_coin",
                           "sfx_rescue",
                           "sfx_shield",
                           "sfx_laser",
                           "sfx_bomb",
                           "sfx_power_ready",
                           "sfx_bullet_time_in",
                           "sfx_bullet_time_out",
                           "sfx_click",
                           "sfx_dialog",
                           "sfx_medal",
                           "sfx_win",
                           "sfx_lose",
                           "music_menu",
                           "music_level"})
    EXPECT_NE(std::find(names.begin(), names.end(), clip), names.end()) << clip;
}

// A step lasts 60 / 120 / 4 = 0.125 s, so after 15 steps of rest the note starts at 1.875 s and
// its tail crosses the 2 s end.
TEST(SfxgenTest, ASongIsOneSeamlessLoopOfItsGrid) {
  // One note on the last step, ringing well past the end of the loop.
  const Description d = ParseDescription(R"({
    "instruments": {"bell": {"wave": "sine", "attack": 0.001, "decay": 0.5, "sustain": 0,
                             "release": 0.4}},
    "songs": {"loop": {"tempo": 120, "bars": 1, "echo": {"feedback": 0},
                       "tracks": [{"instrument": "bell", "notes": ".:15 A4"}]}}
  })",
                                         "loop.json");
  const Sound s = RenderSong(d.songs.at(0), d.sampleRate);
  EXPECT_EQ(s.Frames(), 44100u * 2);  // 16 steps at 120 beats a minute: 2 s exactly
  int firstLoud = 0;
  // Looks at the left channel of the first 0.1 s (4410 frames). The only note starts far later, so
  // anything loud here is the folded tail.
  for (size_t i = 0; i < 44100 / 10; ++i)
    firstLoud = std::max<int>(firstLoud, std::abs(s.samples[2 * i]));
  EXPECT_GT(firstLoud, 3000) << "the note's tail should sound again from the loop's start";
}

TEST(SfxgenTest, MistakesInADescriptionSayWhereTheyAre) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {R"({"effects": {"a": {"seconds": 0.1, "layers": [{"wave": "sqare"}]}}})",
       "t.json: effects.a.layers[0].wave: \"sqare\" is not a wave"},
      {R"({"effects": {"a": {"seconds": 0.1, "layers": [{"pich": 400}]}}})",
       "t.json: effects.a.layers[0]: unknown field 'pich'"},
      {R"({"effects": {"a": {"layers": [{}]}}})", "t.json: effects.a: needs 'seconds'"},
      {R"({"effects": {"a": {"seconds": 0.1, "layers": [{"pitch": "H4"}]}}})",
       "t.json: effects.a.layers[0].pitch: 'H4' is not a note"},
      {R"({"effects": {"a": {"seconds": -1, "layers": [{}]}}})",
       "t.json: effects.a.seconds: -1 is outside"},
      {R"({"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "tracks": [{"instrument": "i", "notes": "C4:8"}]}}})",
       "t.json: songs.s.tracks[0]: its notes last 8 steps; the song has 16"},
      {R"({"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "tracks": [{"instrument": "j", "notes": "C4:16"}]}}})",
       "t.json: songs.s.tracks[0].instrument: needs the name of an instrument"},
      {R"({"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "tracks": [{"instrument": "i", "notes": "C4:x"}]}}})",
       "t.json: songs.s.tracks[0].notes: 'C4:x'"},
      {"{\n  \"effects\": {,}\n}", "t.json:2:"},
  };
  for (const Case& c : cases) {
    try {
      ParseDescription(c.text, "t.json");
      // Reached only when the parser accepts the text; the failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DescriptionError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// Pitches are equal-tempered from A4: C4 lies 9 semitones below, 440 * 2^(-9/12) = 261.6256 Hz.
// C#4 and Db4 must agree.
TEST(SfxgenTest, NoteNames) {
  const std::pair<const char*, double> cases[] = {{"A4", 440},       {"A5", 880},
                                                  {"C4", 261.6256},  {"C#4", 277.1826},
                                                  {"Db4", 277.1826}, {"Bb2", 116.5409}};
  for (const auto& [name, hz] : cases) {
    double got = 0;
    ASSERT_TRUE(NoteFrequency(name, got)) << name;
    EXPECT_NEAR(got, hz, 0.001) << name;
  }
  // In turn: empty, no octave, no such letter, a sharp without an octave, a two-digit octave, and
  // a lower-case letter.
  for (const char* bad : {"", "A", "H4", "A#", "A44", "a4"}) {
    double got = 0;
    EXPECT_FALSE(NoteFrequency(bad, got)) << bad;
  }
}

}  // namespace
}  // namespace sfxgen
