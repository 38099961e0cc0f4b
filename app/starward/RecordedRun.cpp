/*
 * Turns the state a windowed run starts from into key/value header lines, and turns those lines
 * back into the same start at a replay. Writer and readers share nothing but the key strings and
 * the text form of each value, so a change on one side must be made on the other. The headless
 * replay reads the start first, then puts the save file in place, and compares the asset hashes
 * before the first scene loads. A bad header or a conflicting save file throws, while changed
 * assets only give messages.
 */
#include "app/starward/RecordedRun.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <system_error>

#include "app/starward/RunnerOptions.h"
#include "engine/input/InputRecording.h"
#include "engine/io/Files.h"

namespace starward {
namespace {

namespace fs = std::filesystem;

// Has letters outside 0-9 and a-f, so it can't be mistaken for ToHex output under the same "save"
// key.
constexpr const char* kNoSave = "none";

std::string Hash(const std::vector<uint8_t>& bytes) {
  // FNV-1a: a change of any byte shows; nothing here defends against forgery.
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  // 16 hex digits and the terminating null. Zero padding keeps the width fixed, and the text has
  // no space, which CompareAssets relies on when it splits an entry.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The word returned for a failed read can't equal a 16-digit hash, so a file readable at only one
// of the two times counts as changed.
std::string HashFile(const fs::path& path) {
  std::optional<std::vector<uint8_t>> bytes = sw::ReadFile(path);
  return bytes ? Hash(*bytes) : "unreadable";
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Takes only the lowercase digits ToHex writes, high half first: "3f" gives 3 * 16 + 15 = 63. The
// even-length check keeps the second digit's index inside the text.
std::vector<uint8_t> FromHex(const std::string& text, const std::string& file) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::runtime_error(file + ": the recorded save file is not hexadecimal");
  };
  if (text.size() % 2) throw std::runtime_error(file + ": the recorded save file is cut short");
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
  return bytes;
}

}  // namespace

std::vector<std::string> AssetFingerprints(const std::string& assetRoot, const std::string& scene) {
  std::vector<std::string> entries;
  const fs::path root(assetRoot);
  std::error_code ec;
  for (const char* folder : {"scenes", "templates", "data"}) {
    if (!fs::is_directory(root / folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      // Paths are relative to the root and use forward slashes, so asset folders in different
      // places can be compared.
      entries.push_back(fs::relative(it->path(), root, ec).generic_string() + " " +
                        HashFile(it->path()));
    }
  }
  // Directory iteration has no fixed order; sorting gives the same tree the same list.
  std::sort(entries.begin(), entries.end());
  const fs::path scenePath(scene);
  // A scene given as a path may lie outside the root. With root /g/assets, /tmp/a.json becomes
  // ../../tmp/a.json, whose first part ".." earns it an entry of its own.
  if (scene.find('/') != std::string::npos || scenePath.extension() == ".json") {
    const fs::path inRoot = fs::relative(fs::absolute(scenePath, ec), fs::absolute(root, ec), ec);
    if (ec || inRoot.empty() || *inRoot.begin() == "..")
      entries.push_back("(scene) " + HashFile(scenePath));
  }
  return entries;
}

Header RecordingHeader(const RunStart& start, const std::string& assetRoot,
                       const fs::path& saveFile) {
  Header h;
  h.emplace_back("version", sw::VersionText());
  h.emplace_back("scene", start.scene);
  h.emplace_back("seed", std::to_string(start.seed));
  h.emplace_back("clock", start.clock);
  if (!start.from.empty()) h.emplace_back("from", start.from);
  if (start.physicsStep) {
    char text[32];
    // 17 significant digits let the replay read back exactly the same double.
    std::snprintf(text, sizeof text, "%.17g", *start.physicsStep);
    h.emplace_back("physics-step", text);
  }
  std::optional<std::vector<uint8_t>> save = sw::ReadFile(saveFile);
  h.emplace_back("save", save ? ToHex(*save) : kNoSave);
  for (std::string& entry : AssetFingerprints(assetRoot, start.scene))
    h.emplace_back("file", std::move(entry));
  return h;
}

RunStart ReadRunStart(const sw::InputRecording& recording, const std::string& file) {
  auto need = [&](const char* key) -> const std::string& {
    const std::string* v = recording.Find(key);
    if (!v || v->empty()) throw std::runtime_error(file + ": the recording has no " + key);
    return *v;
  };
  RunStart start;
  start.scene = need("scene");
  start.clock = need("clock");
  const std::string& seed = need("seed");
  try {
    size_t used = 0;
    start.seed = std::stoull(seed, &used);
    // stoull stops at the first character it can't use: "12x" uses 2 of 3 characters and is
    // refused.
    if (used != seed.size()) throw std::invalid_argument(seed);
    if (const std::string* step = recording.Find("physics-step")) {
      start.physicsStep = std::stod(*step, &used);
      // Written as a negation so that NaN is refused along with zero and negative steps.
      if (used != step->size() || !(*start.physicsStep > 0)) throw std::invalid_argument(*step);
    }
  } catch (const std::logic_error&) {
    throw std::runtime_error(file + ": the recording's seed or physics step is not a number");
  }
  if (const std::string* from = recording.Find("from")) start.from = *from;
  // Checked here because RestoreSaveFile treats a missing key as a run without a save.
  need("save");
  return start;
}

std::vector<std::string> CompareAssets(const sw::InputRecording& recording,
                                       const std::string& assetRoot) {
  const RunStart start = ReadRunStart(recording, "");
  auto split = [](const std::string& entry) {
    // Splits at the last space, since the path itself may contain some.
    const size_t space = entry.rfind(' ');
    return std::make_pair(entry.substr(0, space), entry.substr(space + 1));
  };
  std::vector<std::pair<std::string, std::string>> then, now;
  for (const std::string& e : recording.FindAll("file")) then.push_back(split(e));
  for (const std::string& e : AssetFingerprints(assetRoot, start.scene)) now.push_back(split(e));
  std::sort(then.begin(), then.end());
  std::vector<std::string> messages;
  // Today's paths, so the second pass reports only those found in the recording alone.
  std::set<std::string> seen;
  for (const auto& [path, hash] : now) {
    seen.insert(path);
    auto it =
        std::find_if(then.begin(), then.end(), [&](const auto& p) { return p.first == path; });
    if (it == then.end())
      messages.push_back(path + " is new since the recording");
    else if (it->second != hash)
      messages.push_back(path + " has changed since the recording");
  }
  for (const auto& [path, hash] : then)
    if (!seen.count(path))
      messages.push_back(path + " was there when recording and is missing now");
  return messages;
}

void RestoreSaveFile(const sw::InputRecording& recording, const fs::path& dataDir) {
  const std::string* save = recording.Find("save");
  const fs::path target = dataDir / "save.dat";
  std::optional<std::vector<uint8_t>> present = sw::ReadFile(target);
  if (!save || *save == kNoSave) {
    if (present)
      throw std::runtime_error(target.string() +
                               " exists, but the recorded run started without a save file; "
                               "replay into an empty --data-dir (or give none)");
    return;
  }
  // Decoded before the disk is touched, so bad hex throws with nothing created. A file already
  // holding the same bytes is accepted and left as it is.
  const std::vector<uint8_t> bytes = FromHex(*save, "the recording");
  if (present && *present != bytes)
    throw std::runtime_error(target.string() +
                             " differs from the save file the recorded run started from and would "
                             "be overwritten; replay into an empty --data-dir (or give none)");
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (!present) sw::WriteFileAtomic(target, bytes);
}

}  // namespace starward
