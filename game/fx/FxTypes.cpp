/*
 * Ties the visual effect components to the names scene data uses, one chain of calls for each
 * type. A field is bound by member pointer and an operation by method pointer, so renaming a
 * member in C++ leaves existing data valid as long as the quoted name stays. State a component
 * works out while running, such as the time left of a flash, is not registered.
 */
#include "game/fx/FxTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Registry.h"
#include "game/fx/BlastRing.h"
#include "game/fx/BulletTimeCue.h"
#include "game/fx/CameraShake.h"
#include "game/fx/GlowPulse.h"
#include "game/fx/HitFlash.h"
#include "game/fx/LevelTheme.h"
#include "game/fx/SceneryLoop.h"
#include "game/fx/ShakeCamera.h"
#include "game/fx/Starfield.h"
#include "game/fx/VibrateOnHit.h"
#include "game/player/MegaBomb.h"

namespace starward {

void RegisterFxTypes(sw::Registry& r) {
  // The renderers and their colours are left out because OnStart reads them from the entity. A
  // duration of zero or less makes Flash do nothing.
  r.Component<HitFlash>("HitFlash")
      .Field("flashColor", &HitFlash::flashColor)
      .Field("duration", &HitFlash::duration)
      .Field("partOf", &HitFlash::partOf)
      .Operation("Flash", &HitFlash::Flash);
  r.Component<LevelTheme>("LevelTheme")
      .Field("music", &LevelTheme::music)
      .Field("clip", &LevelTheme::clip)
      .Field("hide", &LevelTheme::hide);
  // Has no operation: the cue follows the time scale by itself, so data sets only how fast it
  // fades.
  r.Component<BulletTimeCue>("BulletTimeCue")
      .Field("fadeIn", &BulletTimeCue::fadeIn)
      .Field("fadeOut", &BulletTimeCue::fadeOut);
  // Duration and frequency work together: the defaults, 0.35 seconds at 22 per second, give about
  // 7.7 sideways swings in a shake.
  r.Component<CameraShake>("CameraShake")
      .Field("duration", &CameraShake::duration)
      .Field("frequency", &CameraShake::frequency)
      .Field("maxAmplitude", &CameraShake::maxAmplitude)
      .Field("reducedScale", &CameraShake::reducedScale)
      .Operation("Shake", &CameraShake::Shake);
  r.Component<ShakeCamera>("ShakeCamera")
      .Field("amplitude", &ShakeCamera::amplitude)
      .Field("shakeOnEnable", &ShakeCamera::shakeOnEnable)
      .Operation("Shake", &ShakeCamera::Shake);
  r.Component<Starfield>("Starfield")
      .Field("layerCount", &Starfield::layerCount)
      .Field("starsPerLayer", &Starfield::starsPerLayer)
      .Field("width", &Starfield::width)
      .Field("length", &Starfield::length)
      .Field("layerSpacing", &Starfield::layerSpacing)
      .Field("speed", &Starfield::speed)
      .Field("speedFalloff", &Starfield::speedFalloff)
      .Field("starSize", &Starfield::starSize)
      .Field("color", &Starfield::color)
      .Field("seed", &Starfield::seed);
  r.Component<SceneryLoop>("SceneryLoop")
      .Field("speed", &SceneryLoop::speed)
      .Field("width", &SceneryLoop::width)
      .Field("length", &SceneryLoop::length)
      .Field("minScale", &SceneryLoop::minScale)
      .Field("maxScale", &SceneryLoop::maxScale)
      .Field("seed", &SceneryLoop::seed);
  r.Component<GlowPulse>("GlowPulse")
      .Field("minAlpha", &GlowPulse::minAlpha)
      .Field("maxAlpha", &GlowPulse::maxAlpha)
      .Field("frequency", &GlowPulse::frequency)
      .Field("brightness", &GlowPulse::brightness);
  // When reachOf is set, Play overwrites endScale, so the value from data counts only without a
  // bomb. A radius of 6 under a parent scaled by 2 gives an endScale of 3. A duration of zero or
  // less keeps the ring's renderer off.
  r.Component<BlastRing>("BlastRing")
      .Field("startScale", &BlastRing::startScale)
      .Field("endScale", &BlastRing::endScale)
      .Field("duration", &BlastRing::duration)
      .Field("playOnEnable", &BlastRing::playOnEnable)
      .Field("trigger", &BlastRing::trigger)
      .Field("reachOf", &BlastRing::reachOf)
      .Operation("Play", &BlastRing::Play);
  r.Component<VibrateOnHit>("VibrateOnHit")
      .Field("seconds", &VibrateOnHit::seconds)
      .Field("strength", &VibrateOnHit::strength);
}

}  // namespace starward
