// The platform's vertex list: its vertices are the platform's transformed, lit vertices as is.
#pragma once

#include "engine/render/vertex_list.h"

class zK_VertexList_Vx4 : public zK_VertexList
{
};
