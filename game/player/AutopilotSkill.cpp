/*
 * One table of named presets serves both the lookup and the list of names, so a row added here
 * reaches both.
 */
#include "game/player/AutopilotSkill.h"

#include <array>

namespace starward {
namespace {

struct NamedSkill {
  std::string_view name;
  AutopilotSkill skill;
};

constexpr std::array<NamedSkill, 5> kSkills{{
    {"perfect", {}},
    {"sharp", {0.15f, 0.3f, 0, true, 2}},
    {"average", {0.25f, 0.6f, 20, true, 2}},
    {"casual", {0.35f, 1.0f, 10, false, 2}},
    {"poor", {0.5f, 1.5f, 6, false, 2}},
}};

}  // namespace

std::optional<AutopilotSkill> AutopilotSkill::Named(std::string_view name) {
  for (const NamedSkill& s : kSkills)
    if (s.name == name) return s.skill;
  return std::nullopt;
}

std::string AutopilotSkill::Names() {
  std::string out;
  for (const NamedSkill& s : kSkills) {
    if (!out.empty()) out += ", ";
    out += s.name;
  }
  return out;
}

}  // namespace starward
