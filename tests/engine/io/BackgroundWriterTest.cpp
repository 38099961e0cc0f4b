/*
 * Checks a writer that saves files on a thread of its own: the order of writes, the merging of
 * waiting ones, the result of each and the wait at destruction. Submit returns a ticket, WaitIdle
 * blocks until the queue is done, and TakeFinished hands over the results gathered since the last
 * call. The tests steer the writer through a global hook that runs before the temporary file
 * replaces the target, either to hold it there or to make it fail.
 */
#include "engine/io/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/Files.h"
#include "tests/support/HeadlessRun.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

std::string Text(const fs::path& file) {
  const auto bytes = ReadFileOrThrow(file);
  return {bytes.begin(), bytes.end()};
}

// Holds the writer inside its first replace until opened, and records every replace, so that a
// test can queue writes behind one under way without any timing.
class Gate {
 public:
  Gate() {
    // Runs on the writer's thread, when the new content is already in the temporary file but not
    // yet in the target.
    SetBeforeReplaceHook([this](const fs::path& temporary, const fs::path& target) {
      std::unique_lock lock(mutex_);
      replaced_.emplace_back(target.filename().string() + "=" + Text(temporary));
      entered_ = true;
      changed_.notify_all();
      // Waiting releases the mutex, so AwaitWriter and Replaced can go on meanwhile. Once open_ is
      // set it stays set, and later replaces pass straight through.
      changed_.wait(lock, [this] { return open_; });
    });
  }
  // The hook captures this, so it must not run once the gate is gone. The tests declare the gate
  // before the writer, so that the writer ends first.
  ~Gate() { SetBeforeReplaceHook({}); }
  void AwaitWriter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Replaced() {
    std::lock_guard lock(mutex_);
    return replaced_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false;
  std::vector<std::string> replaced_;
};

class BackgroundWriterTest : public ::testing::Test {
 protected:
  // The hook is global, so one left set by a test that ends early would reach into the next.
  void TearDown() override { SetBeforeReplaceHook({}); }
  uint64_t Submit(BackgroundWriter& w, const fs::path& path, std::string_view text) {
    std::vector<uint8_t> bytes = Bytes(text);
    return w.Submit(path, bytes);
  }
  static std::vector<BackgroundWriter::Finished> Finished(BackgroundWriter& w) {
    std::vector<BackgroundWriter::Finished> out;
    w.TakeFinished(out);
    return out;
  }

