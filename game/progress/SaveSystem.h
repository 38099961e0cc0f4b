#pragma once

// The save file's file work for any root type with a codec: the whole file is
// written or read within one call.
//
// A save writes the new file beside the old one, flushes it and only then
// replaces the old one, so a failure at any moment leaves one of them whole.
// A file that fails to load is moved aside (".corrupt" suffix) before the
// error goes on to the caller, so a later save never destroys it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace starward {

/// Turns a root type into save-file bytes and back; specialised per root.
template <class T>
struct SaveCodec;

namespace SaveSystem {

/// The persistent data directory followed by "/save.dat".
std::filesystem::path SavePath();

void WriteBytes(std::span<const std::uint8_t> bytes);
/// The file's bytes, or nothing (after "Save file not found.") when it is missing.
std::optional<std::vector<std::uint8_t>> ReadBytes();
/// Keeps an unreadable save file aside and rethrows the current exception.
[[noreturn]] void SetAsideAndRethrow();

template <class T>
void Save(const T& data) {
  WriteBytes(SaveCodec<T>::Encode(data));
}

template <class T>
std::optional<T> Load() {
  std::optional<std::vector<std::uint8_t>> bytes = ReadBytes();
  if (!bytes) return std::nullopt;
  try {
    return SaveCodec<T>::Decode(*bytes);
  } catch (...) {
    SetAsideAndRethrow();
  }
}

}  // namespace SaveSystem
}  // namespace starward
