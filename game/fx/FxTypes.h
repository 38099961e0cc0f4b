#pragma once

namespace sw {
class Registry;
}

namespace starward {

/// Registers the visual helpers: `HitFlash`, `CameraShake`, `ShakeCamera`, `Starfield`,
/// `GlowPulse`, `BlastRing`.
void RegisterFxTypes(sw::Registry& r);

}  // namespace starward
