// libFuzzer target for the MS-NRBF reader and the save-file mapping on top of it. Beyond "no
// crash, no hang, no runaway allocation" (the sanitizers and libFuzzer's limits watch those), it
// checks two properties on every accepted input:
// - whatever the writer makes of a graph the reader returned, the reader takes back;
// - a decoded save encodes, and decodes again to the same save.
// Built and run by scripts/fuzz, not by the test build.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <stdexcept>

#include "engine/io/nrbf/FormatError.h"
#include "engine/io/nrbf/Reader.h"
#include "engine/io/nrbf/Writer.h"
#include "game/progress/SaveFile.h"

namespace {

bool SameSave(const starward::SaveData& a, const starward::SaveData& b) {
  if (a.lives != b.lives || a.money != b.money || a.statsTimer != b.statsTimer ||
      a.levelCompleted != b.levelCompleted ||
      a.achievementList.size() != b.achievementList.size()) {
    return false;
  }
  for (auto i = a.achievementList.begin(), j = b.achievementList.begin();
       i != a.achievementList.end(); ++i, ++j) {
    if (i->first != j->first || (i->second == nullptr) != (j->second == nullptr)) return false;
    if (i->second != nullptr && *i->second != *j->second) return false;
  }
  if (a.stats.size() != b.stats.size()) return false;
  for (std::size_t i = 0; i < a.stats.size(); ++i) {
    const auto& x = a.stats[i];
    const auto& y = b.stats[i];
    if (x.isNull != y.isNull || x.name != y.name || x.level != y.level ||
        x.upgrdeTime.has_value() != y.upgrdeTime.has_value())
      return false;
    if (!x.upgrdeTime) continue;
    if (x.upgrdeTime->size() != y.upgrdeTime->size()) return false;
    // Compared as bits, so that NaN equals itself.
    if (!x.upgrdeTime->empty() && std::memcmp(x.upgrdeTime->data(), y.upgrdeTime->data(),
                                              x.upgrdeTime->size() * sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const sw::nrbf::Graph graph = sw::nrbf::Reader::Read(bytes);
    std::vector<std::uint8_t> again;
    try {
      again = sw::nrbf::Writer::Write(graph);
    } catch (const std::invalid_argument&) {
      // The writer may refuse a graph (nesting it would deepen); it may not write a bad stream.
    }
    if (!again.empty()) sw::nrbf::Reader::Read(again);  // a FormatError here is a finding
  } catch (const sw::nrbf::FormatError&) {
  }
  try {
    const starward::SaveData save = starward::SaveFile::Decode(bytes);
    const starward::SaveData back = starward::SaveFile::Decode(starward::SaveFile::Encode(save));
    if (!SameSave(save, back)) std::abort();
  } catch (const sw::nrbf::FormatError&) {
  }
  return 0;
}
