// The committed reference pages against the program: kinds, keys, types, defaults and conditions,
// and the script function names, must be what the program prints; descriptions are free text.
#include "game/check/fixed_assets.h"
#include "game/check/reference.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace {
// Each table row reduced to its first `columns` cells, with the section headings before it.
std::string TableCore(const std::string& page, size_t columns)
{
    std::istringstream lines(page);
    std::string line, core;
    while (std::getline(lines, line))
    {
        if (line.rfind("#", 0) == 0)
        {
            core += line + "\n";
            continue;
        }
        if (line.rfind("|", 0) != 0 || line.rfind("|---", 0) == 0)
            continue;
        std::istringstream cells(line.substr(1));
        std::string cell, row;
        for (size_t i = 0; i < columns && std::getline(cells, cell, '|'); ++i)
        {
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            row += "|" + (first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        core += row + "\n";
    }
    return core;
}

std::string Committed(const char* name)
{
    return zk_test::ReadFile(std::string(ZK_SOURCE_DIR) + "/docs/reference/" + name);
}
} // namespace

TEST(Reference, KindsPageMatchesTheFactory)
{
    EXPECT_EQ(TableCore(Committed("kinds.md"), 4), TableCore(KindsReference(), 4))
        << "regenerate with: zekron --print-kinds > docs/reference/kinds.md (keep the descriptions)";
}

TEST(Reference, FunctionsPageMatchesTheScriptTables)
{
    EXPECT_EQ(TableCore(Committed("functions.md"), 1), TableCore(FunctionsReference(), 1))
        << "regenerate with: zekron --print-functions > docs/reference/functions.md (keep the descriptions)";
}

TEST(Reference, EveryFunctionGroupIsNamed)
{
    for (const auto& groups : {EngineFunctionGroups(), GameFunctionGroups()})
        for (const nG_FunctionGroup& group : groups)
        {
            EXPECT_NE(group.title, "Other") << "a new function group needs a title in the reference";
            EXPECT_FALSE(group.functions.empty()) << group.title;
        }
}

// Every data name the runtime's sources spell out under "assets/" is one the checker knows.
TEST(Reference, CheckerKnowsEveryFixedAssetTheRuntimeReads)
{
    std::set<std::string> known;
    for (const nG_FixedAsset& asset : FixedAssets())
        known.insert(asset.name);
    // Folders and patterns that the checker follows by other means, and the developer console's
    // font, which it looks for before falling back to the interface fonts (a game need not ship it).
    const std::set<std::string> other = {"assets/config", "assets/config.xml", "assets/strings",
                                         "assets/fonts/dejavu_sans",
                                         "assets/cursors/...", "assets/interface/inventory_tasks/",
                                         "assets/interface/map/screen_",
                                         "assets/interface/map/screen_<number>/screen.xml"};
    const std::regex literal("\"(assets/[^\"]*)\"");
    for (const char* folder : {"engine", "game/flow", "game/interface", "game/screens", "game/persistence"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZK_SOURCE_DIR) + "/" + folder))
        {
            const std::string text = zk_test::ReadFile(entry.path().string());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            {
                const std::string name = (*it)[1];
                EXPECT_TRUE(known.count(name) || other.count(name)) << name << " in " << entry.path();
            }
        }
}
