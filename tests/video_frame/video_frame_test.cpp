// The cut-scene frame: opening round a video object and giving it back, the fades, the skip
// button and the subtitle line.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/zekron.h"
#include "engine/media/subtitle_track.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/text/string_table.h"
#include "engine/text/text.h"
#include "game/flow/application.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "game/interface/interface.h"
#include "game/screens/subtitles.h"
#include "game/screens/video_frame.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/environment.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

using namespace zk_test;

namespace {

// gtest sets up a registered global environment before any test in this file runs.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("video_frame", 64, 64));

// The catcher's input rectangle covers the whole 1024 x 768 scene around its centre. Any click
// that reaches the scene therefore runs `call(scene)`, and the `call` trigger appends "<param>
// <sender>" to `calls`.
const char* const kModule = R"xml(<module name="cut">
  <objs><obj name="all">
    <room name="hall" res="room">
      <obj name="catcher" pos_x="512" pos_y="384" inputrect_init="1" inputrect_x="-512" inputrect_y="-384"
           inputrect_w="1024" inputrect_h="768" event_mdown="call(scene)"/>
      <spr name="clip_a" res="clip" pos_x="300" pos_y="200"/>
      <spr name="clip_b" res="clip" pos_x="600" pos_y="400"/>
    </room>
  </obj></objs>
  <code>calls = {}</code>
  <trigs>
    <trig name="start"><code>ObjAttach('hall', 'ng_rooms_hub') SwitchRoom('hall', 0)</code></trig>
    <trig name="call"><code>calls[#calls + 1] = zk_params.param_0 .. ' ' .. zk_params.sender</code></trig>
  </trigs>
</module>)xml";

std::string SourceRoot()
{
    // Everything from the last "/tests/" on is cut off, which gives the source root. Without
    // "/tests/", rfind answers npos and the whole path is kept.
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

class VideoFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        RegisterGameKinds();
        GetCore();
        // The demo font is copied under each font name the interface loads. The PNGs give the
        // interface, the room and the clip sprites something to load.
        const std::string font = ReadFile(SourceRoot() + "/games/demo/assets/fonts/dejavu_sans.zkfnt");
        ASSERT_FALSE(font.empty());
        for (const char* folder : {"assets", "assets/fonts", "assets/interface", "assets/interface/main",
                                   "assets/interface/videoframe"})
            MakeFolder(folder);
        for (const char* name : {"aparaj", "benguat_regular", "garapremrpro", "18century"})
            WriteText(std::string("assets/fonts/") + name + ".zkfnt", font);
        WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
        WriteSolidPng("assets/interface/videoframe/frame.png", 2, 2, 0xff000000);
        WriteSolidPng("room.png", 64, 48, 0xff804020);
        WriteSolidPng("clip.png", 64, 48, 0xff20c0ff);
        WriteText("cut.xml", kModule);

        auto application = std::make_unique<nG_Application>();
        app = application.get();
        // The application is placed and attached before StartLevel. Half a second of updates then
        // lets the start trigger attach the room and switch to it.
        app->Place(DisplayMode());
        Scene& scene = GetCore().scene();
        Attach(scene, scene.Origin(), std::move(application));
        app->StartLevel("cut", "start");
        Run(0.5f);
        // Clears any calls logged while the level started, so each test begins with an empty log.
        RunLua("calls = {}");
    }
    void TearDown() override
    {
        // `app` stays null when an ASSERT in SetUp returned before the application was made, and
        // then there is nothing to detach.
        if (app)
            DestroyObject(RemoveChild(GetCore().scene().Origin(), app, false));
        DestroyCore();
        DestroyStringTable();
        // The hover and drag objects are global. They are cleared so they name no object of the
        // core just destroyed.
        SetHoverObject(nullptr);
        SetDragObject(nullptr);
        DestroyResourceCache();
    }

    void Run(float seconds)
    {
        // Steps at 60 Hz. The 1e-4 slack keeps float drift from adding a step, so Run(1.0f / 60)
        // runs exactly one update.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
            UpdateEngine(Step(1.0f / 60));
    }
    void Press(float x, float y)
    {
        // A click is a down and then an up at the same point, both routed through the scene as the
        // platform would send them.
        EngineEvent press;
        press.type = EngineEvent::MouseDown;
        press.key = EngineEvent::kMouseKey;
        press.x = x;
        press.y = y;
        GetCore().scene().RouteInput(press);
        press.type = EngineEvent::MouseUp;
        GetCore().scene().RouteInput(press);
    }
    std::string TakeCalls()
    {
        std::string joined = LuaString("table.concat(calls, ', ')");
        RunLua("calls = {}");
        return joined;
    }
    zK_Object* Find(const std::string& name) { return FindObject(GetCore().scene(), name); }
    // The casts assume the interface has made these objects under these names.
    nG_VideoFrame& Frame() { return *static_cast<nG_VideoFrame*>(Find("ng_videoframe")); }
    nG_Interface& Interface() { return *static_cast<nG_Interface*>(Find("ng_interface")); }

    nG_Application* app = nullptr;
    ErrorLog errors;
};

