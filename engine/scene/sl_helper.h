// Property transfer for objects: one interface, with XML-element and Lua-table bindings.
#pragma once

#include <string>

class TiXmlElement;
struct lua_State;

class zK_SLHelper
{
public:
    virtual ~zK_SLHelper() = default;

    virtual void WriteVec3(const char* key, float x, float y, float z) = 0;
    virtual void WriteVec2(const char* key, float x, float y) = 0;
    virtual void WriteString(const char* key, const std::string& value) = 0;
    virtual void WriteFloat(const char* key, float value) = 0;
    virtual void WriteInt(const char* key, int value) = 0;
    virtual void WriteUInt(const char* key, unsigned value) { WriteInt(key, int(value)); }
    virtual void WriteBool(const char* key, bool value) = 0;
    // A read returns false and leaves the target unchanged when the key is absent.
    virtual bool ReadVec3(const char* key, float& x, float& y, float& z) = 0;
    virtual bool ReadVec2(const char* key, float& x, float& y) = 0;
    virtual bool ReadString(const char* key, std::string& value) = 0;
    virtual bool ReadFloat(const char* key, float& value) = 0;
    virtual bool ReadInt(const char* key, int& value) = 0;
    virtual bool ReadUInt(const char* key, unsigned& value);
    virtual bool ReadBool(const char* key, bool& value) = 0;
    virtual void BeginChild(const char* name) = 0;
    virtual void EndChild() = 0;
    virtual bool EnterChild(const char* name, int index) = 0;

    // Info mode: writes are dropped unless write info is set. Objects report values that are never
    // read back (draw_width, draw_height) inside it.
    void SetInfoMode(bool on) { infoMode_ = on; }
    bool InfoMode() const { return infoMode_; }
    void SetWriteInfo(bool on) { writeInfo_ = on; }
    bool WriteInfo() const { return writeInfo_; }

protected:
    bool CanWrite() const { return !infoMode_ || writeInfo_; }

private:
    bool infoMode_ = false;
    bool writeInfo_ = false;
};

// Attributes of an XML element (module files, the settings file).
class zK_SLHelper_XML : public zK_SLHelper
{
public:
    explicit zK_SLHelper_XML(TiXmlElement* element) : current_(element) {}

    void WriteVec3(const char* key, float x, float y, float z) override;
    void WriteVec2(const char* key, float x, float y) override;
    void WriteString(const char* key, const std::string& value) override;
    void WriteFloat(const char* key, float value) override;
    void WriteInt(const char* key, int value) override;
    void WriteBool(const char* key, bool value) override;
    bool ReadVec3(const char* key, float& x, float& y, float& z) override;
    bool ReadVec2(const char* key, float& x, float& y) override;
    bool ReadString(const char* key, std::string& value) override;
    bool ReadFloat(const char* key, float& value) override;
    bool ReadInt(const char* key, int& value) override;
    bool ReadBool(const char* key, bool& value) override;
    void BeginChild(const char* name) override;
    void EndChild() override;
    bool EnterChild(const char* name, int index) override;

    TiXmlElement* Current() const { return current_; }

private:
    const char* Attribute(const char* key) const;

    TiXmlElement* current_;
};

// Fields of the Lua table at the top of the state's stack (ObjSet, ObjGet).
class zK_SLHelper_Lua : public zK_SLHelper
{
public:
    explicit zK_SLHelper_Lua(lua_State* L) : L_(L) {}

    void WriteVec3(const char* key, float x, float y, float z) override;
    void WriteVec2(const char* key, float x, float y) override;
    void WriteString(const char* key, const std::string& value) override;
    void WriteFloat(const char* key, float value) override;
    void WriteInt(const char* key, int value) override;
    void WriteBool(const char* key, bool value) override;
    bool ReadVec3(const char* key, float& x, float& y, float& z) override;
    bool ReadVec2(const char* key, float& x, float& y) override;
    bool ReadString(const char* key, std::string& value) override;
    bool ReadFloat(const char* key, float& value) override;
    bool ReadInt(const char* key, int& value) override;
    bool ReadBool(const char* key, bool& value) override;
    void BeginChild(const char*) override {}
    void EndChild() override {}
    bool EnterChild(const char*, int) override { return false; }

private:
    // Pushes the field; false (and nothing pushed) when it is nil.
    bool PushField(const char* key);
    bool ReadVec(const char* key, float* out, int count);

    lua_State* L_;
};
