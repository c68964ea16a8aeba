#pragma once

// The console as assistive technology meets it, for tests and benchmarks that run with the
// accessibility bridge (scripts/with_atspi.sh):
// - ScreenReader, a client of the accessibility bus on a thread of its own, as a screen reader in
//   its own process: it registers for every object event with the registry (only then does Qt's
//   bridge send them), hears them, and reads a table cell by cell through the bridge;
// - LoopAnswer, how long the console's thread takes to answer: a thread posts a probe, waits for
//   its answer and keeps the longest delay, in wall time and in the CPU time the console's thread
//   spent meanwhile (which other work on a busy machine does not stretch).
//
//     ScreenReader reader;
//     QVERIFY(reader.start());
//     LoopAnswer answer;
//     … act …
//     QVERIFY(answer.longestCpuMs() < 500);

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class QAccessibleInterface;
class QDBusMessage;

class ScreenReader
{
public:
    ScreenReader();
    ~ScreenReader();

    // Connects to the accessibility bus and registers for object events; false (with why()) when
    // there is no bus or registry. Blocks the calling thread, so call it before the console runs.
    bool start();
    QString why() const;
    // Object events heard from the console since the start.
    int eventsHeard() const;

    // Reads the table whose accessible is table row by row, each cell's name, as a review of the
    // list does: every row, or the first maxRows. The reading runs on the reader's thread while
    // this thread answers it; false when it has not finished within timeoutMs.
    bool readTable(QAccessibleInterface *table, int timeoutMs, int maxRows = -1);
    // What the last reading read: each row's cell names, or empty after a failure (with why()).
    QList<QStringList> rowsRead() const;

private:
    class Worker;
    QThread m_thread;
    Worker *m_worker;
};

class LoopAnswer
{
public:
    // Probes the thread that makes it.
    LoopAnswer();
    ~LoopAnswer();

    // The longest delay between a probe being posted and the thread answering it, in milliseconds:
    // on the clock, and in the thread's own CPU time.
    qint64 longestMs() const { return m_longestMs; }
    qint64 longestCpuMs() const { return m_longestCpuMs; }

private:
    class Prober;
    std::atomic<qint64> m_longestMs{0};
    std::atomic<qint64> m_longestCpuMs{0};
    std::unique_ptr<QObject> m_home;
    std::unique_ptr<QThread> m_prober;
};
