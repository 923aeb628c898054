// The test binary's environment: one headless GL surface, a mediator, and a fresh scratch folder per
// test that is the working directory (fonts are looked up relative to it); the sans font is made
// once and every test's folder starts with a copy.
#include "text_fixture.h"

#include "tests/support/environment.h"

#include <cstdlib>
#include <sys/wait.h>

namespace textfix {
namespace {

class TextEnvironment : public HeadlessEnvironment
{
public:
    TextEnvironment() : HeadlessEnvironment("text", kScreenWidth, kScreenHeight) {}

protected:
    void Prepare() override
    {
        MakeFolder("fonts");
        ASSERT_EQ(RunTool(std::string("scramble '") + ZK_PLAIN_FONT + "' fonts/sans.zkfnt"), 0);
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

} // namespace

const char* const kSansFont = "fonts/sans";

int RunTool(const std::string& arguments, std::string* output)
{
    const std::string command = std::string("'") + ZKFNT_TOOL + "' " + arguments + " >zkfnt_output.txt 2>&1";
    const int status = std::system(command.c_str());
    if (output)
        *output = ReadFile("zkfnt_output.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace textfix
