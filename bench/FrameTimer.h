#pragma once

// Times frames one by one on two clocks: the wall clock and the calling
// thread's CPU clock. On a shared machine the wall clock of a frame includes
// the moments the thread was descheduled (a 4 ms frame of 0.2 ms CPU is the
// machine's doing, not the frame's), so benches print both, each as mean,
// 99th percentile and worst. Samples go into storage reserved up front, so
// timing a frame allocates nothing once `Reserve` has run.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace sw::bench {

/// Nanoseconds of CPU time the calling thread has used.
inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

inline double WallNs() {
  return std::chrono::duration<double, std::nano>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// Mean, 99th percentile and worst of a set of samples (in their unit).
struct Spread {
  double mean = 0;
  double p99 = 0;
  double worst = 0;
};

/// `samples` is reordered.
inline Spread SpreadOf(std::vector<double>& samples) {
  Spread s;
  if (samples.empty()) return s;
  double sum = 0;
  for (double v : samples) sum += v;
  s.mean = sum / static_cast<double>(samples.size());
  const size_t at = std::min(samples.size() - 1, samples.size() * 99 / 100);
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at),
                   samples.end());
  s.p99 = samples[at];
  s.worst = *std::max_element(samples.begin(), samples.end());
  return s;
}

class FrameTimer {
 public:
  /// Room for `frames` samples; frames beyond it are still summed into the means.
  void Reserve(size_t frames) {
    wall_.reserve(frames);
    cpu_.reserve(frames);
  }
  void Begin() {
    wallAt_ = WallNs();
    cpuAt_ = ThreadCpuNs();
  }
  void End() {
    const double cpu = ThreadCpuNs() - cpuAt_;
    const double wall = WallNs() - wallAt_;
    cpuSum_ += cpu;
    wallSum_ += wall;
    ++frames_;
    if (cpu_.size() < cpu_.capacity()) {
      cpu_.push_back(cpu);
      wall_.push_back(wall);
    }
  }
  template <class F>
  void Time(F&& frame) {
    Begin();
    frame();
    End();
  }

  long Frames() const { return frames_; }
  /// Summed over every timed frame.
  double CpuNs() const { return cpuSum_; }
  double WallTotalNs() const { return wallSum_; }
  Spread Cpu() const { return Of(cpu_); }
  Spread Wall() const { return Of(wall_); }

  /// Writes `PREFIXcpu_mean_us`, `..._p99_us`, `..._worst_us` and the same for `wall`.
  void Report(benchmark::State& state, const std::string& prefix = "") const {
    const Spread cpu = Cpu();
    const Spread wall = Wall();
    state.counters[prefix + "cpu_mean_us"] = cpu.mean / 1000;
    state.counters[prefix + "cpu_p99_us"] = cpu.p99 / 1000;
    state.counters[prefix + "cpu_worst_us"] = cpu.worst / 1000;
    state.counters[prefix + "wall_mean_us"] = wall.mean / 1000;
    state.counters[prefix + "wall_p99_us"] = wall.p99 / 1000;
    state.counters[prefix + "wall_worst_us"] = wall.worst / 1000;
  }

 private:
  static Spread Of(const std::vector<double>& samples) {
    std::vector<double> copy = samples;
    return SpreadOf(copy);
  }

  std::vector<double> wall_, cpu_;
  double wallAt_ = 0, cpuAt_ = 0, wallSum_ = 0, cpuSum_ = 0;
  long frames_ = 0;
};

}  // namespace sw::bench
