#include "game/persistence/profiles.h"

extern "C" {
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "engine/render/file.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "game/persistence/player_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <tinyxml.h>

namespace {
nG_Profiles* g_profiles = nullptr;

const char* const kLoadError = "Error: while loading profile data!";
const char* const kKind = "profile file";
const char* const kUnsafeName = "Error: profile \"%s\" cannot name a saved game; its file is not %s!";
const char* const kNoGlobal = "Error: ng_global is not a table; profile data is not %s!";

// A saved game wraps the table in "profile", "game_data" and "data".
constexpr size_t kMaxElementDepth = nG_Profiles::kMaxTableDepth + 3;

std::string ListFileName()
{
    return ResolveFileName("profile_list", ".xml");
}

std::string SavedGameFileName(const std::string& name)
{
    return ResolveFileName("p_" + name, ".xml");
}

// Integral numbers are written as integers and the rest with every digit a double needs, so
// that what is saved reads back as exactly the same number.
const char* FormatNumber(double value, char (&text)[32])
{
    if (std::isfinite(value) && value == std::trunc(value) && value >= -9223372036854775808.0 &&
        value < 9223372036854775808.0)
    {
        *std::to_chars(text, text + sizeof text - 1, static_cast<long long>(value)).ptr = '\0';
        return text;
    }
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Non-string keys are written as integers; a key that is no number (a boolean, a table) reads
// as 0, as Lua's own integer conversion gives.
void KeyText(lua_State* L, int index, std::string& out)
{
    if (lua_type(L, index) == LUA_TSTRING)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        out.assign(text, length);
        return;
    }
    long long key = 0;
    if (lua_type(L, index) == LUA_TNUMBER)
    {
        const double value = lua_tonumber(L, index);
        if (std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0)
            key = static_cast<long long>(value);
    }
    char text[24];
    out.assign(text, std::to_chars(text, text + sizeof text, key).ptr);
}

// Whether "b_" + key reads back as one element name: TinyXML's names go on with ASCII letters,
// digits, '_', '-', '.', ':' and any byte from 127 up. A key with a space, a quote or a '<' would
// make the whole saved game unreadable.
bool IsNameText(const std::string& key)
{
    for (const char c : key)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool ok = byte >= 127 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                        (byte >= 'A' && byte <= 'Z') || byte == '_' || byte == '-' || byte == '.' ||
                        byte == ':';
        if (!ok)
            return false;
    }
    return true;
}

// Converts a Lua table into child elements of a "data" element.
class SavedGameWriter
{
public:
    explicit SavedGameWriter(lua_State* L) : L_(L) {}

    void WriteTable(int index, TiXmlElement& parent, int depth)
    {
        if (!lua_checkstack(L_, 4))
        {
            tooDeep = true;
            return;
        }
        path_.push_back(lua_topointer(L_, index));
        lua_pushnil(L_);
        while (lua_next(L_, index))
        {
            WriteEntry(parent, depth);
            lua_pop(L_, 1);
        }
        path_.pop_back();
    }

    bool tooDeep = false;
    bool selfReferring = false;
    bool badKeys = false;
    bool notANumber = false;

private:
    // Key at -2, value at -1.
    void WriteEntry(TiXmlElement& parent, int depth)
    {
        const int type = lua_type(L_, -1);
        const char* prefix = type == LUA_TBOOLEAN  ? "b_"
                             : type == LUA_TNUMBER ? "n_"
                             : type == LUA_TSTRING ? "s_"
                             : type == LUA_TTABLE  ? "t_"
                                                   : nullptr;
        if (!prefix)
            return;
        // NaN reads back as nothing a script can compare; the entry is left out and reported.
        if (type == LUA_TNUMBER && std::isnan(lua_tonumber(L_, -1)))
        {
            notANumber = true;
            return;
        }
        if (type == LUA_TTABLE)
        {
            // A table inside itself would be written forever.
            if (std::find(path_.begin(), path_.end(), lua_topointer(L_, -1)) != path_.end())
            {
                selfReferring = true;
                return;
            }
            if (depth >= nG_Profiles::kMaxTableDepth)
            {
                tooDeep = true;
                return;
            }
        }
        KeyText(L_, -2, key_);
        if (!IsNameText(key_))
        {
            badKeys = true;
            return;
        }
        auto* element = new TiXmlElement(prefix + key_);
        parent.LinkEndChild(element);
        char number[32];
        switch (type)
        {
        case LUA_TBOOLEAN:
            element->SetAttribute("v", lua_toboolean(L_, -1) ? "1" : "0");
            break;
        case LUA_TNUMBER:
            element->SetAttribute("v", FormatNumber(lua_tonumber(L_, -1), number));
            break;
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L_, -1, &length);
            // An empty string is stored as one space, which reads back as empty.
            element->SetAttribute(std::string("v"),
                                  length == 0 ? std::string(" ") : std::string(text, length));
            break;
        }
        default:
            WriteTable(lua_gettop(L_), *element, depth + 1);
            break;
        }
    }

    lua_State* L_;
    std::vector<const void*> path_; // the tables being written, outermost first
    std::string key_;
};

