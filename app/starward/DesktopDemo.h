#pragma once

namespace sw {
class World;
}

namespace starward {

/// Builds the windowed demo in the world's new scene "Demo": a ship that
/// glides to the point under the finger (or the held left mouse button) and
/// banks, an exhaust trail, a field of instanced rocks, spinning coins, a
/// trigger gate, a see-through shield, and a widget layout with labels, bars,
/// a slider and three buttons whose group fades while the ship is steered.
void BuildDesktopDemo(sw::World& world);

}  // namespace starward
