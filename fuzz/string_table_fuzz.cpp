// String tables: the spreadsheet scanner, then lookups with parameters, nested keys and escapes.
#include "engine/text/string_table.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StringTable table;
    table.LoadStringText(zk_fuzz::AsText(data, size));
    for (const char* key : {"a", "b", "k", "key", "title", "nested", "loop", ""})
        table.LookUp(key, "one", "%2%", "%%", "", "%a%");
    return 0;
}
