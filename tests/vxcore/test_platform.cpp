// The harness options, the display read-back, letterboxing and the platform services.
#include "vxcore/event_translation.h"
#include "vxcore/internal.h"
#include "vxcore/platform.h"
#include "vxcore/system.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <unistd.h>
#include <vector>

using namespace VX40;

namespace {
// Builds an argv whose first entry is a program name, as main receives it; the casts only satisfy
// vxVXInit's char** parameter.
bool Init(std::initializer_list<const char*> args)
{
    std::vector<char*> argv{const_cast<char*>("zekron")};
    for (const char* arg : args)
        argv.push_back(const_cast<char*>(arg));
    return vxVXInit(int(argv.size()), argv.data());
}

// Leaves the process-wide options as a plain start would, whatever a test parsed.
struct OptionsTest : ::testing::Test
{
    // Options are process-wide, so a test that set --user-dir or --desktop would leak it into
    // later tests; a plain Init restores the defaults.
    void TearDown() override { Init({}); }
};
} // namespace

TEST_F(OptionsTest, ReadsEveryOption)
{
    // Taken before parsing because relative screenshot paths are resolved against this folder.
    const str here = vxCurrentFolder();
    // Both "--name value" and "--name=value" are accepted; a screenshot value is a frame number, a
    // colon and a path.
    ASSERT_TRUE(Init({"--headless", "--sound", "--fixed-step", "--frames", "3", "--screenshot", "2:a.png",
                      "--screenshot=7:/tmp/b.png", "--user-dir", "/tmp/u", "--desktop", "1920x1080"}));
    const THarnessOptions& o = vxOptions();
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.sound);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_EQ(o.frames, 3);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].first, 2);
    EXPECT_EQ(o.screenshots[0].second, here + "/a.png"); // relative paths stay where the user was
    EXPECT_EQ(o.screenshots[1].first, 7);
    EXPECT_EQ(o.screenshots[1].second, "/tmp/b.png");
    EXPECT_EQ(o.userDir, "/tmp/u");
    EXPECT_EQ(o.desktopWidth, 1920);
    EXPECT_EQ(o.desktopHeight, 1080);
    int w = 0, h = 0;
    EXPECT_TRUE(vxGetDesktopSize(w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);

    // Parsing no arguments resets everything: frames returns to -1 and screenshot requests are
    // cleared.
    ASSERT_TRUE(Init({}));
    EXPECT_FALSE(vxOptions().headless);
    EXPECT_EQ(vxOptions().frames, -1);
    EXPECT_TRUE(vxOptions().screenshots.empty());
}

TEST_F(OptionsTest, RejectsUnknownOptionsAndBadValues)
{
    // One case per rule: unknown option, stray word, missing or bad numbers, a desktop not two
    // positive sides, a screenshot lacking number or path, a value on a flag, and unusable paths.
    const std::vector<std::vector<const char*>> bad = {
        {"--window"},
        {"game"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "ten"},
        {"--desktop", "1920"},
        {"--desktop", "0x5"},
        {"--desktop", "19x10x2"},
        {"--screenshot", "2"},
        {"--screenshot", "x:a.png"},
        {"--screenshot", "2:"},
        {"--headless=1"},
        {"--data", "/nonexistent/zekron-data"},
        {"--events", "/nonexistent/zekron.events"},
        {"--log", "/nonexistent/dir/zekron.log"},
    };
    for (const auto& args : bad)
    {
        std::vector<char*> argv{const_cast<char*>("zekron")};
        for (const char* arg : args)
            argv.push_back(const_cast<char*>(arg));
        EXPECT_FALSE(vxVXInit(int(argv.size()), argv.data())) << args[0];
    }
}

TEST_F(OptionsTest, DataFolderBecomesTheCurrentFolder)
{
    const str here = vxCurrentFolder();
    char folder[] = "/tmp/zekron-data-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_TRUE(Init({"--data", folder, "--user-dir", "user"}));
    const str now = vxCurrentFolder();
    // The working folder is restored before any expectation, so a failure never leaves the process
    // inside a folder about to be removed.
    ASSERT_EQ(chdir(here.c_str()), 0);
    rmdir(folder);
    EXPECT_EQ(now, folder);
    // A relative --user-dir is resolved against the starting folder, not the data folder the
    // process moved into.
    EXPECT_EQ(vxOptions().userDir, here + "/user"); // relative to where the user started
}

