// The committed meshes are the mesh tool's output: running it again writes the
// same bytes, so an edit to a model that was not regenerated (or a tool that
// stopped being reproducible) fails here.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MeshgenTest, RegeneratingGivesTheCommittedFilesByteForByte) {
  const std::filesystem::path root = std::filesystem::path(STARWARD_TEST_DIR).parent_path();
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("starward-meshgen-" + std::to_string(getpid()));
  std::filesystem::remove_all(out);
  const std::string command =
      "python3 \"" + (root / "tools/meshgen/meshgen.py").string() + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    ++files;
    const std::filesystem::path committed = root / "assets/meshes" / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(committed)) << committed << " is not committed";
    EXPECT_EQ(Slurp(entry.path()), Slurp(committed))
        << committed << " differs from the tool's output";
  }
  EXPECT_GT(files, 0);
  std::filesystem::remove_all(out);
}

}  // namespace
