#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Reads one reply body both ways, for every record type as one record and as a list: the client's
// decoding followed by the tree readers, and the readers straight from the bytes. Returns the first
// difference in the result, the decoded "data", the records or the diagnostics; empty when the two
// agree.
QString zorvekReplyReadersDifference(const QByteArray &body, bool jsonContent);

// The input as a whole reply and as the "data" of one. Returns false on any difference between the
// two ways.
bool zorvekFuzzReplyRecordsOneInput(const std::uint8_t *data, std::size_t size);
