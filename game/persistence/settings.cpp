#include "game/persistence/settings.h"

#include "engine/frame/mediator.h"
#include "engine/media/sound_hub.h"
#include "engine/render/file.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "game/persistence/config.h"
#include "game/persistence/player_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>

namespace {
nG_Settings* g_settings = nullptr;

std::string SettingsFileName()
{
    return ResolveFileName("settings", ".xml");
}

std::string FormatFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// Present attributes are read as numbers; a text that is no number reads as 0, so a flag
// written "2" is on and one written "yes" is off.
void ReadFlag(const TiXmlElement* element, const char* name, bool& out)
{
    if (const char* value = element->Attribute(name))
        out = std::atoi(value) != 0;
}

void ReadInt(const TiXmlElement* element, const char* name, int& out)
{
    if (const char* value = element->Attribute(name))
        out = std::atoi(value);
}

// Gamma outside this range makes the screen overlay hide the picture (0 draws it fully black).
constexpr float kMinGamma = 0.5f;
constexpr float kMaxGamma = 2.0f;

// Reads a number that must lie within min … max. Anything else (empty, text, NaN, out of range)
// keeps the current value, the default, and is reported: one damaged value must not survive into
// the next save, and must not be able to black out or mute the game for good.
bool ReadFloatIn(const TiXmlElement* element, const char* name, float min, float max, float& out)
{
    const char* value = element->Attribute(name);
    if (!value)
        return true;
    char* end = nullptr;
    const float number = std::strtof(value, &end);
    while (end && *end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (end == value || *end != '\0' || !(number >= min && number <= max))
    {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%s=\"%.40s\" is not a number from %g to %g, %g is used", name,
                      value, double(min), double(max), double(out));
        ReportError("Error: settings %s - %s", SettingsFileName().c_str(), detail);
        return false;
    }
    out = number;
    return true;
}

// What Save writes for a number that must lie within min … max: never NaN, never outside the range
// the reader accepts (a script may set any gamma; the file keeps the nearest readable one).
float Writable(float value, float min, float max, float fallback)
{
    if (std::isnan(value))
        value = std::isnan(fallback) ? 1.0f : fallback;
    return std::clamp(value, min, max);
}

const char* const kKind = "settings file";
} // namespace

nG_Settings::nG_Settings(const nG_Config& config)
    : fullscreen(config.fullscreen), widescreen(config.widescreen), syscursor(config.syscursor),
      performance(config.performance), sfx_volume(config.sfx_volume), env_volume(config.env_volume),
      soundtrack_volume(config.soundtrack_volume), voice_volume(config.voice_volume), gamma(config.gamma)
{
    g_settings = this;
}

nG_Settings::~nG_Settings()
{
    if (g_settings == this)
        g_settings = nullptr;
}

nG_Settings* GetSettings()
{
    return g_settings;
}

void nG_Settings::Load()
{
    const std::string fileName = SettingsFileName();
    std::string text;
    switch (ReadPlayerFile(kKind, fileName, text))
    {
    case PlayerFileRead::kMissing:
        // First run: leave a file with the configuration's defaults behind.
        Save();
        return;
    case PlayerFileRead::kRefused: // reported; the defaults stay
    case PlayerFileRead::kDamaged:
        return;
    case PlayerFileRead::kRead:
        break;
    }

    TiXmlDocument document;
    ParseXmlText(document, text, fileName);
    const TiXmlElement* element = document.Error() ? nullptr : document.FirstChildElement();
    if (!element)
    {
        // The defaults stay; the damaged file is kept for the player before a save replaces it.
        KeepDamagedPlayerFile(kKind, fileName,
                              document.Error() ? XmlErrorText(document, fileName) : std::string("it is empty"));
        return;
    }
    ReadInt(element, "performance", performance);
    ReadFlag(element, "fullscreen", fullscreen);
    ReadFlag(element, "widescreen", widescreen);
    ReadFlag(element, "syscursor", syscursor);
    bool intact = ReadFloatIn(element, "sfx_volume", 0.0f, 1.0f, sfx_volume);
    intact = ReadFloatIn(element, "env_volume", 0.0f, 1.0f, env_volume) && intact;
    intact = ReadFloatIn(element, "soundtrack_volume", 0.0f, 1.0f, soundtrack_volume) && intact;
    intact = ReadFloatIn(element, "voice_volume", 0.0f, 1.0f, voice_volume) && intact;
    intact = ReadFloatIn(element, "gamma", kMinGamma, kMaxGamma, gamma) && intact;
    if (!intact)
        KeepDamagedPlayerFile(kKind, fileName, "some values could not be used");
}

std::string nG_Settings::ToXml() const
{
    TiXmlDocument document;
    auto* element = new TiXmlElement("settings");
    element->SetAttribute("performance", performance);
    element->SetAttribute("fullscreen", fullscreen ? "1" : "0");
    element->SetAttribute("widescreen", widescreen ? "1" : "0");
    element->SetAttribute("syscursor", syscursor ? "1" : "0");
    // NaN falls back to the configuration's default (the built-in 1 without a configuration).
    const nG_Config* config = GetConfig();
    element->SetAttribute("sfx_volume",
                          FormatFloat(Writable(sfx_volume, 0.0f, 1.0f, config ? config->sfx_volume : 1.0f)));
    element->SetAttribute("env_volume",
                          FormatFloat(Writable(env_volume, 0.0f, 1.0f, config ? config->env_volume : 1.0f)));
    element->SetAttribute("soundtrack_volume",
                          FormatFloat(Writable(soundtrack_volume, 0.0f, 1.0f,
                                               config ? config->soundtrack_volume : 1.0f)));
    element->SetAttribute("voice_volume",
                          FormatFloat(Writable(voice_volume, 0.0f, 1.0f, config ? config->voice_volume : 1.0f)));
    element->SetAttribute("gamma",
                          FormatFloat(Writable(gamma, kMinGamma, kMaxGamma, config ? config->gamma : 1.0f)));
    document.LinkEndChild(element);

    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

void nG_Settings::Save() const
{
    WritePlayerFile(kKind, SettingsFileName(), ToXml(), false);
}

void nG_Settings::SetSoundVolume(const std::string& group, float value)
{
    // NaN has no place between 0 and 1: it would silence the group and reach the file.
    if (std::isnan(value))
    {
        ReportError("Error: sound volume of \"%s\" is not a number and is not changed!", group.c_str());
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    if (group == "sfx")
        sfx_volume = value;
    else if (group == "env")
        env_volume = value;
    else if (group == "soundtrack")
        soundtrack_volume = value;
    else if (group == "voice")
        voice_volume = value;
    if (zK_SoundHub* hub = CreateSoundHubIfMissing())
        hub->SetCategoryVolume(group, value);
}

float nG_Settings::GetSoundVolume(const std::string& group) const
{
    if (group == "sfx")
        return sfx_volume;
    if (group == "env")
        return env_volume;
    if (group == "soundtrack")
        return soundtrack_volume;
    if (group == "voice")
        return voice_volume;
    return 0.0f;
}
