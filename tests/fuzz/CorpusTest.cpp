// The fuzzer's check over the checked-in seeds, in CI: each hostile drawing is refused or
// reads, walks, saves and reads back, as stated here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/fuzz/DxfFuzzBody.h"

namespace {

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FuzzCorpus, EverySeedIsRefusedOrRoundTrips) {
  // True means the seed reads and survives the round trip, false that the reader refuses it with
  // kv::vb::Error.
  const std::map<std::string, bool> reads = {
      {"block_cycle.dxf", false},     {"block_cycle_indirect.dxf", false},
      {"block_cycle_picture.dxf", false}, {"deep_fanout.dxf", true},
      {"deep_chain.dxf", true},       {"no_eof.dxf", false},
      {"max_handle.dxf", false},      {"huge_dimension.dxf", false},
      {"largest_dimension.dxf", true}, {"gbk_2007.dxf", true},
      {"gbk_2007_no_codepage.dxf", false}, {"gbk_r12_no_codepage.dxf", true},
  };
  const std::filesystem::path dir = std::filesystem::path(KVCAD_SOURCE_DIR) / "tests/fuzz/corpus";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    auto it = reads.find(name);
    // A new seed has to be entered in the table with its expected outcome before the test passes
    // again.
    ASSERT_NE(it, reads.end()) << name << " is a seed this test does not know";
    bool read = false;
    // A refusal comes back as false, so what is caught here was thrown by a later step or is
    // another kind of exception.
    try {
      read = kv::fuzz::ReadWalkSaveRead(Slurp(entry.path()));
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ": " << e.what();
      continue;
    }
    EXPECT_EQ(read, it->second) << name;
    ++seen;
  }
  // Notices a seed that is listed but gone from the folder, which the loop over the files can't
  // see.
  EXPECT_EQ(seen, static_cast<int>(reads.size()));
}

}  // namespace
