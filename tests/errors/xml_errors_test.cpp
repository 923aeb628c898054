/*
 * Checks that XML and Lua failures are reported with the file name and, where given, the line. The
 * fixture writes test files into a scratch folder and loads them through the module loader, the
 * raw parser or the settings reader. It then searches the captured error texts for the expected
 * path or prefix. In each test, files are written first, then loaded, and only then are the
 * collected reports checked.
 */
#include "engine/scene/module.h"
#include "engine/frame/engine_core.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "game/persistence/config.h"
#include "game/persistence/settings.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class XmlErrors : public CoreTest
{
protected:
    // Writes the text byte for byte, in binary so "\r\n" stays as written, under the scratch
    // folder. It creates any missing subfolders and returns the full path, which is used both for
    // loading and for matching reports.
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::path(scratch.Path()) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Builds the given number of opening "<o>" tags followed by as many closing ones; for example,
    // 2 gives "<o><o></o></o>" and 0 gives an empty string.
    static std::string Nested(size_t levels)
    {
        std::string text;
        for (size_t i = 0; i < levels; ++i)
            text += "<o>";
        for (size_t i = 0; i < levels; ++i)
            text += "</o>";
        return text;
    }
    // True when any captured error text contains part as a substring, so a prefix like "path:3:"
    // matches whatever follows it.
    bool Reported(const std::string& part) const
    {
        for (const std::string& text : errors.texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    zk_test::ScratchFolder scratch;
};
} // namespace

TEST_F(XmlErrors, MalformedModuleNamesFileAndLine)
{
    // The unclosed tag is on the third line. The expected ":3:" holds only if the "\r\n" ending
    // and the "\n" ending each count as one line break.
    const std::string path = Write("broken.xml", "<module>\r\n<objs>\n  <obj name=\"a\" <x/>\n</objs></module>");
    // LoadModule takes the path without its ".xml" suffix, so the last four characters are cut.
    LoadModule(path.substr(0, path.size() - 4));
    EXPECT_TRUE(Reported(path + ":3:")) << (errors.texts.empty() ? "" : errors.texts[0]);
}

// Nesting deep enough to overflow the parser's recursion is refused unparsed, naming the file.
TEST_F(XmlErrors, DeepNestingIsRefusedBeforeParsing)
{
    TiXmlDocument document;
    // Exactly kMaxXmlDepth levels still parse; one level more is refused, and only that call's
    // name appears in the reports.
    EXPECT_TRUE(ParseXmlText(document, Nested(kMaxXmlDepth), "fits.xml"));
    EXPECT_FALSE(ParseXmlText(document, Nested(kMaxXmlDepth + 1), "deep.xml"));
    EXPECT_TRUE(Reported("deep.xml"));
    EXPECT_FALSE(Reported("fits.xml"));

    // 40000 levels, far past the limit, inside a real module show that the module loader also
    // refuses such a file and names it.
    const std::string module = Write("deep_module.xml", "<module><objs>" + Nested(40000) + "</objs></module>");
    LoadModule(module.substr(0, module.size() - 4));
    EXPECT_TRUE(Reported(module));
}

// A damaged settings file is read at every start, so it must never take the program down.
TEST_F(XmlErrors, DeepSettingsFileKeepsDefaults)
{
    Write("user/settings.xml", "<settings gamma=\"1.5\">" + Nested(40000) + "</settings>");
    // Points the user folder at the scratch copy; the third argument 1 overwrites any existing
    // value. It is unset again right after loading.
    setenv("ZEKRON_USER_DIR", (fs::path(scratch.Path()) / "user").c_str(), 1);
    nG_Config config;
    nG_Settings settings(config);
    settings.Load();
    unsetenv("ZEKRON_USER_DIR");
    // The gamma of 1.5 in the refused file is not applied, so the default of 1.0 remains.
    EXPECT_FLOAT_EQ(settings.gamma, 1.0f);
    EXPECT_TRUE(Reported("settings.xml"));
}

// Lua's messages for module code and trigger code name the module file and the file's own line.
TEST_F(XmlErrors, LuaErrorsNameTheModuleFileAndLine)
{
    const std::string path = Write("lua.xml", "<module>\n"
                                              "  <code>\n"
                                              "    local fine = 1\n"
                                              "    broken(\n"
                                              "  </code>\n"
                                              "  <trigs>\n"
                                              "    <trig name=\"t\"><code>\n"
                                              "      local a = 1\n"
                                              "      undefined_function()\n"
                                              "    </code></trig>\n"
                                              "  </trigs>\n"
                                              "</module>\n");
    ModLoad(path.substr(0, path.size() - 4));
    EXPECT_TRUE(Reported(path + ":5:")) << (errors.texts.empty() ? "" : errors.texts.back());
    // Clearing first ensures the line-9 check cannot match a report left over from loading.
    errors.texts.clear();
    GetCore().triggers().RunCall("", "t");
    EXPECT_TRUE(Reported(path + ":9:")) << (errors.texts.empty() ? "" : errors.texts.back());
}
