/*
 * A hover card for the map: MSG_MAP_POPUP messages become RequestShow or RequestHide calls, which
 * drive a three-mode machine (Waiting, Showing, Hiding) that Update advances each frame. Entering
 * Showing builds the card. ComposeCard measures temporary picture and text parts, stacks them
 * inside the nine-piece frame and draws everything into one render target that the final sprite
 * shows. Place then picks a start at the pointer and a target above it. ApplyProgress eases alpha,
 * scale and position between the two, and Restore composes the card again when a render target has
 * been emptied.
 */
#include "game/screens/map_popup.h"

#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "engine/render/render.h"
#include "engine/scene/sprite.h"
#include "engine/text/font.h"
#include "engine/text/string_table.h"
#include "engine/text/text.h"
#include "game/flow/messages.h"
#include "game/screens/map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Design space that Place clamps the card into; wider windows add reach on both sides.
constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;
constexpr float kMarginX = 36; // the composed picture's room for the frame round the content box
constexpr float kMarginY = 26;
constexpr const char* kFont = "assets/fonts/gara";

struct Colour
{
    float red, green, blue;
};
constexpr Colour kTitleColour = {0.976471f, 0.803922f, 0.517647f};
constexpr Colour kHeaderColour = {1, 1, 1};
constexpr Colour kTaskColour = {1, 0.898039f, 0.756863f};

// The frame: four corners, the left and right edges, the top and bottom edges, the centre.
const char* const kPieceTextures[9] = {
    "assets/interface/popup/popup_0", "assets/interface/popup/popup_0", "assets/interface/popup/popup_0",
    "assets/interface/popup/popup_0", "assets/interface/popup/popup_2", "assets/interface/popup/popup_2",
    "assets/interface/popup/popup_1", "assets/interface/popup/popup_1", "assets/interface/popup/popup_3",
};

// Lays the pieces round a w x h box centred on the origin; a negative scale mirrors a piece, and the
// edges and centre stretch to fill the box.
void LayFrame(const std::array<zK_ObjectLink, 9>& frame, float w, float h)
{
    // Corners sit 2 units inside the box and stretched pieces scale by (length - 30) / 2, so a
    // 200-tall box gives the side edges scaleY 85.
    const float left = -w / 2, top = -h / 2;
    const struct
    {
        float x, y, scaleX, scaleY;
    } places[9] = {
        {left, top + 2, 1, 1},
        {left, top + h - 2, 1, -1},
        {left + w, top + h - 2, -1, -1},
        {left + w, top + 2, -1, 1},
        {left + 2, 0, 1, (h - 30) / 2},
        {left + w - 2, 0, -1, (h - 30) / 2},
        {0, top + 5, (w - 30) / 2, 1},
        {0, top + h - 5, (w - 30) / 2, -1},
        {0, 0, (w - 24) / 2, (h - 18) / 2},
    };
    // A piece whose link no longer resolves is skipped, not laid.
    for (int i = 0; i < 9; ++i)
        if (zK_Object* piece = frame[i].get())
        {
            piece->posX = places[i].x;
            piece->posY = places[i].y;
            piece->scaleX = places[i].scaleX;
            piece->scaleY = places[i].scaleY;
        }
}

// min(max(value, low), high): a card taller than the screen pins to the upper bound instead of
// tripping over reversed limits.
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Caller sets the text; only font, size and colour are fixed here.
std::unique_ptr<zK_Text> MakeText(const std::string& name, int size, const Colour& colour)
{
    auto text = std::make_unique<zK_Text>(name);
    text->SetRes(kFont);
    text->SetFontSize(size);
    text->params.red = colour.red;
    text->params.green = colour.green;
    text->params.blue = colour.blue;
    return text;
}

