/*
 * Installs a scoped diagnostic sink that appends each message to a list while the object lives.
 * The list is declared first, so it is built before the sink and outlives it.
 */
#pragma once

#include "record_json/base/json_convert.h"

#include <QStringList>

// Collects the converter's diagnostics while it lives.
class DiagnosticsCapture
{
public:
    DiagnosticsCapture() : m_sink([this](const QString &message) { m_messages.append(message); }) {}
    const QStringList &messages() const { return m_messages; }
    QString joined() const { return m_messages.join(QLatin1Char('\n')); }
    void clear() { m_messages.clear(); }

private:
    QStringList m_messages;
    ScopedJsonDiagnosticSink m_sink;
};
