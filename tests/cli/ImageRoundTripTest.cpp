// Images through the program: an archive of a real JPEG, a synthetic JPEG,
// a bitmap of odd width, a TIFF file and a bitmap cut short by the end of
// its file, at levels 1 and 4. Each recognised image announces itself on
// its file's line, when compressing and when extracting, and every file
// comes back byte for byte.
#include "cli/CliHelper.hpp"
#include "model/image/ImageFixtures.hpp"

namespace korvo::cli {
namespace {

using korvo::testing::Bytes;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The output that follows "\tname: " on the file's line, up to the end of
// the line.
std::string lineOf(const std::string& out, const std::string& name) {
    const std::string key = "\t" + name + ": ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return "<no line for " + name + ">";
    const std::size_t start = at + key.size();
    return out.substr(start, out.find('\n', start) - start);
}

class ImageArchive : public ::testing::TestWithParam<int> {};

TEST_P(ImageArchive, AnnouncesEachImageAndRestoresEveryFile) {
    TempDir src, out;
    korvo::testing::TiffOptions tiff;
    Bytes cut = korvo::testing::bitmapFile(100, 50);
    cut.resize(2500);
    const std::vector<std::pair<std::string, std::string>> files{
        {"photo.jpeg", text(korvo::testing::imageFixture("photo-420.jpg"))},
        {"grey.jpg", text(korvo::testing::imageFixture("grey.jpg"))},
        {"odd.bmp", text(korvo::testing::bitmapFile(101, 50))},
        {"rgb.tif", text(korvo::testing::tiffFile(tiff))},
        {"cut.bmp", text(cut)},
        {"after.dat", text(korvo::testing::filler(3000))}};
    const char level[3] = {'-', static_cast<char>('0' + GetParam()), 0};
    std::vector<std::string> args{level, "images.kv"};
    for (const auto& [name, data] : files) {
        writeFile(src / name, data);
        args.push_back(name);
    }
    const RunResult made = runKorvo(src.path(), args);
    ASSERT_EQ(made.code, 0) << made.err;

    const RunResult extracted = runKorvo(out.path(), {(src / "images.kv").string()});
    ASSERT_EQ(extracted.code, 0) << extracted.err;
    for (const RunResult* r : {&made, &extracted}) {
        EXPECT_EQ(lineOf(r->out, "photo.jpeg").rfind("JPEG 400x300 ", 0), 0u) << r->out;
        EXPECT_EQ(lineOf(r->out, "grey.jpg").rfind("JPEG 61x37 ", 0), 0u) << r->out;
        EXPECT_EQ(lineOf(r->out, "odd.bmp").rfind("BMP 104x50 ", 0), 0u) << r->out;
        EXPECT_EQ(lineOf(r->out, "rgb.tif").rfind("TIFF 40x30x3 ", 0), 0u) << r->out;
        EXPECT_EQ(lineOf(r->out, "cut.bmp").rfind("BMP 100x50 ", 0), 0u) << r->out;
        EXPECT_EQ(lineOf(r->out, "after.dat").find("BMP"), std::string::npos) << r->out;
    }
    for (const auto& [name, data] : files) EXPECT_TRUE(readFile(out / name) == data) << name;
}

INSTANTIATE_TEST_SUITE_P(Levels, ImageArchive, ::testing::Values(1, 4),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

}  // namespace
}  // namespace korvo::cli