// Joins the looked-up task strings with newlines; a null record gives an empty string and a
// missing string table leaves the raw keys.
std::string TaskLines(const nG_MapRoom* record)
{
    std::string lines;
    if (!record)
        return lines;
    const StringTable* table = GetStringTable();
    for (const std::string& task : record->tasks)
    {
        if (!lines.empty())
            lines += '\n';
        lines += table ? table->LookUp(task) : task;
    }
    return lines;
}

} // namespace

nG_MapPopup::nG_MapPopup(const std::string& popupName)
{
    // Set before Reset, which builds every child's name from it.
    name = popupName;
    nG_MapPopup::Reset();
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_MAP_POPUP, this);
}

nG_MapPopup::~nG_MapPopup()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_MapPopup::Reset()
{
    zK_Object::Reset();
    // Children are destroyed first, so a second Reset does not duplicate the frame or the sprite.
    while (ChildCount() > 0)
        DestroyObject(RemoveChild(this, ChildAt(this, 0), false));
    composed_.reset();

    // Stays hidden until ComposeCard hands it a texture.
    auto finalSprite = std::make_unique<zK_Sprite>();
    finalSprite->name = name + "_final_spr";
    finalSprite->visible = finalSprite->input = false;
    finalSprite->active = false;
    finalSprite_ = finalSprite.get();
    AddChild(this, std::move(finalSprite));
    for (int i = 0; i < 9; ++i)
    {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_bg_%d", i);
        auto piece = std::make_unique<zK_Sprite>();
        piece->name = name + suffix;
        piece->SetRes(kPieceTextures[i]);
        piece->visible = piece->input = false;
        piece->active = false;
        frame_[i] = piece.get();
        AddChild(this, std::move(piece));
    }
    // Hiding at progress 0 is the idle state: Update does nothing until a request arrives.
    visible = input = false;
    mode_ = Hiding;
    progress_ = 0;
    delay_ = 0;
}

zK_Sprite* nG_MapPopup::FinalSprite() const
{
    return static_cast<zK_Sprite*>(finalSprite_.get());
}

void nG_MapPopup::OnAttach()
{
    zK_Object::OnAttach();
    // Attaching looks the sprite's texture up by name; the card it shows has none.
    if (zK_Sprite* sprite = FinalSprite())
        sprite->SetTextureRef(composed_);
}

void nG_MapPopup::Restore(bool flag)
{
    zK_Object::Restore(flag);
    // Only a visible card that had been composed is drawn again.
    if (flag && composed_ && visible)
        ComposeCard();
}

void nG_MapPopup::OnMessage(int id, void* data)
{
    // Messages for a popup outside the scene, or without data, are dropped.
    if (id != MSG_MAP_POPUP || !data || !IsAttached())
        return;
    auto* message = static_cast<MapPopupMsg*>(data);
    if (message->show)
        RequestShow(message->picture, message->room, message->record);
    else
        RequestHide();
}

void nG_MapPopup::RequestShow(const std::string& picture, const std::string& room,
                              std::shared_ptr<const nG_MapRoom> record)
{
    // Hovering the same room again neither restarts the delay nor rebuilds the card.
    if (room == room_)
        return;
    room_ = room;
    picture_ = picture;
    record_ = record;
    // A card still on screen shrinks first; Update enters Waiting once progress reaches 0 and a
    // room is pending. Example: card fully shown for room A, hover B, it shrinks for 0.2 s, waits
    // 0.35 s, then builds B.
    EnterMode(mode_ == Waiting || (mode_ == Hiding && progress_ == 0) ? Waiting : Hiding);
}

void nG_MapPopup::RequestHide()
{
    // With room_ empty, finishing the shrink does not start a new wait.
    room_.clear();
    picture_.clear();
    record_.reset();
    EnterMode(Hiding);
}

void nG_MapPopup::EnterMode(Mode mode)
{
    mode_ = mode;
    switch (mode)
    {
    case Waiting:
        // Alpha and scale drop to 0 so nothing shows during the delay.
        progress_ = 0;
        ApplyProgress(0);
        delay_ = kDelay;
        break;
    case Showing:
        BuildCard();
        break;
    // Progress is kept, so the shrink starts from the card's current size.
    case Hiding:
        break;
    }
}

