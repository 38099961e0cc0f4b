#pragma once

namespace sw {

class Registry;

/// Registers what the engine itself offers scene data: operations on entities
/// (SetActive) and the engine's own components. Safe to call more than once.
void RegisterEngineTypes(Registry& r);

}  // namespace sw
