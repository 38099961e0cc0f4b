#include "game/progress/SaveSystem.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/io/nrbf/Reader.h"

namespace starward::SaveSystem {
namespace {

// The save path that must not be written, and why; empty when saving is free.
struct HeldBack {
  std::filesystem::path path;
  std::string reason;
};

HeldBack& Held() {
  static HeldBack held;
  return held;
}

// The saves written inside the call: a save of the bytes last written, to a file still as it
// was then, does no file work (the shop saves once per item it shows).
sw::WriteMemo& Written() {
  static sw::WriteMemo memo;
  return memo;
}

// The world's note of an unreadable save, until the player has been told.
struct PendingSetAside {
  std::optional<SetAside> pending;
};

bool& BackgroundWrites() {
  static bool on = false;
  return on;
}

std::function<void(std::chrono::nanoseconds)>& FileWorkObserver() {
  static std::function<void(std::chrono::nanoseconds)> observer;
  return observer;
}

// One world's queue of save writes; the world's services own it, so it ends with the world, and
// its writer's destructor waits for the writes queued.
struct QueuedSaves {
  explicit QueuedSaves(sw::World& w) : world(&w) {}
  // The world ends (a quit): no frame will come to report the last writes, so they are waited
  // for and logged here, while the world's log still takes lines.
  ~QueuedSaves() {
    try {
      writer.WaitIdle();
      Report(*world);
    } catch (...) {
      // Nothing may leave a destructor; the file work is over either way.
    }
  }
  QueuedSaves(const QueuedSaves&) = delete;
  QueuedSaves& operator=(const QueuedSaves&) = delete;

  sw::World* world;
  sw::BackgroundWriter writer;
  uint64_t reported = 0;               // every save up to this ticket has been logged
  std::vector<std::uint8_t> outgoing;  // swapped with the writer's buffers, so reused
  std::vector<sw::BackgroundWriter::Finished> finished;

  // Logs the saves whose writes ended, in order: one line per save, also for those a later
  // save superseded, which end with the write that covered them.
  void Report(sw::World& world) {
    finished.clear();
    writer.TakeFinished(finished);
    for (const auto& f : finished) {
      const uint64_t ended = f.ticket - reported;
      reported = f.ticket;
      if (f.wrote)
        if (const auto& observe = FileWorkObserver()) observe(f.took);
      for (uint64_t i = 0; i < ended; ++i) {
        if (f.error.empty()) {
          world.GetLog().Info("Save Successfull");
        } else {
          world.GetLog().Warning("Save failed: " + f.error);
        }
      }
    }
  }
};

QueuedSaves* Queue(sw::World& world) {
  return world.GetServices().Find<QueuedSaves>();
}

QueuedSaves& QueueOf(sw::World& world) {
  if (QueuedSaves* q = Queue(world)) return *q;
  auto made = std::make_shared<QueuedSaves>(world);
  QueuedSaves& q = *made;
  world.GetServices().Set<QueuedSaves>(std::move(made));
  world.AddPreFrameHook(0, [&world] {
    if (QueuedSaves* queued = Queue(world)) queued->Report(world);
  });
  return q;
}

// Lets the queued writes end and logs them: before a load reads the file. With background writes
// on, the first load (as the game starts) also starts the writer, so that no save pays for it.
void Settle(sw::World& world) {
  QueuedSaves* q = BackgroundWrites() ? &QueueOf(world) : Queue(world);
  if (q) {
    q->writer.WaitIdle();
    q->Report(world);
  }
}

// Whether saves to `path` are held back. The load that found the file said why, once; a line
// per save would bury it (a scene may save every frame).
bool HeldBackFor(const std::filesystem::path& path) {
  const HeldBack& held = Held();
  return !held.path.empty() && held.path == path;
}

std::string Reason(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::filesystem::path SavePath() {
  // Plain concatenation of the directory and "/save.dat".
  return std::filesystem::path(sw::DataDirectory().string() + "/save.dat");
}

namespace {
// SavePath without creating the directory: the writer thread does that, off the frame.
std::filesystem::path QueuedSavePath() {
  return std::filesystem::path(sw::DataDirectoryPath().string() + "/save.dat");
}
}  // namespace

bool BackgroundWritesOn() {
  return BackgroundWrites();
}

void WriteBytes(std::span<const std::uint8_t> bytes) {
  const std::filesystem::path path = BackgroundWrites() ? QueuedSavePath() : SavePath();
  if (HeldBackFor(path)) return;
  sw::World& world = sw::World::Current();
  if (BackgroundWrites()) {
    QueuedSaves& queue = QueueOf(world);
    queue.outgoing.assign(bytes.begin(), bytes.end());
    queue.writer.Submit(path, queue.outgoing);
    return;
  }
  Settle(world);  // writes queued before background writes were turned off land first
  Written().WriteIfChanged(path, bytes);
  world.GetLog().Info("Save Successfull");
}

void QueueEncoded(std::function<std::vector<std::uint8_t>()> encode) {
  const std::filesystem::path path = QueuedSavePath();
  if (HeldBackFor(path)) return;
  QueueOf(sw::World::Current()).writer.Submit(path, std::move(encode));
}

void SetBackgroundWrites(bool on) {
  BackgroundWrites() = on;
}

void SetFileWorkObserver(std::function<void(std::chrono::nanoseconds)> observer) {
  FileWorkObserver() = std::move(observer);
}

std::optional<std::vector<std::uint8_t>> ReadBytes() {
  Settle(sw::World::Current());
  std::filesystem::path path = SavePath();
  // Only a path that names nothing is a first run: a directory or any other entry in the file's
  // place is a save that cannot be read, set aside like an undecodable one.
  std::error_code ec;
  if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) {
    sw::World::Current().GetLog().Info("Save file not found.");
    LoadSucceeded();
    return std::nullopt;
  }
  sw::World::Current().GetLog().Info("Load Successfull");
  try {
    // Refused by size before anything is read: the decoder would refuse it anyway.
    return sw::ReadFileOrThrow(path, sw::nrbf::ReaderLimits{}.maxInputBytes);
  } catch (...) {
    SetAsideAndRethrow();
  }
}

void SetAsideAndRethrow() {
  std::exception_ptr error = std::current_exception();
  std::filesystem::path path = SavePath();
  sw::Services& services = sw::World::Current().GetServices();
  if (!services.Find<PendingSetAside>()) services.Set(std::make_shared<PendingSetAside>());
  PendingSetAside& note = *services.Find<PendingSetAside>();
  note.pending = SetAside{};
  try {
    note.pending->keptAs = sw::MoveAside(path, ".corrupt");
  } catch (...) {
    // The file stays where it is, so the next save would replace it: hold saves back.
    Held() = {path, "\"" + path.string() + "\" could not be loaded (" + Reason(error) +
                        ") nor set aside (" + Reason(std::current_exception()) +
                        "); saves wait until it can be"};
    sw::World::Current().GetLog().Warning("Save held back: " + Held().reason);
  }
  std::rethrow_exception(error);
}

std::optional<SetAside> TakeSetAside() {
  PendingSetAside* note = sw::World::Current().GetServices().Find<PendingSetAside>();
  if (!note) return std::nullopt;
  return std::exchange(note->pending, std::nullopt);
}

void LoadSucceeded() {
  if (Held().path == SavePath()) Held() = {};
}

}  // namespace starward::SaveSystem