void nG_MapPopup::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    const float dt = time.elapsed;
    switch (mode_)
    {
    case Waiting:
        if (delay_ > 0)
        {
            // Clamped to exactly 0 so the equality test below fires; at dt 0.016 the 0.35 s delay
            // takes 22 frames.
            delay_ = std::max(0.0f, delay_ - dt);
            if (delay_ == 0)
                EnterMode(Showing);
        }
        break;
    case Showing:
        if (progress_ < 1)
        {
            // At dt 0.1 progress gains 0.5 per frame, reaching 1 after two frames.
            progress_ = std::min(1.0f, progress_ + kSpeed * dt);
            ApplyProgress(progress_);
        }
        break;
    case Hiding:
        // The visible test also covers a card built but still at progress 0.
        if (progress_ > 0 || visible)
        {
            progress_ = std::max(0.0f, progress_ - kSpeed * dt);
            // Also a card hidden in the very frame it was built, before it had grown at all.
            if (progress_ == 0)
            {
                visible = input = false;
                if (!room_.empty())
                    EnterMode(Waiting);
            }
            ApplyProgress(progress_);
        }
        break;
    }
}

void nG_MapPopup::ApplyProgress(float progress)
{
    // Sine ease-out: progress 0.5 gives e ≈ 0.707, so alpha and scale 0.707 and the card 70.7% of
    // the way from start to target.
    const float e = std::sin(progress * 3.141592f * 0.5f);
    params.alpha = e;
    scaleX = scaleY = e;
    posX = start_.x + e * (target_.x - start_.x);
    posY = start_.y + e * (target_.y - start_.y);
}

bool nG_MapPopup::HandleInput(const EngineEvent& event, zK_Object*, const zK_DrawParams&)
{
    // Only a card that has fully grown reacts; returning false lets the press pass through.
    if (event.type == EngineEvent::MouseDown && mode_ == Showing && progress_ == 1)
        EnterMode(Hiding);
    return false;
}

void nG_MapPopup::BuildCard()
{
    // Made visible before composing; ComposeCard decides the sprite's own visibility.
    visible = input = true;
    ComposeCard();
    Place();
    progress_ = 0;
    ApplyProgress(0);
}

