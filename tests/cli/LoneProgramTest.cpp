// The program alone: a copy with nothing beside it writes and reads the
// archives that need the shipped dictionaries, byte for byte as a copy with
// TextFilter/ beside it does. A file beside the program under a built-in
// name is never read (a notice says so), and a TextFilter/ directory still
// adds a language that is not built in.
#include <algorithm>

#include "DictionaryText.hpp"
#include "MadeUpInputs.hpp"
#include "cli/CliHelper.hpp"

namespace korvo::cli {
namespace {

const fs::path kShipped = fs::path(KORVO_SOURCE_DIR) / "TextFilter";

// A copy of the built program in its own directory `dir`/`name`, with the
// given files in a TextFilter/ beside it (copied from `from`).
fs::path programCopy(const TempDir& dir, const std::string& name,
                     const std::vector<std::pair<std::string, fs::path>>& beside) {
    const fs::path home = dir.sub(name);
    fs::copy_file(KORVO_BINARY, home / "korvo");
    fs::permissions(home / "korvo", fs::perms::owner_all);
    for (const auto& [file, from] : beside) {
        fs::create_directories(home / "TextFilter");
        fs::copy_file(from, home / "TextFilter" / file);
    }
    return home / "korvo";
}

// A run of `program` in `directory`.
RunResult runProgram(const fs::path& program, const fs::path& directory, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing::ProcessRun(argv, testing::ProcessOptions{directory}).wait();
}

struct Language {
    std::string dictionary;
    std::string tag;  // as the stream header stores it: length byte, tag
};

TEST(LoneProgram, WritesAndReadsTheArchivesOfTheProgramWithItsDictionaries) {
    TempDir dir;
    const fs::path lone = programCopy(dir, "lone", {});
    std::vector<std::pair<std::string, fs::path>> shipped;
    for (const fs::directory_entry& e : fs::directory_iterator(kShipped))
        if (e.path().extension() == ".dic") shipped.emplace_back(e.path().filename().string(), e.path());
    const fs::path beside = programCopy(dir, "beside", shipped);
    // Wrong files under built-in names: other languages' dictionaries.
    const fs::path wrong = programCopy(dir, "wrong", {{"tvx-en.dic", kShipped / "tvx-fr.dic"},
                                                      {"tvx-de.dic", kShipped / "tvx-ru.dic"},
                                                      {"tvx-ru.dic", kShipped / "tvx-de.dic"}});
    std::string wrongNotice;
    for (const char* name : {"tvx-de.dic", "tvx-en.dic", "tvx-ru.dic"}) {
        wrongNotice += (wrong.parent_path() / "TextFilter" / name).string();
        wrongNotice += ": ignored, a dictionary of that name is built in\n";
    }

    const std::vector<Language> languages{{"tvx-en.dic", "\x02" "en"}, {"tvx-de.dic", "\x02" "de"},
                                          {"tvx-ru.dic", "\x02" "ru"}};
    for (const Language& language : languages) {
        SCOPED_TRACE(language.dictionary);
        const fs::path work = dir.sub("work-" + language.tag.substr(1));
        const std::string text = korvo::testing::dictionaryWordsText((kShipped / language.dictionary).string(), 12000);
        writeFile(work / "text.txt", text);
        std::string archives[3];
        const fs::path programs[3] = {lone, beside, wrong};
        for (int k = 0; k < 3; ++k) {
            const std::string archive = std::to_string(k) + ".kv";
            const RunResult made = runProgram(programs[k], work, {"-1", archive, "text.txt"});
            ASSERT_EQ(made.code, 0) << made.err;
            EXPECT_NE(made.out.find("(text)"), std::string::npos) << made.out;
            const std::string expected[3] = {"", "", wrongNotice};
            // The shipped files beside the program are the built-in bytes:
            // ignored without a word; the wrong ones are told.
            EXPECT_EQ(made.err, diagnostics(expected[k]));
            archives[k] = readFile(work / archive);
        }
        EXPECT_EQ(archives[1], archives[0]) << "the program with the shipped files beside it";
        EXPECT_EQ(archives[2], archives[0]) << "the program with wrong files beside it";
        // At level 0 the stream header, stored verbatim, names the dictionary.
        ASSERT_EQ(runProgram(lone, work, {"-0", "stored.kv", "text.txt"}).code, 0);
        EXPECT_NE(readFile(work / "stored.kv").find(language.tag), std::string::npos);

        // The lone copy extracts what the one with the files made.
        const fs::path out = dir.sub("out-" + language.tag.substr(1));
        const RunResult extracted = runProgram(lone, out, {(work / "1.kv").string()});
        EXPECT_EQ(extracted.code, 0) << extracted.out << extracted.err;
        EXPECT_EQ(readFile(out / "text.txt"), text);
    }
}

// A language that is not built in still comes from TextFilter/ beside the
// program: a dictionary there under a new name is catalogued and used.
TEST(LoneProgram, TextFilterBesideAddsALanguage) {
    TempDir dir;
    // Words no built-in dictionary holds, so that detection takes this one.
    const MadeUpLanguage language = madeUpLanguage();
    const std::string& added = language.dictionary;
    const std::string& body = language.text;
    writeFile(dir / "dictionary" / "tvx-zq.dic", added);
    const fs::path program = programCopy(dir, "program", {{"tvx-zq.dic", dir / "dictionary" / "tvx-zq.dic"}});
    const fs::path work = dir.sub("work");
    writeFile(work / "text.txt", body);
    const RunResult made = runProgram(program, work, {"-0", "a.kv", "text.txt"});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_NE(readFile(work / "a.kv").find("\x02" "zq"), std::string::npos);
    const fs::path out = dir.sub("out");
    EXPECT_EQ(runProgram(program, out, {(work / "a.kv").string()}).code, 0);
    EXPECT_EQ(readFile(out / "text.txt"), body);
}

}  // namespace
}  // namespace korvo::cli
