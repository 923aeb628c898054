/*
 * Checks the XML property reader and writer and the builder that turns an element tree into
 * objects. The first test writes each value kind into one element's attributes and reads some
 * back; the second parses a document and checks properties, child order and the skipping of
 * unknown element kinds in the detached tree that comes out.
 */
#include "engine/scene/module.h"
#include "engine/scene/sl_helper.h"
#include "tests/scene/scene_fixture.h"

#include <tinyxml.h>

using SerializationTest = CoreTest;

TEST(SLHelperXml, EncodesEachTypeAndDropsInfoValuesUnlessAsked)
{
    TiXmlElement element("obj");
    zK_SLHelper_XML sl(&element);
    sl.WriteFloat("f", 0.5f);
    sl.WriteVec2("v2", 1, 2);
    sl.WriteVec3("v3", 1, 2, 3);
    sl.WriteInt("i", -7);
    sl.WriteBool("b", true);
    sl.WriteString("s", "");
    // In info mode the "info" write is dropped, as the check for a missing attribute shows; only
    // after SetWriteInfo(true) does an info value such as "reported" reach the element.
    sl.SetInfoMode(true);
    sl.WriteFloat("info", 1);
    sl.SetWriteInfo(true);
    sl.WriteFloat("reported", 2);

    const std::pair<const char*, const char*> expected[] = {
        {"f", "0.5"},
        {"v2", "1.000000;2.000000"},
        {"v3", "1.000000;2.000000;3.000000"},
        {"i", "-7"},
        {"b", "1"},
        {"s", ""},
        {"reported", "2"},
    };
    for (auto [key, text] : expected)
        EXPECT_STREQ(element.Attribute(key), text) << key;
    EXPECT_EQ(element.Attribute("info"), nullptr);

    float x = 9, y = 9, z = 9;
    EXPECT_TRUE(sl.ReadVec3("v3", x, y, z));
    // 1 + 2 + 3 = 6 shows that all three parts of "1.000000;2.000000;3.000000" were parsed,
    // replacing the 9s.
    EXPECT_EQ(x + y + z, 6);
    int absent = 42;
    // A missing key returns false and leaves the output untouched, so 42 survives.
    EXPECT_FALSE(sl.ReadInt("absent", absent));
    EXPECT_EQ(absent, 42);
    element.SetAttribute("bad", "12abc"); // C library conversions: the numeric prefix
    float f = 0;
    EXPECT_TRUE(sl.ReadFloat("bad", f));
    EXPECT_EQ(f, 12);
}

TEST_F(SerializationTest, BuildObjectReadsPropertiesAndSkipsUnknownKinds)
{
    TiXmlDocument doc;
    doc.Parse("<obj name='top' pos_x='3.5' inputrect_x='40' visible='0' event_mdown='trg_a(1)'>"
              "  <obj name='late' pos_z='2'/>"
              "  <nosuchkind name='ghost'><obj name='ghost_child'/></nosuchkind>"
              "  <!-- comments are ignored -->"
              "  <obj name='early' pos_z='1' inputrect_init='1' inputrect_x='4' inputrect_w='8'/>"
              "</obj>");
    auto top = BuildObject(doc.FirstChildElement());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->posX, 3.5f);
    EXPECT_FALSE(top->visible);
    EXPECT_EQ(top->events[zK_Object::EV_MDOWN], "trg_a(1)");
    EXPECT_EQ(top->inputRect.x, 0); // no inputrect_init: the rectangle keeps its default
    // Two children remain: the nosuchkind element is skipped together with ghost_child beneath it,
    // and the XML comment is ignored.
    ASSERT_EQ(top->ChildCount(), 2u);
    // The expectations require children in pos_z order, so "early" (pos_z 1) comes before "late"
    // (pos_z 2) even though the document lists it after.
    EXPECT_EQ(top->Children()[0]->name, "early");
    EXPECT_EQ(top->Children()[0]->inputRect.x, 4);
    EXPECT_EQ(top->Children()[0]->inputRect.width, 8);
    EXPECT_EQ(top->Children()[1]->name, "late");
    // The built tree is not attached to the scene.
    EXPECT_FALSE(top->IsAttached());
    EXPECT_TRUE(errors.texts.empty());
}
