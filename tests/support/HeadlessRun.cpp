/*
 * Starts the runner through the shell, waits for it to end, and gathers its exit status, standard
 * error, log and dump into one HeadlessRun. The dump lookups then search that JSON: DumpComponent
 * goes through DumpEntity, which descends into children with FindIn. They return references into
 * the JSON they were given, so it must outlive the result.
 */
#include "tests/support/HeadlessRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace starward::test {
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Depth first, comparing the full path at each entity. Null means no match, which lets the
// recursion carry on with the next sibling.
const sw::Json* FindIn(const sw::Json& entities, const std::string& path) {
  for (const sw::Json& e : entities) {
    if (e.at("path") == path) return &e;
    if (const sw::Json* found = FindIn(e.at("children"), path)) return found;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> HeadlessRun::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // "[12] Ready" has its close at 3, so the text is taken from 5: "Ready". A line without such a
    // prefix is kept whole.
    const size_t close = line.find("] ");
    lines.push_back(line.rfind('[', 0) == 0 && close != std::string::npos ? line.substr(close + 2)
                                                                          : line);
  }
  return lines;
}

bool HeadlessRun::Logged(const std::string& line) const {
  for (const std::string& l : Lines())
    if (l == line) return true;
  return false;
}

HeadlessRun RunHeadless(const fs::path& workDir, const std::string& args) {
  const fs::path log = workDir / "run.log", dump = workDir / "run.dump.json",
                 err = workDir / "run.err";
  const std::string command = std::string(STARWARD_RUNNER) + " --headless " + args + " --log " +
                              log.string() + " --dump " + dump.string() + " >/dev/null 2>" +
                              err.string();
  const int raw = std::system(command.c_str());
  HeadlessRun run;
  // A runner ended by a signal has no exit status and reads as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadAll(err);
  run.log = ReadAll(log);
  // After a failed run the dump may be absent or cut short; parsing it would throw and hide `err`.
  if (run.status != 0) return run;
  sw::Json parsed = sw::Json::parse(ReadAll(dump));
  if (parsed.is_array()) {
    for (sw::Json& d : parsed) run.dumps.push_back(std::move(d));
    if (!run.dumps.empty()) run.dump = run.dumps.back();
  } else {
    run.dump = std::move(parsed);
  }
  return run;
}

const sw::Json& DumpAt(const HeadlessRun& run, int frame) {
  // Relies on the dumps being in frame order. Without a list, the single dump is the answer.
  for (const sw::Json& d : run.dumps)
    if (d.at("frame").get<int>() >= frame) return d;
  return run.dump;
}

const sw::Json& DumpEntity(const sw::Json& dump, const std::string& path) {
  for (const sw::Json& scene : dump.at("scenes"))
    if (const sw::Json* e = FindIn(scene.at("entities"), path)) return *e;
  if (const sw::Json* e = FindIn(dump.at("survivors"), path)) return *e;
  throw std::runtime_error("no entity '" + path + "' in the dump");
}

const sw::Json& DumpComponent(const sw::Json& dump, const std::string& path,
                              const std::string& type) {
  for (const sw::Json& c : DumpEntity(dump, path).at("components"))
    if (c.at("type") == type) return c;
  throw std::runtime_error("no " + type + " on '" + path + "' in the dump");
}

TempDir::TempDir(const std::string& prefix) {
  std::random_device rd;
  path_ = fs::temp_directory_path() / (prefix + "-" + std::to_string(rd()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace starward::test
