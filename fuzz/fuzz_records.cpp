// libFuzzer target: arbitrary bytes through the JSON parser and every record reader and writer.

#include "records_fuzz_entry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!zorvekFuzzRecordsOneInput(data, size))
        std::abort();
    return 0;
}
