/*
 * Shows one texture, which is looked up by its res name when the sprite is attached and released
 * when it is detached. Changing res on an attached sprite reloads the texture by detaching and
 * attaching again. Hit tests and the draw rectangle come from the texture while one is held.
 */
#include "engine/scene/sprite.h"

#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/sl_helper.h"

zK_Sprite::~zK_Sprite()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

void zK_Sprite::SetRes(const std::string& name)
{
    res_ = name;
    if (IsAttached())
    {
        OnDetach();
        OnAttach();
    }
}

std::shared_ptr<zK_Texture> zK_Sprite::GetTextureRef()
{
    return texture_;
}

void zK_Sprite::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    // Reloads only when res was present in the source; otherwise ReadString returns false and the
    // old name stays.
    if (sl.ReadString("res", res_) && IsAttached())
    {
        OnDetach();
        OnAttach();
    }
}

void zK_Sprite::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
}

const char* zK_Sprite::GetType() const
{
    return "spr";
}

zK_Rect zK_Sprite::GetDrawRect()
{
    return texture_ ? texture_->GetRect(params.frame) : zK_Rect();
}

bool zK_Sprite::HitTestPoint(float x, float y, const zK_DrawParams& state)
{
    // inputRectInit marks an input rectangle that was set explicitly; without one, the texture
    // decides hits, and the base test applies when no texture is held.
    if (!inputRectInit && texture_)
        return texture_->HitTest(x, y, state);
    return zK_Object::HitTestPoint(x, y, state);
}

void zK_Sprite::OnAttach()
{
    texture_ = GetTexture(res_);
    if (!inputRectInit && texture_)
        inputRect = texture_->GetRect(params.frame);
}

void zK_Sprite::OnDetach()
{
    texture_.reset();
}

void zK_Sprite::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    renderer.DrawTexture(texture_, state);
}

void zK_Sprite::SetTextureRef(std::shared_ptr<zK_Texture> texture)
{
    texture_ = std::move(texture);
}
