/*
 * Connects the progress record to the save system by passing both directions straight on to the
 * `SaveFile` functions.
 */
#pragma once

#include "game/progress/SaveData.h"
#include "game/progress/SaveFile.h"
#include "game/progress/SaveSystem.h"

namespace starward {

template <>
struct SaveCodec<SaveData> {
  static std::vector<std::uint8_t> Encode(const SaveData& d) { return SaveFile::Encode(d); }
  static SaveData Decode(std::span<const std::uint8_t> b) { return SaveFile::Decode(b); }
};

}  // namespace starward