// Merges child elements into a Lua table; entries the elements do not name are kept.
class SavedGameReader
{
public:
    explicit SavedGameReader(lua_State* L) : L_(L) {}

    void MergeInto(const TiXmlElement& element, int table)
    {
        // The text was checked for depth before parsing, so this only fails on a starved state.
        if (!lua_checkstack(L_, 4))
            return;
        for (const TiXmlElement* child = element.FirstChildElement(); child;
             child = child->NextSiblingElement())
        {
            const std::string& name = child->ValueStr();
            const char kind = name.empty() ? '\0' : name[0];
            if (kind != 'b' && kind != 'n' && kind != 's' && kind != 't')
                continue;
            PushKey(name.c_str() + std::min<size_t>(2, name.size()));
            const std::string* value = child->Attribute(kValue);
            switch (kind)
            {
            case 'b':
                lua_pushboolean(L_, value && std::strtoll(value->c_str(), nullptr, 10) != 0);
                break;
            case 'n':
                lua_pushnumber(L_, value ? std::strtod(value->c_str(), nullptr) : 0.0);
                break;
            case 's':
                if (!value || *value == " ")
                    lua_pushliteral(L_, "");
                else
                    lua_pushlstring(L_, value->data(), value->size());
                break;
            default:
                lua_pushvalue(L_, -1);
                lua_rawget(L_, table);
                if (lua_istable(L_, -1))
                {
                    MergeInto(*child, lua_gettop(L_));
                    lua_pop(L_, 2);
                    continue;
                }
                // Nothing there, or a plain value that cannot take entries: a new table.
                lua_pop(L_, 1);
                lua_newtable(L_);
                MergeInto(*child, lua_gettop(L_));
                break;
            }
            lua_rawset(L_, table);
        }
    }

private:
    // A key text whose integer value (as atoi reads it) is not 0 is that integer; anything else
    // stays a string, so "0" and "room" keep their text.
    void PushKey(const char* text)
    {
        const long long number = std::strtoll(text, nullptr, 10);
        if (number != 0)
            lua_pushnumber(L_, lua_Number(number));
        else
            lua_pushstring(L_, text);
    }

    const std::string kValue = "v";
    lua_State* L_;
};

// Pushes `ng_global` when it is a table and returns true; pushes nothing otherwise. Raw access:
// a script's metatable on the globals must not run here.
bool PushGlobalTable(lua_State*& L)
{
    L = HasCore() ? GetCore().lua() : nullptr;
    if (!L)
        return false;
    lua_pushliteral(L, "ng_global");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// The leading comment must be the very first bytes and hold the sum of everything from the
// next '<' to the end.
bool ChecksumMatches(const std::string& text)
{
    if (text.compare(0, 4, "<!--") != 0)
        return false;
    const size_t close = text.find("-->", 4);
    if (close == std::string::npos || close - 4 > 63)
        return false;
    const std::string digits = text.substr(4, close - 4);
    const long long expected = std::strtoll(digits.c_str(), nullptr, 10);
    const size_t start = text.find('<', 1);
    const int sum =
        start == std::string::npos ? 0 : nG_Profiles::Checksum(text.data() + start, text.size() - start);
    return expected == sum;
}

// Stored under `reason` for the refusal message.
bool Refuse(std::string* reason, const char* why)
{
    if (reason)
        *reason = why;
    return false;
}
} // namespace

nG_Profiles::nG_Profiles()
{
    g_profiles = this;
    LoadList();
}

nG_Profiles::~nG_Profiles()
{
    if (g_profiles == this)
        g_profiles = nullptr;
}

nG_Profiles* GetProfiles()
{
    return g_profiles;
}