TEST_F(VideoFrameTest, IsRegisteredClosedInTheMiddleLayer)
{
    ASSERT_NE(Find("ng_videoframe"), nullptr);
    nG_VideoFrame& frame = Frame();
    EXPECT_EQ(frame.Parent(), Interface().LayerObject(nG_Interface::Middle));
    // The frame's z matches the INT_VIDEOFRAME constant the scripts see. It starts closed, with no
    // fade.
    EXPECT_FLOAT_EQ(frame.posZ, 19);
    EXPECT_FALSE(frame.visible || frame.input || frame.active);
    EXPECT_EQ(frame.Fade(), 0);
    EXPECT_EQ(LuaNumber("INT_VIDEOFRAME"), 19);
    // The bars span the screen; the skip button keeps to the right edge.
    EXPECT_FLOAT_EQ(frame.TopBar()->scaleX, 512);
    EXPECT_FLOAT_EQ(frame.BottomBar()->scaleY, 28);
    // Half the 1024-wide screen less 80 gives 432 on the top bar.
    EXPECT_FLOAT_EQ(frame.SkipButton()->posX, 432);
    EXPECT_EQ(frame.SkipButton()->Parent(), frame.TopBar());
    EXPECT_EQ(frame.SubtitleLine()->Parent(), frame.BottomBar());
}

TEST_F(VideoFrameTest, OpensRoundTheVideoFadesAndGivesItBackWhenClosed)
{
    zK_Object* clip = Find("clip_a");
    RunLua("ShowVideoFrame(0, 'clip_a')");
    nG_VideoFrame& frame = Frame();
    // The clip moves into the frame at z 1 but keeps its position. Opening also hides the rest of
    // the interface.
    EXPECT_EQ(clip->Parent(), &frame);
    EXPECT_FLOAT_EQ(clip->posZ, 1);
    EXPECT_FLOAT_EQ(clip->posX, 300);
    EXPECT_TRUE(frame.visible && frame.input && frame.active);
    EXPECT_FALSE(frame.SkipButton()->visible || frame.SkipButton()->input);
    EXPECT_TRUE(Interface().Hidden());

    Run(0.35f);
    // Halfway through the fade-in, 0.35 s gives about 0.5, so a full fade takes about 0.7 s. The
    // frame's alpha follows its fade.
    EXPECT_NEAR(frame.Fade(), 0.5f, 0.05f);
    EXPECT_NEAR(frame.params.alpha, frame.Fade(), 1e-6);
    Run(0.35f);
    EXPECT_EQ(frame.Fade(), 1);
    EXPECT_EQ(Interface().FadeAlpha(), 0);

    RunLua("HideVideoFrame()");
    // Closing at once turns off input and shows the interface again. The clip is only given back
    // when the fade-out reaches 0.
    EXPECT_TRUE(frame.Closing());
    EXPECT_FALSE(frame.input);
    EXPECT_FALSE(Interface().Hidden());
    Run(0.35f);
    EXPECT_TRUE(frame.visible);
    EXPECT_EQ(clip->Parent(), &frame);
    Run(0.35f);
    EXPECT_EQ(frame.Fade(), 0);
    EXPECT_FALSE(frame.visible || frame.input || frame.active);
    // The clip goes back to the scene origin, not to the room it came from.
    EXPECT_EQ(clip->Parent(), GetCore().scene().Origin());
    EXPECT_EQ(frame.Video(), nullptr);
}

TEST_F(VideoFrameTest, ShownTwiceWithTheSameVideoLeavesItWhereItIs)
{
    zK_Object* clip = Find("clip_a");
    RunLua("ShowVideoFrame(0, 'clip_a')");
    Run(0.1f);
    // A changed z shows whether a second show with the same video places the clip again. It does
    // not, though the new skip flag and trigger do take effect.
    clip->posZ = 3;
    RunLua("ShowVideoFrame(0, 'clip_a', 1, 'call(again)')");
    EXPECT_EQ(clip->Parent(), &Frame());
    EXPECT_FLOAT_EQ(clip->posZ, 3);
    EXPECT_EQ(Frame().SkipTrigger(), "call(again)");
    EXPECT_TRUE(Frame().SkipButton()->visible);
}

TEST_F(VideoFrameTest, AnotherVideoSendsTheFirstBackToTheOrigin)
{
    zK_Object* first = Find("clip_a");
    zK_Object* second = Find("clip_b");
    RunLua("ShowVideoFrame(0, 'clip_a')");
    RunLua("ShowVideoFrame(0, 'clip_b')");
    // Showing a second video gives the first back to the origin straight away.
    EXPECT_EQ(first->Parent(), GetCore().scene().Origin());
    EXPECT_EQ(second->Parent(), &Frame());
    EXPECT_EQ(Frame().Video(), second);
}

