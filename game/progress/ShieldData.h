#pragma once

namespace starward {

/// The shield's upgrade row: one per level of "Shield".
struct ShieldData {
  float shieldDuration = 0;  // seconds the shield holds at full size
};

}  // namespace starward
