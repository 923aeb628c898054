// The interface panel's registry, fades and pause, and the layered button's states.
#include "game_flow_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "game/interface/interface.h"
#include "tests/support/files.h"

#include <vector>

namespace game_flow_test {
namespace {

// Finds the panel by its scene name and dereferences it unchecked, so call it only after a level
// has started.
nG_Interface& Panel()
{
    return *static_cast<nG_Interface*>(FindObject(GetCore().scene(), "ng_interface"));
}

void Move(float x, float y)
{
    // A pointer move with no press; this is what moves hover between buttons and sends their enter
    // and leave messages.
    zk_test::RoutePointer(EngineEvent::MouseMove, x, y);
}

// Records click, enter and leave messages with the button that sent them.
class ButtonListener : public zK_Listener
{
public:
    // Subscribes to the three ids that AddButton gives every button.
    ButtonListener()
    {
        for (int id : {kClick, kEnter, kLeave})
            GetMediator()->Listen(id, this);
    }
    ~ButtonListener() override { GetMediator()->UnlistenAll(this); }
    // The message data is read as a NameMsg, so each entry reads "<id> <button name>", such as
    // "1002 left".
    void OnMessage(int id, void* data) override
    {
        seen.push_back(std::to_string(id) + " " + static_cast<NameMsg*>(data)->name);
    }
    // The ids AddButton sets on each button, checked by the listener.
    static constexpr int kClick = 1001, kEnter = 1002, kLeave = 1003;
    std::vector<std::string> seen;
};

// The input rectangle spans -20 to 20 around the position, so buttons at 100 and 140 meet at x =
// 120 and one move from 100 to 140 crosses straight from one to the other.
nG_InterfButton* AddButton(const std::string& buttonName, float x)
{
    auto button = std::make_unique<nG_InterfButton>(buttonName);
    InterfButtonDesc desc;
    desc.layer0Texture = "dot";
    desc.layer1Texture = "dot";
    desc.layer2Texture = "dot";
    button->Build(desc);
    button->SetInputRect(-20, -20, 40, 40);
    button->posX = x;
    button->posY = 100;
    button->clickMessage = ButtonListener::kClick;
    button->enterMessage = ButtonListener::kEnter;
    button->leaveMessage = ButtonListener::kLeave;
    nG_InterfButton* raw = button.get();
    // The button goes on the panel's top layer, which PauseLevel leaves active.
    Attach(GetCore().scene(), Panel().LayerObject(nG_Interface::Top), std::move(button));
    return raw;
}

TEST_F(GameFlowTest, InterfacePublishesEveryChildIdAndRefusesADuplicate)
{
    StartRoomsLevel();
    // Expected id of each interface global; the ng_interface_bg0 and bg1 children take their posZ
    // from these ids.
    const std::pair<const char*, int> globals[] = {{"INT_BG0", 0},    {"INT_FRAMESUBROOM", 1}, {"INT_INVENTORY", 3},
                                                   {"INT_MAP", 11},   {"INT_BG1", 12},         {"INT_HO_COLLECTOR", 18},
                                                   {"INT_POPUP", 22}, {"INT_STORY_DIALOG", 20}};
    for (const auto& [global, id] : globals)
        EXPECT_EQ(LuaNumber(global), id) << global;
    EXPECT_EQ(LuaString("type(INT_BG0)"), "number");
    for (const char* child : {"ng_interface_bg0", "ng_interface_bg1"})
        EXPECT_NE(FindObject(GetCore().scene(), child), nullptr) << child;
    EXPECT_EQ(FindObject(GetCore().scene(), "ng_interface_bg0")->posZ, 0);
    EXPECT_EQ(FindObject(GetCore().scene(), "ng_interface_bg1")->posZ, 12);

    // Adding a child that is already there logs a warning and leaves exactly one copy on the
    // bottom layer.
    RunLua("AddChildToInterface(INT_BG1)");
    EXPECT_TRUE(errors.Saw("Warning: interface child \"ng_interface_bg1\" is already exist."));
    int count = 0;
    for (const auto& child : Panel().LayerObject(nG_Interface::Bottom)->Children())
        count += child->name == "ng_interface_bg1";
    EXPECT_EQ(count, 1);

    RunLua("RemoveChildFromInterface(INT_BG1)");
    EXPECT_EQ(FindObject(GetCore().scene(), "ng_interface_bg1"), nullptr);
    // After removal the id can be added again; SetInterfaceChildInput with 0 turns that child's
    // input off.
    RunLua("AddChildToInterface(INT_BG1); SetInterfaceChildInput(INT_BG1, 0)");
    EXPECT_FALSE(FindObject(GetCore().scene(), "ng_interface_bg1")->input);
    // Ids outside the checked set go through all three calls, and the test only needs them to
    // return.
    RunLua("AddChildToInterface(2); RemoveChildFromInterface(99); SetInterfaceChildInput(-1, 1)");
}

TEST_F(GameFlowTest, SidePanelsKeepToTheScreenEdges)
{
    DisplayMode wide;
    wide.width = 1366;
    wide.widescreen = true;
    app->Place(wide);
    StartRoomsLevel();
    // At width 1366 half the screen is 683, so the left panel sits at 512 - 683 + 70 = -101 and
    // the right at 683 + 512 - 70 = 1125, 70 inside each screen edge measured from the 1024-wide
    // centre.
    EXPECT_FLOAT_EQ(FindObject(GetCore().scene(), "ng_interface_bg0_l0")->posX, 512 - 683 + 70);
    EXPECT_FLOAT_EQ(FindObject(GetCore().scene(), "ng_interface_bg1_l0")->posX, 683 + 512 - 70);
    // The left side reuses the picture mirrored through a scaleX of -1.
    EXPECT_FLOAT_EQ(FindObject(GetCore().scene(), "ng_interface_bg0_layer0")->scaleX, -1);
}

TEST_F(GameFlowTest, ManageInterfaceFadesOrCutsTheBottomLayerOnly)
{
    StartRoomsLevel();
    zK_Object* bottom = Panel().LayerObject(nG_Interface::Bottom);
    zK_Object* top = Panel().LayerObject(nG_Interface::Top);
    // In these calls the first argument sets the bottom layer's input, the second its end alpha,
    // and the third picks a fade (1) or a cut (0); input is set at once, even while fading.
    RunLua("ManageInterface(1, 0, 1)");
    EXPECT_TRUE(bottom->input);
    Ticks(8); // 0.133 s of a 0.25 s fade
    EXPECT_GT(bottom->params.alpha, 0.3f);
    EXPECT_LT(bottom->params.alpha, 0.7f);
    Ticks(8);
    // After 16 ticks, about 0.267 s, the 0.25 s fade has finished.
    EXPECT_EQ(bottom->params.alpha, 0);
    RunLua("ManageInterface(1, 1, 1)");
    Ticks(4);
    EXPECT_GT(bottom->params.alpha, 0) << "fades back from where it was";
    EXPECT_LT(bottom->params.alpha, 1);

    // A cut sets alpha and input at once, and none of these calls changes the top layer.
    RunLua("ManageInterface(0, 0, 0)");
    EXPECT_EQ(bottom->params.alpha, 0);
    EXPECT_FALSE(bottom->input);
    RunLua("ManageInterface(1, 1, 0)");
    EXPECT_EQ(bottom->params.alpha, 1);
    EXPECT_TRUE(bottom->input);
    EXPECT_EQ(top->params.alpha, 1);

    // Pausing stops the bottom and middle layers and leaves the top one active.
    RunLua("PauseLevel(1)");
    EXPECT_FALSE(bottom->active);
    EXPECT_FALSE(Panel().LayerObject(nG_Interface::Middle)->active);
    EXPECT_TRUE(top->active);
    RunLua("PauseLevel(0)");
    EXPECT_TRUE(bottom->active);
}

TEST_F(GameFlowTest, LayeredButtonHandsHoverStraightToItsNeighbour)
{
    StartRoomsLevel();
    ButtonListener listener;
    nG_InterfButton* left = AddButton("left", 100);
    nG_InterfButton* right = AddButton("right", 140);
    // Entering the left button makes it Hover and the single hovered button, and sends its enter
    // message.
    Move(100, 100);
    EXPECT_EQ(left->GetState(), nG_InterfButton::Hover);
    EXPECT_EQ(nG_InterfButton::HoveredButton(), left);
    Ticks(20);
    EXPECT_EQ(left->HoverAlpha(), 1);
    Move(140, 100); // straight onto the neighbour: one event hands the hover over
    EXPECT_EQ(left->GetState(), nG_InterfButton::Leaving);
    EXPECT_EQ(right->GetState(), nG_InterfButton::Hover);
    EXPECT_EQ(nG_InterfButton::HoveredButton(), right);
    // 20 ticks finish the left button's leave fade, which hides its hover layer, and bring the
    // right button's hover alpha to 1.
    Ticks(20);
    EXPECT_EQ(left->GetState(), nG_InterfButton::Normal);
    EXPECT_FALSE(left->layer1->visible);
    EXPECT_EQ(right->HoverAlpha(), 1);
    // Within the one move the left button's leave is sent before the right one's enter; the press
    // then sends the click.
    Press(140, 100);
    const std::vector<std::string> expected = {"1002 left", "1003 left", "1002 right", "1001 right"};
    EXPECT_EQ(listener.seen, expected);

    // Disabled: no hover, no click, and the disabled picture shows.
    listener.seen.clear();
    // Disabling shows the disabled layer and holds the Disabled state, so moving off and back and
    // then pressing sends nothing.
    right->SetEnabled(false);
    EXPECT_TRUE(right->layer2->visible);
    Move(300, 300);
    Move(140, 100);
    Press(140, 100);
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_EQ(right->GetState(), nG_InterfButton::Disabled);

    // A hovered button that is destroyed is no longer the hovered one.
    Move(100, 100);
    EXPECT_EQ(nG_InterfButton::HoveredButton(), left);
    // Destroying the hovered button clears the shared hovered pointer, so nothing points to the
    // freed button.
    DestroyObject(RemoveChild(left->Parent(), left, false));
    EXPECT_EQ(nG_InterfButton::HoveredButton(), nullptr);
}

} // namespace
} // namespace game_flow_test

