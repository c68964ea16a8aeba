/*
 * Reads an accessible table over the AT-SPI bus as a screen reader does, and measures how promptly
 * a thread's event loop answers. ScreenReader owns a Worker moved to its own thread. start()
 * connects the worker to the accessibility bus and registers it for object events, which it
 * counts. readTable() queues a read, then keeps the caller's event loop running until the worker
 * clears reading or the deadline passes, so calls to the table in this process can be answered.
 * rowsRead() and why() then give the rows, or the reason a call failed. LoopAnswer runs a Prober
 * thread that posts empty calls to the constructing thread and keeps the longest wall and CPU
 * delay before each is answered.
 */
#include "screen_reader.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>

#include <optional>

#include <pthread.h>
#include <time.h>

namespace {

const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
// A call the console does not answer within this long counts as a failed reading.
constexpr int callTimeoutMs = 20000;

QDBusMessage methodCall(const QString &service, const QString &path, const char *interface, const char *method)
{
    return QDBusMessage::createMethodCall(service, path, QString::fromLatin1(interface), QString::fromLatin1(method));
}

// An object reference (service, path) as AT-SPI sends it.
struct ObjectRef
{
    QString service;
    QString path;
};

// Unpacks a (string, object path) structure, as GetAccessibleAt answers with; the value must hold
// a QDBusArgument of that shape.
ObjectRef objectRef(const QVariant &value)
{
    ObjectRef ref;
    const QDBusArgument arg = value.value<QDBusArgument>();
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return ref;
}

} // namespace

// Lives on ScreenReader's thread, so its blocking bus calls never stall the thread that answers
// them. The atomics are read from the other thread without a lock; m_why and m_rows are shared
// under m_mutex.
class ScreenReader::Worker : public QObject
{
    Q_OBJECT

public:
    std::atomic<int> heard{0};
    // Set by readTable before it queues a read, cleared by read() once the result is stored.
    std::atomic<bool> reading{false};
    // Set by the destructor so that a read in progress makes no further calls.
    std::atomic<bool> stopping{false};

    // On the reader's thread.
    bool connectBus()
    {
        const QDBusMessage address = QDBusConnection::sessionBus().call(
            methodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), "org.a11y.Bus", "GetAddress"));
        if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty())
            return fail(QStringLiteral("no accessibility bus: ") + address.errorMessage());
        // A named connection of its own; disconnectBus drops it by that name.
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address.arguments().constFirst().toString(), QStringLiteral("screenReader")));
        if (!m_bus->isConnected())
            return fail(QStringLiteral("cannot connect to the accessibility bus"));
        // Every object event, as a screen reader listens for them.
        m_bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QString(), this,
                       SLOT(hear(QDBusMessage)));
        QDBusMessage registration = methodCall(registryService, QStringLiteral("/org/a11y/atspi/registry"),
                                               "org.a11y.atspi.Registry", "RegisterEvent");
        registration << QStringLiteral("object:") << QStringList() << QString();
        const QDBusMessage registered = m_bus->call(registration, QDBus::Block, callTimeoutMs);
        if (registered.type() != QDBusMessage::ReplyMessage)
            return fail(QStringLiteral("the registry refused the listener: ") + registered.errorMessage());
        return true;
    }

    void disconnectBus()
    {
        if (!m_bus)
            return;
        // The name is taken before reset, and the object is released before disconnectFromBus, so
        // no QDBusConnection of this worker still refers to the connection.
        const QString name = m_bus->name();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(name);
    }

    // The table at path of the one application on the bus, cell by cell.
    void read(const QString &tablePath, int maxRows)
    {
        QList<QStringList> rows;
        const bool ok = readInto(tablePath, maxRows, rows);
        {
            QMutexLocker lock(&m_mutex);
            // A failed read leaves rowsRead() empty, never a partial table.
            m_rows = ok ? rows : QList<QStringList>();
        }
        // Cleared only after the rows are stored, so a caller that sees false reads this reading's
        // rows.
        reading = false;
        // Wakes the thread that waits for the reading.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
    }

    QString why() const
    {
        QMutexLocker lock(&m_mutex);
        return m_why;
    }
    QList<QStringList> rows() const
    {
        QMutexLocker lock(&m_mutex);
        return m_rows;
    }

