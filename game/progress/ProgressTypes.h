#pragma once

#include "engine/scene/Json.h"

namespace sw {
class DateTime;
class Registry;
}  // namespace sw

namespace starward {

struct Medals;

/// The shared records, the stats store and the save buttons.
void RegisterProgressTypes(sw::Registry& r);

/// {"rescue", "kill", "untouched"}, or null for no record: how state dumps show medals.
sw::Json MedalsJson(const Medals* medals);
/// {"time": ISO text, "raw": the 64 bits in hex}: how state dumps show a date-time exactly.
sw::Json DateTimeJson(const sw::DateTime& time);

}  // namespace starward
