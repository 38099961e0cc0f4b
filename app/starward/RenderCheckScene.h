#pragma once

namespace sw {
class World;
}

namespace starward {

/// A fixed layout for checking what the renderer draws, at the default
/// 540x960 screen with a black background (pixels from the lower-left):
///   an unlit red box 1 unit across, 10 units in front of the camera, under (135, 720);
///   a lit green sphere under (270, 300);
///   a round blue particle 2 units across under (405, 720);
///   "Starward" in white, 72 units high, in the rect (20..520, 420..540);
///   a white square (40..160, 40..160) under a widget group of opacity 0.5.
void BuildRenderCheckScene(sw::World& world);

}  // namespace starward
