// Test support for the dialogs: the application started on a one-room level with a few objects to
// borrow (portraits, a reward), the dialogs' fonts and pictures in the working folder, and the
// platform renderer, so composed bubbles are real render targets.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/platform/render_vx4.h"
#include "game/flow/application.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"

#include <gtest/gtest.h>
#include <string>

class nG_Interface;

namespace dialogs_test {

using namespace zk_test;

class DialogsTest : public ::testing::Test
{
public:
    // The headless surface; the renderer draws the top-left corner of the design screen on it.
    static constexpr int kScreenSize = 256;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "dlg.xml": room "hall" with a screen-wide "catcher" under everything, and sprites
    // "face_a", "face_b" and "gem" parked in storage. Trigger calls "call(x)" append
    // "x <sender>" to the Lua table `calls`. Then starts the level on it.
    void StartLevel();
    void Tick(float seconds = 1.0f / 60.0f);
    // Draws the live tree on the surface, as the frame loop does.
    void DrawFrame();
    // Ticks of 1/60 s covering the time.
    void Run(float seconds);
    // The Lua table `calls` joined with ", ", and emptied.
    std::string TakeCalls();
    void Press(float x, float y);
    void Move(float x, float y);

    template <typename T> T& Child(const std::string& name) { return *static_cast<T*>(Find(name)); }
    zK_Object* Find(const std::string& name);
    nG_Interface& Interface();
    bool InStorage(const zK_Object* object);

    nG_Application* app = nullptr;
    zK_Render_Vx4 renderer;
    ErrorLog errors;
};

} // namespace dialogs_test
