// Shared by the text tests: the surface size, fonts made with the build's zkfnt tool; files and the
// error log come from the shared test support.
#pragma once

#include "tests/support/error_log.h"
#include "tests/support/files.h"

#include <string>

namespace textfix {

using namespace zk_test;

constexpr int kScreenWidth = 256, kScreenHeight = 256;

// Runs the zkfnt tool with the arguments; returns its exit code and what it printed.
int RunTool(const std::string& arguments, std::string* output = nullptr);

// "fonts/sans": a .zkfnt of DejaVu Sans made by the tool in the scratch folder (once per run).
extern const char* const kSansFont;

} // namespace textfix
