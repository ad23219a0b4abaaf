// Two runs of korvo at once in two threads of one process: each run's
// tables, accounts, pending files and coding state are its own, so each
// archive comes out as it does alone and each extraction gives its files
// back. The runs take absolute paths (the working directory is the
// process's) and leave standard output as it is (--quiet and --test would
// redirect the process's standard output); the signal handlers are kept
// while either run goes on and given back when the last one ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "CliHelper.hpp"
#include "cli/Program.hpp"

namespace korvo::cli {
namespace {

struct Job {
    std::vector<std::string> args;
    int code = -1;
};

// Runs every job at once, one thread each, with the test's standard output
// out of the way (the runs print their per-file lines on it).
void runTogether(std::vector<Job>& jobs) {
    ::testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (Job& job : jobs) threads.emplace_back([&job] { job.code = korvo::runKorvo(job.args); });
    for (std::thread& thread : threads) thread.join();
    ::testing::internal::GetCapturedStdout();
}

std::string textOf(std::size_t bytes) {
    const std::string readme = readFile(fs::path(KORVO_SOURCE_DIR) / "README.md");
    std::string text;
    while (text.size() < bytes) text += readme;
    return text.substr(0, bytes);
}

std::string noiseOf(std::uint32_t seed, std::size_t bytes) {
    TestRandom random(seed);
    std::string s(bytes, '\0');
    for (char& c : s) c = static_cast<char>(random.byte() & 0x3F);  // compressible, not text
    return s;
}

void (*handlerOf(int signal))(int) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(ConcurrentRuns, TwoArchivesAtOnceAreTheBytesEachGivesAlone) {
    TempDir dir;
    // Different levels, kinds and sizes: different tables, filters and
    // pools in the two runs.
    const struct {
        std::string level, file, data;
    } inputs[] = {
        {"-3", "notes.txt", textOf(60000)},
        {"-1", "data.bin", noiseOf(7, 120000)},
    };
    std::vector<Job> alone, together, extracted;
    for (std::size_t i = 0; i < 2; ++i) {
        const fs::path input = dir.sub("in" + std::to_string(i)) / inputs[i].file;
        writeFile(input, inputs[i].data);
        const std::string n = std::to_string(i);
        alone.push_back({{inputs[i].level, (dir / ("alone" + n + ".kv")).string(), input.string()}});
        together.push_back({{inputs[i].level, (dir / ("together" + n + ".kv")).string(), input.string()}});
        extracted.push_back({{"--directory", dir.sub("out" + n).string(), (dir / ("together" + n + ".kv")).string()}});
    }
    const auto handlerBefore = handlerOf(SIGINT);
    const mode_t mask = ::umask(022);  // the archives' permissions show a mask that moved under a run
    ::umask(mask);
    for (Job& job : alone) {
        std::vector<Job> one{job};
        runTogether(one);
        ASSERT_EQ(one[0].code, 0) << job.args[1];
    }
    runTogether(together);
    runTogether(extracted);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(together[i].code, 0) << n;
        EXPECT_EQ(extracted[i].code, 0) << n;
        const std::string archive = readFile(dir / ("together" + n + ".kv"));
        EXPECT_FALSE(archive.empty());
        EXPECT_TRUE(archive == readFile(dir / ("alone" + n + ".kv"))) << "archive " << n << " differs from its run alone";
        EXPECT_EQ(static_cast<unsigned>(fs::status(dir / ("together" + n + ".kv")).permissions()), 0666u & ~mask) << n;
        // The stored name is the input's absolute path less its leading '/'.
        const fs::path input = dir / ("in" + n) / inputs[i].file;
        EXPECT_TRUE(readFile(dir / ("out" + n) / input.relative_path()) == inputs[i].data) << "file " << n;
    }
    EXPECT_EQ(handlerOf(SIGINT), handlerBefore) << "the signal handlers are given back";
    EXPECT_EQ(::umask(mask), mask) << "the process's creation mask is as it was";
    for (const std::string& name : entriesOf(dir.path()))
        EXPECT_EQ(name.find(".korvo-"), std::string::npos) << name;
}

}  // namespace
}  // namespace korvo::cli
