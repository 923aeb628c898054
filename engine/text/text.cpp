/*
 * Shows one string-table entry, or raw text, with up to five parameters, drawn from a texture that
 * the font renders. Render looks the text up, rasterises it and recomputes the hit area. Changing
 * the text, parameters, size or width calls Render. The font is fetched in OnAttach and dropped in
 * OnDetach, and Render does nothing without it. Drawing and hit testing both shift the texture by
 * half its width for left or right alignment.
 */
#include "engine/text/text.h"

#include "engine/render/generated_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/sl_helper.h"
#include "engine/text/font.h"
#include "engine/text/string_table.h"

namespace {
// These are the keys the five parameters are read and written under, by index.
const char* const kParamKeys[zK_Text::kParamCount] = {"param0", "param1", "param2", "param3", "param4"};
} // namespace

zK_Text::zK_Text()
{
    // The qualified call sets this class's defaults, and its Reset also resets the base object.
    zK_Text::Reset();
}

zK_Text::zK_Text(const std::string& objectName) : zK_Text()
{
    name = objectName;
}

zK_Text::~zK_Text()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

void zK_Text::SetText(const std::string& text, const std::string& param0, const std::string& param1,
                      const std::string& param2, const std::string& param3, const std::string& param4)
{
    const std::string* values[kParamCount] = {&param0, &param1, &param2, &param3, &param4};
    // Unchanged text and parameters skip the render, which would cost a rasterisation and a new
    // texture.
    bool same = text == text_;
    for (int i = 0; i < kParamCount && same; ++i)
        same = *values[i] == params_[i];
    if (same)
        return;
    text_ = text;
    for (int i = 0; i < kParamCount; ++i)
        params_[i] = *values[i];
    Render();
}

std::string zK_Text::GetText() const
{
    return text_;
}

void zK_Text::SetFontSize(int size)
{
    fontSize_ = size;
    Render();
}

int zK_Text::GetFontSize() const
{
    return fontSize_;
}

void zK_Text::SetMaxWidth(int width)
{
    maxWidth_ = width;
    Render();
}

int zK_Text::GetMaxWidth() const
{
    return maxWidth_;
}

bool zK_Text::GetDispRawText() const
{
    return dispRawText_;
}

void zK_Text::SetDispRawText(bool raw)
{
    // No render is made here, so the new mode shows at the next Render.
    dispRawText_ = raw;
}

int zK_Text::GetAlign() const
{
    return align_;
}

void zK_Text::SetAlign(int align)
{
    align_ = align;
    UpdateInputRect();
}

// Without a table, or in raw mode, the text is shown as stored. Otherwise it is a key, and a
// missing key or parameter shows kMissing.
std::string zK_Text::DisplayedText() const
{
    const StringTable* table = GetStringTable();
    if (!table || dispRawText_)
        return text_;
    return table->LookUp(text_, params_[0], params_[1], params_[2], params_[3], params_[4]);
}

// The texture sits centred on the anchor. With a 100-pixel-wide texture, left alignment moves it
// by +50 so the anchor is its left edge, right alignment by −50, and centre by 0.
float zK_Text::AlignShift() const
{
    if (!texture_)
        return 0.0f;
    if (align_ == zK_Font::kAlignLeft)
        return texture_->Width() / 2;
    if (align_ == zK_Font::kAlignRight)
        return -texture_->Width() / 2;
    return 0.0f;
}

void zK_Text::UpdateInputRect()
{
    // A hit area marked by inputRectInit is kept as it is.
    if (inputRectInit)
        return;
    // The hit area is where the image is drawn, so a left- or right-aligned text is hit on its
    // letters rather than on a rectangle centred on its anchor.
    inputRect = texture_ ? texture_->GetRect(params.frame) : zK_Rect();
    inputRect.x += AlignShift();
}

void zK_Text::Render()
{
    if (!font_)
        return;
    // A failed render leaves no texture, so Draw skips and the hit area is an empty rectangle.
    texture_.reset();
    texture_ = font_->RenderText(DisplayedText(), fontSize_, maxWidth_, align_);
    UpdateInputRect();
}

std::shared_ptr<zK_Texture> zK_Text::GetTextureRef()
{
    return texture_;
}

void zK_Text::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    // A new font name while attached goes through OnDetach and OnAttach to fetch the font.
    // Otherwise, any change re-renders once.
    const bool fontChanged = sl.ReadString("res", res_);
    bool changed = sl.ReadBool("disprawtext", dispRawText_);
    changed |= sl.ReadInt("fontsize", fontSize_);
    changed |= sl.ReadInt("maxwidth", maxWidth_);
    changed |= sl.ReadInt("align", align_);
    changed |= sl.ReadString("text", text_);
    for (int i = 0; i < kParamCount; ++i)
        changed |= sl.ReadString(kParamKeys[i], params_[i]);

    if (fontChanged && IsAttached())
    {
        // OnAttach renders with everything read above, once.
        OnDetach();
        OnAttach();
    }
    else if (changed)
    {
        Render();
    }
}

void zK_Text::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
    sl.WriteString("text", text_);
    for (int i = 0; i < kParamCount; ++i)
        sl.WriteString(kParamKeys[i], params_[i]);
    sl.WriteBool("disprawtext", dispRawText_);
    sl.WriteInt("fontsize", fontSize_);
    sl.WriteInt("maxwidth", maxWidth_);
    sl.WriteInt("align", align_);
}

const char* zK_Text::GetType() const
{
    return "text";
}

zK_Rect zK_Text::GetDrawRect()
{
    return texture_ ? texture_->GetRect(params.frame) : zK_Rect();
}

void zK_Text::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Render();
}

void zK_Text::Reset()
{
    zK_Object::Reset();
    res_.clear();
    text_.clear();
    for (std::string& param : params_)
        param.clear();
    dispRawText_ = false;
    fontSize_ = 20;
    maxWidth_ = -1;
    align_ = zK_Font::kAlignCentre;
    font_.reset();
    texture_.reset();
}

void zK_Text::OnAttach()
{
    // An unknown font leaves font_ empty, so Render does nothing and no texture is drawn.
    font_ = GetFont(res_);
    if (font_)
        Render();
}

void zK_Text::OnDetach()
{
    font_.reset();
    texture_.reset();
}

void zK_Text::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    // An object without a texture draws nothing (the renderer would draw an untextured quad).
    if (!texture_)
        return;
    zK_DrawParams shifted = state;
    shifted.offsetX += AlignShift();
    renderer.DrawTexture(texture_, shifted);
}
