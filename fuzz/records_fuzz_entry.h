#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one input through the JSON parser, the converter and every registered record reader and
// writer. Returns false when an invariant breaks: a record that was read and written must read again
// from what was written and write the same text. Crashes and sanitizer reports are the fuzzer's to see.
bool zorvekFuzzRecordsOneInput(const std::uint8_t *data, std::size_t size);
