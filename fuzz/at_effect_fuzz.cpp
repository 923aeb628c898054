// Atmospheric effects: the properties of an effect element, then the effect run and drawn.
#include "engine/frame/engine_core.h"
#include "engine/particles/at_effect.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/sl_helper.h"
#include "fuzz/fuzz_support.h"

#include <tinyxml.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TiXmlDocument document;
    document.Parse(zk_fuzz::AsText(data, size).c_str());
    TiXmlElement* root = document.RootElement();
    if (!root)
        return 0;
    zk_fuzz::StartCore();
    std::unique_ptr<zK_Object> object = CreateObject("ateffect", "fuzz_at");
    // A few thousand particles reach every path the limit of 100,000 does, at a fiftieth of the
    // cost per input; the limit itself is tested with the effect.
    if (auto* effect = dynamic_cast<zK_AtEffect*>(object.get()))
        effect->particles->maxParticles = 2000;
    zK_SLHelper_XML sl(root);
    object->ReadProps(sl);
    zk_fuzz::AttachAndRun(std::move(object), 20);
    zk_fuzz::EndCore();
    return 0;
}
