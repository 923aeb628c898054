/*
 * The base load keeps the name and always reports success.
 */
#include "engine/render/resource.h"

bool zK_Resource::Load(const std::string& name)
{
    name_ = name;
    return true;
}
