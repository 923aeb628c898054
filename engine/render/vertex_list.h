// A caller-filled list of screen-space vertices drawn in one call (particles, weather).
#pragma once

#include "vxcore/types.h"

#include <cstdint>
#include <memory>

class zK_VertexList
{
public:
    virtual ~zK_VertexList();

    // Allocates `count` zero-filled vertices, only if no array exists yet.
    virtual void Reserve(int count);
    // Appends a vertex at z = 0.5 with its colour packed A-R-G-B (each channel value * 255,
    // truncated); ignored when there is no array or it is full.
    virtual void AddVertex(float x, float y, float u, float v, float r, float g, float b, float a);

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // Empties the list for refilling; the array is kept.
    void Clear() { count_ = 0; }
    const VX40::TVertex* Vertices() const { return vertices_; }
    // Quads: every four vertices are the corners top-left, top-right, bottom-left, bottom-right of
    // one quad, drawn as two triangles sharing an edge (a third fewer vertices than triangles).
    void SetQuads(bool quads) { quads_ = quads; }
    bool Quads() const { return quads_; }

protected:
    VX40::TVertex* vertices_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    bool quads_ = false;
};

// Makes a vertex list of the platform's kind.
std::unique_ptr<zK_VertexList> CreateVertexList();
