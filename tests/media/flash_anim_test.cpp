// Flash animations: the file's carried-forward entries, the matrix layout, drawing, stepping and
// looping, the script functions and bad files.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/flash_anim.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "media_fixture.h"
#include "vxcore/renderer.h"

using namespace media;

namespace {
// Image 0 a plain 8 x 8 texture, 1 an atlas, 2 of a type nobody draws. Frame 1 moves image 0 along
// x only and leaves image 1 out; frame 2 names an id without an image.
const char* const kSceneFile = R"(<animation loop="0" fps="25" alp="0.5" pos_x="1">
  <objects>
    <object res="red" type="texture" w="8" h="8"/>
    <object res="cells" type="frametexture" w="4" h="4"/>
    <object res="red" type="vector" w="8" h="8"/>
  </objects>
  <frames>
    <frame>
      <object id="0" pos_x="10" pos_y="20" m00="2" m01="0.25" m10="0.5" m11="3" alp="0.5" color_r="0.25" blendmode="1"/>
      <object id="1" frame="2"/>
    </frame>
    <frame><object id="0" pos_x="30"/></frame>
    <frame><object id="7"/><object id="2"/><object id="1"/></frame>
  </frames>
</animation>)";

// Each test gets a fresh cache with an 8 × 8 red png, a three-cell atlas, the scene file and a
// looping file. The looping file has eight frames, each moving image 0 to x = i, and loops back to
// frame 5.
struct FlashTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        MakeFolder("fl");
        WriteSolidPng("fl/red.png", 8, 8, 0xFFFF0000u);
        WriteAtlas("fl/cells", "fl/cells_page", {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
        WriteText("fl/scene.xml", kSceneFile);
        std::string frames;
        for (int i = 0; i < 8; ++i)
            frames += "<frame><object id='0' pos_x='" + std::to_string(i) + "'/></frame>";
        WriteText("fl/looping.xml", "<animation loop='1' loop_frame='5' fps='25'><objects>"
                                    "<object res='red' type='texture' w='8' h='8'/></objects><frames>" +
                                        frames + "</frames></animation>");
    }
    void TearDown() override
    {
        DestroyCore();
        DestroyResourceCache();
    }

    // The scene owns the object after Attach, and the returned pointer is valid while the object
    // stays there; a failed cast returns null.
    zK_FlashAnim* AddFlash(const std::string& name, const std::string& res)
    {
        std::unique_ptr<zK_Object> object = CreateObject("flashanim", name);
        auto* flash = dynamic_cast<zK_FlashAnim*>(object.get());
        EXPECT_NE(flash, nullptr);
        if (!flash)
            return nullptr;
        flash->SetRes(res);
        Attach(GetCore().scene(), GetCore().scene().Origin(), std::move(object));
        return flash;
    }

    static void Step(zK_Object* object, float dt) { object->Update(zk_test::Step(dt)); }
};
} // namespace

