#pragma once

// Save data samples shared by the save-file tests and the interop tests. The C# program in
// tests/interop/SaveInterop.cs builds the same samples under the same names, and writes the same
// canonical dump, so that the two sides can be compared line by line.

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/progress/SaveData.h"

namespace starward {

struct SaveSampleCase {
  std::string name;
  SaveData data;
};

inline float FloatBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

inline std::int64_t RawDate(std::int64_t ticks, unsigned kindBits) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) |
                                   (std::uint64_t{kindBits} << 62));
}

inline std::vector<SaveSampleCase> SaveSamples() {
  std::vector<SaveSampleCase> samples;
  auto medals = [](bool rescue, bool kill, bool untouched) {
    return std::make_shared<Medals>(Medals{rescue, kill, untouched});
  };
  { samples.push_back({"empty", SaveData{}}); }
  {
    SaveData d;
    d.lives = 5;
    d.money = 1234;
    d.achievementList["Level 1"] = medals(true, true, false);
    d.achievementList["Level 2"] = medals(false, false, false);
    d.achievementList["Level 3"] = medals(true, true, true);
    d.statsTimer["Blaster"] = RawDate(638515503301234567, 2);
    d.statsTimer["Shield"] = RawDate(638516160000000000, 2);
    d.levelCompleted["Level 1"] = true;
    d.levelCompleted["Level 2"] = true;
    d.stats = {{"Blaster", 2, std::vector<float>{1, 2, 5, 10}},
               {"Missile", 1, std::vector<float>{1.5f, 3}},
               {"Health", 3, std::vector<float>{0.5f, 1, 2, 4, 8}},
               {"MegaBomb", 1, std::vector<float>{}},
               {"Shield", 1, std::nullopt},
               {"Laser", 4, std::vector<float>{0.25f, 60, 120}}};
    samples.push_back({"typical", std::move(d)});
  }
  {
    SaveData d;
    d.lives = 3;
    const auto shared = medals(true, false, true);
    d.achievementList["Level 1"] = shared;
    d.achievementList["Level 2"] = shared;
    d.achievementList["Level 3"] = medals(true, false, true);
    samples.push_back({"shared", std::move(d)});
  }
  {
    // The C# side writes this one from a list of capacity 16 and a map sized for 50.
    SaveData d;
    d.money = 10;
    d.achievementList["Level 1"] = medals(false, true, false);
    d.stats = {{"Blaster", 1, std::vector<float>{1}},
               {"Missile", 1, std::nullopt},
               {"Health", 2, std::vector<float>{}}};
    samples.push_back({"capacity", std::move(d)});
  }
  {
    SaveData d;
    d.achievementList["Nivå 1"] = medals(true, false, false);
    d.achievementList["Уровень 2"] = medals(false, true, false);
    d.achievementList["レベル３"] = medals(false, false, true);
    d.achievementList["🚀 Space"] = medals(true, true, true);
    d.achievementList[""] = medals(false, false, false);
    d.statsTimer["Лазер"] = RawDate(640290528000000000, 2);
    d.levelCompleted["🚀 Space"] = true;
    d.levelCompleted["Nivå 1"] = true;
    d.stats = {{"Blästér", 1, std::vector<float>{2}}, {"", 0, std::nullopt}};
    samples.push_back({"unicode", std::move(d)});
  }
  {
    SaveData d;
    d.lives = std::numeric_limits<std::int32_t>::min();
    d.money = std::numeric_limits<std::int32_t>::max();
    d.statsTimer["Max"] = RawDate(3155378975999999999, 2);  // the largest date, local
    d.statsTimer["Min"] = RawDate(0, 0);
    d.statsTimer["Utc"] = RawDate(638515503301234567, 1);
    d.statsTimer["Ambiguous"] = RawDate(638655930000000000, 3);  // local, in the repeated hour
    d.levelCompleted["Level 9"] = false;
    d.stats = {
        {"Blaster", std::numeric_limits<std::int32_t>::max(),
         std::vector<float>{
             FloatBits(0x7FC00000), FloatBits(0x7FC12345), FloatBits(0xFFC00000),
             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -0.0f,
             std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()}},
        {"Laser", std::numeric_limits<std::int32_t>::min(), std::vector<float>{}}};
    samples.push_back({"extremes", std::move(d)});
  }
  {
    // The C# side fills a map and empties it again, which keeps its hash size.
    SaveData d;
    d.lives = 1;
    samples.push_back({"emptied", std::move(d)});
  }
  {
    // A null record and a null list entry, as BinaryFormatter writes them for C# nulls.
    SaveData d;
    d.money = 3;
    d.achievementList["Level 1"] = nullptr;
    d.achievementList["Level 2"] = std::make_shared<Medals>(Medals{true, false, true});
    StatsUpgradeInfo none;
    none.isNull = true;
    d.stats = {none, {"Laser", 2, std::nullopt}};
    samples.push_back({"nulls", std::move(d)});
  }
  return samples;
}

inline SaveSampleCase SaveSample(const std::string& name) {
  for (auto& s : SaveSamples()) {
    if (s.name == name) return s;
  }
  ADD_FAILURE() << "no sample " << name;
  return {};
}

/// One line per fact; keys in byte order; floats and dates as bits; each Medals record
/// numbered by first appearance, so that sharing shows.
inline std::string Dump(const SaveData& d) {
  std::string out;
  char buffer[64];
  out += "lives " + std::to_string(d.lives) + "\n";
  out += "money " + std::to_string(d.money) + "\n";
  std::map<const Medals*, int> numbers;
  for (const auto& [key, m] : d.achievementList) {
    if (m == nullptr) {
      out += "medals \"" + key + "\" null\n";
      continue;
    }
    const int n = numbers.emplace(m.get(), static_cast<int>(numbers.size())).first->second;
    out += "medals \"" + key + "\" #" + std::to_string(n) + " " + (m->rescue ? "1" : "0") + " " +
           (m->kill ? "1" : "0") + " " + (m->untouched ? "1" : "0") + "\n";
  }
  for (const auto& [key, raw] : d.statsTimer) {
    std::snprintf(buffer, sizeof buffer, "%016" PRIx64, static_cast<std::uint64_t>(raw));
    out += "timer \"" + key + "\" " + buffer + "\n";
  }
  for (const auto& [key, done] : d.levelCompleted) {
    out += "completed \"" + key + "\" " + (done ? "1" : "0") + "\n";
  }
  for (const auto& s : d.stats) {
    if (s.isNull) {
      out += "stat null\n";
      continue;
    }
    out += "stat \"" + s.name + "\" " + std::to_string(s.level);
    if (!s.upgrdeTime.has_value()) {
      out += " null\n";
      continue;
    }
    out += " [";
    for (std::size_t i = 0; i < s.upgrdeTime->size(); ++i) {
      std::snprintf(buffer, sizeof buffer, "%s%08" PRIx32, i == 0 ? "" : ",",
                    std::bit_cast<std::uint32_t>((*s.upgrdeTime)[i]));
      out += buffer;
    }
    out += "]\n";
  }
  return out;
}

/// Equal in every field, bit for bit, with the same sharing of Medals records.
inline void ExpectSameSave(const SaveData& expected, const SaveData& actual) {
  EXPECT_EQ(Dump(expected), Dump(actual));
}

}  // namespace starward