  // Must be declared before dir, which is initialised from it.
  starward::test::TempDir temp{"starward-writer"};
  const fs::path dir = temp.Path();
};

TEST_F(BackgroundWriterTest, WritesInOrderAndAWaitingWriteGivesWayToANewerOneToItsFile) {
  const fs::path save = dir / "save.dat", other = dir / "other.dat";
  Gate gate;
  BackgroundWriter w;
  EXPECT_EQ(Submit(w, save, "one"), 1u);
  gate.AwaitWriter();  // "one" is being written; the rest wait
  EXPECT_EQ(Submit(w, save, "two"), 2u);
  EXPECT_EQ(Submit(w, save, "three"), 3u);  // takes the place of "two"
  EXPECT_EQ(Submit(w, other, "other"), 4u);
  EXPECT_EQ(Submit(w, save, "four"), 5u);  // behind "other", so not merged with "three"
  EXPECT_TRUE(w.Busy());
  EXPECT_TRUE(Finished(w).empty());  // nothing has ended while the first replace is held
  gate.Open();
  w.WaitIdle();
  EXPECT_FALSE(w.Busy());

  EXPECT_EQ(gate.Replaced(), (std::vector<std::string>{"save.dat=one", "save.dat=three",
                                                       "other.dat=other", "save.dat=four"}));
  // Five submits give four results, because the replaced write gets none of its own.
  std::vector<uint64_t> tickets;
  for (const auto& f : Finished(w)) {
    tickets.push_back(f.ticket);
    EXPECT_TRUE(f.error.empty()) << f.error;
    EXPECT_TRUE(f.wrote);
  }
  EXPECT_EQ(tickets, (std::vector<uint64_t>{1, 3, 4, 5}));  // 3 also ends 2
  EXPECT_EQ(Text(save), "four");
  EXPECT_EQ(Text(other), "other");
}

TEST_F(BackgroundWriterTest, EachWriteEndsWrittenUnchangedOrFailedAndLeavesTheFileWhole) {
  const fs::path save = dir / "slots" / "save.dat";  // the directory is made when missing
  BackgroundWriter w;
  // The steps run in order, and each builds on the file and the writer as the one before left
  // them.
  struct Step {
    const char* what;
    std::function<void()> submit;
    bool wrote;
    const char* error;  // part of the message, or empty
    const char* after;  // the file's content after the step
  };
  // The text pointer is captured by value, as the parameter is gone by the time the returned
  // lambda runs; the test's own locals outlive the steps and can be held by reference.
  auto bytes = [&](const char* text) { return [&, text] { Submit(w, save, text); }; };
  auto encoded = [&](BackgroundWriter::Encoder e) { return [&, e] { w.Submit(save, e); }; };
  const Step steps[] = {
      {"encoded on the writer", encoded([] { return Bytes("a"); }), true, "", "a"},
      {"the same bytes again", bytes("a"), false, "", "a"},
      {"the file edited since",
       [&] {
         // The temporary stream closes at the end of the statement, so the edit is in the file
         // before the submit. The writer last wrote the same "a", yet it must notice the change
         // and write again.
         std::ofstream(save) << "edited";
         Submit(w, save, "a");
       },
       true, "", "a"},
      {"an encoder that throws",
       encoded([]() -> std::vector<uint8_t> { throw std::invalid_argument("not UTF-8"); }), false,
       "not UTF-8", "a"},
      {"a replace that fails",
       [&] {
         SetBeforeReplaceHook(
             [](const fs::path&, const fs::path&) { throw std::runtime_error("disk full"); });
         Submit(w, save, "b");
         // The failing hook must stay in place until the writer has met it, so the step waits
         // before clearing it. The next step submits the same "b" and expects a write, so failed
         // bytes must not count as written.
         w.WaitIdle();
         SetBeforeReplaceHook({});
       },
       false, "disk full", "a"},
      {"changed bytes", bytes("b"), true, "", "b"},
  };
  for (const Step& step : steps) {
    step.submit();
    w.WaitIdle();
    const auto ended = Finished(w);
    ASSERT_EQ(ended.size(), 1u) << step.what;
    EXPECT_EQ(ended[0].wrote, step.wrote) << step.what;
    // Searching for an empty text would match any message, so a step that expects no error needs
    // this exact check.
    if (*step.error == '\0') {
      EXPECT_EQ(ended[0].error, "") << step.what;
    } else {
      EXPECT_NE(ended[0].error.find(step.error), std::string::npos)
          << step.what << ": " << ended[0].error;
    }
    EXPECT_EQ(Text(save), step.after) << step.what;
  }
  for (const auto& entry : fs::directory_iterator(save.parent_path()))
    EXPECT_EQ(entry.path().filename(), "save.dat") << entry.path();  // no temporary left
}

TEST_F(BackgroundWriterTest, EndingTheWriterWaitsForTheLastWrite) {
  const fs::path save = dir / "save.dat";
  Gate gate;
  // Declared outside the block, as it is joined after the writer's destructor has returned.
  std::thread opener;
  {
    BackgroundWriter w;
    Submit(w, save, "first");
    gate.AwaitWriter();
    Submit(w, save, "last");
    // This thread can be held in the writer's destructor while the gate is shut, so another one
    // has to open it.
    opener = std::thread([&gate] { gate.Open(); });
  }  // a quit: the writer ends only once "last" is in place
  opener.join();
  EXPECT_EQ(Text(save), "last");
}

}  // namespace
}  // namespace sw