TEST_F(FlashTest, EntriesCarryForwardWhatTheyLeaveOutAndFillTheMatrixByRows)
{
    zK_FlashAnim* flash = AddFlash("fx", "fl\\scene");
    ASSERT_NE(flash, nullptr);
    EXPECT_STREQ(flash->GetType(), "flashanim");
    // fps 25 gives 1 / 25 = 0.04 s per frame, and the root's alp and pos_x become a base alpha of
    // 0.5 and a base x translation of 1.
    EXPECT_FLOAT_EQ(flash->FrameTime(), 0.04f);
    EXPECT_FLOAT_EQ(flash->Base().alpha, 0.5f);
    EXPECT_FLOAT_EQ(flash->Base().matrix.m[3][0], 1.0f);
    ASSERT_EQ(flash->Images().size(), 3u);
    EXPECT_EQ(flash->Images()[1].res, "fl/cells");
    ASSERT_EQ(flash->Frames().size(), 3u);

    // m01 lands in row 0, column 1 and m10 in row 1, column 0, so the matrix is filled row by row.
    const zK_DrawParams& first = flash->Frames()[0][0].params;
    EXPECT_FLOAT_EQ(first.matrix.m[0][1], 0.25f);
    EXPECT_FLOAT_EQ(first.matrix.m[1][0], 0.5f);
    // Frame 1 changes only pos_x of image 0: everything else is frame 0's.
    ASSERT_EQ(flash->Frames()[1].size(), 1u);
    const zK_DrawParams& moved = flash->Frames()[1][0].params;
    EXPECT_FLOAT_EQ(moved.matrix.m[3][0], 30.0f);
    EXPECT_FLOAT_EQ(moved.matrix.m[3][1], 20.0f);
    EXPECT_FLOAT_EQ(moved.matrix.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(moved.matrix.m[0][1], 0.25f);
    EXPECT_FLOAT_EQ(moved.matrix.m[1][0], 0.5f);
    EXPECT_FLOAT_EQ(moved.matrix.m[1][1], 3.0f);
    EXPECT_FLOAT_EQ(moved.alpha, 0.5f);
    EXPECT_FLOAT_EQ(moved.red, 0.25f);
    // green is never given, so it keeps its default of 1 carried from frame 0.
    EXPECT_FLOAT_EQ(moved.green, 1.0f);
    EXPECT_EQ(moved.blendMode, 1);
    // Image 1 keeps its atlas frame from frame 0 when it comes back in frame 2.
    EXPECT_EQ(flash->Frames()[2][2].params.frame, 2);

    // Textures are held only while live, and never for an unknown image type.
    EXPECT_TRUE(flash->Images()[0].texture);
    EXPECT_TRUE(flash->Images()[1].texture);
    EXPECT_FALSE(flash->Images()[2].texture);
    // Moving the object under Storage releases the image textures.
    Attach(GetCore().scene(), GetCore().scene().Storage(), flash);
    EXPECT_FALSE(flash->Images()[0].texture);
}

TEST_F(FlashTest, DrawComposesEntryBaseAndObjectAndDrawsOnlyTheListedImages)
{
    zK_FlashAnim* flash = AddFlash("fx", "fl/scene");
    ASSERT_NE(flash, nullptr);
    // The object's alpha of 0.8 and y of 100 combine with the base and the entry at draw time.
    flash->params.alpha = 0.8f;
    flash->posY = 100;
    RecordingRender render;

    DrawTree(flash, render, zK_DrawParams());
    ASSERT_EQ(render.draws.size(), 2u);
    const zK_DrawParams& first = render.draws[0].params;
    EXPECT_EQ(render.draws[0].texture, flash->Images()[0].texture.get());
    // Entry alpha 0.5 × object alpha 0.8 × base alpha 0.5 = 0.2.
    EXPECT_FLOAT_EQ(first.alpha, 0.5f * 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(first.red, 0.25f);
    EXPECT_EQ(first.blendMode, 1);
    // Each offset is half the image size: 4 for the 8 × 8 texture, 2 for the 4 × 4 atlas cell.
    EXPECT_FLOAT_EQ(first.offsetX, 4.0f);
    EXPECT_FLOAT_EQ(first.offsetY, 4.0f);
    // The entry's transform first, then the base's x shift of 1, then the object's y of 100.
    EXPECT_FLOAT_EQ(first.matrix.m[0][0], 2.0f);
    // The translation is 10 + 1 = 11 in x and 20 + 100 = 120 in y.
    EXPECT_FLOAT_EQ(first.matrix.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(first.matrix.m[3][1], 120.0f);
    EXPECT_EQ(render.draws[1].params.frame, 2);
    EXPECT_FLOAT_EQ(render.draws[1].params.offsetX, 2.0f);

    // Frame 1 lists only image 0, so it makes a single draw.
    flash->Play("");
    Step(flash, 0.04f);
    render.draws.clear();
    DrawTree(flash, render, zK_DrawParams());
    EXPECT_EQ(render.draws.size(), 1u);

    // Frame 2: the id without an image is skipped; the unknown type goes out with no texture.
    Step(flash, 0.04f);
    render.draws.clear();
    DrawTree(flash, render, zK_DrawParams());
    ASSERT_EQ(render.draws.size(), 2u);
    EXPECT_EQ(render.draws[0].texture, nullptr);
    EXPECT_EQ(render.draws[1].texture, flash->Images()[1].texture.get());
}

TEST_F(FlashTest, AnImageIsDrawnWithItsTopLeftCornerAtTheEntryOrigin)
{
    // A real renderer draws the red image on black. The probes check that its 8 × 8 square covers
    // x 10 to 17 and y 20 to 27, and nothing one pixel outside.
    WriteText("fl/one.xml", "<animation fps='25'><objects><object res='red' type='texture' w='8' h='8'/>"
                            "</objects><frames><frame><object id='0' pos_x='10' pos_y='20'/></frame>"
                            "</frames></animation>");
    ASSERT_NE(AddFlash("one", "fl/one"), nullptr);
    zK_Render_Vx4 render;
    render.Init(kScreenWidth, kScreenHeight);
    render.BeginFrame();
    render.Begin2d();
    VX40::TRenderer::GetInstance()->FillRect(VX40::TRect{0, 0, kScreenWidth, kScreenHeight},
                                             VX40::TColor32(0xFF000000u));
    GetCore().scene().Draw(render);
    render.End2d();
    struct Probe
    {
        int x, y, r;
    };
    const Probe probes[] = {{10, 20, 255}, {17, 27, 255}, {9, 20, 0}, {10, 19, 0}, {18, 27, 0}};
    // Each probe expects red p.r with green and blue at 0.
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(ReadPixel(p.x, p.y), p.r, 0, 0)) << p.x << ", " << p.y;
    render.EndFrame();
    render.Release();
}

TEST_F(FlashTest, PlaybackStepsOneFramePerUpdateAndEndsOrLoops)
{
    GetCore().triggers().AddTrigger(
        std::make_unique<zK_Trigger>("fx_done", "done_by = zk_params.sender done = (done or 0) + 1"));
    zK_FlashAnim* once = AddFlash("once", "fl/scene");
    zK_FlashAnim* looping = AddFlash("looping", "fl/looping");
    ASSERT_TRUE(once && looping);
    // The script starts both objects with the same end trigger.
    ASSERT_TRUE(RunLua("FlashAnmPlay('once', 'fx_done') FlashAnmPlay('looping', 'fx_done')"));

    // fps 25 is 0.04 s a frame, yet a 0.1 s update advances a single frame.
    Step(once, 0.1f);
    EXPECT_EQ(once->Frame(), 1);
    Step(once, 0.1f);
    EXPECT_EQ(once->Frame(), 2);
    EXPECT_EQ(LuaNumber("done or 0"), 0);
    // The third update finds no frame after 2, so playback stops there and the trigger runs.
    Step(once, 0.1f);
    EXPECT_EQ(once->Frame(), 2);
    EXPECT_FALSE(once->IsPlaying());
    // The end trigger runs in the update that reaches the end, with the object as sender.
    EXPECT_EQ(LuaNumber("done or 0"), 1);
    EXPECT_EQ(LuaString("done_by"), "once");

    std::vector<int> shown;
    // Ten 0.04 s steps run from 1 to 7 and then return to loop_frame 5 after each pass through the
    // last frame.
    for (int i = 0; i < 10; ++i)
    {
        Step(looping, 0.04f);
        shown.push_back(looping->Frame());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 5, 6, 7}));
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_EQ(LuaNumber("done"), 1); // looping never ends

    // Pausing holds frame 7, and resuming continues the loop at 5.
    ASSERT_TRUE(RunLua("FlashAnmPause('looping', 1)"));
    Step(looping, 0.04f);
    EXPECT_EQ(looping->Frame(), 7);
    ASSERT_TRUE(RunLua("FlashAnmPause('looping', 0)"));
    Step(looping, 0.04f);
    EXPECT_EQ(looping->Frame(), 5);
    // FlashAnmStop stops without resetting the frame, and neither AnmStop on a flash object nor
    // FlashAnmStop on a missing name fails the script.
    ASSERT_TRUE(RunLua("FlashAnmStop('looping') AnmStop('looping') FlashAnmStop('absent')"));
    EXPECT_FALSE(looping->IsPlaying());
    EXPECT_EQ(looping->Frame(), 5);
}

