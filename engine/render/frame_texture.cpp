/*
 * Loads a frame atlas from an XML file whose root must be "frametexture" and whose "frame"
 * children each give a rectangle on a page image, a pivot and the page's name. Pages come through
 * the resource cache, so frames on the same page share one texture. GetRect, GetUV and HitTest all
 * go through Frame, which bounds-checks the number. HitTest maps a point back into page pixels to
 * read that page's hit mask.
 */
#include "engine/render/frame_texture.h"

#include "engine/frame/mediator.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/xml_file.h"

#include <tinyxml.h>

namespace {
// A name such as ui\icons becomes ui/icons.xml. A name that already contains ".xml" anywhere gets
// no second extension.
std::string AtlasPath(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.find(".xml") == std::string::npos)
        path += ".xml";
    return path;
}

// A missing or non-integer attribute leaves the value at 0.
float IntAttribute(const TiXmlElement* element, const char* name)
{
    int value = 0;
    element->QueryIntAttribute(name, &value);
    return float(value);
}
} // namespace

bool zK_FrameTexture::Load(const std::string& name)
{
    name_ = name;
    frames_.clear();
    TiXmlDocument document;
    if (!LoadXmlFile(document, AtlasPath(name)))
    {
        ReportError("Error: frametexture could not find \"%s\" file!", name.c_str());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "frametexture")
        return false;
    // Pages are named relative to the atlas: the name up to its last forward slash.
    const size_t slash = name.rfind('/');
    // For "ui/hud" the folder is "ui/"; a name with no slash gives an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    for (const TiXmlElement* element = root->FirstChildElement("frame"); element;
         element = element->NextSiblingElement("frame"))
    {
        AtlasFrame frame;
        frame.left = IntAttribute(element, "left");
        frame.top = IntAttribute(element, "top");
        frame.width = IntAttribute(element, "widht");
        frame.height = IntAttribute(element, "height");
        frame.pivotX = IntAttribute(element, "x");
        frame.pivotY = IntAttribute(element, "y");
        const char* page = element->Attribute("texture");
        frame.page = GetTexture(folder + (page ? page : ""));
        frames_.push_back(std::move(frame));
    }
    return true;
}

const AtlasFrame* zK_FrameTexture::Frame(int frame) const
{
    if (frame < 0 || size_t(frame) >= frames_.size())
        return nullptr;
    return &frames_[size_t(frame)];
}

zK_Rect zK_FrameTexture::GetRect(int frame) const
{
    const AtlasFrame* f = Frame(frame);
    if (!f)
        return zK_Rect{};
    return zK_Rect{-f->pivotX, -f->pivotY, f->width, f->height};
}

zK_Rect zK_FrameTexture::GetUV(const zK_DrawParams& params) const
{
    const AtlasFrame* f = Frame(params.frame);
    if (!f || !f->page)
        return zK_Rect{};
    // For example, a 64-wide frame at left 128 on a 512-wide page gives u 0.25 and width 0.125.
    const float s = f->page->SourceWidth(), t = f->page->SourceHeight();
    return zK_Rect{f->left / s, f->top / t, f->width / s, f->height / t};
}

bool zK_FrameTexture::HitTest(float x, float y, const zK_DrawParams& params) const
{
    const zK_Rect rect = GetRect(params.frame);
    float localX = 0, localY = 0;
    if (!PointInTransformedRect(x, y, rect, params.offsetX, params.offsetY, params.matrix, localX, localY))
        return false;
    const AtlasFrame* f = Frame(params.frame);
    if (!f || !f->page)
        return false;
    const HitMask& mask = f->page->Mask();
    // A page with no mask, such as one whose allocation was refused, counts every point inside the
    // frame as a hit.
    if (mask.Empty())
        return true;
    // The pivot and then left/top are added to the local point. With pivot (10, 20), left 100 and
    // top 0, local (0, 0) reads page pixel (110, 20).
    return mask.Get(int(f->left + localX + f->pivotX), int(f->top + localY + f->pivotY));
}