namespace game_flow_test {
namespace {

TEST_F(GameFlowTest, AButtonWhoseClickRemovesItsOwnPanelIsFreedSafely)
{
    // The menu button's image is written before the level starts, and the button is then expected
    // in the scene under ng_int_btn_menu_b.
    MakeFolder("assets/interface");
    MakeFolder("assets/interface/main");
    WriteSolidPng("assets/interface/main/menu_btn.png", 40, 40, 0xff806040);
    // The press trigger removes the interface child that contains the pressed button, from inside
    // its own press handling, then sets a flag.
    WriteText("menu.xml", R"(<module name="menu"><trigs><trig name="int_btn_menu_down">
        <code>RemoveChildFromInterface(INT_BTN_MENU) menu_pressed = true</code></trig></trigs></module>)");
    StartRoomsLevel();
    RunLua("ModLoad('menu')");
    zK_Object* button = FindObject(GetCore().scene(), "ng_int_btn_menu_b");
    ASSERT_NE(button, nullptr);
    // Presses at the button's origin in world coordinates, taken from its world matrix.
    const VX40::TVec3 at = WorldMatrix(button).Transform({0, 0, 0});
    Press(at.x, at.y);
    EXPECT_EQ(LuaString("tostring(menu_pressed)"), "true");
    EXPECT_EQ(FindObject(GetCore().scene(), "ng_int_btn_menu"), nullptr);
    // After two ticks the same id can be added to the interface again.
    Ticks(2);
    RunLua("AddChildToInterface(INT_BTN_MENU)");
    EXPECT_NE(FindObject(GetCore().scene(), "ng_int_btn_menu"), nullptr);
}

} // namespace
} // namespace game_flow_test
