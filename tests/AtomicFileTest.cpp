// Replacing a file only by a whole new one: the path handed to a signal or console handler is
// read whole or not at all whatever the threads do, and a new file gets the permissions the
// system gives new files while a replaced one keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "PendingPath.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace platform::picture {
namespace {

constexpr std::size_t kSlot = 32;
using TSlot = TPendingPath<char, kSlot>;

TEST(PendingPathTest, HandsOverOnePathAtATime) {
  TSlot slot;
  EXPECT_EQ(slot.Claim(), nullptr) << "nothing published yet";
  EXPECT_FALSE(slot.Publish(std::string(kSlot, 'a'))) << "no room for the terminating zero";
  ASSERT_TRUE(slot.Publish(std::string(kSlot - 1, 'a')));
  EXPECT_FALSE(slot.Publish("b")) << "a second write while the first holds the slot";
  slot.Withdraw();
  EXPECT_EQ(slot.Claim(), nullptr) << "a withdrawn path is no longer removed";
  ASSERT_TRUE(slot.Publish("short"));
  const char* claimed = slot.Claim();
  ASSERT_NE(claimed, nullptr);
  EXPECT_STREQ(claimed, "short");
  // Once claimed the slot stays with the handler: the writer neither withdraws nor rewrites it.
  slot.Withdraw();
  EXPECT_FALSE(slot.Publish("other"));
  EXPECT_STREQ(claimed, "short");
  EXPECT_EQ(slot.Claim(), nullptr) << "claimed once only";
}

// A handler that claims at any moment, on another thread, while the writer publishes and
// withdraws paths of different lengths over and over, reads one of them whole, even when it
// reads slowly while the writer goes on trying to publish the next.
TEST(PendingPathTest, AHandlerOnAnotherThreadReadsAWholePath) {
  constexpr int kRounds = 20;
  const std::vector<std::string> paths = {"/tmp/.a.png.Ab3dE9", "/t/.b.XXXXXX",
                                          std::string(kSlot - 1, 'z')};
  std::mt19937 rng(23);
  for (int round = 0; round < kRounds; ++round) {
    TSlot slot;
    std::thread writer([&] {
      for (std::size_t i = 0; slot.Publish(paths[i % paths.size()]); ++i) {
        std::this_thread::yield();  // a write takes a while; the handler may come meanwhile
        slot.Withdraw();
      }
    });
    for (int turn = int(rng() % 4); turn > 0; --turn) std::this_thread::yield();
    const char* claimed = nullptr;
    while ((claimed = slot.Claim()) == nullptr) std::this_thread::yield();
    std::string text(claimed, claimed + 4);
    std::this_thread::yield();  // the writer's turn, halfway through the reading
    text += claimed + 4;
    writer.join();  // the writer ends at its first Publish after the claim
    EXPECT_NE(std::find(paths.begin(), paths.end(), text), paths.end()) << text;
  }
}

#ifndef _WIN32
class AtomicFileModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    saved_mask_ = umask(0022);  // the test sets its own; the runner's comes back after it
  }
  void TearDown() override {
    umask(saved_mask_);
    std::filesystem::remove_all(folder_);
  }

  mode_t ModeAfterWrite(const std::string& path) {
    const std::uint8_t bytes[] = {1, 2, 3};
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(path, bytes, error)) << error;
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
  }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("atomic-file-test-" + std::to_string(std::random_device()()));
  mode_t saved_mask_ = 0;
};

TEST_F(AtomicFileModeTest, ANewFileFollowsTheUmaskAReplacedOneKeepsItsMode) {
  struct TCase {
    mode_t mask;
    mode_t new_mode;
  };
  for (const TCase c : {TCase{022, 0644}, TCase{027, 0640}, TCase{077, 0600}}) {
    SCOPED_TRACE(std::to_string(c.mask));
    umask(c.mask);
    const std::string path = (folder_ / "new.png").string();
    std::filesystem::remove(path);
    EXPECT_EQ(ModeAfterWrite(path), c.new_mode);
    EXPECT_EQ(umask(c.mask), c.mask) << "the write changed the process's umask";
    // Replaced under any umask, the file keeps the mode it had.
    for (const mode_t kept : {mode_t(0640), mode_t(0604), mode_t(0755), mode_t(0666)}) {
      ASSERT_EQ(chmod(path.c_str(), kept), 0);
      EXPECT_EQ(ModeAfterWrite(path), kept);
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1)
      << "a temporary file was left";
}
#endif

}  // namespace
}  // namespace platform::picture
