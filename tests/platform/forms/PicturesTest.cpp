// Pictures name files of the install tree; drivers and the transcript show where they are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "TestForms.h"
#include "platform/forms/TerminalDriver.h"
#include "platform/os/Paths.h"

namespace kv::forms::testing {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FrmPictures : public Form {
 public:
  Image Image1{this, "Image1"};
  Image Image2{this, "Image2"};
  ImageList ImgLst{this, "ImgLst"};
  CommandButton CmdOK{this, "CmdOK"};
  FrmPictures() : Form("FrmPictures") { CmdOK.Click = [this] { Unload(); }; }

 protected:
  void Design() override {
    SetCaption("图片");
    Image1.SetPicture("GB5782Z");
    Image2.SetPicture("GB5782C");
    ImgLst.AddImage("AsmOpen", "AsmOpen.png");
    ImgLst.AddImage("Item", "Item");
  }
};

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kvpic-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    folder = root / "KvCAD" / "App" / fs::path(u8"图片");
    fs::create_directories(folder);
    for (const char* name : {"GB5782Z.svg", "AsmOpen.png", "Item.svg"}) std::ofstream(folder / name) << "x";
    kv::os::SetInstallRoot(root);
  }
  void TearDown() override {
    kv::os::ClearInstallRoot();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root, folder;
};

TEST_F(Pictures, EachPictureIsShownByItsFileOrSaidToBeMissing) {
  struct Case {
    const char* picture;
    const char* file;  // nullptr: no file
  };
  const Case cases[] = {{"GB5782Z", "GB5782Z.svg"}, {"AsmOpen.png", "AsmOpen.png"}, {"Item", "Item.svg"},
                        {"GB5782C", nullptr},       {"../x", nullptr},                {"a/b", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(PictureFile(c.picture), c.file ? folder / c.file : fs::path());
    EXPECT_THAT(DescribePicture(c.picture),
                HasSubstr(c.file ? (folder / c.file).string() : std::string("(no picture file)")));
  }
}

TEST_F(Pictures, TheTerminalAndTheTranscriptNameThePictureFiles) {
  Scripted run("click CmdOK\n");
  FrmPictures f;
  f.Show(Modal);
  const std::string transcript = run.transcript.Text();
  EXPECT_THAT(transcript, HasSubstr("FrmPictures.Image1 \"GB5782Z\" " + (folder / "GB5782Z.svg").string()));
  EXPECT_THAT(transcript, HasSubstr("FrmPictures.Image2 \"GB5782C\" (no picture file)"));

  FrmPictures g;
  g.Load();
  const std::string shown = RenderForm(g);
  EXPECT_THAT(shown, HasSubstr("picture \"GB5782Z\" " + (folder / "GB5782Z.svg").string()));
  EXPECT_THAT(shown, HasSubstr("\"AsmOpen\": \"AsmOpen.png\" " + (folder / "AsmOpen.png").string()));
  EXPECT_THAT(shown, HasSubstr("\"Item\": \"Item\" " + (folder / "Item.svg").string()));
  g.Unload();
}

}  // namespace
}  // namespace kv::forms::testing
