/*
 * Picks an alpha companion by the path's ending and returns it only once its Open succeeds; any
 * other ending, a failed open, or a picture width or height of 0 or less gives null.
 */
#include "engine/media/alpha_source.h"

#include "engine/media/alpha_source_ogg.h"
#include "engine/media/alpha_source_zalpha.h"

namespace {
// This is a case-sensitive suffix test; checking the sizes first keeps the compare's start index
// from wrapping below zero.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

std::unique_ptr<AlphaSource> OpenAlphaSource(const std::string& path, const AlphaGeometry& geometry)
{
    const int width = geometry.width, height = geometry.height;
    if (width <= 0 || height <= 0)
        return nullptr;
    if (EndsWith(path, ".zalpha"))
    {
        auto source = std::make_unique<ZAlphaSource>(geometry);
        if (source->Open(path))
            return source;
    }
    else if (EndsWith(path, ".oggalpha"))
    {
        auto source = std::make_unique<OggAlphaSource>(width, height);
        if (source->Open(path))
            return source;
    }
    return nullptr;
}