TEST_F(VideoFrameTest, OpensWithoutAVideoObjectAndRefusesItsOwnParts)
{
    // Each call here opens the frame with no video: no name, an unknown name, one of the frame's
    // own parts, or the interface. The frame's own part must stay where it is.
    for (const char* call : {"ShowVideoFrame(0)", "ShowVideoFrame(0, 'no_such_clip')",
                             "ShowVideoFrame(0, 'ng_videoframe_bg_1')", "ShowVideoFrame(0, 'ng_interface')"})
    {
        SCOPED_TRACE(call);
        RunLua(call);
        EXPECT_EQ(Frame().Video(), nullptr);
        EXPECT_TRUE(Frame().visible);
        EXPECT_EQ(Find("ng_videoframe_bg_1")->Parent(), &Frame());
        Run(0.1f);
    }
    RunLua("HideVideoFrame()");
    // 0.8 s is longer than the roughly 0.7 s fade-out, so the frame is closed by the end.
    Run(0.8f);
    EXPECT_FALSE(Frame().visible);
}

TEST_F(VideoFrameTest, HiddenBeforeItFadedInClosesAndGivesTheVideoBack)
{
    zK_Object* clip = Find("clip_a");
    RunLua("ShowVideoFrame(0, 'clip_a') HideVideoFrame()");
    // Hidden in the same script that showed it, the frame closes and gives the video back within a
    // single update.
    Run(1.0f / 60);
    EXPECT_FALSE(Frame().visible || Frame().active);
    EXPECT_EQ(clip->Parent(), GetCore().scene().Origin());
}

TEST_F(VideoFrameTest, SkipClickRunsTheTriggerAndCloses)
{
    RunLua("ShowVideoFrame(0, 'clip_a', 1, 'call(skipped)')");
    Run(0.7f);
    // The skip caption sits at 512 + W / 2 - 80 on the top bar.
    Press(944, 28);
    EXPECT_TRUE(Frame().Closing());
    // The click clears the skip trigger, so it can run only once. It runs in the next update with
    // the frame as its sender.
    EXPECT_EQ(Frame().SkipTrigger(), "");
    EXPECT_FALSE(Interface().Hidden());
    Run(1.0f / 60);
    EXPECT_EQ(TakeCalls(), "skipped ng_videoframe");
    // The closing frame takes no input: a second press goes to the scene and skips nothing more.
    Press(944, 28);
    Run(1.0f / 60);
    EXPECT_EQ(TakeCalls(), "scene catcher");
}

TEST_F(VideoFrameTest, InputReachesTheSceneOnlyThroughAPassThroughFrame)
{
    const struct
    {
        int passThrough;
        const char* calls;
    } cases[] = {{0, ""}, {1, "scene catcher"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.passThrough);
        RunLua("ShowVideoFrame(" + std::to_string(c.passThrough) + ", 'clip_a')");
        Run(0.7f);
        Press(512, 384);
        Run(1.0f / 60);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
    // Without the skip flag the skip button is not clickable either.
    Press(944, 28);
    EXPECT_FALSE(Frame().Closing());
}

TEST_F(VideoFrameTest, SubtitleLineShowsCuesAndScriptLinesAndFades)
{
    CreateStringTable().LoadStringText(R"(<Workbook><Table>
<Row><Cell><Data>cue_hello</Data></Cell><Cell><Data>Hello there</Data></Cell></Row>
</Table></Workbook>)");
    RunLua("ShowVideoFrame(0, 'clip_a')");
    nG_Subtitles& line = *Frame().SubtitleLine();
    zK_Text& text = *line.TextObject();
    // The subtitle line uses a font size of 26 and wraps at 900.
    EXPECT_EQ(text.GetFontSize(), 26);
    EXPECT_EQ(text.GetMaxWidth(), 900);

    // As a video announces a cue: the subtitle file's own words are shown as they are.
    zK_SubtitleMsg cue;
    cue.show = 1;
    cue.text = "Zoë, wait!";
    SendMessage(MSG_SUBTITLE, &cue);
    EXPECT_EQ(line.GetState(), nG_Subtitles::FadingIn);
    // A cue from a video is shown as raw text, not looked up in the string table.
    EXPECT_EQ(text.GetText(), "Zoë, wait!");
    EXPECT_TRUE(text.GetDispRawText());
    Run(0.15f);
    // 0.15 s gives an alpha of 0.6, so the fade-in takes about 0.25 s.
    EXPECT_NEAR(line.params.alpha, 0.6f, 0.05f);
    Run(0.15f);
    EXPECT_EQ(line.params.alpha, 1);

    // A script line by string-table key is translated.
    RunLua("ShowSubtitle('cue_hello')");
    // The text holds the key itself. With raw display off, the translation happens when it is
    // shown.
    EXPECT_EQ(text.GetText(), "cue_hello");
    EXPECT_FALSE(text.GetDispRawText());

    // Hidden while the frame closes: the line still fades out.
    RunLua("HideVideoFrame()");
    RunLua("HideSubtitle()");
    EXPECT_EQ(line.GetState(), nG_Subtitles::FadingOut);
    Run(0.15f);
    EXPECT_TRUE(Frame().visible);
    // The line fades out over the same time. The frame is still visible then, because its own
    // fade-out is longer.
    EXPECT_NEAR(line.params.alpha, 0.4f, 0.05f);
    Run(0.15f);
    EXPECT_EQ(line.params.alpha, 0);
}

} // namespace
