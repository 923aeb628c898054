// The content checker on a small data folder with one planted fault of each kind.
#include "game/check/content_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The function-local statics build and run the checker once for the whole test program, so every
// test reads the same findings. The static reference stays valid whether Run returns a reference
// into the static check or a temporary whose lifetime it extends.
const std::vector<nG_Finding>& Planted()
{
    static nG_ContentCheck check(std::string(ZK_TEST_DIR) + "/planted");
    static const std::vector<nG_Finding>& findings = check.Run();
    return findings;
}

bool Found(const std::string& file, int line, bool error, const std::string& text)
{
    // File, line and severity must match exactly, but the message only by substring, so a case can
    // quote just its distinctive part.
    for (const nG_Finding& f : Planted())
        if (f.file == file && f.line == line && f.error == error && f.message.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(ContentCheck, EveryPlantedFaultIsFoundAtItsFileAndLine)
{
    const std::string module = "assets/modules/start.xml";
    struct Case
    {
        std::string file;
        int line;
        bool error;
        std::string text;
    };
    const Case cases[] = {
        {"assets/broken.xml", 4, true, "XML does not parse"},
        {module, 5, true, "unknown object kind \"sprt\" (did you mean \"spr\"?)"},
        {module, 6, true, "unknown property \"pos_xx\" on \"spr\" (did you mean \"pos_x\"?)"},
        {module, 7, true, "image \"assets/images/missing\" not found"},
        {module, 8, true, "only \"assets/images/hall.png\" (letter case differs"},
        {module, 9, true, "visible=\"true\" is read as a number, so it means 0"},
        {module, 9, true, "pos_x=\"12px\" is read as 12: numbers take no units"},
        {module, 9, true, "alp=\"0,5\" is read as 0: numbers take a decimal point"},
        {module, 10, false, "\"inputrect_x\" is ignored unless inputrect_init=\"1\""},
        {module, 11, true, "font \"assets/fonts/absent\" not found"},
        {module, 11, true, "string key \"pl_no_such_key\""},
        {module, 14, true, "flash animation \"assets/flash/absent\" not found"},
        {module, 16, true, "video \"assets/video/absent\" not found"},
        {module, 17, true, "strategy guide \"assets/guide/absent\" not found"},
        {module, 18, true, "calls trigger \"pl_no_such_trigger\", which no module defines"},
        {module, 19, true, "\"event_mup\": Lua does not compile"},
        {module, 24, true, "module \"assets/modules/absent\" not found"},
        {module, 25, true, "sound \"assets/sounds/absent\" not found"},
        {module, 26, true, "ShowPopup argument 1 uses string key \"pl_no_popup_key\""},
        {module, 28, true, "TimerStart argument 2 calls trigger \"pl_other_missing\""},
        {module, 34, true, "Lua does not compile: unexpected symbol near 'end'"},
        {"assets/anims/walk_frames.xml", 3, true, "image \"assets/anims/walk_page.png\" not found"},
        {"assets/fx/broken.xml", 3, true, "image \"assets/fx/absent_spark\" not found"},
        {"assets/fx/broken.xml", 6, true, "Lua does not compile"},
        {"assets/config.xml", 4, true, "fullscreen=\"true\" is read as a number"},
        {"assets/config.xml", 4, true, "sfx_volume=\"0,5\" is read as 0"},
        {"assets/config.xml", 7, true, "string table \"assets/absent_strings\" not found"},
        {"assets/config.xml", 0, false, "no module defines trigger \"ng_close\""},
        {"assets/strings.xml", 7, false, "string key \"pl_hello\" is defined again (first at assets/strings.xml:6)"},
        {"assets/strings.xml", 0, true, "string key \"interface_button_hint\""},
        {"assets", 0, true, "\"assets/interface/main/black\" not found"},
        {"assets/interface/map/screen_1/screen.xml", 3, true, "pos_y=\"38O\" is read as 38"},
        {"assets/interface/map/screen_1/screen.xml", 3, true, "\"assets/interface/map/screen_1/pl_hall_over\" not found"},
        {"assets/interface/map/screen_1/screen.xml", 3, true, "string key \"p_m_pl_hall\""},
    };
    // On a miss, every finding is printed through FindingsText, so the output shows what was
    // reported instead.
    for (const Case& c : cases)
        EXPECT_TRUE(Found(c.file, c.line, c.error, c.text)) << c.file << ":" << c.line << ": " << c.text << "\n"
                                                            << FindingsText(Planted());
}

TEST(ContentCheck, CorrectReferencesAreNotReported)
{
    for (const nG_Finding& f : Planted())
    {
        // Line 12 names a defined key, line 27 a defined trigger; the atlas of line 13 exists.
        EXPECT_FALSE(f.file == "assets/modules/start.xml" && (f.line == 27 || f.line == 13)) << f.message;
        EXPECT_EQ(f.message.find("pl_hello\", which"), std::string::npos) << f.message;
        EXPECT_EQ(f.message.find("\"pl_start\""), std::string::npos) << f.message;
    }
}

TEST(ContentCheck, ShippedGamesHaveNoErrors)
{
    for (const char* game : {"demo", "showcase"})
    {
        // Each shipped game under the source tree is checked; only errors must be zero, and
        // warnings are allowed.
        nG_ContentCheck check(std::string(ZK_SOURCE_DIR) + "/games/" + game);
        check.Run();
        EXPECT_EQ(check.ErrorCount(), 0) << game << "\n" << FindingsText(check.Findings());
    }
}

TEST(ContentCheck, JsonEscapesAndCountsFindings)
{
    const std::vector<nG_Finding> findings = {{"a/b.xml", 3, true, "key \"x\"\tand\\"}, {"c.xml", 0, false, "w"}};
    EXPECT_EQ(FindingsJson(findings),
              "{\"errors\": 1, \"warnings\": 1, \"findings\": [\n"
              "  {\"file\": \"a/b.xml\", \"line\": 3, \"severity\": \"error\", \"message\": \"key \\\"x\\\"\\tand\\\\\"},\n"
              "  {\"file\": \"c.xml\", \"line\": 0, \"severity\": \"warning\", \"message\": \"w\"}\n]}\n");
    // The text form drops the line when it is 0: "c.xml: warning: w" against "a/b.xml:3: error:
    // ...".
    EXPECT_EQ(FindingsText(findings), "a/b.xml:3: error: key \"x\"\tand\\\nc.xml: warning: w\n");
}
