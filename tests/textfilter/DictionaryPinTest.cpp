// Pins every shipped dictionary by its SHA-256. An archive of text made with
// a dictionary names it by its tag and needs the very same file to be
// extracted, so a shipped file never changes: a new language is a new file
// with a new row here. Every dictionary in TextFilter/ must have a row, so
// none ships unpinned, and every row must name a shipped file. The program
// holds the same bytes built in.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cli/CliHelper.hpp"  // sha256, readFile
#include "textfilter/BuiltInDictionary.hpp"

namespace korvo::testing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kShippedDictionaries = {
    {"tvx-bg.dic", "f74c024133b8b3546850d648e6ee4f9733d7ce50e5faccd18457907dae49a0a2"},
    {"tvx-cs.dic", "9f11b2e513605d57168fd4f73f65b9ddccc73de85fa79aa699c52b9d7dddc714"},
    {"tvx-da.dic", "4f78b3cb762b12dcab3a832d88208e736d48d9276bea3a86472279705bf43509"},
    {"tvx-de.dic", "ae62301802ca65e7b037af22d28885036a798592d9c1d741304a90d72ee01141"},
    {"tvx-en.dic", "bb0486657153ceee49c15f6a79ecbab8272fcfb453a56807194e5673fdfed5ee"},
    {"tvx-es.dic", "1815797bbdab7e9fc8944f0c292293d2176f5946ff8d9336d4aefed755077fb3"},
    {"tvx-fi.dic", "f7ddae18c7e4de2d73f155963abb9ed4931f0a469778ff21aeb4c7215bbf0eb8"},
    {"tvx-fr.dic", "fe9702eff609926c45831df2ac46673ea6ab6e78e4cd40cd9956e5073f804f3e"},
    {"tvx-hu.dic", "2e92446a1ced4600e4ce7d3757556ca089147a6db8846d8a9af7cbfa330d33ce"},
    {"tvx-it.dic", "9b901ca5ea01df5b507b0706c5bd3752a74894d8b7f9eafe9682455e38e26387"},
    {"tvx-nl.dic", "0b771b974b07bd38d90075db07e3a4e34b71f0a826195c89e9c3960c69a6c40f"},
    {"tvx-no.dic", "e2faadf9ae769e5ef410eb0aa96675bd791f55681fe478a611e805af0087b6b9"},
    {"tvx-pl.dic", "f47fd08bde969193662dff410d1b90a320e8a5a2a8e017a4a7c1feb560bc2b54"},
    {"tvx-pt.dic", "63eb146c84f51d4a9684a285c77d4b085d2f92f960a85990b3e4c42487936884"},
    {"tvx-ro.dic", "f754d3666c9020ea56c5e76eadacfaa297932e656e5e40f30688ecd8c03c2c40"},
    {"tvx-ru.dic", "154b88b825b801501e540bd3f9d6a44d16d93fbcc2ecf6891f464b44c977b9fb"},
    {"tvx-sk.dic", "8db14b0d761895f19741f3faaddc7cfd163af3b87935caf1bbd955425de1c2e8"},
    {"tvx-sv.dic", "415ebf925ce4dc0bb320bc2744f071bd58d8c0f6ac1c615f9f4441daf76f51df"},
};

TEST(DictionaryPin, EveryShippedDictionaryHasItsPinnedHash) {
    const fs::path directory = fs::path(KORVO_SOURCE_DIR) / "TextFilter";
    std::set<std::string> shipped;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".dic") continue;
        shipped.insert(name);
        const auto pin = kShippedDictionaries.find(name);
        if (pin == kShippedDictionaries.end()) {
            ADD_FAILURE() << name << " is shipped without a pin: add its SHA-256 here";
            continue;
        }
        EXPECT_EQ(cli::sha256(cli::readFile(entry.path())), pin->second)
            << name << " changed: archives made with it would no longer extract";
    }
    for (const auto& [name, hash] : kShippedDictionaries)
        EXPECT_TRUE(shipped.count(name)) << name << " is pinned but not shipped";
}

TEST(DictionaryPin, TheBuiltInDictionariesAreTheShippedFiles) {
    std::set<std::string> builtIn;
    for (const BuiltInDictionary& d : builtInDictionaries()) {
        const std::string name(d.name);
        builtIn.insert(name);
        const auto pin = kShippedDictionaries.find(name);
        if (pin == kShippedDictionaries.end()) {
            ADD_FAILURE() << name << " is built in without a pin";
            continue;
        }
        EXPECT_EQ(cli::sha256(std::string(reinterpret_cast<const char*>(d.bytes.data()), d.bytes.size())), pin->second)
            << name << ": the built-in bytes differ from the shipped file";
    }
    for (const auto& [name, hash] : kShippedDictionaries)
        EXPECT_TRUE(builtIn.count(name)) << name << " is not built in";
}

}  // namespace
}  // namespace korvo::testing
