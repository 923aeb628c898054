/*
 * Learns each registered object kind's property keys by creating a fresh object and letting it
 * read from a recorder that answers every read as absent, so the object walks all its keys in
 * reading order. Each boolean key then gets a further pass with that flag forced true, which
 * exposes keys read only behind it. Another fresh object writes its defaults into the recorder to
 * fill in the default text. NearestWord is the typo helper that offers the closest known word by
 * edit distance.
 */
#include "game/check/kind_keys.h"

#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/sl_helper.h"
#include "game/flow/game_main.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {
// "%g" keeps the short form a module file would hold: 1.0f gives "1" and 0.25f gives "0.25", with
// at most six significant digits.
std::string FormatFloat(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Answers every read as absent, except that the boolean key named `enabled` is set true (without
// reporting it present, so no object acts on it): the keys an object reads only behind that flag
// then show up too.
class RecordingSL : public zK_SLHelper
{
public:
    explicit RecordingSL(std::string enabled = {}) : enabled_(std::move(enabled)) {}

    std::vector<nG_PropKey> reads;
    std::map<std::string, std::string> written;

    // Vectors are joined with ';', so (1, 0.5, 2) becomes "1;0.5;2".
    void WriteVec3(const char* key, float x, float y, float z) override
    {
        Write(key, FormatFloat(x) + ";" + FormatFloat(y) + ";" + FormatFloat(z));
    }
    void WriteVec2(const char* key, float x, float y) override
    {
        Write(key, FormatFloat(x) + ";" + FormatFloat(y));
    }
    void WriteString(const char* key, const std::string& value) override { Write(key, value); }
    void WriteFloat(const char* key, float value) override { Write(key, FormatFloat(value)); }
    void WriteInt(const char* key, int value) override { Write(key, std::to_string(value)); }
    void WriteBool(const char* key, bool value) override { Write(key, value ? "1" : "0"); }
    bool ReadVec3(const char* key, float&, float&, float&) override { return Read(key, nG_PropType::Vec3); }
    bool ReadVec2(const char* key, float&, float&) override { return Read(key, nG_PropType::Vec2); }
    bool ReadString(const char* key, std::string&) override { return Read(key, nG_PropType::String); }
    bool ReadFloat(const char* key, float&) override { return Read(key, nG_PropType::Float); }
    bool ReadInt(const char* key, int&) override { return Read(key, nG_PropType::Int); }
    bool ReadUInt(const char* key, unsigned&) override { return Read(key, nG_PropType::Int); }
    bool ReadBool(const char* key, bool& value) override
    {
        // The flag is handed to the object as true, yet the read still answers absent, so the flag
        // keeps its ordinary entry.
        if (enabled_ == key)
            value = true;
        return Read(key, nG_PropType::Bool);
    }
    // Children are never entered, so keys read inside child elements do not appear in the
    // description.
    void BeginChild(const char*) override {}
    void EndChild() override {}
    bool EnterChild(const char*, int) override { return false; }

private:
    void Write(const char* key, const std::string& value)
    {
        if (CanWrite())
            written.emplace(key, value);
    }
    // Every read is recorded in order, repeats included; answering false leaves the object on its
    // defaults, so it goes on to read the rest.
    bool Read(const char* key, nG_PropType type)
    {
        nG_PropKey read;
        read.key = key;
        read.type = type;
        reads.push_back(read);
        return false;
    }

    std::string enabled_;
};

std::vector<nG_PropKey> ReadKeys(const std::string& kind, const std::string& enabled)
{
    std::unique_ptr<zK_Object> object = CreateObject(kind, "");
    if (!object)
        return {};
    RecordingSL sl(enabled);
    object->ReadProps(sl);
    return sl.reads;
}

nG_KindInfo Describe(const std::string& kind)
{
    nG_KindInfo info;
    info.kind = kind;
    std::set<std::string> known;
    // Repeated reads of a key are dropped; the first read fixes its place and type.
    for (nG_PropKey& key : ReadKeys(kind, {}))
        if (known.insert(key.key).second)
            info.keys.push_back(key);
    // Keys read only behind a flag join right after the flag, as the kind reads them.
    for (size_t i = 0; i < info.keys.size(); ++i)
    {
        // The bound is re-read on each pass, so keys inserted behind a flag are visited too, and a
        // boolean among them gets its own pass.
        if (info.keys[i].type != nG_PropType::Bool)
            continue;
        const std::string flag = info.keys[i].key;
        // Inserted keys follow the flag in the order the kind reads them: with [a, shown, b] and
        // keys c and d read only when shown is true, the list becomes [a, shown, c, d, b].
        size_t at = i + 1;
        for (nG_PropKey& key : ReadKeys(kind, flag))
            if (known.insert(key.key).second)
            {
                key.condition = flag;
                info.keys.insert(info.keys.begin() + long(at++), key);
            }
    }
    // A separate fresh object writes its defaults; written keys that were never read are ignored,
    // and a read key that is not written keeps an empty default.
    if (std::unique_ptr<zK_Object> object = CreateObject(kind, ""))
    {
        RecordingSL sl;
        object->WriteProps(sl);
        for (nG_PropKey& key : info.keys)
        {
            auto found = sl.written.find(key.key);
            if (found != sl.written.end())
                key.defaultText = found->second;
        }
    }
    return info;
}
} // namespace

const char* PropTypeName(nG_PropType type)
{
    switch (type)
    {
    case nG_PropType::Bool:
        return "bool";
    case nG_PropType::Int:
        return "int";
    case nG_PropType::Float:
        return "float";
    case nG_PropType::Vec2:
        return "vec2";
    case nG_PropType::Vec3:
        return "vec3";
    case nG_PropType::String:
        return "string";
    }
    return "?";
}

const nG_PropKey* nG_KindInfo::Find(const std::string& key) const
{
    for (const nG_PropKey& entry : keys)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

// Registration comes first so that RegisteredKinds lists every kind; each kind is then
// instantiated twice, plus once per boolean key.
nG_KindKeys::nG_KindKeys()
{
    RegisterEngineKinds();
    RegisterGameKinds();
    for (const std::string& kind : RegisteredKinds())
        kinds_.push_back(Describe(kind));
}

const nG_KindInfo* nG_KindKeys::Find(const std::string& kind) const
{
    for (const nG_KindInfo& info : kinds_)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates)
{
    std::string best;
    // A candidate is accepted only within max(2, size/3) edits: "positon" (7 letters) allows 2, so
    // "position" at distance 1 qualifies, while a 12-letter word allows 4. Only a strictly smaller
    // distance replaces the best, so the earlier candidate wins a tie.
    size_t bestDistance = std::max<size_t>(2, word.size() / 3) + 1;
    for (const std::string& candidate : candidates)
    {
        // Levenshtein distance, one row at a time.
        std::vector<size_t> row(candidate.size() + 1);
        for (size_t j = 0; j <= candidate.size(); ++j)
            row[j] = j;
        for (size_t i = 1; i <= word.size(); ++i)
        {
            // diagonal carries the previous row's value at j - 1 before that value is overwritten.
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= candidate.size(); ++j)
            {
                const size_t above = row[j];
                const size_t cost = word[i - 1] == candidate[j - 1] ? 0 : 1;
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
                diagonal = above;
            }
        }
        if (row[candidate.size()] < bestDistance)
        {
            bestDistance = row[candidate.size()];
            best = candidate;
        }
    }
    return best;
}
