/*
 * Sets up the strategy guide test environment and fixture. GuideEnvironment makes the asset
 * folders, copies two fonts from the demo game's sources, writes solid PNG pictures, and destroys
 * the core on release. Each test's SetUp creates the cache, kinds and core and initialises a 256
 * by 256 renderer; TearDown destroys the guide before the core and releases the renderer before
 * the cache. Open attaches a guide on "book/guide". Tick and Run step the engine in 1/60 s frames,
 * and Send and GetPage talk to the guide by broadcast messages.
 */
#include "guide_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/game_main.h"
#include "game/flow/messages.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace guide_test {
namespace {

// Cuts ZK_TEST_DIR at its last "/tests/". For example, "/src/zk/tests/guide" gives "/src/zk".
// Without "/tests/", rfind gives npos and the whole path is kept.
std::string SourceRoot()
{
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

// The guide's two fonts from the demo game, its fixed pictures and ten screenshots of one colour each.
class GuideEnvironment : public HeadlessEnvironment
{
public:
    GuideEnvironment() : HeadlessEnvironment("guide", 256, 256) {}

protected:
    // Parent folders are listed before their children, so each MakeFolder has its parent already
    // in place.
    void Prepare() override
    {
        for (const char* folder :
             {"assets", "assets/fonts", "assets/interface", "assets/interface/main", "assets/levels",
              "assets/levels/menu", "assets/levels/menu/strguide", "book", "book/screens"})
            MakeFolder(folder);
        for (const char* font : {"18century", "aparaj"})
        {
            const std::string bytes = ReadFile(SourceRoot() + "/games/demo/assets/fonts/" + font + ".zkfnt");
            // A missing font stops Prepare at once, instead of writing an empty font file.
            ASSERT_FALSE(bytes.empty()) << font;
            WriteText(std::string("assets/fonts/") + font + ".zkfnt", bytes);
        }
        WriteSolidPng("assets/interface/main/black.png", 2, 2, 0xff000000);
        WriteSolidPng("assets/levels/menu/strguide/light.png", 440, 48, 0x80ffffc0);
        // ORing in 0xff000000u sets the top byte of every colour. The product stays under
        // 0x1000000 (10 × 0x151515 = 0xD2D2D2), so the ten screenshots all differ.
        for (int i = 1; i <= 10; ++i)
            WriteSolidPng("book/screens/p" + std::to_string(i) + ".png", 64, 48,
                          0xff000000u | (i * 0x151515u));
    }
    void Release() override { DestroyCore(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GuideEnvironment);

} // namespace

const char* const kBook = R"xml(<?xml version="1.0"?>
<book>
  <toc>
    <h2>Contents</h2>
    <ul><li>Manor</li><li>Grounds</li></ul>
  </toc>
  <guide>
    <chapter>
      <h2>The Manor</h2>
      <page>
        <ul><li>Look around the hall.</li><li>Take the letter.</li></ul>
        <img src="p1" position="0"/><img src="p2" position="2"/><img src="p3" position="4"/>
      </page>
      <page>
        <ul><li>Find the objects in the library.</li></ul>
        <img src="p4" position="3"/>
      </page>
    </chapter>
    <chapter>
      <h2>The Grounds</h2>
      <page><ul><li>Travel to the garden.</li></ul></page>
      <page>
        <ul><li>Six views of the greenhouse.</li></ul>
        <img src="p5" position="0"/><img src="p6" position="1"/><img src="p7" position="2"/>
        <img src="p8" position="3"/><img src="p9" position="4"/><img src="p10" position="5"/>
      </page>
    </chapter>
  </guide>
</book>
)xml";

void GuideTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameKinds();
    GetCore();
    renderer.Init(256, 256);
}

void GuideTest::TearDown()
{
    // The guide is taken off the origin root and destroyed while the core and its scene still
    // exist.
    if (guide)
        DestroyObject(RemoveChild(GetCore().scene().Origin(), guide, false));
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    renderer.Release();
    DestroyResourceCache();
}

nG_StrategyGuide& GuideTest::Open(const char* text)
{
    // With a null text an existing file stays as it is, so a test can remove the file first to
    // open a guide with no book.
    if (text)
        WriteText("book/guide.xml", text);
    auto object = CreateObject("str_guide", "ng_guide");
    // Only an expectation: a failed create is reported, but the code below still runs.
    EXPECT_NE(object, nullptr);
    guide = static_cast<nG_StrategyGuide*>(object.get());
    // The resource name has no extension; the tests expect reports about "book/guide.xml" for it.
    guide->SetRes("book/guide");
    Scene& scene = GetCore().scene();
    // The scene takes ownership. The fixture keeps only the raw pointer, which TearDown uses to
    // remove the guide.
    Attach(scene, scene.Origin(), std::move(object));
    return *guide;
}

void GuideTest::Tick(float seconds)
{
    UpdateEngine(Step(seconds));
}

void GuideTest::Run(float seconds)
{
    // The 1e-4 margin stops float build-up from adding a tick. For example, Run(0.2f) makes 12
    // ticks, whether the sum lands just above or just below 0.2.
    for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60)
        Tick();
}

void GuideTest::Press(float x, float y)
{
    zk_test::PressAt(x, y);
}

void GuideTest::Send(int id, void* data)
{
    GetMediator()->Broadcast(id, data);
}

int GuideTest::GetPage()
{
    // Starts at 0, so 0 comes back when no object answers the broadcast. The tests rely on this to
    // see that a guide stayed silent.
    int page = 0;
    Send(MSG_GUIDE_GET_PAGE, &page);
    return page;
}

} // namespace guide_test
