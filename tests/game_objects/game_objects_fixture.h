// Test support for the game's own scene objects: a fresh engine core per test on the binary's
// headless surface, the engine and game particle kinds, and a renderer that also records lines.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/scene/object.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game_objects_test {

using namespace zk_test;

// Texture and vertex-list draws as RecordingRender keeps them, lines beside them.
class LineRecorder : public RecordingRender
{
public:
    struct Line
    {
        VX40::TVec3 from, to;
        float colour[4];
        zK_DrawParams params;
    };

    void DrawLine(const VX40::TVec3& from, const VX40::TVec3& to, const float colour[4],
                  const zK_DrawParams& params) override
    {
        lines.push_back({from, to, {colour[0], colour[1], colour[2], colour[3]}, params});
    }

    std::vector<Line> lines;
};

class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh object of the kind attached below parent (the origin root when null).
    zK_Object* Add(const std::string& kind, const std::string& name, zK_Object* parent = nullptr);

    ErrorLog errors;
};

} // namespace game_objects_test
