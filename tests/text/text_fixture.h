// Shared by the text tests: a headless GL surface, a scratch working folder, fonts made with the
// build's zkfnt tool, and the errors reported while a test runs.
#pragma once

#include "engine/frame/mediator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace textfix {

constexpr int kScreenWidth = 256, kScreenHeight = 256;

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);

// Runs the zkfnt tool with the arguments; returns its exit code and what it printed.
int RunTool(const std::string& arguments, std::string* output = nullptr);

// "fonts/sans": a .zkfnt of DejaVu Sans made by the tool in the scratch folder (once per run).
extern const char* const kSansFont;

class ErrorLog : public zK_Listener
{
public:
    ErrorLog();
    ~ErrorLog() override;
    void OnMessage(int id, void* data) override;

    std::vector<std::string> texts;
};

} // namespace textfix
