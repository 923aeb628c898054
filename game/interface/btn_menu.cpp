/*
 * Builds one captioned button as this object's child, keeps it a fixed inset from the right screen
 * edge, and turns its click message into a script trigger call. Listening starts in the
 * constructor, and every registration is dropped in the destructor. Place reruns on attach and
 * restore, so a new screen width is picked up.
 */
#include "game/interface/btn_menu.h"

#include "engine/frame/engine_core.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/btn_layout.h"

nG_BtnMenu::nG_BtnMenu(const std::string& ownerName)
{
    name = ownerName;
    const InterfButtonDesc desc =
        btn_layout::CaptionedDesc("assets/interface/main/menu_btn", "assets/interface/main/menu_btn_over",
                                  "interface_button_menu", 20, 2, 5);
    button_ = btn_layout::AddOwnerButton(*this, desc, 0, 744, MSG_MENU_CLICK);
    Place();
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_MENU_CLICK, this);
}

nG_BtnMenu::~nG_BtnMenu()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

nG_InterfButton* nG_BtnMenu::Button() const
{
    return static_cast<nG_InterfButton*>(button_.get());
}

void nG_BtnMenu::Place()
{
    // At width 1024 the button sits at x 948; at 1280 it moves to 1076.
    if (zK_Object* button = button_.get())
        button->posX = btn_layout::FromRightEdge(QueryAppWidth(), 76);
}

void nG_BtnMenu::OnAttach()
{
    zK_Object::OnAttach();
    Place();
}

void nG_BtnMenu::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Place();
}

void nG_BtnMenu::OnMessage(int id, void*)
{
    if (id == MSG_MENU_CLICK && HasCore())
        GetCore().triggers().RunCall(name, "int_btn_menu_down");
}
