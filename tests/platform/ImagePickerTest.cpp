// Pictures chosen on the phone: the folder listing of the desktop's chooser, what is taken as
// a picture, and their Base64 text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Base64.hpp"
#include "platform/ImagePicker.hpp"

namespace {

using platform::ImagePicker;

// The eight-byte PNG signature followed by plain text: enough to pass as a picture, since the
// first bytes are what is looked at.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";

// A folder for one test, removed with its contents at the end. The name joins the run's seed and
// the test's name to keep tests apart, so it can only be made while a test is running.
struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("picker-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before its path is returned.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

TEST(ImagePickerTest, TheFolderListsItsPicturesByNameAndNothingElse) {
    Folder folder;
    // Written before a.png, and with a capital extension, so the result shows both the sorting and
    // that case does not matter.
    folder.write("b.JPG", "\xFF\xD8\xFF");
    folder.write("a.png", kPng);
    folder.write("notes.txt", "hello");
    // A folder with a picture's name must not be listed.
    std::filesystem::create_directories(folder.path / "inner.png");
    const auto found = ImagePicker::imagesIn(folder.path);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].filename(), "a.png");
    EXPECT_EQ(found[1].filename(), "b.JPG");
    EXPECT_TRUE(ImagePicker::imagesIn(folder.path / "missing").empty());
}

TEST(ImagePickerTest, OnlyAPngOrJpegOfAtMostTwoMegabytesIsTaken) {
    Folder folder;
    EXPECT_EQ(ImagePicker::readPicture(folder.write("a.png", kPng)), kPng);
    EXPECT_FALSE(ImagePicker::readPicture(folder.write("fake.png", "<svg>")));
    EXPECT_FALSE(ImagePicker::readPicture(folder.path / "missing.png"));
    // The limit covers the whole file: the 12 bytes of kPng put this one 12 over.
    EXPECT_FALSE(
        ImagePicker::readPicture(folder.write("big.png", kPng + std::string(ImagePicker::kMaxPictureBytes, 'x'))));
}

TEST(ImagePickerTest, AnOpeningIsRecordedAndAnsweredOnceAndACancelChoosesNothing) {
    ImagePicker picker;
    std::string shown;
    picker.chooser = [&](const std::string& title) { shown = title; };
    std::vector<std::filesystem::path> answers;
    picker.open("Select Image", [&](const std::filesystem::path& p) { answers.push_back(p); });
    EXPECT_EQ(shown, "Select Image");
    EXPECT_TRUE(picker.waiting());
    picker.finish("/tmp/a.png");
    // The first finish() used up the opening, so this one reaches no callback.
    picker.finish("/tmp/b.png");
    picker.open("Select Image1", [&](const std::filesystem::path& p) { answers.push_back(p); });
    // An empty path means cancelled; the callback still runs, and receives it.
    picker.finish({});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "/tmp/a.png");
    EXPECT_TRUE(answers[1].empty());
    EXPECT_EQ(picker.titles(), (std::vector<std::string>{"Select Image", "Select Image1"}));
}

TEST(ImagePickerTest, Base64FollowsTheStandardWithPadding) {
    struct Case {
        std::string bytes, text;
    };
    // One byte left over pads with "==", two with "=". The bytes with a zero in the middle need an
    // explicit length, or the string would end there.
    const Case cases[] = {{"", ""},
                          {"f", "Zg=="},
                          {"fo", "Zm8="},
                          {"foo", "Zm9v"},
                          {"foobar", "Zm9vYmFy"},
                          {std::string("\xff\x00\xfe", 3), "/wD+"},
                          {std::string("\xfb\xff", 2), "+/8="}};
    for (const auto& c : cases) EXPECT_EQ(platform::Base64::encode(c.bytes), c.text) << c.text;
}

}  // namespace
