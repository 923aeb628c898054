/*
 * Loads the game configuration from the resolved "assets/config" XML file over the defaults an
 * nG_Config starts with, and keeps a process-wide pointer to the instance for GetConfig. Load
 * reads each section only when its element is present, and each attribute that is present
 * overwrites its field. Once the file has parsed, the script limits go to the engine and the
 * string table is rebuilt: the base strings file first, then each listed resource. A missing or
 * unparsable file returns before either step, so neither SetScriptLimits nor the string table is
 * touched.
 */
#include "game/persistence/config.h"

#include "engine/frame/mediator.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "engine/text/string_table.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {
// Set by the constructor and cleared only by the destructor of that same instance, so a config
// constructed later takes its place and the earlier one's destruction leaves it alone.
nG_Config* g_config = nullptr;

// An attribute that is present replaces the value; a missing one keeps the default.
void ReadString(const TiXmlElement* element, const char* name, std::string& out)
{
    if (const char* value = element->Attribute(name))
        out = value;
}

// The configuration's flags are on only for the exact value 1 ("2" is off).
void ReadFlagExactlyOne(const TiXmlElement* element, const char* name, bool& out)
{
    if (const char* value = element->Attribute(name))
        out = std::atoi(value) == 1;
}

// Text that is no number reads as 0 and replaces the default rather than keeping it.
void ReadInt(const TiXmlElement* element, const char* name, int& out)
{
    if (const char* value = element->Attribute(name))
        out = std::atoi(value);
}

// As with ReadInt, unparsable text gives 0.0, not the default.
void ReadFloat(const TiXmlElement* element, const char* name, float& out)
{
    if (const char* value = element->Attribute(name))
        out = float(std::atof(value));
}

// A positive whole number within `most`; anything else keeps the default with a message.
template <typename T>
void ReadLimit(const TiXmlElement* element, const char* name, long long most, long long scale, T& out)
{
    const char* value = element->Attribute(name);
    if (!value)
        return;
    char* end = nullptr;
    // Cleared so that an overflow (ERANGE) from this call is the only errno that counts.
    errno = 0;
    const long long number = std::strtoll(value, &end, 10);
    // end == value catches text with no digits, and *end != '\0' catches trailing text such as
    // "512MB".
    if (errno != 0 || end == value || *end != '\0' || number <= 0 || number > most)
    {
        ReportError("Error: config script_limits %s=\"%s\" is not a usable limit; the default stays", name, value);
        return;
    }
    // memory_mb="512" with scale 1 << 20 gives 536870912 bytes; the largest allowed, 2^20 times
    // 2^20, still fits a long long.
    out = T(number * scale);
}

bool FileExists(const std::string& path)
{
    struct stat info;
    // A folder at the path also passes here, and LoadXmlFile is left to fail on it.
    return stat(path.c_str(), &info) == 0;
}
} // namespace

nG_Config::nG_Config()
{
    g_config = this;
}

nG_Config::~nG_Config()
{
    if (g_config == this)
        g_config = nullptr;
}

nG_Config* GetConfig()
{
    return g_config;
}

void nG_Config::Load()
{
    const std::string path = ResolveFileName("assets/config", ".xml");
    if (!FileExists(path))
    {
        ReportError("Error: could not find config file %s.", path.c_str());
        return;
    }
    // A file that does not parse simply has no "config" element.
    TiXmlDocument document;
    const bool parsed = LoadXmlFile(document, path);
    const TiXmlElement* config = parsed ? document.FirstChildElement("config") : nullptr;
    if (!config)
        return;

    if (const TiXmlElement* start = config->FirstChildElement("start_point"))
    {
        ReadString(start, "module", startModule);
        ReadString(start, "trigger", startTrigger);
    }
    if (const TiXmlElement* defaults = config->FirstChildElement("default_settings"))
    {
        ReadFlagExactlyOne(defaults, "fullscreen", fullscreen);
        ReadFlagExactlyOne(defaults, "widescreen", widescreen);
        ReadFlagExactlyOne(defaults, "syscursor", syscursor);
        ReadFloat(defaults, "env_volume", env_volume);
        ReadFloat(defaults, "sfx_volume", sfx_volume);
        ReadFloat(defaults, "soundtrack_volume", soundtrack_volume);
        ReadFloat(defaults, "voice_volume", voice_volume);
        ReadInt(defaults, "performance", performance);
    }
    if (const TiXmlElement* publisher = config->FirstChildElement("publisher_settings"))
        ReadString(publisher, "url", url);
    if (const TiXmlElement* limits = config->FirstChildElement("script_limits"))
    {
        ReadLimit(limits, "instructions", 1LL << 50, 1, scriptLimits.instructions);
        ReadLimit(limits, "memory_mb", 1 << 20, 1LL << 20, scriptLimits.memory);
        ReadLimit(limits, "particle_memory_mb", 1 << 20, 1LL << 20, scriptLimits.particleMemory);
    }
    // Runs even when script_limits is absent, so the defaults are handed over then.
    SetScriptLimits(scriptLimits);
    if (const TiXmlElement* developer = config->FirstChildElement("developer"))
        ReadFlagExactlyOne(developer, "console", developerConsole);

    StringTable* strings = GetStringTable();
    if (!strings)
        return;
    // Cleared first, so the listed files load on top of the base strings; a strings entry without
    // "res" is skipped.
    strings->Clear();
    strings->LoadStringFile("assets/strings");
    if (const TiXmlElement* list = config->FirstChildElement("strings_list"))
        for (const TiXmlElement* entry = list->FirstChildElement("strings"); entry;
             entry = entry->NextSiblingElement("strings"))
            if (const char* res = entry->Attribute("res"))
                strings->LoadStringFile(res);
}
