/*
 * Tests that load XML module files, whose sections place objects in the scene's storage, register
 * triggers and run Lua code, and checks the results through the scene, the trigger registry, Lua
 * globals and the fixture's error log. ModuleTest writes each module into its own scratch folder,
 * and ModLoad then reads it back by path. The cases cover path resolution, a first trigger
 * definition that wins over later ones, Lua line comments, error reports that name the file,
 * sections at the document level, objects with unnamed or repeated names, and prefetching that
 * must load and report exactly as a plain load does.
 */
#include "engine/scene/module.h"
#include "engine/script/trigger.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/files.h"

#include <fstream>

namespace {
// Module files live in a folder of the test's own.
class ModuleTest : public CoreTest
{
protected:
    // The temporary ofstream is flushed and closed at the end of its full expression, so the file
    // is complete before its path is returned.
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = folder.File(name);
        std::ofstream(path) << text;
        return path;
    }

    zk_test::ScratchFolder folder;
};
} // namespace

TEST(ResolveFileName, SlashesAndExtension)
{
    // Each tuple holds an input path, an extension and the expected result. Backslashes become
    // slashes, and the extension is added only when it appears nowhere in the path, so "a.xml.bak"
    // stays as it is.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"assets\\levels\\intro", ".xml", "assets/levels/intro.xml"},
        {"assets/levels/intro.xml", ".xml", "assets/levels/intro.xml"},
        {"a.xml.bak", ".xml", "a.xml.bak"}, // the extension anywhere counts
        {"cursor", ".png", "cursor.png"},
    };
    for (auto [path, ext, expected] : cases)
        EXPECT_EQ(ResolveFileName(path, ext), expected);
}

TEST_F(ModuleTest, AppliesObjectsTriggersAndCode)
{
    // Only the children of the first root under objs arrive. Neither the container itself nor the
    // second root is loaded.
    const std::string path = WriteFile("zk_mod_a.xml", R"(<module name="level_a">
  <objs>
    <obj name="container">
      <obj name="door" pos_x="5"><obj name="handle"/></obj>
      <obj name="window"/>
    </obj>
    <obj name="ignored_second_root"/>
  </objs>
  <trigs>
    <trig name="t_open"><code>note('a')</code></trig>
    <trig name="t_empty"/>
  </trigs>
  <code>module_ran = 'yes'</code>
</module>)");
    // Backslashes and a missing extension reach the same file.
    std::string windowsStyle = path.substr(0, path.size() - 4);
    // For example, ".../zk_mod_a.xml" loses its last four characters and becomes "...\zk_mod_a"
    // once every slash is turned into a backslash.
    for (char& c : windowsStyle)
        if (c == '/')
            c = '\\';
    ModLoad(windowsStyle);

    zK_Object* door = FindObject(scene(), "door");
    ASSERT_NE(door, nullptr);
    // Loaded objects go into storage, so they are detached until a script moves them.
    EXPECT_EQ(door->Parent(), scene().Storage()); // parked, not live
    EXPECT_FALSE(door->IsAttached());
    EXPECT_NE(FindObject(scene(), "handle"), nullptr);
    EXPECT_NE(FindObject(scene(), "window"), nullptr);
    EXPECT_EQ(FindObject(scene(), "container"), nullptr);
    EXPECT_EQ(FindObject(scene(), "ignored_second_root"), nullptr);
    EXPECT_EQ(LuaString("module_ran"), "yes");
    ASSERT_NE(GetCore().triggers().FindTrigger("t_empty"), nullptr);
    EXPECT_EQ(GetCore().triggers().FindTrigger("t_empty")->code, "");
    EXPECT_TRUE(errors.texts.empty());

    // Not hit while parked; hit once a script attaches it below the origin.
    door->inputRectInit = true;
    door->inputRect = zK_Rect{0, 0, 10, 10};
    door->events[zK_Object::EV_MDOWN] = "t_open";
    // The door sits at pos_x 5 and its input rectangle spans 0 to 10, so the point (7, 5) falls
    // inside the door.
    Route(EngineEvent::MouseDown, 7, 5);
    EXPECT_EQ(RunNotes(), "");
    Lua("ObjAttach('door', 'zk_origin')");
    EXPECT_TRUE(door->IsAttached());
    Route(EngineEvent::MouseDown, 7, 5);
    EXPECT_EQ(RunNotes(), "a ");

    // A second module defining the same trigger keeps the first definition.
    ModLoad(WriteFile(
        "zk_mod_b.xml",
        R"(<module name="b"><trigs><trig name="t_open"><code>note('b')</code></trig></trigs></module>)"));
    // The later "b" definition of t_open was ignored, so the call still runs the first body.
    GetCore().triggers().RunCall("", "t_open");
    EXPECT_EQ(RunNotes(), "a ");
}

