#pragma once

namespace starward {

/// Builds a small scene in code (a moving collider, a gate that logs trigger
/// events, a routine that logs) and runs it for `frames` frames of `dt`
/// seconds, printing the platform log. Returns the process exit status.
int RunDemo(int frames, float dt);

}  // namespace starward
