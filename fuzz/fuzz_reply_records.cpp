// libFuzzer target: the same reply bytes read into records through the decoded tree and straight
// from the bytes; any difference in the result, the records or the diagnostics is a finding.

#include "reply_records_fuzz_entry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!zorvekFuzzReplyRecordsOneInput(data, size))
        std::abort();
    return 0;
}
