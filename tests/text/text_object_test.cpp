// Text objects: defaults, properties, string-table lookup, when they render, and where they draw.
#include "engine/render/generated_texture.h"
#include "engine/render/render.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/text/font.h"
#include "engine/text/string_table.h"
#include "engine/text/text.h"
#include "text_fixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace textfix;

namespace {
// Remembers the draw parameters of every textured quad instead of drawing.
class RecordingRender : public zK_Render
{
public:
    ~RecordingRender() override { Unpublish(); }
    void BeginFrame() override {}
    void EndFrame() override {}
    void End2d() override {}
    void BeginRenderTarget(float, float) override {}
    std::shared_ptr<zK_Texture> EndRenderTarget() override { return nullptr; }
    // Textures and parameters go into parallel vectors, one entry per call, so draws.size() counts
    // the quads drawn.
    void DrawTexture(const std::shared_ptr<zK_Texture>& texture, const zK_DrawParams& params) override
    {
        textures.push_back(texture);
        draws.push_back(params);
    }
    void DrawVertexList(const std::shared_ptr<zK_Texture>&, const zK_VertexList*,
                        const zK_DrawParams&) override
    {
    }
    void DrawLine(const VX40::TVec3&, const VX40::TVec3&, const float*, const zK_DrawParams&) override {}

    std::vector<std::shared_ptr<zK_Texture>> textures;
    std::vector<zK_DrawParams> draws;
};

// Counts renders; everything else is the text object's own.
class CountingText : public zK_Text
{
public:
    // The counter is raised before the base render runs, so every path that reaches Render is
    // counted. The tests use this to catch extra or missing renders.
    void Render() override
    {
        ++renders;
        zK_Text::Render();
    }
    int renders = 0;
};

// Each row maps a key to a text. %1% and %2% are filled from param0 and param1, so greet with
// World becomes "Hello, World!".
const char* const kStrings = R"(<Workbook><Table>
<Row><Cell><Data>greet</Data></Cell><Cell><Data>Hello, %1%!</Data></Cell></Row>
<Row><Cell><Data>pair</Data></Cell><Cell><Data>%1% and %2%</Data></Cell></Row>
</Table></Workbook>)";

struct TextObjectTest : ::testing::Test
{
    // The resource cache and the registered kinds must exist before CreateObject or GetFont is
    // used. The string table is loaded before any text renders.
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        CreateStringTable().LoadStringText(kStrings);
        font = GetFont(kSansFont);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order, and the held font is released before its cache is
        // destroyed.
        DestroyStringTable();
        font.reset();
        DestroyResourceCache();
    }

    // Width of the image the font makes for `text` with the object defaults.
    float RawWidth(const std::string& text, int size = 20)
    {
        // The arguments are size 20, max width -1 (no wrap) and align 1, the object defaults, so
        // the result can be compared with a text object's draw rectangle. A null texture counts as
        // width 0.
        std::shared_ptr<zK_GeneratedTexture> texture = font->RenderText(text, size, -1, 1);
        return texture ? texture->Width() : 0.0f;
    }

    static void ReadProps(zK_Object& object, const std::string& attributes)
    {
        TiXmlDocument document;
        // The attributes are wrapped in one element and read through the same XML helper that the
        // scene loader uses.
        document.Parse(("<text " + attributes + "/>").c_str());
        ASSERT_FALSE(document.Error()) << attributes;
        zK_SLHelper_XML sl(document.RootElement());
        object.ReadProps(sl);
    }

    static float Width(zK_Text& text) { return text.GetDrawRect().width; }

    std::shared_ptr<zK_Font> font;
    ErrorLog errors;
};
} // namespace

