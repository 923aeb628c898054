// The replayed-input events file of test and demo runs.
#include "vxcore/platform.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<VX40::TScriptedEvent> events;
    std::string error;
    VX40::vxParseEventsText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.events", events,
                            error);
    return 0;
}
