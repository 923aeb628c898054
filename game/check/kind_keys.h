// The property keys of every object kind, learnt from the kinds themselves: a fresh object of each
// registered kind reads its keys from a recording serializer and writes its defaults into it.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class nG_PropType
{
    Bool,
    Int,
    Float,
    Vec2,
    Vec3,
    String,
};

const char* PropTypeName(nG_PropType type);

struct nG_PropKey
{
    std::string key;
    nG_PropType type = nG_PropType::String;
    std::string defaultText; // as a module file would write it; empty when the kind writes none
    std::string condition;   // a boolean key that must be non-zero for this key to be read
};

struct nG_KindInfo
{
    std::string kind;
    std::vector<nG_PropKey> keys; // in reading order

    const nG_PropKey* Find(const std::string& key) const;
};

// Registers the engine's and the game's kinds (idempotent) and describes each registered kind.
class nG_KindKeys
{
public:
    nG_KindKeys();

    const std::vector<nG_KindInfo>& Kinds() const { return kinds_; }
    const nG_KindInfo* Find(const std::string& kind) const;

private:
    std::vector<nG_KindInfo> kinds_;
};

// The candidate nearest to word by edit distance, or empty when none is close enough to be a typo.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);
