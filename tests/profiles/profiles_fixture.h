// Test support for profiles: a scratch folder that is the working directory and the per-user
// folder's parent, a fresh engine core with `ng_global`, and the errors reported meanwhile.
#pragma once

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class ProfilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch.Path());
        user = scratch.File("user");
        zk_test::MakeFolder(user);
        setenv("ZEKRON_USER_DIR", user.c_str(), 1);
        Lua("ng_global = {}");
    }
    void TearDown() override
    {
        DestroyCore();
        unsetenv("ZEKRON_USER_DIR");
        std::filesystem::current_path(previous_);
    }

    void Lua(const std::string& code) { zk_test::RunLua(code); }
    // The value of a Lua expression through tostring: "nil", "true", "12", …
    std::string Value(const std::string& expression)
    {
        Lua("zk_test_value = tostring(" + expression + ")");
        return zk_test::LuaString("zk_test_value");
    }

    std::string UserFile(const std::string& name) const { return user + "/" + name; }
    void WriteUser(const std::string& name, const std::string& text)
    {
        zk_test::WriteText(UserFile(name), text);
    }
    std::string ReadUser(const std::string& name) const { return zk_test::ReadFile(UserFile(name)); }
    bool UserFileExists(const std::string& name) const { return std::filesystem::exists(UserFile(name)); }

    // A saved game around `body` with its byte sum, summed here independently of the code under test.
    static std::string SavedGame(const std::string& body)
    {
        int32_t sum = 0;
        for (size_t at = body.find('<'); at != std::string::npos && at < body.size(); ++at)
            sum = int32_t(uint32_t(sum) + static_cast<unsigned char>(body[at]));
        return "<!--" + std::to_string(sum) + "-->\n" + body;
    }
    static std::string GameData(const std::string& entries)
    {
        return "<profile><game_data><data>" + entries + "</data></game_data></profile>";
    }

    zk_test::ScratchFolder scratch;
    std::string user;
    zK_Mediator mediator;
    zk_test::ErrorLog errors; // after the mediator, which it listens on

private:
    std::filesystem::path previous_;
};
