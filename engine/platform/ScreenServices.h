#pragma once

// What a platform that draws to a screen installs in its world, alike on the
// desktop and in the browser (the headless runner records instead).

#include <memory>

namespace sw {

class AudioBackend;
class ParticleSystem;
class World;

/// Installs `audio` as the world's sound backend, a particle system as its
/// particle backend, debug drawing and the widgets; returns the particle
/// system, which the platform keeps.
std::shared_ptr<ParticleSystem> InstallScreenServices(World& world,
                                                      std::shared_ptr<AudioBackend> audio);

}  // namespace sw
