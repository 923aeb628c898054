// The test binary's environment: one headless GL surface, a mediator, and a scratch folder that is
// the working directory (fonts are looked up relative to it).
#include "text_fixture.h"

#include "vxcore/platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace textfix {
namespace {

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char folder[] = "/tmp/zk_text_tests_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        ASSERT_EQ(chdir(folder), 0);
        ::mkdir("fonts", 0755);
        ASSERT_EQ(RunTool(std::string("scramble '") + ZK_PLAIN_FONT + "' fonts/sans.zkfnt"), 0);
        mediator_ = new zK_Mediator;
        ASSERT_TRUE(VX40::vxStartHeadless(kScreenWidth, kScreenHeight));
    }
    void TearDown() override
    {
        VX40::vxStopHeadless();
        delete mediator_;
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

private:
    std::string folder_;
    zK_Mediator* mediator_ = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const char* const kSansFont = "fonts/sans";

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

int RunTool(const std::string& arguments, std::string* output)
{
    const std::string command = std::string("'") + ZKFNT_TOOL + "' " + arguments + " >zkfnt_output.txt 2>&1";
    const int status = std::system(command.c_str());
    if (output)
    {
        const std::vector<uint8_t> text = ReadBytes("zkfnt_output.txt");
        output->assign(text.begin(), text.end());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ErrorLog::ErrorLog()
{
    GetMediator()->Listen(MSG_ERROR, this);
}

ErrorLog::~ErrorLog()
{
    GetMediator()->UnlistenAll(this);
}

void ErrorLog::OnMessage(int id, void* data)
{
    if (id == MSG_ERROR)
        texts.push_back(static_cast<const char*>(data));
}

} // namespace textfix
