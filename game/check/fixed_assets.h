// What the executable itself reads from every game folder by a fixed name: interface pictures,
// videos, fonts, cursors, the collector effect and the hint sound; the triggers it calls; the
// string keys of the interface's own texts.
#pragma once

#include <vector>

struct nG_FixedAsset
{
    enum Kind
    {
        Image,
        Video,
        Sound,
        Font,
        Particle,
        Cursor,
    } kind;
    const char* name; // without extension, relative to the game folder
    const char* user; // the part that reads it
};

struct nG_FixedTrigger
{
    const char* name;
    const char* when;
};

const std::vector<nG_FixedAsset>& FixedAssets();
const std::vector<nG_FixedTrigger>& FixedTriggers();
const std::vector<const char*>& FixedStringKeys();
