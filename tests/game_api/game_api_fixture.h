// Test support for the game's script functions: a fresh engine core with the game functions
// registered, a recorder of the messages they broadcast, answering listeners, a fake cursor and a
// fake sound hub.
#pragma once

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "engine/media/sound_hub.h"
#include "engine/render/cursor.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "tests/support/error_log.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game_api_test {

// The record a listener received, written out field by field in record order: "54{0,0,1,2,3,4,1,hall}".
// Booleans are 1 or 0; a message without data is "{}".
std::string Describe(int id, const void* data);

// Writes down every message of the given ids it hears, in order.
class Recorder : public zK_Listener
{
public:
    explicit Recorder(const std::vector<int>& ids);
    void OnMessage(int id, void* data) override { heard.push_back(Describe(id, data)); }

    std::vector<std::string> heard;
};

// Answers queries by running the function given for the id on the record.
class Answerer : public zK_Listener
{
public:
    void Answer(int id, std::function<void(void*)> answer);
    void OnMessage(int id, void* data) override { answers_[id](data); }

private:
    std::map<int, std::function<void(void*)>> answers_;
};

// A cursor that only keeps its position and mode.
class FakeCursor : public zK_Cursor
{
public:
    void SetSystemMode(bool system) override { systemMode_ = system; }
    bool GetSystemMode() const override { return systemMode_; }
    void Select(int) override {}
    void SetPosition(float x, float y) override { x_ = x, y_ = y; }
    void Draw(zK_Render&) override {}
    void Update(float) override {}
    int AddShape(const std::string&, int, int, int) override { return 0; }
};

// A hub that writes down what it is asked to play: "name|category|loop load|trigger|fade".
class FakeHub : public zK_SoundHub
{
public:
    FakeHub();
    ~FakeHub() override;
    void Play(const std::string& name, const std::string& category, bool loop, bool load,
              const std::string& endTrigger, float fadeIn) override;
    void Mute(bool) override {}

    std::vector<std::string> plays;
};
// The fake hub made for the running test, or null.
FakeHub* PlayedHub();

class GameApiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Scene& scene() { return GetCore().scene(); }
    lua_State* L() { return GetCore().lua(); }

    // Runs Lua in the engine state; fails the test on a Lua error.
    void Lua(const std::string& code);
    // tostring of a Lua expression.
    std::string LuaString(const std::string& expression);
    // A plain object at (x, y) with a w x h input rectangle.
    zK_Object* Add(zK_Object* parent, const std::string& name, float x, float y, float w = 10, float h = 10);

    zk_test::ErrorLog errors;
};

} // namespace game_api_test
