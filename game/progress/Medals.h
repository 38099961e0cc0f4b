#pragma once

namespace starward {

/// The three medals of one level. Shared by reference: the stats store keeps the very record it
/// is given for a level it has not seen, so the owner's later changes show in the store.
struct Medals {
  bool rescue = false;     // every human of the level rescued
  bool kill = false;       // every enemy killed
  bool untouched = false;  // the ship never hit

  bool operator==(const Medals&) const = default;
};

}  // namespace starward
