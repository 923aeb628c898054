// Shared test setup for animations and sounds: the surface size and frame atlases; files, the
// draw recorder, pixels and the error log come from the shared test support.
#pragma once

#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"
#include "tests/support/recording_render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace media {

using namespace zk_test;

constexpr int kScreenWidth = 128, kScreenHeight = 128;

// An atlas "<name>.xml" of `count` frames, each a 4 x 4 cell of the page "<page>.png" (cells side by
// side, pivot at the cell's top-left corner); the page is written too, cell i coloured colours[i].
void WriteAtlas(const std::string& name, const std::string& page, const std::vector<uint32_t>& colours);

} // namespace media
