/*
 * Tests the Lua profile functions that RegisterProfileApi adds to the engine core's Lua state.
 * Each test runs script text through the fixture's Lua and Value helpers and compares the tostring
 * results. The first test runs with no nG_Profiles alive and expects default answers. The others
 * create one on the stack, which GetProfiles then finds, and drive it from Lua.
 */
#include "game/flow/game_api.h"
#include "game/persistence/profiles.h"
#include "tests/profiles/profiles_fixture.h"

#include <memory>

namespace {
class ProfileApi : public ProfilesTest
{
protected:
    void SetUp() override
    {
        ProfilesTest::SetUp();
        // Runs after ProfilesTest::SetUp, so the functions go into the core that the base has just
        // prepared with an empty ng_global.
        RegisterProfileApi(GetCore().lua());
    }
};
} // namespace

TEST_F(ProfileApi, WithoutAProfileManagerTheFunctionsAnswerTheDefaults)
{
    ASSERT_EQ(GetProfiles(), nullptr);
    Lua("list = GetProfileList() SetCurrentProfile('a') DeleteProfile('a') SaveProfiles()");
    // Checks that the list is an empty table: type "table", length 0, and next finds no key.
    EXPECT_EQ(Value("type(list) .. #list .. tostring(next(list))"), "table0nil");
    EXPECT_EQ(Value("GetCurrentProfile()"), "ng_noprofiles");
    EXPECT_EQ(Value("AddProfile('a')"), "0");
    EXPECT_EQ(Value("LoadCurrentProfile()"), "0");
    // SaveProfiles returns no values at all here, so select('#') counts 0 rather than one nil.
    EXPECT_EQ(Value("select('#', SaveProfiles())"), "0");
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ProfileApi, ScriptsManageProfilesAndTheirSavedGames)
{
    nG_Profiles profiles;
    EXPECT_EQ(Value("#GetProfileList() .. tostring(next(GetProfileList()))"), "0nil");
    EXPECT_EQ(Value("GetCurrentProfile()"), "ng_noprofiles");
    EXPECT_EQ(Value("AddProfile('anna')"), "1");
    EXPECT_EQ(Value("AddProfile('anna')"), "0");
    EXPECT_EQ(Value("AddProfile('bob')"), "1");
    EXPECT_EQ(Value("type(AddProfile('bob'))"), "number");
    EXPECT_EQ(Value("LoadCurrentProfile()"), "0"); // nothing selected yet
    // An unknown name leaves the previous choice in place, so 'bob' stays current.
    Lua("SetCurrentProfile('bob') SetCurrentProfile('nobody')");
    EXPECT_EQ(Value("GetCurrentProfile()"), "bob");
    EXPECT_EQ(Value("table.concat(GetProfileList(), ',')"), "anna,bob");

    // Replacing ng_global after SaveProfiles shows that LoadCurrentProfile restores room and score
    // from the saved file.
    Lua("ng_global = { room = 'hall', score = 12 } SaveProfiles() ng_global = { score = 0 }");
    EXPECT_EQ(Value("LoadCurrentProfile()"), "1");
    EXPECT_EQ(Value("ng_global.room .. ng_global.score"), "hall12");

    Lua("DeleteProfile('anna')");
    EXPECT_EQ(Value("GetCurrentProfile()"), "bob");
    EXPECT_EQ(Value("table.concat(GetProfileList(), ',')"), "bob");
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ProfileApi, OddArgumentsNeverRaiseLuaErrors)
{
    nG_Profiles profiles;
    // RunLua fails the test on a Lua error; a table or nothing reads as the empty name.
    Lua("a = AddProfile({}) b = AddProfile() c = AddProfile(12) SetCurrentProfile(nil) SetCurrentProfile(12)"
        " DeleteProfile({}) DeleteProfile() SaveProfiles(1, 2, 3) d = LoadCurrentProfile('x')");
    // c is 1 because the number 12 is taken as the name "12". d is 1 because "12" is current and
    // SaveProfiles has just written its save.
    EXPECT_EQ(Value("a .. b .. c .. d"), "0011");
    EXPECT_EQ(Value("GetCurrentProfile()"), "12");
    // AddProfile({}) and AddProfile() both hit the empty-name refusal.
    EXPECT_EQ(errors.Count("Error: profile name \"\" is refused: it is empty!"), 2);
}