private Q_SLOTS:
    void hear(const QDBusMessage &) { ++heard; }

private:
    bool fail(const QString &why)
    {
        QMutexLocker lock(&m_mutex);
        m_why = why;
        return false;
    }

    // Once stopping is set, gives nothing without recording a reason. Otherwise an error or an
    // empty reply records "Member: error" and gives nothing.
    std::optional<QDBusMessage> call(const QDBusMessage &message)
    {
        if (stopping)
            return std::nullopt;
        const QDBusMessage reply = m_bus->call(message, QDBus::Block, callTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            fail(message.member() + QStringLiteral(": ") + reply.errorMessage());
            return std::nullopt;
        }
        return reply;
    }

    std::optional<QVariant> property(const ObjectRef &object, const char *interface, const char *name)
    {
        QDBusMessage get = methodCall(object.service, object.path, "org.freedesktop.DBus.Properties", "Get");
        get << QString::fromLatin1(interface) << QString::fromLatin1(name);
        const std::optional<QDBusMessage> reply = call(get);
        if (!reply)
            return std::nullopt;
        // Properties.Get answers with the value wrapped in a variant, which is unwrapped here.
        return reply->arguments().constFirst().value<QDBusVariant>().variant();
    }

    bool readInto(const QString &tablePath, int maxRows, QList<QStringList> &rows)
    {
        if (!m_bus)
            return fail(QStringLiteral("not connected"));
        // The applications on the desktop: the console is the only one.
        const std::optional<QDBusMessage> apps =
            call(methodCall(registryService, QStringLiteral("/org/a11y/atspi/accessible/root"),
                            "org.a11y.atspi.Accessible", "GetChildren"));
        if (!apps)
            return false;
        const QDBusArgument list = apps->arguments().constFirst().value<QDBusArgument>();
        QList<ObjectRef> found;
        list.beginArray();
        while (!list.atEnd()) {
            QString service;
            QDBusObjectPath path;
            list.beginStructure();
            list >> service >> path;
            list.endStructure();
            found.append({service, path.path()});
        }
        list.endArray();
        // Exactly one application must be listed; two give the reason "2 applications on the
        // desktop".
        if (found.size() != 1)
            return fail(QStringLiteral("%1 applications on the desktop").arg(found.size()));
        const ObjectRef table{found.constFirst().service, tablePath};
        const std::optional<QVariant> rowCount = property(table, "org.a11y.atspi.Table", "NRows");
        const std::optional<QVariant> columnCount = property(table, "org.a11y.atspi.Table", "NColumns");
        if (!rowCount || !columnCount)
            return false;
        // A negative maxRows reads every row; maxRows 5 against NRows 3 reads 3, and maxRows 2
        // reads 2.
        const int rowsToRead = maxRows < 0 ? rowCount->toInt() : qMin(maxRows, rowCount->toInt());
        for (int row = 0; row < rowsToRead; ++row) {
            QStringList names;
            for (int column = 0; column < columnCount->toInt(); ++column) {
                // Two calls per cell, GetAccessibleAt and then Name; a 3 × 4 table takes 24 calls,
                // and any failure abandons the whole table.
                QDBusMessage at = methodCall(table.service, table.path, "org.a11y.atspi.Table", "GetAccessibleAt");
                at << row << column;
                const std::optional<QDBusMessage> cell = call(at);
                if (!cell)
                    return false;
                const std::optional<QVariant> name =
                    property(objectRef(cell->arguments().constFirst()), "org.a11y.atspi.Accessible", "Name");
                if (!name)
                    return false;
                names << name->toString();
            }
            rows << names;
        }
        return true;
    }

    std::unique_ptr<QDBusConnection> m_bus;
    mutable QMutex m_mutex;
    QString m_why;
    QList<QStringList> m_rows;
};

