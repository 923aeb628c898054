/*
 * Runs the content-author options without opening a window. It scans the whole command line,
 * prints the kinds reference and then the functions reference to stdout, and last checks a data
 * folder. The check writes its findings to stdout as text or JSON and its exit code is 0 when
 * there are no errors, 1 when there are errors, and 2 when the folder is missing or not given.
 */
#include "game/check/author_tools.h"

#include "game/check/content_check.h"
#include "game/check/reference.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
int Check(const std::string& dir, bool json)
{
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error))
    {
        std::fprintf(stderr, "zekron: --check: %s is not a folder\n", dir.c_str());
        return 2;
    }
    nG_ContentCheck check(dir);
    const std::vector<nG_Finding>& findings = check.Run();
    // Findings go to stdout and the summary to stderr, so redirected output holds only the report,
    // and JSON output stays parseable.
    const std::string out = json ? FindingsJson(findings) : FindingsText(findings);
    std::fputs(out.c_str(), stdout);
    if (!json)
    {
        const int errors = check.ErrorCount();
        // Warnings are counted as every finding that is not an error. For example, 5 findings with
        // 2 errors print "2 errors, 3 warnings".
        std::fprintf(stderr, "%s: %d error%s, %d warning%s\n", dir.c_str(), errors, errors == 1 ? "" : "s",
                     int(findings.size()) - errors, int(findings.size()) - errors == 1 ? "" : "s");
    }
    return check.ErrorCount() > 0 ? 1 : 0;
}
} // namespace

bool RunAuthorTool(int argc, char** argv, int& exitCode)
{
    std::string dir;
    bool check = false, json = false, kinds = false, functions = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--check") == 0)
        {
            check = true;
            // The argument after "--check" is always taken as the folder, whatever its text. If
            // "--check" appears again, the later folder replaces the earlier one.
            if (i + 1 < argc)
                dir = argv[++i];
        }
        else if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (std::strcmp(argv[i], "--print-kinds") == 0)
            kinds = true;
        else if (std::strcmp(argv[i], "--print-functions") == 0)
            functions = true;
    }
    // Arguments this loop does not recognise are ignored. When none of the three tools is named,
    // the caller goes on to start the game.
    if (!check && !kinds && !functions)
        return false;
    exitCode = 0;
    if (kinds)
        std::fputs(KindsReference().c_str(), stdout);
    if (functions)
        std::fputs(FunctionsReference().c_str(), stdout);
    if (check)
    {
        if (dir.empty())
        {
            std::fputs("zekron: --check needs a data folder: zekron --check DIR [--json]\n", stderr);
            exitCode = 2;
        }
        else
            exitCode = Check(dir, json);
    }
    return true;
}
