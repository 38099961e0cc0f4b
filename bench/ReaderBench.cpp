// Our asset readers against Debian's libraries on the shipped files, in one
// process: ObjMeshLoader against tinyobjloader (libtinyobjloader-dev, built in
// only where it is installed) for assets/meshes/*.obj, and WavFile against
// SDL2's SDL_LoadWAV_RW for assets/audio/*.wav.
//
// Every file is read into memory first, so both sides parse the same bytes and
// neither pays for the disk. tinyobjloader gives positions, colours and
// polygons; the engine needs a Mesh, so its side also builds one the way our
// loader does (X mirrored, each polygon a fan with its winding turned, flat
// face normals, one vertex per corner of a face without normals), and it is
// timed both with and without that step. SDL gives the bytes of the data chunk
// in the file's format, which for the shipped 16-bit files is the samples.
//
// First each file is loaded by both and the results compared: triangle
// indices, positions, normals and colours (bit for bit, else the largest
// difference is printed), and channels, rate and every sample. Then each file
// is timed in rounds, ours and the library's in turn (which goes first changes
// every round), and the time per file and the ratio ours / library are printed
// as medians over the rounds with the lowest and highest ratio. The Google
// Benchmark cases after that time each reader over the whole set.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/io/Files.h"
#include "engine/render/Mesh.h"
#include "engine/render/ObjMeshLoader.h"

#ifdef STARWARD_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

using namespace sw;
namespace fs = std::filesystem;

struct Asset {
  std::string name;
  std::vector<uint8_t> bytes;
  std::string text;  // the same bytes, for a reader that takes a std::string
};

std::vector<Asset> LoadAssets(const char* folder, const char* extension) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(fs::path(STARWARD_ASSETS_DIR) / folder))
    if (entry.path().extension() == extension) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<Asset> assets;
  for (const fs::path& p : paths) {
    Asset a{p.filename().string(), ReadFileOrThrow(p), {}};
    a.text.assign(a.bytes.begin(), a.bytes.end());
    assets.push_back(std::move(a));
  }
  return assets;
}

Mesh OurMesh(const Asset& a) {
  return ObjMeshLoader::Parse(a.text, a.name);
}

#ifdef STARWARD_HAVE_TINYOBJLOADER
tinyobj::ObjReader TheirParse(const Asset& a) {
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;  // fans are built below, as ours builds them
  config.vertex_color = true;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(a.text, "", config))
    throw std::runtime_error(a.name + ": " + reader.Error());
  return reader;
}

// The library's result as the engine's Mesh, built the way ObjMeshLoader does.
Mesh TheirMesh(const Asset& a) {
  const tinyobj::ObjReader reader = TheirParse(a);
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  auto position = [&](int i) {
    const auto k = static_cast<size_t>(i) * 3;
    return Vec3{-attrib.vertices[k], attrib.vertices[k + 1], attrib.vertices[k + 2]};
  };
  auto color = [&](int i) {
    const auto k = static_cast<size_t>(i) * 3;
    if (k + 2 >= attrib.colors.size()) return Color::White();
    return Color{attrib.colors[k], attrib.colors[k + 1], attrib.colors[k + 2], 1};
  };
  Mesh mesh;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    size_t first = 0;
    for (const unsigned char n : shape.mesh.num_face_vertices) {
      const tinyobj::index_t* corner = shape.mesh.indices.data() + first;
      first += n;
      const Vec3 a0 = position(corner[0].vertex_index);
      Vec3 flat{};
      for (size_t i = 1; i + 1 < n && flat.SqrLength() == 0; ++i)
        flat =
            Cross(position(corner[i + 1].vertex_index) - a0, position(corner[i].vertex_index) - a0)
                .Normalized();
      const auto base = static_cast<uint32_t>(mesh.vertices.size());
      for (size_t i = 0; i < n; ++i) {
        const int v = corner[i].vertex_index;
        Vec3 normal = flat;
        if (corner[i].normal_index >= 0) {
          const auto k = static_cast<size_t>(corner[i].normal_index) * 3;
          normal =
              Vec3{-attrib.normals[k], attrib.normals[k + 1], attrib.normals[k + 2]}.Normalized();
        }
        mesh.vertices.push_back({position(v), normal, color(v)});
      }
      for (uint32_t i = 2; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i - 1});
    }
  }
  mesh.name = a.name;
  mesh.Finish();
  return mesh;
}

