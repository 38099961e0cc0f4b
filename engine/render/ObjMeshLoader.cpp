/*
 * Reads OBJ text line by line into a mesh in the engine's left-handed space. Positions, colours
 * and normals collect in lists, and each face resolves its corners against what has been defined
 * so far, then becomes a fan of triangles. Other kinds of line are skipped, while malformed
 * numbers or indices throw with the name and line number.
 */
#include "engine/render/ObjMeshLoader.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/io/Files.h"

namespace sw {
namespace {

// Splits one line into words at spaces and tabs. It holds a view of the line and a reference to
// the name, so both must outlive it.
class LineParser {
 public:
  LineParser(std::string_view line, const std::string& name, int lineNo)
      : rest_(line), name_(name), lineNo_(lineNo) {}

  bool HasMore() {
    SkipSpace();
    return !rest_.empty();
  }
  std::string_view Word() {
    SkipSpace();
    size_t end = 0;
    while (end < rest_.size() && rest_[end] != ' ' && rest_[end] != '\t') ++end;
    std::string_view w = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return w;
  }
  float Float() {
    const std::string_view w = Word();
    float v = 0;
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word has to be consumed, so "1.5x" is an error and not 1.5.
    if (w.empty() || ec != std::errc() || ptr != w.data() + w.size())
      Fail("expected a number, got '" + std::string(w) + "'");
    return v;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw EngineError(name_ + ":" + std::to_string(lineNo_) + ": " + what);
  }

 private:
  void SkipSpace() {
    while (!rest_.empty() && (rest_[0] == ' ' || rest_[0] == '\t')) rest_.remove_prefix(1);
  }
  std::string_view rest_;
  const std::string& name_;
  int lineNo_;
};

// A 1-based (or negative, counting back) OBJ index into a list of `count`; -1 when absent.
int64_t Resolve(std::string_view text, size_t count, const LineParser& p, const char* what) {
  if (text.empty()) return -1;
  int64_t i = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
  if (ec != std::errc() || ptr != text.data() + text.size())
    p.Fail(std::string("bad ") + what + " index '" + std::string(text) + "'");
  const int64_t n = static_cast<int64_t>(count);
  // With 8 defined, index 1 resolves to 0, 8 to 7 and -1 to 7; index 0 is rejected below.
  const int64_t resolved = i < 0 ? n + i : i - 1;
  if (i == 0 || resolved < 0 || resolved >= n)
    p.Fail(std::string(what) + " index " + std::to_string(i) + " out of range (" +
           std::to_string(n) + " defined)");
  return resolved;
}

}  // namespace

Mesh ObjMeshLoader::Parse(std::string_view text, std::string name) {
  std::vector<Vec3> positions, normals;
  std::vector<Color> colors;  // one per position; white where a line gives none
  Mesh mesh;
  // One mesh vertex per distinct (position, normal) pair; faces without
  // normals get vertices of their own, since their normal is the face's.
  std::map<std::pair<int64_t, int64_t>, uint32_t> shared;
  std::vector<std::pair<int64_t, int64_t>> corners;

  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    size_t end = text.find('\n');
    // Without a newline `end` is npos, and substr takes all the remaining text.
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

    LineParser p(line, name, lineNo);
    const std::string_view kind = p.Word();
    if (kind == "v") {
      const float x = p.Float(), y = p.Float(), z = p.Float();
      positions.push_back({-x, y, z});  // mirror X: right-handed file, left-handed engine
      Color c = Color::White();
      // Values in braces are evaluated left to right, so the three reads stay in r, g, b order.
      if (p.HasMore()) c = {p.Float(), p.Float(), p.Float(), 1};
      // Pushed for every position, so one index serves both lists.
      colors.push_back(c);
    } else if (kind == "vn") {
      const float x = p.Float(), y = p.Float(), z = p.Float();
      normals.push_back(Vec3{-x, y, z}.Normalized());
    } else if (kind == "f") {
      corners.clear();
      for (std::string_view w = p.Word(); !w.empty(); w = p.Word()) {
        const size_t s1 = w.find('/');
        // A corner may be "7", "7/2", "7//3" or "7/2/3"; the part after the second slash is the
        // normal, and the texture index is ignored.
        const std::string_view vText = w.substr(0, s1);
        std::string_view nText;
        if (s1 != std::string_view::npos) {
          const size_t s2 = w.find('/', s1 + 1);
          if (s2 != std::string_view::npos) nText = w.substr(s2 + 1);
        }
        // The count is the one at this line, so a face cannot name a later position, and negative
        // indices count back from here.
        const int64_t v = Resolve(vText, positions.size(), p, "vertex");
        if (v < 0) p.Fail("face corner without a vertex index");
        corners.emplace_back(v, Resolve(nText, normals.size(), p, "normal"));
      }
      if (corners.size() < 3) p.Fail("a face needs at least three corners");
      // One corner without a normal makes the whole face flat shaded.
      bool hasNormals = true;
      for (auto& c : corners) hasNormals = hasNormals && c.second >= 0;

      // The fan's first triangle gives the flat normal: after the mirror the
      // file's counter-clockwise order faces inwards, so it is reversed here.
      const Vec3 a = positions[static_cast<size_t>(corners[0].first)];
      Vec3 flat{};
      // Moves on along the fan while its triangles have no area, as when corners repeat or lie on
      // a line; if all do, the normal stays zero.
      for (size_t i = 1; i + 1 < corners.size() && flat.SqrLength() == 0; ++i)
        flat = Cross(positions[static_cast<size_t>(corners[i + 1].first)] - a,
                     positions[static_cast<size_t>(corners[i].first)] - a)
                   .Normalized();

      auto vertexOf = [&](const std::pair<int64_t, int64_t>& c) {
        const Vec3 pos = positions[static_cast<size_t>(c.first)];
        if (!hasNormals) {
          mesh.vertices.push_back({pos, flat, colors[static_cast<size_t>(c.first)]});
          return static_cast<uint32_t>(mesh.vertices.size() - 1);
        }
        // The current vertex count is the index the new vertex will get, so it has to be taken
        // before the push.
        auto [it, added] = shared.try_emplace(c, static_cast<uint32_t>(mesh.vertices.size()));
        if (added)
          mesh.vertices.push_back(
              {pos, normals[static_cast<size_t>(c.second)], colors[static_cast<size_t>(c.first)]});
        return it->second;
      };
      const uint32_t first = vertexOf(corners[0]);
      uint32_t prev = vertexOf(corners[1]);
      for (size_t i = 2; i < corners.size(); ++i) {
        const uint32_t next = vertexOf(corners[i]);
        // Swapping the last two corners undoes the winding change made by the X mirror. Corners 0
        // 1 2 3 become (0, 2, 1) and (0, 3, 2).
        mesh.indices.insert(mesh.indices.end(), {first, next, prev});
        prev = next;
      }
    }
  }
  if (mesh.indices.empty()) throw EngineError(name + ": no faces");
  // Moved only here, since the line parsers and the error above still read `name`.
  mesh.name = std::move(name);
  // Has to follow the last vertex, because the bounds are computed from the list as it stands.
  mesh.Finish();
  return mesh;
}

Mesh ObjMeshLoader::Load(const std::filesystem::path& path) {
  auto bytes = ReadFile(path);
  if (!bytes) throw EngineError("cannot read mesh file " + path.string());
  // The view borrows from `bytes`, which lives until Parse returns; errors in the text carry the
  // file name without its folder.
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
               path.filename().string());
}

}  // namespace sw
