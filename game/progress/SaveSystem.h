#pragma once

// The save file's file work for any root type with a codec: the whole file is
// written or read within one call, or, with background writes on (the
// desktop), written in order on a writer thread while the frames go on.
//
// A save writes the new file beside the old one, flushes it and only then
// replaces the old one, so a failure at any moment leaves one of them whole.
// A file that exists but fails to load, because its bytes cannot be read or
// cannot be decoded, is moved aside (".corrupt" suffix) before the error goes
// on to the caller, so a later save never destroys it. When it cannot even be
// moved, saves to that path are held back (logged, nothing written) until a
// load succeeds. Either way the world keeps a note of it for the title screen
// to tell the player once (TakeSetAside). A file larger than the reader takes is refused before it
// is read.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace starward {

/// Turns a root type into save-file bytes and back; specialised per root.
template <class T>
struct SaveCodec;

namespace SaveSystem {

/// The persistent data directory followed by "/save.dat".
std::filesystem::path SavePath();

/// Writes the save file whole, unless saving is held back for it (then only logged). Bytes
/// equal to the last ones written, to a file unchanged since, are not written again; the save
/// is logged all the same.
void WriteBytes(std::span<const std::uint8_t> bytes);
/// Whether saves go to the writer thread (SetBackgroundWrites).
bool BackgroundWritesOn();
/// With background writes on: queues a save whose bytes `encode` makes on the writer thread (what
/// it throws is logged as "Save failed: ..."), unless saving is held back.
void QueueEncoded(std::function<std::vector<std::uint8_t>()> encode);
/// The file's bytes, or nothing (after "Save file not found.") when it is missing. A file that
/// cannot be read is set aside and the error rethrown.
std::optional<std::vector<std::uint8_t>> ReadBytes();
/// Keeps an unreadable save file aside (or, failing that, holds saving back) and rethrows the
/// current exception.
[[noreturn]] void SetAsideAndRethrow();
/// Ends holding back saves: a load that succeeded or found no file.
void LoadSucceeded();

/// What became of a save file that could not be read, for telling the player.
struct SetAside {
  std::filesystem::path keptAs;  // where the file was moved; empty when it could not be moved
};
/// The latest unreadable save of the current world not yet told to the player, which it hands
/// over once: the next call gives nothing until another file fails to load.
std::optional<SetAside> TakeSetAside();

/// With background writes on (the desktop), a save's encoding and file work run on a thread of
/// their own, in order: the save returns once its data is handed over, "Save Successfull" is
/// logged at the first frame after the new file is durably in place (or found to hold the bytes
/// already), and a save that fails, in its encoding or its file work, is logged as
/// "Save failed: ..." instead of ending the caller. A save that comes while an earlier one still
/// waits for the writer takes its place: only the newest progress is written, and both are
/// logged when that write ends. A load, a scene change and the end of the world wait for the
/// queued writes. Off by default and headless, where a save finishes inside the call, so that
/// runs repeat exactly.
void SetBackgroundWrites(bool on);
/// Called at the frame that reports each background write with the time its file work took on
/// the writer thread (for measurements); an empty function removes it. Main thread.
void SetFileWorkObserver(std::function<void(std::chrono::nanoseconds)> observer);

/// Saves `data`. With background writes on, it is encoded on the writer thread from a copy, or
/// from `data` itself when the caller gives it up (an rvalue, moved there uncopied), so it must
/// not share anything that the game changes in place (shared records are replaced, not edited).
template <class T>
void Save(T&& data) {
  using Root = std::remove_cvref_t<T>;
  if (BackgroundWritesOn()) {
    QueueEncoded([kept = Root(std::forward<T>(data))] { return SaveCodec<Root>::Encode(kept); });
    return;
  }
  WriteBytes(SaveCodec<Root>::Encode(data));
}

template <class T>
std::optional<T> Load() {
  std::optional<std::vector<std::uint8_t>> bytes = ReadBytes();
  if (!bytes) return std::nullopt;
  try {
    T data = SaveCodec<T>::Decode(*bytes);
    LoadSucceeded();
    return data;
  } catch (...) {
    SetAsideAndRethrow();
  }
}

}  // namespace SaveSystem
}  // namespace starward