TEST_F(FlashTest, PropertiesRestartPlaybackAndReportTheState)
{
    Attach(GetCore().scene(), GetCore().scene().Origin(), CreateObject("flashanim", "fx"));
    // playing = true restarts from frame 0, even with frame = 4 in the same table.
    ASSERT_TRUE(RunLua("ObjSet('fx', {res = 'fl/looping', frame = 4, playing = true, endtrig = 'x'})"));
    auto* flash = dynamic_cast<zK_FlashAnim*>(FindObject(GetCore().scene(), "fx"));
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->Frame(), 0); // playing restarts whatever "frame" said
    EXPECT_TRUE(flash->IsPlaying());
    EXPECT_EQ(flash->EndTrigger(), "x");
    ASSERT_TRUE(flash->Images()[0].texture);
    // frame on its own sets the frame without stopping playback. The four values come back on the
    // Lua stack, and settop clears them afterwards.
    ASSERT_TRUE(RunLua("ObjSet('fx', {frame = 6}) info = ObjGet('fx')"));
    lua_State* L = GetCore().lua();
    luaL_dostring(L, "return info.res, info.frame, info.playing, info.endtrig");
    EXPECT_STREQ(lua_tostring(L, 1), "fl/looping");
    EXPECT_EQ(lua_tointeger(L, 2), 6);
    EXPECT_TRUE(lua_toboolean(L, 3));
    EXPECT_STREQ(lua_tostring(L, 4), "x");
    lua_settop(L, 0);

    // Reset stops playback, returns to frame 0 and clears the end trigger.
    flash->Reset();
    EXPECT_FALSE(flash->IsPlaying());
    EXPECT_EQ(flash->Frame(), 0);
    EXPECT_EQ(flash->EndTrigger(), "");
}