// The largest difference between the two meshes' vertex values, or a negative
// number when their shapes (counts or indices) differ.
float MeshDifference(const Mesh& ours, const Mesh& theirs) {
  if (ours.indices != theirs.indices || ours.vertices.size() != theirs.vertices.size()) return -1;
  float worst = 0;
  auto diff = [&](float x, float y) { worst = std::max(worst, std::fabs(x - y)); };
  for (size_t i = 0; i < ours.vertices.size(); ++i) {
    const MeshVertex& p = ours.vertices[i];
    const MeshVertex& q = theirs.vertices[i];
    diff(p.position.x, q.position.x), diff(p.position.y, q.position.y),
        diff(p.position.z, q.position.z);
    diff(p.normal.x, q.normal.x), diff(p.normal.y, q.normal.y), diff(p.normal.z, q.normal.z);
    diff(p.color.r, q.color.r), diff(p.color.g, q.color.g), diff(p.color.b, q.color.b),
        diff(p.color.a, q.color.a);
  }
  return worst;
}
#endif

WavFile OurWav(const Asset& a) {
  return WavFile::Parse(a.bytes, a.name);
}

// SDL's loader, its buffer copied out as our samples are (the engine keeps them).
WavFile TheirWav(const Asset& a) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(a.bytes.data(), static_cast<int>(a.bytes.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
    throw std::runtime_error(a.name + ": " + SDL_GetError());
  if (format.format != AUDIO_S16LSB) {
    SDL_FreeWAV(buffer);
    throw std::runtime_error(a.name + ": not 16-bit, which this comparison expects");
  }
  WavFile w;
  w.channels = format.channels;
  w.sampleRate = format.freq;
  w.samples.resize(length / 2);
  std::memcpy(w.samples.data(), buffer, w.samples.size() * 2);
  SDL_FreeWAV(buffer);
  return w;
}

template <typename F>
double SecondsPer(F&& load, int times) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) benchmark::DoNotOptimize(load());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Side {
  const char* label;
  std::function<void(const Asset&)> load;
};

// Times each file in rounds, `ours` and each of `theirs` in turn; prints the
// medians per file and the median of the per-file ratios over the whole set.
void Rounds(const std::vector<Asset>& assets, const Side& ours, const std::vector<Side>& theirs) {
  constexpr int kRounds = 11;
  constexpr double kBytesPerTiming = 4 << 20;
  std::printf("  %-24s %10s", "file", ours.label);
  for (const Side& s : theirs) std::printf(" %12s %24s", s.label, "ours / it [low, high]");
  std::printf("\n");
  std::vector<std::vector<double>> allRatios(theirs.size());
  for (const Asset& a : assets) {
    const int times =
        std::max(3, static_cast<int>(kBytesPerTiming / static_cast<double>(a.bytes.size())));
    std::vector<double> ourTimes;
    std::vector<std::vector<double>> theirTimes(theirs.size()), ratios(theirs.size());
    for (int round = 0; round < kRounds; ++round) {
      std::vector<double> t(theirs.size());
      double o = 0;
      auto timeTheirs = [&] {
        for (size_t s = 0; s < theirs.size(); ++s)
          t[s] = SecondsPer(
              [&] {
                theirs[s].load(a);
                return 0;
              },
              times);
      };
      if (round % 2) {
        timeTheirs();
        o = SecondsPer(
            [&] {
              ours.load(a);
              return 0;
            },
            times);
      } else {
        o = SecondsPer(
            [&] {
              ours.load(a);
              return 0;
            },
            times);
        timeTheirs();
      }
      ourTimes.push_back(o);
      for (size_t s = 0; s < theirs.size(); ++s) {
        theirTimes[s].push_back(t[s]);
        ratios[s].push_back(o / t[s]);
      }
    }
    std::printf("  %-24s %7.1f us", a.name.c_str(), Median(ourTimes) * 1e6);
    for (size_t s = 0; s < theirs.size(); ++s) {
      std::sort(ratios[s].begin(), ratios[s].end());
      std::printf(" %9.1f us %12.2f [%4.2f, %4.2f]", Median(theirTimes[s]) * 1e6, Median(ratios[s]),
                  ratios[s].front(), ratios[s].back());
      allRatios[s].push_back(Median(ratios[s]));
    }
    std::printf("\n");
  }
  for (size_t s = 0; s < theirs.size(); ++s) {
    std::sort(allRatios[s].begin(), allRatios[s].end());
    std::printf("  ours / %s over the %zu files: median %.2f [lowest %.2f, highest %.2f]\n",
                theirs[s].label, assets.size(), Median(allRatios[s]), allRatios[s].front(),
                allRatios[s].back());
  }
}

