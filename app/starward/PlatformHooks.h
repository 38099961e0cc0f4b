#pragma once

// The runner's links to services written elsewhere (the gameplay random
// generator, the local clock, the persistent data directory, widgets and the
// game's own types). Each is one small function, so the runner stays the
// same while the services behind it land.

#include <cstdint>
#include <string>

namespace sw {

class Entity;
class Registry;
class World;

/// Registers the engine's and the game's scene-data types.
void RegisterAllTypes(Registry& r);
/// Seeds the gameplay random generator.
void SeedGameplay(uint64_t seed);
/// Sets where the game keeps its save file.
void SetPersistentDataDirectory(const std::string& directory);
/// Installs a local clock in `world` that starts at `dateTime` (empty: the
/// default start) and advances only when told to. Throws on a bad date-time.
void InstallClock(World& world, const std::string& dateTime);
void SetClock(World& world, const std::string& dateTime);
void AdvanceClock(World& world, double seconds);
/// Presses what a scripted click names; false when nothing there takes clicks.
bool ClickWidget(Entity& entity);

}  // namespace sw