TEST_F(FlashTest, MissingOrMalformedFilesDrawNothing)
{
    // A truncated file and a wrong root load nothing silently; only the missing file logs, and its
    // message names the resource without .xml.
    WriteText("fl/broken.xml", "<animation fps='25'><objects>");
    WriteText("fl/wrong_root.xml", "<movie/>");
    ErrorLog log;
    struct Case
    {
        const char* res;
        const char* message; // "" for none
    };
    const Case cases[] = {
        {"fl/absent", "Error: flashanim could not find \"fl/absent\" file!"},
        {"fl/broken", ""},
        {"fl/wrong_root", ""},
    };
    for (const Case& c : cases)
    {
        log.texts.clear();
        // Each object is named after its resource, so the cases never share a name.
        zK_FlashAnim* flash = AddFlash(c.res, c.res);
        ASSERT_NE(flash, nullptr);
        EXPECT_TRUE(flash->Images().empty()) << c.res;
        EXPECT_TRUE(flash->Frames().empty()) << c.res;
        if (*c.message)
            EXPECT_EQ(log.Count(c.message), 1) << c.res;
        else
            EXPECT_TRUE(log.texts.empty()) << c.res;
        // With no images or frames, playing and stepping must not fail, and drawing produces
        // nothing.
        flash->Play("");
        Step(flash, 0.1f);
        RecordingRender render;
        DrawTree(flash, render, zK_DrawParams());
        EXPECT_TRUE(render.draws.empty()) << c.res;
    }
}
