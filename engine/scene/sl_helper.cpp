/*
 * Reads and writes object properties through two backends: the attributes of a TinyXML element and
 * the fields of the Lua table at the top of a Lua stack. The XML side keeps a current element that
 * BeginChild, EndChild and EnterChild move, and stores every value as text, with vector components
 * joined by ';'. The Lua side writes into and reads from the table at stack index -1, and every
 * read leaves the stack at the height it found. Writes are skipped while CanWrite is false, and a
 * read returns false when its key is absent.
 */
#include "engine/scene/sl_helper.h"

#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

bool zK_SLHelper::ReadUInt(const char* key, unsigned& value)
{
    // Goes through the signed read, so a negative stored value wraps: -1 becomes 4294967295 with a
    // 32-bit unsigned.
    int v = 0;
    if (!ReadInt(key, v))
        return false;
    value = unsigned(v);
    return true;
}

// ---- XML ----

const char* zK_SLHelper_XML::Attribute(const char* key) const
{
    // Without a current element, every read reports its key as absent.
    return current_ ? current_->Attribute(key) : nullptr;
}

void zK_SLHelper_XML::WriteVec3(const char* key, float x, float y, float z)
{
    if (!CanWrite() || !current_)
        return;
    char text[128];
    // Six decimals per component: (1, 2.5, 0) becomes "1.000000;2.500000;0.000000".
    std::snprintf(text, sizeof text, "%.6f;%.6f;%.6f", x, y, z);
    current_->SetAttribute(key, text);
}

void zK_SLHelper_XML::WriteVec2(const char* key, float x, float y)
{
    if (!CanWrite() || !current_)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%.6f;%.6f", x, y);
    current_->SetAttribute(key, text);
}

void zK_SLHelper_XML::WriteString(const char* key, const std::string& value)
{
    if (CanWrite() && current_)
        current_->SetAttribute(key, value.c_str());
}

void zK_SLHelper_XML::WriteFloat(const char* key, float value)
{
    if (!CanWrite() || !current_)
        return;
    char text[64];
    // %g keeps six significant digits, so 1234567.0 is written as 1.23457e+06 and loses precision.
    std::snprintf(text, sizeof text, "%g", value);
    current_->SetAttribute(key, text);
}

void zK_SLHelper_XML::WriteInt(const char* key, int value)
{
    if (!CanWrite() || !current_)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    current_->SetAttribute(key, text);
}

void zK_SLHelper_XML::WriteBool(const char* key, bool value)
{
    // Bools are stored as 1 or 0, which matches the atoi test in ReadBool.
    WriteInt(key, value ? 1 : 0);
}

bool zK_SLHelper_XML::ReadVec3(const char* key, float& x, float& y, float& z)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    // Seeded with the caller's values: sscanf stops at the first field it cannot parse, so missing
    // components keep what the caller had while the read still reports success.
    float v[3] = {x, y, z};
    std::sscanf(text, "%f;%f;%f", &v[0], &v[1], &v[2]);
    x = v[0], y = v[1], z = v[2];
    return true;
}

bool zK_SLHelper_XML::ReadVec2(const char* key, float& x, float& y)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    float v[2] = {x, y};
    std::sscanf(text, "%f;%f", &v[0], &v[1]);
    x = v[0], y = v[1];
    return true;
}

bool zK_SLHelper_XML::ReadString(const char* key, std::string& value)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    value = text;
    return true;
}

bool zK_SLHelper_XML::ReadFloat(const char* key, float& value)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    // atof gives 0 for text that is not a number, and the read still succeeds.
    value = float(std::atof(text));
    return true;
}

bool zK_SLHelper_XML::ReadInt(const char* key, int& value)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    value = std::atoi(text);
    return true;
}

bool zK_SLHelper_XML::ReadBool(const char* key, bool& value)
{
    const char* text = Attribute(key);
    if (!text)
        return false;
    // Any nonzero integer prefix counts as true; "true" parses as 0 and therefore reads as false.
    value = std::atoi(text) != 0;
    return true;
}

void zK_SLHelper_XML::BeginChild(const char* name)
{
    if (!current_)
        return;
    // Appends a copy of a new element as the last child and makes it current, so later writes go
    // to it until EndChild.
    current_ = current_->InsertEndChild(TiXmlElement(name))->ToElement();
}

void zK_SLHelper_XML::EndChild()
{
    // An element without a parent stays current. The top element's parent is the document, whose
    // ToElement gives null, so ending at that level leaves no current element.
    if (current_ && current_->Parent())
        current_ = current_->Parent()->ToElement();
}

bool zK_SLHelper_XML::EnterChild(const char* name, int index)
{
    if (!current_)
        return false;
    // index counts only siblings with this name: index 2 is the third element called name.
    TiXmlElement* child = current_->FirstChildElement(name);
    for (int i = 0; child && i < index; ++i)
        child = child->NextSiblingElement(name);
    if (!child)
        return false;
    current_ = child;
    return true;
}

