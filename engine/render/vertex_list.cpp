/*
 * Keeps one fixed-size, zero-filled vertex array per list. Reserve allocates it once, and
 * AddVertex fills it in order until the capacity is reached.
 */
#include "engine/render/vertex_list.h"

#include "engine/render/draw_params.h"

#include <cstdlib>

zK_VertexList::~zK_VertexList()
{
    std::free(vertices_);
}

void zK_VertexList::Reserve(int count)
{
    if (vertices_ || count <= 0)
        return;
    vertices_ = static_cast<VX40::TVertex*>(std::calloc(size_t(count), sizeof(VX40::TVertex)));
    // A failed calloc leaves capacity 0, so every later AddVertex is ignored.
    capacity_ = vertices_ ? count : 0;
}

void zK_VertexList::AddVertex(float x, float y, float u, float v, float r, float g, float b, float a)
{
    if (!vertices_ || count_ >= capacity_)
        return;
    VX40::TVertex& vertex = vertices_[count_++];
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.5f;
    vertex.color = PackColour(r, g, b, a);
    vertex.u = u;
    vertex.v = v;
}
