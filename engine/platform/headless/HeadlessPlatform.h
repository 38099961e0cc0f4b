#pragma once

#include <memory>

namespace sw {

class DebugDraw;
class RecordingAudioBackend;
class RecordingHaptics;
class RecordingParticleBackend;
class ScriptedInput;
class Screen;
class WidgetSystem;
class World;

/// The services of a run without window, GPU or sound card, installed in one
/// call: the default screen, scripted input, recording audio and particle
/// backends, a recording vibration motor, debug drawing (off) and the widget
/// system. The handles stay valid while the world lives and no other
/// implementation replaces them.
struct HeadlessPlatform {
  Screen* screen = nullptr;
  ScriptedInput* input = nullptr;
  RecordingAudioBackend* audio = nullptr;
  RecordingParticleBackend* particles = nullptr;
  RecordingHaptics* haptics = nullptr;
  DebugDraw* debugDraw = nullptr;
  WidgetSystem* widgets = nullptr;

  static HeadlessPlatform Install(World& world);
};

}  // namespace sw
