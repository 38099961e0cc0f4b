#pragma once

namespace starward {

/// The whole program: parses the command line (RunnerOptions.h) and runs the
/// window, the headless runner or a one-shot task. Returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace starward
