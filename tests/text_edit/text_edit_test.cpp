// The text edit: typing through the filters and the limit, caret moves, the wipe of a preset text,
// Enter, UTF-8 text, and where the caret goes.
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/zekron.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "game/flow/game_main.h"
#include "game/screens/text_edit.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>
#include <vector>

using namespace zk_test;

namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("text_edit", 64, 64));

constexpr const char* kFont = "sans";

std::string SourceRoot()
{
    // Everything before the last "/tests/" is kept: "/src/zk/tests/text_edit" gives "/src/zk".
    // Without a match, rfind gives npos and the whole path is kept.
    const std::string dir = ZK_TEST_DIR;
    return dir.substr(0, dir.rfind("/tests/"));
}

class CountingEdit : public nG_TextEdit
{
public:
    void Render() override
    {
        ++renders;
        nG_TextEdit::Render();
    }
    int renders = 0;
};

// One input: a typed code point, or a key when `key` is set.
struct Input
{
    int code;
    bool key = false;
};
constexpr int kLeft = nG_TextEdit::kKeyLeft, kRight = nG_TextEdit::kKeyRight;
constexpr int kBack = nG_TextEdit::kKeyBackspace;

class TextEditTest : public ::testing::Test
{
protected:
    // The core, the cache and the kinds must exist before Make attaches fields. The demo font is
    // written as sans.zkfnt in the current directory, the name that Make passes to SetRes.
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        RegisterGameKinds();
        GetCore();
        const std::string font = ReadFile(SourceRoot() + "/games/demo/assets/fonts/dejavu_sans.zkfnt");
        ASSERT_FALSE(font.empty());
        WriteText(std::string(kFont) + ".zkfnt", font);
    }
    void TearDown() override
    {
        DestroyCore();
        DestroyResourceCache();
    }

    // A fresh field on the live tree, with the properties read from the attributes.
    CountingEdit& Make(const std::string& attributes = "")
    {
        // The name is what the Enter trigger reports as the sender. Properties are read before
        // attaching, and once the scene owns the field the returned reference holds until the
        // field is removed.
        auto edit = std::make_unique<CountingEdit>();
        edit->name = "ng_name_edit";
        edit->SetRes(kFont);
        // Away from the point (0, 0) that key and character events carry.
        edit->posX = edit->posY = 300;
        if (!attributes.empty())
        {
            TiXmlDocument doc;
            doc.Parse(("<obj " + attributes + "/>").c_str());
            zK_SLHelper_XML sl(doc.RootElement());
            edit->ReadProps(sl);
        }
        CountingEdit& raw = *edit;
        Scene& scene = GetCore().scene();
        EXPECT_TRUE(Attach(scene, scene.Origin(), std::move(edit)));
        return raw;
    }

    // A key is sent as KeyDown and a code point as Char. The result tells whether the field
    // consumed the input.
    static bool Send(nG_TextEdit& edit, const Input& input)
    {
        EngineEvent event;
        event.type = input.key ? EngineEvent::KeyDown : EngineEvent::Char;
        (input.key ? event.key : event.character) = input.code;
        // The field's own transform, as the hit test hands it over.
        return edit.HandleInput(event, nullptr, Compose(&edit, zK_DrawParams(), 0));
    }
    static void Type(nG_TextEdit& edit, const std::string& utf8)
    {
        for (uint32_t code : DecodeCodes(utf8))
            Send(edit, Input{int(code)});
    }

public:
    static std::vector<uint32_t> DecodeCodes(const std::string& utf8);
};

