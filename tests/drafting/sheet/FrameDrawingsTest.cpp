// The frame drawings the build generates: checked by ezdxf (frame_check.py: sizes, margins,
// title-block cells around every attribute position, zones), read back by our own reader, and
// written byte for byte the same by a second run of the generator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drafting/sheet/FrameSizes.h"
#include "platform/cad/Document.h"
#include "platform/dxf/Dxf.h"
#include "tests/drafting/sheet/SheetFixture.h"

namespace KvCADLib02::testing {
namespace {

namespace fs = std::filesystem;

// Both the read-back test and the byte comparison below take this tree as their reference, so they
// read it and write their own output elsewhere.
const fs::path kShipped = KVCAD_BINARY_DIR "/shipped";

// Opened in binary mode so that line ends are compared as they stand on disk. A file that cannot
// be opened gives an empty string, so a drawing missing from the second run shows up as a
// difference.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FrameDrawings, EzdxfFindsEverySheetAsDrawn) {
  const char* python = std::getenv("KV_PYTHON");
  int status = -1;
  // Standard error is merged into the output, so a Python traceback ends up in the text printed
  // when a check fails.
  const auto lines = kvtest::OutputLines(std::string(python ? python : "/usr/bin/python3") + " " +
                                     KVCAD_SOURCE_DIR "/tests/drafting/sheet/frame_check.py " +
                                     kShipped.string() + " 2>&1",
                                 &status);
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  EXPECT_EQ(status, 0) << all;
  // The count is pinned beside the exit status, so a run that came across fewer drawings fails
  // too.
  EXPECT_NE(all.find("checked 40 files, 0 failures"), std::string::npos) << all;
}

TEST(FrameDrawings, ReadBackWithTheirTitleBlockCornerAndBasePoint) {
  kv::dxf::Install();
  for (const auto& sheet : kSheetSizes) {
    for (const char* variant : {"分区", "无分区"}) {
      const fs::path file = kShipped / "KvCAD" / "图框" / variant / (std::string(sheet.frame) + ".dxf");
      auto doc = kv::cad::Document::Create();
      kv::dxf::ReadFile(*doc, file.string());
      EXPECT_EQ(kv::cad::PointFromVariant(doc->GetVariable("INSBASE")), (kv::cad::Point3{0, 0, 0}));
      const auto box = doc->ModelExtents();
      EXPECT_NEAR(box.max.x - box.min.x, sheet.width, 1e-9) << file;
      EXPECT_NEAR(box.max.y - box.min.y, sheet.height, 1e-9) << file;
      // An ASSERT, because the next line dereferences the style that was found.
      ASSERT_TRUE(doc->TextStyles().Find("HZ")) << file;
      EXPECT_EQ(doc->TextStyles().Find("HZ")->BigFontFile, "HZTXT.shx");
      // The tables of both commands agree with the sheet: X + 180 + c, T + 12 + c.
      EXPECT_EQ(sheet.titleX + 180 + sheet.margin, sheet.width) << sheet.size;
      EXPECT_EQ(sheet.titleT + 12 + sheet.margin, sheet.height) << sheet.size;
      EXPECT_EQ(sheet.titleY, sheet.margin) << sheet.size;
      EXPECT_EQ(sheet.companyX, sheet.titleX + 150) << sheet.size;
      EXPECT_EQ(sheet.companyY, sheet.titleY + 37.5) << sheet.size;
    }
  }
}

TEST(FrameDrawings, ASecondRunWritesTheSameBytes) {
  // The process id keeps two test runs on one machine from writing into the same folder.
  const fs::path again = fs::temp_directory_path() / ("kv_frames_" + std::to_string(::getpid()));
  fs::remove_all(again);
  int status = -1;
  kvtest::OutputLines(std::string(KV_FRAME_GENERATOR) + " " + again.string() + " 2>&1", &status);
  ASSERT_EQ(status, 0);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kShipped / "KvCAD" / "图框")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Taken relative to kShipped and not to the folder being walked, so the KvCAD/图框 part stays in
    // the path and the generator must lay out the same tree below its argument.
    const fs::path other = again / fs::relative(entry.path(), kShipped);
    EXPECT_EQ(Bytes(entry.path()), Bytes(other)) << other;
  }
  // Without this count an empty shipped folder would pass, since the loop would compare nothing.
  EXPECT_EQ(files, 40);
  fs::remove_all(again);
}

}  // namespace
}  // namespace KvCADLib02::testing