void nG_Profiles::LoadList()
{
    names_.clear();
    current_ = kNoProfiles;
    const std::string fileName = ListFileName();
    std::string text;
    switch (ReadPlayerFile(kKind, fileName, text))
    {
    case PlayerFileRead::kMissing:
    case PlayerFileRead::kRefused: // reported: no list can be read from a folder or a FIFO
        return;
    case PlayerFileRead::kDamaged: // reported and kept
        current_ = kListError;
        return;
    case PlayerFileRead::kRead:
        break;
    }
    // A damaged list is kept beside as "profile_list.xml.bad" before a save can replace it.
    if (XmlElementDepth(text) > kMaxElementDepth)
    {
        KeepDamagedPlayerFile(kKind, fileName, "its elements are nested too deeply");
        current_ = kListError;
        return;
    }
    TiXmlDocument document;
    {
        const std::unique_lock<std::mutex> lock = LockXmlParsing();
        document.Parse(text.c_str());
    }
    if (document.Error())
    {
        KeepDamagedPlayerFile(kKind, fileName, XmlErrorText(document, fileName));
        current_ = kListError;
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("profiles");
    if (!root)
        return;
    // A list without "current" selects no profile; a value that is no number reads as 0.
    if (const char* current = root->Attribute("current"))
    {
        const long long value = std::strtoll(current, nullptr, 10);
        current_ = int(
            std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    const std::string nameKey = "name";
    for (const TiXmlElement* profile = root->FirstChildElement("profile"); profile;
         profile = profile->NextSiblingElement("profile"))
    {
        const std::string* name = profile->Attribute(nameKey);
        names_.push_back(name ? *name : std::string());
    }
    if (!names_.empty() && current_ >= int(names_.size()))
        current_ = 0;
}

void nG_Profiles::SaveList()
{
    // A list that could not be read stays on disk for repair until there is something to put in
    // its place: writing now would only record the error and lose the names it still holds.
    if (current_ == kListError && names_.empty())
        return;
    TiXmlDocument document;
    auto* root = new TiXmlElement("profiles");
    document.LinkEndChild(root);
    root->SetAttribute("current", current_);
    for (const std::string& name : names_)
    {
        auto* profile = new TiXmlElement("profile");
        profile->SetAttribute(std::string("name"), name);
        root->LinkEndChild(profile);
    }
    TiXmlPrinter printer;
    document.Accept(&printer);
    WritePlayerFile(kKind, ListFileName(), printer.Str());
}

std::string nG_Profiles::GetName(int index) const
{
    if (index == kNoProfiles)
        return "ng_noprofiles";
    if (index == kListError)
        return "ng_error";
    if (index < 0 || index >= int(names_.size()))
        return std::string();
    return names_[size_t(index)];
}

std::string nG_Profiles::CurrentName() const
{
    return GetName(current_);
}

void nG_Profiles::SetCurrent(const std::string& name)
{
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end())
        current_ = int(found - names_.begin());
}

bool nG_Profiles::Add(const std::string& name)
{
    std::string reason;
    if (!IsSafeName(name, &reason))
    {
        ReportError("Error: profile name \"%s\" is refused: %s!", name.c_str(), reason.c_str());
        return false;
    }
    if (std::find(names_.begin(), names_.end(), name) != names_.end())
        return false;
    names_.push_back(name);
    return true;
}

void nG_Profiles::Delete(const std::string& name)
{
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end())
        return;
    const int index = int(found - names_.begin());
    // A name from a hand-edited list may not be one Add would take; its saved-game file could
    // lie outside the per-user folder or be another file there, so it is left alone and only
    // the name goes.
    if (IsSafeName(name))
    {
        if (std::unique_ptr<zK_File> file = CreateUserFile(SavedGameFileName(name)))
            file->Delete();
    }
    else
        ReportError(kUnsafeName, name.c_str(), "deleted");
    names_.erase(found);
    // Keep `current` on the same profile; the current one itself gives way to the first.
    if (index == current_)
        current_ = names_.empty() ? kNoProfiles : 0;
    else if (index < current_)
        --current_;
    SaveList();
}

bool nG_Profiles::LoadCurrent()
{
    if (current_ < 0 || current_ >= int(names_.size()))
        return false;
    const std::string& name = names_[size_t(current_)];
    // As in Delete: an unsafe name from a hand-edited list opens no file.
    if (!IsSafeName(name))
    {
        ReportError(kUnsafeName, name.c_str(), "read");
        return false;
    }
    const std::string fileName = SavedGameFileName(name);
    std::string text;
    if (ReadPlayerFile(kKind, fileName, text) != PlayerFileRead::kRead)
        return false;
    bool damaged = false;
    if (FromSavedGame(text, &damaged))
        return true;
    // The next save would replace it: the player's progress is kept for repair.
    if (damaged)
        KeepDamagedPlayerFile(kKind, fileName, "it does not verify");
    return false;
}

void nG_Profiles::SaveCurrent()
{
    SaveList();
    if (current_ < 0 || current_ >= int(names_.size()))
        return;
    const std::string& name = names_[size_t(current_)];
    // As in Delete: an unsafe name from a hand-edited list writes no file.
    if (!IsSafeName(name))
    {
        ReportError(kUnsafeName, name.c_str(), "written");
        return;
    }
    const std::string fileName = SavedGameFileName(name);
    const std::string text = ToSavedGame();
    if (text.empty())
        ReportError(kNoGlobal, "saved");
    else if (text.size() > kMaxFileBytes)
        ReportError("Error: profile file \"%s\" could not be written (%s); the previous file is kept!",
                    fileName.c_str(), "it would be larger than 64 MB and could not be read back");
    else
        WritePlayerFile(kKind, fileName, text);
}

bool nG_Profiles::IsCheatProfile() const
{
    std::string name = CurrentName();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return name == "plumwik";
}

std::string nG_Profiles::ToSavedGame() const
{
    lua_State* L = nullptr;
    if (!PushGlobalTable(L))
        return std::string();
    TiXmlDocument document;
    auto* profile = new TiXmlElement("profile");
    auto* gameData = new TiXmlElement("game_data");
    auto* data = new TiXmlElement("data");
    document.LinkEndChild(profile);
    profile->LinkEndChild(gameData);
    gameData->LinkEndChild(data);
    SavedGameWriter writer(L);
    writer.WriteTable(lua_gettop(L), *data, 1);
    lua_pop(L, 1);
    if (writer.selfReferring)
        ReportError("Error: ng_global holds a table inside itself; that entry is not saved!");
    if (writer.tooDeep)
        ReportError("Error: ng_global nests tables too deeply; the deepest ones are not saved!");
    if (writer.notANumber)
        ReportError("Error: ng_global holds numbers that are NaN; those entries are not saved!");
    if (writer.badKeys)
        ReportError(
            "Error: ng_global has keys that cannot name an XML element; those entries are not saved!");

    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    const std::string& body = printer.Str();
    char head[32];
    std::snprintf(head, sizeof head, "<!--%d-->\n", Checksum(body.data(), body.size()));
    std::string text;
    text.reserve(std::strlen(head) + body.size());
    text += head;
    text += body;
    return text;
}

bool nG_Profiles::FromSavedGame(const std::string& text, bool* damaged)
{
    if (damaged)
        *damaged = true;
    if (!ChecksumMatches(text) || XmlElementDepth(text) > kMaxElementDepth)
    {
        ReportError(kLoadError);
        return false;
    }
    TiXmlDocument document;
    {
        const std::unique_lock<std::mutex> lock = LockXmlParsing();
        document.Parse(text.c_str());
    }
    const TiXmlElement* data = nullptr;
    if (!document.Error())
        if (const TiXmlElement* profile = document.FirstChildElement("profile"))
            if (const TiXmlElement* gameData = profile->FirstChildElement("game_data"))
                data = gameData->FirstChildElement("data");
    if (!data)
    {
        ReportError(kLoadError);
        return false;
    }
    if (damaged)
        *damaged = false;
    lua_State* L = nullptr;
    if (!PushGlobalTable(L))
    {
        ReportError(kNoGlobal, "loaded");
        return false;
    }
    SavedGameReader(L).MergeInto(*data, lua_gettop(L));
    lua_pop(L, 1);
    return true;
}

bool nG_Profiles::IsSafeName(const std::string& name, std::string* reason)
{
    if (name.empty())
        return Refuse(reason, "it is empty");
    if (name.size() > kMaxNameBytes)
        return Refuse(reason, "it is longer than 64 bytes");
    if (name.find('\0') != std::string::npos)
        return Refuse(reason, "it holds a NUL byte");
    if (name.find_first_of("/\\") != std::string::npos)
        return Refuse(reason, "it holds a slash or a backslash");
    if (name.find("..") != std::string::npos)
        return Refuse(reason, "it holds \"..\"");
    if (name[0] == '.')
        return Refuse(reason, "it starts with a dot");
    return true;
}

int nG_Profiles::Checksum(const char* text, size_t bytes)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += static_cast<unsigned char>(text[i]);
    return static_cast<int>(sum);
}