TEST_F(ModuleTest, LuaLineCommentsEndAtTheirLine)
{
    ModLoad(WriteFile("zk_mod_comments.xml", R"(<module name="c">
  <trigs>
    <trig name="t_commented"><code>-- the note below must still run
note('trigger')</code></trig>
  </trigs>
  <code>-- set up the level
module_lines = 'kept'</code>
</module>)"));
    EXPECT_EQ(LuaString("module_lines"), "kept");
    GetCore().triggers().RunCall("", "t_commented");
    EXPECT_EQ(RunNotes(), "trigger ");
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(ModuleTest, FaultyModulesAreReportedWithTheirPath)
{
    struct Case
    {
        const char* file;
        const char* text; // null: no file at all
        const char* reportMentions;
    };
    const Case cases[] = {
        {"zk_missing_module", nullptr, "no such file"},
        {"zk_malformed.xml", "<module><objs><obj name='x'></objs><trigs><trig name='t_x'/></trigs>",
         "could not be loaded"},
        {"zk_bad_code.xml",
         "<module><objs><obj name='c'><obj name='y'/></obj></objs><code>this is not lua</code></module>",
         "lua error"},
        {"zk_failing_code.xml", "<module><code>before_error = 1 error('boom')</code></module>", "boom"},
    };
    for (const Case& c : cases)
    {
        errors.texts.clear();
        // When text is null, no file is written, so the load looks for a path that does not exist.
        const std::string path = c.text ? WriteFile(c.file, c.text) : folder.File(c.file);
        ModLoad(path);
        // Each faulty file gives exactly one report, and that report contains both the file name
        // and the expected phrase.
        ASSERT_EQ(errors.texts.size(), 1u) << c.file;
        EXPECT_NE(errors.texts[0].find(c.file), std::string::npos) << errors.texts[0];
        EXPECT_NE(errors.texts[0].find(c.reportMentions), std::string::npos) << errors.texts[0];
    }
    // Nothing of a malformed file is added; code that fails leaves the objects and runs up to its
    // error, exactly as without the report.
    EXPECT_EQ(FindObject(scene(), "x"), nullptr);
    EXPECT_EQ(GetCore().triggers().FindTrigger("t_x"), nullptr);
    EXPECT_NE(FindObject(scene(), "y"), nullptr);
    EXPECT_EQ(LuaString("before_error"), "1");
}

TEST_F(ModuleTest, SectionsMayStandAtTheDocumentLevel)
{
    ModLoad(WriteFile("zk_bare.xml",
                      "<objs><obj name='c'><obj name='bare'/></obj></objs><code>bare_ran = 1</code>"));
    EXPECT_NE(FindObject(scene(), "bare"), nullptr);
    EXPECT_EQ(LuaString("bare_ran"), "1");
}

TEST_F(ModuleTest, UnnamedAndRepeatedNamesKeepEveryObject)
{
    // An unnamed container with an unnamed intermediate, unnamed leaves, and a subtree holding an
    // object named like its ancestor: all of it arrives, in document order and pos_z order.
    ModLoad(WriteFile("zk_mod_names.xml", R"(<module name="names">
  <objs>
    <obj>
      <obj name="shelf"><obj/><obj name="book"/></obj>
      <obj><obj name="cup"><obj/></obj></obj>
      <obj name="box"><obj name="lid"><obj name="box"/></obj></obj>
      <obj name="late" pos_z="2"/>
      <obj name="early" pos_z="-1"/>
    </obj>
  </objs>
</module>)"));
    zK_Object* storage = scene().Storage();
    std::string top;
    for (const auto& child : storage->Children())
        top += (child->name.empty() ? "_" : child->name.str()) + " ";
    // The expected order is early (pos_z -1), then the pos_z 0 objects in document order (shelf,
    // the unnamed one printed as "_", box), then late (pos_z 2).
    EXPECT_EQ(top, "early shelf _ box late ");
    ASSERT_NE(FindObject(scene(), "book"), nullptr);
    EXPECT_EQ(FindObject(scene(), "shelf")->ChildCount(), 2u);
    zK_Object* cup = FindObject(scene(), "cup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->ChildCount(), 1u);
    zK_Object* lid = FindObject(scene(), "lid");
    ASSERT_NE(lid, nullptr);
    // FindObject returns the outer box, a direct child of storage, ahead of the inner box nested
    // below lid.
    EXPECT_EQ(lid->Parent(), FindObject(scene(), "box"));
    EXPECT_EQ(lid->ChildCount(), 1u);
}

TEST_F(ModuleTest, ModulesParsedAheadLoadAndReportAsOthersDo)
{
    const std::string good = WriteFile("zk_ahead.xml", R"(<module name="ahead">
  <objs><obj name="ahead_box"><obj name="ahead_lid"/></obj></objs>
  <trigs><trig name="t_ahead"><code>-- a comment to its line end
note('ahead')</code></trig></trigs>
  <code>ahead_ran = 'yes'
error('on line six')</code>
</module>)");
    PrefetchModule(good);
    ModLoad(good);
    EXPECT_NE(FindObject(scene(), "ahead_lid"), nullptr);
    EXPECT_EQ(LuaString("ahead_ran"), "yes");
    GetCore().triggers().RunCall("", "t_ahead");
    EXPECT_EQ(RunNotes(), "ahead ");
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("zk_ahead.xml:6:"), std::string::npos) << errors.texts[0];

    // Whatever is wrong with a file is reported by the load, exactly as without reading ahead.
    std::string deep;
    // This builds 300 nested <o> elements, which is the deeply nested case in the faulty list
    // below.
    for (int i = 0; i < 300; ++i)
        deep = "<o>" + deep + "</o>";
    const std::pair<const char*, std::string> faulty[] = {
        {"zk_ahead_missing", ""},
        {"zk_ahead_malformed.xml", "<module><objs><obj name='m'></objs></module>"},
        {"zk_ahead_deep.xml", "<module><objs>" + deep + "</objs></module>"},
    };
    for (const auto& [file, text] : faulty)
    {
        const std::string path = text.empty() ? folder.File(file) : WriteFile(file, text);
        errors.texts.clear();
        ModLoad(path);
        // The reports from the plain load are kept, then the same path is prefetched and loaded
        // again, and both sets of reports must match.
        const std::vector<std::string> plain = errors.texts;
        errors.texts.clear();
        PrefetchModule(path);
        ModLoad(path);
        EXPECT_FALSE(plain.empty()) << file;
        EXPECT_EQ(errors.texts, plain) << file;
    }
    // Neither load of the malformed file added its object.
    EXPECT_EQ(FindObject(scene(), "m"), nullptr);
}
