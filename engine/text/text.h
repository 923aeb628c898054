// The text object: one string (a string-table key with up to five parameters, or raw text)
// rendered once by its font into a texture and drawn as a single quad.
#pragma once

#include "engine/scene/object.h"

#include <memory>
#include <string>

class zK_Font;
class zK_GeneratedTexture;

class zK_Text : public zK_Object
{
public:
    static constexpr int kParamCount = 5;

    zK_Text();
    // The game layer names the text lines it makes itself.
    explicit zK_Text(const std::string& objectName);
    ~zK_Text() override;

    // Stores all six and renders again, unless all six equal the current values.
    virtual void SetText(const std::string& text, const std::string& param0 = "",
                         const std::string& param1 = "", const std::string& param2 = "",
                         const std::string& param3 = "", const std::string& param4 = "");
    // The raw "text" value: the key, not its translation.
    virtual std::string GetText() const;
    // Size and width render again at once; the raw flag and the alignment only take effect at the
    // next render.
    virtual void SetFontSize(int size);
    virtual int GetFontSize() const;
    virtual void SetMaxWidth(int width);
    virtual int GetMaxWidth() const;
    virtual bool GetDispRawText() const;
    virtual void SetDispRawText(bool raw);
    virtual int GetAlign() const;
    virtual void SetAlign(int align);
    // Rebuilds the texture from the current state; without a font the old texture stays.
    virtual void Render();

    std::shared_ptr<zK_Texture> GetTextureRef() override;
    void ReadProps(zK_SLHelper& sl) override;
    void WriteProps(zK_SLHelper& sl) override;
    const char* GetType() const override;
    zK_Rect GetDrawRect() override;
    // Generated textures are gone after a device loss; the text is rendered again.
    void Restore(bool flag) override;
    void Reset() override;
    void OnAttach() override;
    void OnDetach() override;
    // Align 0 puts the image's left edge at the position, 2 its right edge, 1 centres it.
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override;

    const std::string& GetParam(int index) const { return params_[index]; }
    const std::shared_ptr<zK_Font>& GetFontRef() const { return font_; }

protected:
    // What the texture shows: the string table's translation unless raw display is asked for.
    std::string DisplayedText() const;
    // Shift of the image from the object's position for the current alignment.
    float AlignShift() const;
    // Unless given explicitly, the input rectangle covers the image where Draw puts it.
    void UpdateInputRect();

    std::string text_;
    std::string params_[kParamCount];
    bool dispRawText_ = false;
    int fontSize_ = 20;
    int maxWidth_ = -1;
    int align_ = 1;
    std::shared_ptr<zK_Font> font_;
    std::shared_ptr<zK_GeneratedTexture> texture_;
};