TEST_F(TextObjectTest, NewTextIsCentredAtTwentyPixelsUnwrapped)
{
    std::unique_ptr<zK_Object> object = CreateObject("text", "caption");
    auto* text = dynamic_cast<zK_Text*>(object.get());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetType(), "text");
    EXPECT_EQ(text->GetFontSize(), 20);
    EXPECT_EQ(text->GetMaxWidth(), -1);
    EXPECT_EQ(text->GetAlign(), 1);
    EXPECT_FALSE(text->GetDispRawText());
    // A text that is not yet activated has rendered nothing, so its draw rectangle is still empty.
    EXPECT_EQ(text->GetDrawRect().width, 0.0f); // nothing rendered before it is attached

    const std::string sentence = "a sentence far longer than any sensible wrapping width would allow";
    // disprawtext makes the sentence show as written instead of being looked up as a string-table
    // key.
    ReadProps(*text, "res=\"fonts/sans\" disprawtext=\"1\" text=\"" + sentence + "\"");
    EXPECT_FALSE(text->GetTextureRef()); // detached: no font yet
    Activate(text);
    ASSERT_TRUE(text->GetTextureRef());
    const zK_Rect rect = text->GetDrawRect();
    EXPECT_EQ(rect.height, 30.0f); // one line at 20 pixels
    EXPECT_EQ(rect.width, RawWidth(sentence));
    // Centred alignment places the rectangle's middle on the object's position: x = -width / 2.
    EXPECT_EQ(rect.x, -rect.width / 2);
    // Hits follow the rendered size.
    EXPECT_EQ(text->inputRect.width, rect.width);
    EXPECT_EQ(text->inputRect.x, rect.x);

    RecordingRender render;
    // The position is not folded into offsetX. With centred text the recorded offset stays 0 even
    // with posX at 100.
    text->posX = 100;
    text->Draw(render, zK_DrawParams());
    ASSERT_EQ(render.draws.size(), 1u);
    EXPECT_EQ(render.draws[0].offsetX, 0.0f);

    // Deactivation releases both the texture and the font.
    Deactivate(text);
    EXPECT_FALSE(text->GetTextureRef());
    EXPECT_FALSE(text->GetFontRef());
}

TEST_F(TextObjectTest, PropertySetWithTextAndParameterRendersOnce)
{
    CountingText text;
    text.SetRes(kSansFont);
    Activate(&text);
    // Activation loads the font and renders once.
    EXPECT_EQ(text.renders, 1);

    // The text and its parameter are read in one call and cause a single render, not one per key.
    ReadProps(text, "text=\"greet\" param0=\"World\"");
    EXPECT_EQ(text.renders, 2);
    EXPECT_EQ(Width(text), RawWidth("Hello, World!"));

    // A new font with new text: the reload renders once with everything that was read.
    ReadProps(text, "res=\"fonts/sans\" fontsize=\"30\" text=\"pair\" param0=\"A\" param1=\"B\"");
    // Font, size, text and both parameters change together, and the reload still renders only
    // once.
    EXPECT_EQ(text.renders, 3);
    EXPECT_EQ(Width(text), RawWidth("A and B", 30));
    // Keys that do not concern the text render nothing.
    ReadProps(text, "pos_x=\"5\"");
    EXPECT_EQ(text.renders, 3);
}

TEST_F(TextObjectTest, SettersRenderOnlyWhenTheyMust)
{
    CountingText text;
    text.SetRes(kSansFont);
    Activate(&text);
    text.SetText("greet", "World");
    const int afterFirst = text.renders;
    const std::shared_ptr<zK_Texture> texture = text.GetTextureRef();

    // SetText takes the key and five parameters; if all six match the stored values, nothing
    // renders and the texture is kept.
    text.SetText("greet", "World"); // six identical values
    EXPECT_EQ(text.renders, afterFirst);
    EXPECT_EQ(text.GetTextureRef(), texture);

    text.SetText("greet", "World", "", "", "", "extra"); // any one of the six differs
    EXPECT_EQ(text.renders, afterFirst + 1);
    EXPECT_NE(text.GetTextureRef(), texture);
    EXPECT_EQ(text.GetParam(4), "extra");

    // Align and raw display are only stored here, while font size and max width (below) each
    // render at once.
    text.SetAlign(0);
    text.SetDispRawText(true);
    EXPECT_EQ(text.renders, afterFirst + 1); // stored for the next render only
    text.SetFontSize(24);
    EXPECT_EQ(text.renders, afterFirst + 2);
    text.SetMaxWidth(50);
    EXPECT_EQ(text.renders, afterFirst + 3);
    EXPECT_EQ(text.GetText(), "greet"); // the key, not the translation
}

TEST_F(TextObjectTest, StringTableLookupMissingKeyAndRawDisplay)
{
    zK_Text text("line");
    EXPECT_EQ(text.name, "line");
    text.SetRes(kSansFont);
    Activate(&text);

    text.SetText("no_such_key");
    // A key that is missing from the table shows as "#####".
    EXPECT_EQ(Width(text), RawWidth("#####"));
    // A parameter written as %key% is replaced by that key's raw text, so pair's own placeholders
    // stay unfilled.
    text.SetText("greet", "%pair%"); // a parameter naming a key inserts its raw text
    EXPECT_EQ(Width(text), RawWidth("Hello, %1% and %2%!"));

    text.SetDispRawText(true);
    // Render is called by hand because SetDispRawText does not render.
    text.Render();
    EXPECT_EQ(Width(text), RawWidth("greet"));

    text.SetDispRawText(false);
    // With no table, the key itself is shown.
    DestroyStringTable(); // no table: the text is shown as it is
    text.Render();
    EXPECT_EQ(Width(text), RawWidth("greet"));
}

