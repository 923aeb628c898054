// The test binary's environment: one headless surface (silent sound), a mediator, and a fresh
// scratch folder per test that is the working directory, since data files are looked up relative
// to it.
#include "media_fixture.h"

#include "tests/support/environment.h"

namespace media {
namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("media", kScreenWidth, kScreenHeight));

} // namespace

void WriteAtlas(const std::string& name, const std::string& page, const std::vector<uint32_t>& colours)
{
    const int cells = int(colours.size());
    std::vector<uint32_t> pixels(size_t(cells) * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < cells * 4; ++x)
            pixels[size_t(y * cells * 4 + x)] = colours[size_t(x / 4)];
    WritePng(page + ".png", cells * 4, 4, pixels);
    const size_t slash = page.rfind('/');
    const std::string pageName = slash == std::string::npos ? page : page.substr(slash + 1);
    std::string xml = "<frametexture>";
    for (int i = 0; i < cells; ++i)
        xml += "<frame left='" + std::to_string(i * 4) +
               "' top='0' widht='4' height='4' x='0' y='0' texture='" + pageName + ".png'/>";
    WriteText(name + ".xml", xml + "</frametexture>");
}

} // namespace media
