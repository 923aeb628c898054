// The object that shows one texture; its opaque pixels decide hits unless an input rect is given.
#pragma once

#include "engine/scene/object.h"

#include <memory>

class zK_Texture;

class zK_Sprite : public zK_Object
{
public:
    ~zK_Sprite() override;

    // Stores the name even when unchanged; an attached sprite reloads its texture.
    void SetRes(const std::string& name) override;
    std::shared_ptr<zK_Texture> GetTextureRef() override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    // The texture's rectangle for the frame; zero without a texture.
    zK_Rect GetDrawRect() override;
    // The texture's own hit test (image and mask) unless the input rectangle is given explicitly.
    bool HitTestPoint(float x, float y, const zK_DrawParams& state) override;
    // Looks the texture up by res; without an explicit input rect, the image rectangle becomes it.
    void OnAttach() override;
    void OnDetach() override;
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    // Replaces the held texture directly, without a lookup (textures rendered by code).
    virtual void SetTextureRef(std::shared_ptr<zK_Texture> texture);

protected:
    std::shared_ptr<zK_Texture> texture_;
};