void nG_MapPopup::ComposeCard()
{
    // The parts live only while they are measured and drawn; the card keeps the picture they make.
    std::vector<zK_Object*> parts;
    float w = 0, h = 0;
    // Each part is attached (measuring needs its texture, wherever the popup itself is), hidden but
    // for its own draw into the card, and widens and lengthens the content box.
    auto add = [this, &parts, &w, &h](std::unique_ptr<zK_Object> part) -> zK_Object* {
        zK_Object* raw = part.get();
        // A part the popup refuses is not measured or drawn.
        if (!AddChild(this, std::move(part)))
            return nullptr;
        Activate(raw);
        raw->visible = false;
        parts.push_back(raw);
        const zK_Rect rect = raw->GetDrawRect();
        w = std::max(w, rect.width);
        // Parts stack vertically: width is the widest part, height their sum.
        h += std::max(0.0f, rect.height);
        return raw;
    };

    auto picture = std::make_unique<zK_Sprite>();
    picture->name = name + "_temp_2";
    picture->SetRes(picture_);
    add(std::move(picture));

    std::unique_ptr<zK_Text> title = MakeText(name + "_temp_0", 18, kTitleColour);
    // Title is the string-table key "p_m_" plus the room name.
    title->SetText("p_m_" + room_);
    add(std::move(title));

    // A room record that has already gone leaves the card without its task section.
    const std::shared_ptr<const nG_MapRoom> record = record_.lock();
    const zK_Object* list = nullptr;
    if (record && !record->tasks.empty())
    {
        std::unique_ptr<zK_Text> header = MakeText(name + "_temp_3", 18, kHeaderColour);
        header->SetText("interface_map_tasks_header");
        add(std::move(header));
        std::unique_ptr<zK_Text> lines = MakeText(name + "_temp_1", 20, kTaskColour);
        lines->SetAlign(zK_Font::kAlignLeft);
        // TaskLines already looked the strings up, so the lines are set as raw text.
        lines->SetDispRawText(true);
        lines->SetText(TaskLines(record.get()));
        list = add(std::move(lines));
    }

    // Even sizes keep the centred box on whole pixels.
    w = std::ceil(w);
    // Example: 142.4 rounds up to 143, then becomes 144; the width never drops below 100.
    w += float(int(w) % 2);
    w = std::max(w, 100.0f);
    h = std::ceil(h);
    h += float(int(h) % 2);
    cardWidth_ = w;
    cardHeight_ = h;

    // Stacked from the top of the box, centred but for the list, which starts at the left edge.
    float y = -h / 2;
    for (zK_Object* part : parts)
    {
        const float height = std::max(0.0f, part->GetDrawRect().height);
        // Left aligned, so the list starts at the box's left edge.
        part->posX = part == list ? -w / 2 : 0;
        part->posY = y + height / 2;
        y += height;
    }
    LayFrame(frame_, w, h);

    // Without a renderer the card stays empty and the sprite is hidden.
    composed_.reset();
    if (zK_Render* renderer = GetRenderer())
    {
        // Margins give the frame room; the translation puts the box centre at the target's middle.
        const float targetW = w + kMarginX, targetH = h + kMarginY;
        renderer->BeginRenderTarget(targetW, targetH);
        zK_DrawParams origin;
        origin.matrix = VX40::TMat4::Translation(targetW / 2, targetH / 2);
        auto draw = [renderer, &origin](zK_Object* part) {
            // Each part is visible only for its own draw, so the popup itself never shows it.
            part->visible = true;
            DrawTree(part, *renderer, origin);
            part->visible = false;
        };
        // Frame first so the parts draw on top of it.
        for (const zK_ObjectLink& piece : frame_)
            if (zK_Object* object = piece.get())
                draw(object);
        for (zK_Object* part : parts)
            draw(part);
        composed_ = renderer->EndRenderTarget();
    }
    if (zK_Sprite* sprite = FinalSprite())
    {
        sprite->SetTextureRef(composed_);
        sprite->visible = composed_ != nullptr;
    }

    // Parts go once drawn; composed_ keeps the picture.
    for (zK_Object* part : parts)
        DestroyObject(RemoveChild(this, part, false));
}

void nG_MapPopup::Place()
{
    const float w = cardWidth_, h = cardHeight_;
    // Example: a 1366-wide app gives reach 171 on each side.
    const float reach = (QueryAppWidth() - kDesignWidth) / 2;
    VX40::TVec3 pointer;
    if (const zK_Cursor* cursor = GetCursor())
        pointer = VX40::TVec3{cursor->X(), cursor->Y(), 0};
    // The pointer is in screen units; the card moves in its parent's space.
    const VX40::TMat4 space = Parent() ? WorldMatrix(Parent()) : VX40::TMat4();
    const VX40::TVec3 local = space.InverseAffine().Transform(pointer);
    // Keeps the card's centre 30 units plus half its width from the edges; w 200 and reach 171
    // give -41 to 1065.
    start_.x = Clamp(local.x, w / 2 + 30 - reach, kDesignWidth - (w / 2 + 30) + reach);
    start_.y = Clamp(local.y, h / 2 + 50, kDesignHeight - h / 2);
    target_.x = start_.x;
    // The card rises so its lower edge ends 50 units above the start point; h 120 at y 300 targets
    // y 190, held at least 14 units below the top.
    target_.y = Clamp(start_.y - 50 - h / 2, h / 2 + 14, kDesignHeight - h / 2);
}