TEST(Letterbox, FitsTheLargestUniformScaleCentred)
{
    struct Case
    {
        int bw, bh, dw, dh;
        internal::Letterbox expected;
    };
    // Scale is the smaller ratio and the leftover splits evenly: 1024x768 in 1920x1080 takes
    // min(1.875, 1.40625), a 1440-wide box at x 240; 1366x768 in 1280x1024 takes 0.937, height 719
    // and y (1024-719)/2 = 152; a zero side gives an empty box.
    const Case cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {1024, 768, 1920, 1080, {240, 0, 1440, 1080}}, // pillarbox
        {1024, 768, 1024, 1000, {0, 116, 1024, 768}},  // letterbox
        {1366, 768, 1280, 1024, {0, 152, 1280, 719}},
        {1024, 768, 0, 768, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const internal::Letterbox box = internal::ComputeLetterbox(c.bw, c.bh, c.dw, c.dh);
        EXPECT_EQ(box.x, c.expected.x) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.y, c.expected.y) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.width, c.expected.width) << c.dw << "x" << c.dh;
        EXPECT_EQ(box.height, c.expected.height) << c.dw << "x" << c.dh;
    }
}

TEST(Letterbox, PointerPositionsMapIntoDisplayPixels)
{
    // A 1024x768 back buffer in a 1920x1080 window: 1.40625 display pixels per window pixel,
    // 240-pixel bars left and right.
    internal::PointerSpace space{1920, 1080, 1920, 1080, 1024, 768};
    // Window x 240 is the inner edge of the left bar, so it maps to display x 0.
    TVec2 p = internal::WindowToDisplay(240, 0, space);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    // The window centre maps to the back-buffer centre: (960-240)/1.40625 = 512 and 540/1.40625 =
    // 384.
    p = internal::WindowToDisplay(960, 540, space);
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, 384);
    p = internal::WindowToDisplay(100, 0, space); // over the bar: outside the display
    EXPECT_LT(p.x, 0);

    // A high-density screen: window coordinates are half the drawable's pixels.
    space = {512, 384, 1024, 768, 1024, 768};
    // Window 256 doubles to drawable 512, which at one-to-one scale is display 512.
    p = internal::WindowToDisplay(256, 192, space);
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, 384);
}

TEST(Platform, ConfigIsAMap)
{
    TPlatform* platform = TPlatform::GetInstance();
    // A key never set reads as the empty string; later reads return the last value set.
    EXPECT_EQ(platform->GetConfig("texturememorymax"), "");
    platform->SetConfig("texturememorymax", "524288000");
    platform->SetConfig(TPlatform::kWindowTitle, "Wendmire");
    EXPECT_EQ(platform->GetConfig("texturememorymax"), "524288000");
    EXPECT_EQ(platform->GetConfig(TPlatform::kWindowTitle), "Wendmire");
}

TEST(Platform, DisplayReadsBackWhatWasOpened)
{
    TPlatform* platform = TPlatform::GetInstance();
    int w = -1, h = -1;
    bool fullscreen = true;
    // Before a headless start, and again after it stops, there is no display to report.
    EXPECT_FALSE(platform->GetDisplay(w, h, fullscreen));
    ASSERT_TRUE(vxStartHeadless(640, 480));
    EXPECT_TRUE(platform->GetDisplay(w, h, fullscreen));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_FALSE(fullscreen);

    EXPECT_TRUE(platform->SetDisplay(1024, 768, true));
    EXPECT_TRUE(platform->GetDisplay(w, h, fullscreen));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(fullscreen);
    // A zero width is refused, and the earlier fullscreen size stays in place.
    EXPECT_FALSE(platform->SetDisplay(0, 768, false));
    vxStopHeadless();
    EXPECT_FALSE(platform->GetDisplay(w, h, fullscreen));
}

TEST(Platform, OpenBrowserRefusesAnythingButWebAndMailAddresses)
{
    TPlatform* platform = TPlatform::GetInstance();
    // Refused here: other schemes, a scheme without a host, an empty host, a space inside, a bare
    // path and the empty string.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://x.org",
                                "http:/no-host", "https://", "http://a b", "", "steam://run/1"})
        EXPECT_FALSE(platform->OpenBrowser(address)) << address;
}

namespace {
// Counts runs and destructions through references to the caller's ints, so the test can see
// whether the platform deleted it.
struct CountingTask : TTask
{
    CountingTask(int& runs, int& deaths) : runs_(runs), deaths_(deaths) {}
    ~CountingTask() override { ++deaths_; }
    bool DoTask() override
    {
        ++runs_;
        return true;
    }
    int& runs_;
    int& deaths_;
};
} // namespace

TEST(Platform, AdoptedRefreshListenersRunWhenTexturesAreLost)
{
    int runs = 0, deaths = 0;
    // Ownership passes with the raw pointer; the test never deletes the task, and each
    // notification runs it once.
    TPlatform::GetInstance()->AdoptTextureRefreshListener(new CountingTask(runs, deaths));
    TPlatform::GetInstance()->NotifyTexturesLost();
    TPlatform::GetInstance()->NotifyTexturesLost();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(deaths, 0); // owned by the platform for the rest of the run
}
