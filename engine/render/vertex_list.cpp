#include "engine/render/vertex_list.h"

#include <algorithm>
#include <cstdlib>

namespace {
// value * 255 truncated; held to 0...1 first so an out-of-range channel cannot spill into the
// neighbouring byte of the packed colour.
uint32_t Channel(float value)
{
    return uint32_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f);
}
} // namespace

zK_VertexList::~zK_VertexList()
{
    std::free(vertices_);
}

void zK_VertexList::Reserve(int count)
{
    if (vertices_ || count <= 0)
        return;
    vertices_ = static_cast<VX40::TVertex*>(std::calloc(size_t(count), sizeof(VX40::TVertex)));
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
    vertex.color = (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
    vertex.u = u;
    vertex.v = v;
}