// The lead byte decides the length (below 0x80 gives 1, below 0xE0 gives 2, below 0xF0 gives 3,
// otherwise 4), and 0x7F >> length masks its payload. "ë" (C3 AB) gives 0xC3 & 0x1F = 3, then (3
// << 6) | 0x2B = 0xEB.
std::vector<uint32_t> TextEditTest::DecodeCodes(const std::string& utf8)
{
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = utf8[i];
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (utf8[i + k] & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

std::vector<Input> Chars(const std::string& utf8)
{
    std::vector<Input> inputs;
    for (uint32_t code : TextEditTest::DecodeCodes(utf8))
        inputs.push_back(Input{int(code)});
    return inputs;
}

std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every value here is marked as a key, so Send delivers it as KeyDown, not as a character.
std::vector<Input> Keys(std::initializer_list<int> keys)
{
    std::vector<Input> inputs;
    for (int key : keys)
        inputs.push_back(Input{key, true});
    return inputs;
}

TEST_F(TextEditTest, TypingFollowsFiltersLimitsCaretAndWipe)
{
    const struct
    {
        const char* what;
        const char* attributes;
        std::vector<Input> inputs;
        const char* text;
        int caret;
        // lastConsumed is the return of the final Send only. Rejected input returns false, as for
        // a filtered space, a fifth character at maxchars 3, or a control code.
        bool lastConsumed;
    } cases[] = {
        {"letters and digits only by default", "", Chars("a b.c7"), "abc7", 4, true},
        {"a space goes on when filtered", "", Chars("ab "), "ab", 2, false},
        {"filter off keeps punctuation", "only_letters_and_numbers=\"0\"", Chars("a b.c"), "a b.c", 5, true},
        {"maxchars cuts", "maxchars=\"3\"", Chars("abcd"), "abc", 3, false},
        {"wipe on first input", "text=\"Player\" clearonfirstinput=\"1\"", Chars("xy"), "xy", 2, true},
        {"backspace wipes a preset", "text=\"Player\" clearonfirstinput=\"1\"", Keys({kBack}), "", 0, true},
        {"backspace at 0 does nothing", "text=\"ab\"", Keys({kLeft, kLeft, kBack}), "ab", 0, false},
        {"left stops at 0", "text=\"ab\"", Keys({kLeft, kLeft, kLeft}), "ab", 0, true},
        {"right stops at the end", "text=\"ab\"", Keys({kRight}), "ab", 2, true},
        {"insert in the middle", "text=\"ac\"", Keys({kLeft}) + Chars("b"), "abc", 2, true},
        {"insert at the start", "text=\"bc\"", Keys({kLeft, kLeft}) + Chars("a"), "abc", 1, true},
        {"backspace in the middle", "text=\"abc\"", Keys({kLeft, kBack}), "ac", 1, true},
        {"platform arrow codes", "text=\"ac\"", Keys({nG_TextEdit::kKeyLeftSdl}) + Chars("b"), "abc", 2,
         true},
        {"accented and Cyrillic letters", "", Chars("Zoë Мария"), "ZoëМария", 8, true},
        {"Greek and Latin Extended-A", "", Chars("Ελένη Łukasz"), "ΕλένηŁukasz", 11, true},
        {"capitals for every script", "only_capital_letters=\"1\"", Chars("zoëÿłςжё"), "ZOËŸŁΣЖЁ", 8, true},
        {"maxchars counts characters", "maxchars=\"3\"", Chars("Мария"), "Мар", 3, false},
        {"CJK letters and Arabic-Indic digits", "", Chars("名前٣"), "名前٣", 3, true},
        {"control characters", "only_letters_and_numbers=\"0\"",
         Chars("a") + std::vector<Input>{{7}, {127}, {0x9B}}, "a", 1, false},
        {"invalid code points", "only_letters_and_numbers=\"0\"",
         std::vector<Input>{{0xD800}, {0x110000}, {-5}, {0xFFFF}}, "", 0, false},
        {"symbols pass without the filter", "only_letters_and_numbers=\"0\"", Chars("€♥"), "€♥", 2, true},
        {"symbols stop at the filter", "", Chars("€"), "", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CountingEdit& edit = Make(c.attributes);
        bool consumed = false;
        for (const Input& input : c.inputs)
            consumed = Send(edit, input);
        EXPECT_EQ(edit.GetText(), c.text);
        EXPECT_EQ(edit.Caret(), c.caret);
        EXPECT_EQ(consumed, c.lastConsumed);
        // After each case, CharRight must hold one edge per character.
        EXPECT_EQ(edit.CharRight().size(), size_t(edit.Length()));
        // Each case's field is removed from the tree and destroyed, so the next case starts fresh.
        DestroyObject(RemoveChild(GetCore().scene().Origin(), &edit, false));
    }
}

TEST_F(TextEditTest, InsertingShiftsTheFollowingCaretPositionsByTheNewCharactersWidth)
{
    CountingEdit& edit = Make("align=\"0\"");
    Type(edit, "ab");
    const std::vector<float> before = edit.CharRight();
    Send(edit, Input{kLeft, true});
    Type(edit, "W");
    const std::vector<float>& after = edit.CharRight();
    ASSERT_EQ(after.size(), 3u);
    // Inserting W between a and b keeps a's edge and moves b's edge by W's width.
    const float width = after[1] - after[0];
    EXPECT_GT(width, 10);
    EXPECT_FLOAT_EQ(after[0], before[0]);
    EXPECT_FLOAT_EQ(after[2], before[1] + width);
    // The caret stands right after the new character; left-aligned text starts at the position.
    EXPECT_EQ(edit.Caret(), 2);
    EXPECT_FLOAT_EQ(edit.CaretX(), after[1]);
    Send(edit, Input{kLeft, true});
    Send(edit, Input{kLeft, true});
    // At caret 0 the caret sits on the left margin, 20 / 4 = 5.
    EXPECT_FLOAT_EQ(edit.CaretX(), 5); // the left margin: a quarter of the font size
}

TEST_F(TextEditTest, CentredCaretSitsOnTheCharacterEdgesOfTheCentredImage)
{
    CountingEdit& edit = Make();
    Type(edit, "abc");
    const zK_Rect rect = edit.GetDrawRect();
    ASSERT_GT(rect.width, 0);
    EXPECT_FLOAT_EQ(edit.CaretX(), rect.x + edit.CharRight()[2]);
    EXPECT_FLOAT_EQ(edit.CaretY(), rect.y);
    // The text is centred, so the space after the last character equals the space before the first.
    const float before = edit.CharRight()[0] - (edit.CharRight()[1] - edit.CharRight()[0]);
    EXPECT_NEAR(rect.width - edit.CharRight()[2], before, 8);
}

TEST_F(TextEditTest, OneKeystrokeRendersTheLineOnce)
{
    CountingEdit& edit = Make("text=\"abcdefgh\"");
    // The counter is reset because reading properties and attaching already rendered.
    edit.renders = 0;
    Send(edit, Input{'x'});
    EXPECT_EQ(edit.renders, 1);
    // Moving the caret does not render.
    Send(edit, Input{kLeft, true});
    EXPECT_EQ(edit.renders, 1);
}

TEST_F(TextEditTest, AHugePasteIsCutAtTheLimitAsWholeCharacters)
{
    CountingEdit& edit = Make();
    std::string paste;
    for (int i = 0; i < 10000; ++i)
        paste += i % 3 == 0 ? "ë" : i % 3 == 1 ? "\xff" : "Ж"; // invalid bytes in between
    edit.SetText(paste);
    EXPECT_EQ(edit.Length(), 40);
    EXPECT_EQ(edit.GetText().size(), 80u);
    EXPECT_EQ(edit.GetText().substr(0, 4), "ëЖ");
    EXPECT_EQ(edit.Caret(), 40);
    // Typing more at the limit changes nothing and goes on to the base handling.
    EXPECT_FALSE(Send(edit, Input{'a'}));
    EXPECT_EQ(edit.Length(), 40);
}

TEST_F(TextEditTest, EnterQueuesTheTriggerWithTheFieldAsSender)
{
    // OnEnter records zk_params.sender, which shows that the trigger received the field's name.
    RunLua("entered = '' function OnEnter() entered = zk_params.sender end");
    CountingEdit& quiet = Make();
    // Enter is consumed even when the field has no trigger.
    EXPECT_TRUE(Send(quiet, Input{nG_TextEdit::kKeyEnter, true}));
    DestroyObject(RemoveChild(GetCore().scene().Origin(), &quiet, false));

    CountingEdit& edit = Make("trg_enter=\"*OnEnter()\"");
    EXPECT_TRUE(Send(edit, Input{nG_TextEdit::kKeyEnter, true}));
    // The trigger is only queued by HandleInput; it runs during the next engine update.
    EXPECT_EQ(LuaString("entered"), "");
    UpdateEngine(Step(1.0f / 60));
    EXPECT_EQ(LuaString("entered"), "ng_name_edit");
}

TEST_F(TextEditTest, ReattachingArmsTheWipeAgain)
{
    CountingEdit& edit = Make("text=\"Player\" clearonfirstinput=\"1\"");
    Type(edit, "ab");
    EXPECT_TRUE(edit.ClearedOnFirstInput());
    Scene& scene = GetCore().scene();
    // Moving the field to storage and back clears the wiped flag, while the caret stays at 2. The
    // next character then wipes "ab" again.
    Attach(scene, scene.Storage(), &edit);
    Attach(scene, scene.Origin(), &edit);
    EXPECT_FALSE(edit.ClearedOnFirstInput());
    EXPECT_EQ(edit.Caret(), 2);
    Type(edit, "c");
    EXPECT_EQ(edit.GetText(), "c");
}

TEST_F(TextEditTest, CaretShowsHalfASecondAfterEachEditThenBlinks)
{
    CountingEdit& edit = Make();
    const struct
    {
        float seconds;
        float alpha;
    } steps[] = {{0.1f, 1}, {0.3f, 1}, {0.2f, 0}, {0.3f, 0}, {0.2f, 1}};
    for (const auto& step : steps)
    {
        edit.Update(Step(step.seconds));
        EXPECT_EQ(edit.CaretAlpha(), step.alpha);
    }
    Type(edit, "a");
    edit.Update(Step(0.1f));
    EXPECT_EQ(edit.CaretAlpha(), 1);
}

TEST_F(TextEditTest, PropertiesRoundTripAndTheKindIsRegistered)
{
    std::unique_ptr<zK_Object> made = CreateObject("textedit", "edit");
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetType(), "textedit");

    CountingEdit& edit = Make("maxchars=\"4\" text=\"abcdef\" trg_enter=\"go\" clearonfirstinput=\"1\" "
                              "only_letters_and_numbers=\"0\" only_capital_letters=\"1\"");
    // maxchars 4 cuts "abcdef" on read, and a text edit shows its raw text instead of looking it
    // up.
    EXPECT_EQ(edit.GetText(), "abcd");
    EXPECT_TRUE(edit.GetDispRawText());
    TiXmlElement element("obj");
    zK_SLHelper_XML out(&element);
    edit.WriteProps(out);
    // The wiped state is written as well as the settings, so a restored field keeps it.
    for (const char* key : {"maxchars", "clearonfirstinput", "clearedonfirstinput", "trg_enter",
                            "only_letters_and_numbers", "only_capital_letters"})
        EXPECT_NE(element.Attribute(key), nullptr) << key;
    EXPECT_STREQ(element.Attribute("maxchars"), "4");
    EXPECT_STREQ(element.Attribute("trg_enter"), "go");

    // The copy is a plain, unattached field; reading the element alone must restore the limit and
    // the text.
    auto copy = std::make_unique<nG_TextEdit>();
    zK_SLHelper_XML in(&element);
    copy->ReadProps(in);
    EXPECT_EQ(copy->MaxChars(), 4);
    EXPECT_EQ(copy->GetText(), "abcd");
}

} // namespace