// ---- Lua ----

void zK_SLHelper_Lua::WriteVec3(const char* key, float x, float y, float z)
{
    if (!CanWrite())
        return;
    // The array part is sized for three entries, stored at keys 1 to 3 as Lua sequences are
    // numbered; the new table then becomes field key of the table below it.
    lua_createtable(L_, 3, 0);
    const float v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
    {
        lua_pushnumber(L_, v[i]);
        lua_rawseti(L_, -2, i + 1);
    }
    lua_setfield(L_, -2, key);
}

void zK_SLHelper_Lua::WriteVec2(const char* key, float x, float y)
{
    if (!CanWrite())
        return;
    lua_createtable(L_, 2, 0);
    lua_pushnumber(L_, x);
    lua_rawseti(L_, -2, 1);
    lua_pushnumber(L_, y);
    lua_rawseti(L_, -2, 2);
    lua_setfield(L_, -2, key);
}

void zK_SLHelper_Lua::WriteString(const char* key, const std::string& value)
{
    if (!CanWrite())
        return;
    lua_pushlstring(L_, value.data(), value.size());
    lua_setfield(L_, -2, key);
}

void zK_SLHelper_Lua::WriteFloat(const char* key, float value)
{
    if (!CanWrite())
        return;
    lua_pushnumber(L_, value);
    lua_setfield(L_, -2, key);
}

void zK_SLHelper_Lua::WriteInt(const char* key, int value)
{
    if (!CanWrite())
        return;
    lua_pushinteger(L_, value);
    lua_setfield(L_, -2, key);
}

void zK_SLHelper_Lua::WriteBool(const char* key, bool value)
{
    if (!CanWrite())
        return;
    lua_pushboolean(L_, value);
    lua_setfield(L_, -2, key);
}

bool zK_SLHelper_Lua::PushField(const char* key)
{
    // Reads on anything but a table on top report the key as absent.
    if (!lua_istable(L_, -1))
        return false;
    lua_getfield(L_, -1, key);
    if (lua_isnil(L_, -1))
    {
        lua_pop(L_, 1);
        return false;
    }
    return true;
}

bool zK_SLHelper_Lua::ReadVec(const char* key, float* out, int count)
{
    if (!PushField(key))
        return false;
    // A present field that is not a table is popped and reported as not read; inside a table, an
    // entry that is not a number leaves that component unchanged.
    const bool isTable = lua_istable(L_, -1);
    if (isTable)
        for (int i = 0; i < count; ++i)
        {
            lua_rawgeti(L_, -1, i + 1);
            if (lua_isnumber(L_, -1))
                out[i] = float(lua_tonumber(L_, -1));
            lua_pop(L_, 1);
        }
    lua_pop(L_, 1);
    return isTable;
}

bool zK_SLHelper_Lua::ReadVec3(const char* key, float& x, float& y, float& z)
{
    float v[3] = {x, y, z};
    if (!ReadVec(key, v, 3))
        return false;
    x = v[0], y = v[1], z = v[2];
    return true;
}

bool zK_SLHelper_Lua::ReadVec2(const char* key, float& x, float& y)
{
    float v[2] = {x, y};
    if (!ReadVec(key, v, 2))
        return false;
    x = v[0], y = v[1];
    return true;
}

bool zK_SLHelper_Lua::ReadString(const char* key, std::string& value)
{
    if (!PushField(key))
        return false;
    size_t length = 0;
    // lua_tolstring also accepts numbers and converts the pushed copy to a string; other types
    // give null and a false result.
    const char* text = lua_tolstring(L_, -1, &length);
    if (text)
        value.assign(text, length);
    lua_pop(L_, 1);
    return text != nullptr;
}

bool zK_SLHelper_Lua::ReadFloat(const char* key, float& value)
{
    if (!PushField(key))
        return false;
    // A value that is not a number reads as 0, yet the field still counts as present.
    value = float(lua_tonumber(L_, -1));
    lua_pop(L_, 1);
    return true;
}

bool zK_SLHelper_Lua::ReadInt(const char* key, int& value)
{
    if (!PushField(key))
        return false;
    // A value Lua cannot convert reads as 0, and the field still counts as present.
    value = int(lua_tointeger(L_, -1));
    lua_pop(L_, 1);
    return true;
}

bool zK_SLHelper_Lua::ReadBool(const char* key, bool& value)
{
    if (!PushField(key))
        return false;
    if (lua_isboolean(L_, -1))
        value = lua_toboolean(L_, -1) != 0;
    else
    {
        // Through text, so 1, 0, "1" and "0" all work.
        const char* text = lua_tostring(L_, -1);
        // A table or any other value with no text form gives null text and reads as false.
        value = text && std::atoi(text) != 0;
    }
    lua_pop(L_, 1);
    return true;
}
