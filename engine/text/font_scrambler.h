// The scrambled font container: blocks of key-length font bytes, each followed by one filler byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The build's font key, assembled from its pieces on every call; the same key serves the engine's
// loader and the zkfnt tool, so files made by one open in the other.
std::string FontKey();

// Font bytes → container bytes. Every complete block of K font bytes (K = key length) gains a
// filler byte; a final short block has none.
std::vector<uint8_t> ScrambleFont(const uint8_t* data, size_t size, const std::string& key = FontKey());
// Container bytes → font bytes; the output is shorter by the number of complete K + 1 blocks.
// Any input descrambles: whether the result is a font is for FreeType to say.
std::vector<uint8_t> DescrambleFont(const uint8_t* data, size_t size, const std::string& key = FontKey());