// The worker has no parent; deleteLater removes it on its own thread once the thread finishes.
ScreenReader::ScreenReader() : m_worker(new Worker)
{
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ScreenReader::~ScreenReader()
{
    // Set before the blocking call, so a read still running stops calling and returns; the
    // disconnect is then queued behind it on the worker's thread.
    m_worker->stopping = true;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->disconnectBus(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool ScreenReader::start()
{
    bool ok = false;
    // Blocks until connectBus has run on the worker's thread; ok is written there before this
    // returns.
    QMetaObject::invokeMethod(
        m_worker, [this, &ok] { ok = m_worker->connectBus(); }, Qt::BlockingQueuedConnection);
    return ok;
}

QString ScreenReader::why() const
{
    return m_worker->why();
}

int ScreenReader::eventsHeard() const
{
    return m_worker->heard;
}

bool ScreenReader::readTable(QAccessibleInterface *table, int timeoutMs, int maxRows)
{
    // The path Qt's bridge gives an accessible object.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(table));
    m_worker->reading = true;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, path, maxRows] { worker->read(path, maxRows); }, Qt::QueuedConnection);
    // Each call of the reader is an event here: answered as it comes, as by a running application
    // (a wait that sleeps between its turns would make every call wait for the next turn).
    const QDeadlineTimer deadline(timeoutMs);
    while (m_worker->reading && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // True once the read has ended, whether or not it succeeded; rowsRead() and why() tell which.
    // False only on timeout.
    return !m_worker->reading;
}

QList<QStringList> ScreenReader::rowsRead() const
{
    return m_worker->rows();
}

namespace {

// Milliseconds of CPU time on that clock; 2 s and 5 500 000 ns give 2005.
qint64 cpuMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Raises the stored maximum without a lock: a failed compare_exchange_weak reloads seen, and the
// loop ends once the stored value is at least value.
void keepLongest(std::atomic<qint64> &longest, qint64 value)
{
    qint64 seen = longest;
    while (value > seen && !longest.compare_exchange_weak(seen, value)) {
    }
}

} // namespace

// Posts a probe to the probed thread, waits for its answer, notes the delay; again 10 ms later.
class LoopAnswer::Prober : public QThread
{
public:
    Prober(QObject *home, clockid_t homeClock, LoopAnswer &answer)
        : m_home(home), m_homeClock(homeClock), m_answer(answer)
    {
    }
    std::atomic<bool> stopping{false};

protected:
    // Each probe releases the semaphore on the home thread. The wait runs in 50 ms steps, so
    // stopping is noticed even while that thread does not answer. The delay kept is both the time
    // since posting and the CPU time the home thread used meanwhile.
    void run() override
    {
        QSemaphore answered;
        while (!stopping) {
            QElapsedTimer posted;
            posted.start();
            const qint64 cpuAtPost = cpuMs(m_homeClock);
            QMetaObject::invokeMethod(
                m_home, [&answered] { answered.release(); }, Qt::QueuedConnection);
            while (!answered.tryAcquire(1, 50)) {
                if (stopping)
                    return;
            }
            keepLongest(m_answer.m_longestMs, posted.elapsed());
            keepLongest(m_answer.m_longestCpuMs, cpuMs(m_homeClock) - cpuAtPost);
            msleep(10);
        }
    }

private:
    QObject *m_home;
    clockid_t m_homeClock;
    LoopAnswer &m_answer;
};

LoopAnswer::LoopAnswer() : m_home(std::make_unique<QObject>())
{
    clockid_t clock{};
    // The clock of the constructing thread, which is also the thread m_home belongs to, so the CPU
    // time measured is that of the loop being probed.
    pthread_getcpuclockid(pthread_self(), &clock);
    m_prober = std::make_unique<Prober>(m_home.get(), clock, *this);
    m_prober->start();
}

LoopAnswer::~LoopAnswer()
{
    // Stopped first and waited for before m_home goes, so the prober never posts to an object
    // already deleted.
    static_cast<Prober *>(m_prober.get())->stopping = true;
    m_prober->wait();
    // A probe still queued goes with its receiver.
    m_home.reset();
}

#include "screen_reader.moc"
