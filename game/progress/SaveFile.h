#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game/progress/SaveData.h"

namespace starward {

/// Maps a SaveData to and from its MS-NRBF bytes: the graph BinaryFormatter writes for the
/// game's SaveData, Medals and StatsUpgradeInfo records and the standard dictionary and list.
namespace SaveFile {

/// The library name written for the game's own records.
inline constexpr const char* kGameLibrary =
    "Starward, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

/// Throws std::invalid_argument for data that could not be read back: an out-of-range
/// date-time, text that is not UTF-8. Null Medals records and null statistics are written as
/// nulls.
std::vector<std::uint8_t> Encode(const SaveData& data);

/// Throws sw::nrbf::FormatError, with a message that starts "save file:", for anything that is
/// not a well-formed SaveData graph. Members are found by name and values checked by kind; the
/// type and library names, comparer, hash size, list capacity, object order and sharing are
/// whatever the writer chose. A null statistic name reads as empty text; a null collection as
/// an empty one; a null Medals value or list entry stays null (`isNull` for a statistic).
SaveData Decode(std::span<const std::uint8_t> bytes);

}  // namespace SaveFile

}  // namespace starward