bool CheckWavs(const std::vector<Asset>& wavs) {
  bool same = true;
  std::printf("samples, WavFile against SDL_LoadWAV_RW:\n");
  for (const Asset& a : wavs) {
    const WavFile o = OurWav(a), t = TheirWav(a);
    const bool ok =
        o.channels == t.channels && o.sampleRate == t.sampleRate && o.samples == t.samples;
    std::printf("  %-24s %zu samples, %d channel(s) at %d Hz: %s\n", a.name.c_str(),
                o.samples.size(), o.channels, o.sampleRate, ok ? "same" : "DIFFERENT");
    same = same && ok;
  }
  return same;
}

#ifdef STARWARD_HAVE_TINYOBJLOADER
bool CheckMeshes(const std::vector<Asset>& objs) {
  bool same = true;
  std::printf("meshes, ObjMeshLoader against tinyobjloader (then built as ours builds them):\n");
  for (const Asset& a : objs) {
    const Mesh o = OurMesh(a), t = TheirMesh(a);
    const float d = MeshDifference(o, t);
    std::printf("  %-24s %zu triangles, %zu vertices: ", a.name.c_str(), o.TriangleCount(),
                o.vertices.size());
    if (d < 0)
      std::printf("DIFFERENT triangles (theirs %zu, %zu vertices)\n", t.TriangleCount(),
                  t.vertices.size());
    else if (d == 0)
      std::printf("same, bit for bit\n");
    else
      std::printf("same triangles; values differ by up to %g\n", d);
    same = same && d >= 0 && d < 1e-6f;
  }
  return same;
}
#endif

std::vector<Asset>& Objs() {
  static std::vector<Asset> v = LoadAssets("meshes", ".obj");
  return v;
}
std::vector<Asset>& Wavs() {
  static std::vector<Asset> v = LoadAssets("audio", ".wav");
  return v;
}

template <typename F>
void EverySet(benchmark::State& state, const std::vector<Asset>& assets, F load) {
  size_t bytes = 0;
  for (auto _ : state)
    for (const Asset& a : assets) {
      benchmark::DoNotOptimize(load(a));
      bytes += a.bytes.size();
    }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["files"] = static_cast<double>(assets.size());
}

void BM_ObjOurs(benchmark::State& s) {
  EverySet(s, Objs(), OurMesh);
}
BENCHMARK(BM_ObjOurs);
#ifdef STARWARD_HAVE_TINYOBJLOADER
void BM_ObjTinyobjParse(benchmark::State& s) {
  EverySet(s, Objs(), TheirParse);
}
BENCHMARK(BM_ObjTinyobjParse);
void BM_ObjTinyobjToMesh(benchmark::State& s) {
  EverySet(s, Objs(), TheirMesh);
}
BENCHMARK(BM_ObjTinyobjToMesh);
#endif
void BM_WavOurs(benchmark::State& s) {
  EverySet(s, Wavs(), OurWav);
}
BENCHMARK(BM_WavOurs);
void BM_WavSdl(benchmark::State& s) {
  EverySet(s, Wavs(), TheirWav);
}
BENCHMARK(BM_WavSdl);

}  // namespace

int main(int argc, char** argv) {
  bool same = CheckWavs(Wavs());
#ifdef STARWARD_HAVE_TINYOBJLOADER
  same = CheckMeshes(Objs()) && same;
#else
  std::printf("tinyobjloader not found at build time: meshes are timed with ours alone\n");
#endif

  std::printf("\nWAV, time per file, 11 rounds alternating; medians\n");
  Rounds(Wavs(), {"ours", [](const Asset& a) { benchmark::DoNotOptimize(OurWav(a)); }},
         {{"SDL", [](const Asset& a) { benchmark::DoNotOptimize(TheirWav(a)); }}});
#ifdef STARWARD_HAVE_TINYOBJLOADER
  std::printf("\nOBJ, time per file, 11 rounds alternating; medians\n");
  Rounds(Objs(), {"ours", [](const Asset& a) { benchmark::DoNotOptimize(OurMesh(a)); }},
         {{"tinyobj", [](const Asset& a) { benchmark::DoNotOptimize(TheirParse(a)); }},
          {"tinyobj+Mesh", [](const Asset& a) { benchmark::DoNotOptimize(TheirMesh(a)); }}});
#endif
  std::printf("\n");

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return same ? 0 : 1;
}
