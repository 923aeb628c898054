// Reads the pricing build's fill-path choices once from ZK_FILL.
#include "vxcore/fill_choices.h"

#ifdef ZK_FILL_CHOICES
#include "vxcore/log.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace VX40::internal {
namespace {

// Splits ZK_FILL at commas and ORs the bit of each name that matches exactly. Names are
// case-sensitive and not trimmed, so " nearest" is logged as unknown. For example,
// "backbuffer,nearest" gives 1 | 16 = 17. Empty pieces such as ",," are skipped without a message,
// and an unset variable gives 0.
unsigned ReadChoices()
{
    static const struct
    {
        const char* name;
        FillChoice choice;
    } kNames[] = {
        {"backbuffer", kFillBackBuffer},   {"rgbabackbuffer", kFillRgbaBackBuffer},
        {"premultiplied", kFillPremultipliedBlend}, {"rgbatextures", kFillRgbaTextures},
        {"nearest", kFillNearest},         {"alphashader", kFillAlphaShader},
        {"blendopaque", kFillBlendOpaque}, {"tintalways", kFillTintAlways},
        {"filterexact", kFillFilterExact}, {"orphanbuffer", kFillOrphanBuffer},
        {"defaultheap", kFillDefaultHeap}, {"lateraster", kFillLateRaster},
    };
    unsigned chosen = 0;
    const char* env = std::getenv("ZK_FILL");
    std::istringstream list(env ? env : "");
    std::string name;
    while (std::getline(list, name, ','))
    {
        bool known = false;
        for (const auto& entry : kNames)
            if (name == entry.name)
            {
                chosen |= entry.choice;
                known = true;
            }
        if (!known && !name.empty())
            vxWriteDbg("vxcore: unknown fill choice '%s'", name.c_str());
    }
    return chosen;
}

} // namespace

bool FillChosen(FillChoice choice)
{
    // A function-local static is initialised once, on the first query, so later changes to ZK_FILL
    // are not seen.
    static const unsigned chosen = ReadChoices();
    return (chosen & choice) != 0;
}

} // namespace VX40::internal
#endif