TEST_F(TextObjectTest, AlignmentPlacesTheImageEdgeAtThePosition)
{
    zK_Text text;
    text.SetRes(kSansFont);
    Activate(&text);
    text.SetText("Aligned");
    const float width = Width(text);
    zK_DrawParams state;
    state.offsetX = 3; // the object's own draw offset is kept

    struct Case
    {
        int align;
        float shift; // of the image's centre from the position
    };
    // Align 0 moves the image centre right by half its width, so the left edge is at the position;
    // align 2 moves it left. For width 60, align 0 records offsetX 3 + 30 = 33.
    for (const Case& c : {Case{0, width / 2}, Case{1, 0}, Case{2, -width / 2}})
    {
        ReadProps(text, "align=\"" + std::to_string(c.align) + "\"");
        RecordingRender render;
        text.Draw(render, state);
        ASSERT_EQ(render.draws.size(), 1u);
        EXPECT_EQ(render.draws[0].offsetX, 3 + c.shift) << c.align;
        // The hit rectangle lies where the image is drawn.
        EXPECT_EQ(text.inputRect.x, -width / 2 + c.shift) << c.align;
    }
    // An explicit input rectangle is left alone.
    ReadProps(text, "inputrect_init=\"1\" inputrect_x=\"1\" inputrect_y=\"2\" inputrect_w=\"3\" "
                    "inputrect_h=\"4\" align=\"0\"");
    EXPECT_EQ(text.inputRect.x, 1.0f);
    EXPECT_EQ(text.inputRect.width, 3.0f);
}

TEST_F(TextObjectTest, RestoreRendersAgainAfterTextureLoss)
{
    zK_Text text;
    text.SetRes(kSansFont);
    Activate(&text);
    text.SetText("greet", "again");
    const std::shared_ptr<zK_Texture> before = text.GetTextureRef();
    // Restore re-renders into a new texture object of the same width.
    text.Restore(true);
    ASSERT_TRUE(text.GetTextureRef());
    EXPECT_NE(text.GetTextureRef(), before);
    EXPECT_EQ(text.GetTextureRef()->Width(), before->Width());
}

TEST_F(TextObjectTest, MissingFontDrawsNothing)
{
    zK_Text text;
    text.SetRes("fonts/absent");
    Activate(&text);
    text.SetText("greet", "World");
    EXPECT_FALSE(text.GetTextureRef());
    RecordingRender render;
    text.Draw(render, zK_DrawParams());
    EXPECT_TRUE(render.draws.empty());
    // A missing font leaves no texture and no draw, and adds exactly one line to the error log.
    EXPECT_EQ(errors.texts, std::vector<std::string>{
                                "Error: font fonts/absent could not find \"fonts/absent\" file to load!"});
}

TEST_F(TextObjectTest, PropertiesWrittenReadBackIntoANewObject)
{
    zK_Text original;
    ReadProps(original, "res=\"fonts/sans\" text=\"pair\" param0=\"x\" param4=\"y\" disprawtext=\"1\" "
                        "fontsize=\"14\" maxwidth=\"300\" align=\"2\"");
    // The properties are written into an element, then that same element is read into a fresh
    // object, so every property must survive the round trip.
    TiXmlElement element("text");
    zK_SLHelper_XML writer(&element);
    original.WriteProps(writer);

    zK_Text copy;
    zK_SLHelper_XML reader(&element);
    copy.ReadProps(reader);
    EXPECT_EQ(copy.GetRes(), "fonts/sans");
    EXPECT_EQ(copy.GetText(), "pair");
    EXPECT_EQ(copy.GetParam(0), "x");
    EXPECT_EQ(copy.GetParam(4), "y");
    EXPECT_TRUE(copy.GetDispRawText());
    EXPECT_EQ(copy.GetFontSize(), 14);
    EXPECT_EQ(copy.GetMaxWidth(), 300);
    EXPECT_EQ(copy.GetAlign(), 2);
}
