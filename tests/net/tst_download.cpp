/*
 * Tests the client's file download, in which DioUtils::downloadFile fetches an export into a
 * temporary file under TMPDIR, asks the save dialog for a target and writes the bytes there, and
 * reports any failure through the error notifier. initTestCase swaps both hooks for recorders:
 * `asked` keeps every dialog call and `notices` keeps every notice. init gives each test new
 * temporary and destination folders, points TMPDIR at the first and sets the default answer. Tests
 * run against SimBackend routes or a StreamingServer, then check the request sent, the proposed
 * name, the saved bytes and which files remain. The dialog answer arrives through a queued call,
 * so a download only ends while the event loop runs, which download() does.
 */
#include "net/address/backend_address.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "net_test_helpers.h"
#include "services/storage.h"
#include "streaming_server.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using json = nlohmann::ordered_json;

// A file the tests serve beside the back end's routes.
constexpr Endpoint testFile{"test/file", RequestKind::Read};

// Registers sim::Failure with the meta-type system so that brokenDownload_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(sim::Failure)

// The save dialog and the error notice, answered and recorded by the test.
class TstDownload : public QObject
{
    Q_OBJECT

private:
    // One recorded save-dialog call: the title shown and the file name proposed to the user.
    struct Asked
    {
        QString title;
        QString proposed;
    };
    // Dialog calls in the order they happened; init empties it before each test.
    QList<Asked> asked;
    // Every text passed to the error notifier. Most tests expect either no notice or exactly one
    // per download.
    QStringList notices;
    QString answer; // the path the "user" picks; empty: cancel
    QString systemTemp;
    std::unique_ptr<QTemporaryDir> tmp;  // the temporary directory the client sees
    std::unique_ptr<QTemporaryDir> dest; // where the user saves

    // Starts the download and spins the event loop through waitUntil until the completion callback
    // sets `ended`. A false result means the callback had not run by the time the wait ended.
    bool download(const json &body, const RequestTarget &target)
    {
        bool ended = false;
        DioUtils::getInstance().downloadFile(body, target, [&ended] { ended = true; });
        return waitUntil([&] { return ended; });
    }

    // Names of the regular files in the temporary folder that match the pattern the client uses
    // for its temporary copies.
    QStringList tempFiles() const
    {
        return QDir(tmp->path()).entryList({QStringLiteral("download_*.xlsx")}, QDir::Files);
    }

    // A route that answers a file with the given Content-Disposition (none when null).
    void addFileRoute(SimBackend &backend, const QByteArray &disposition)
    {
        // The {x} placeholder lets this route answer test/file/1, which is what
        // Endpoints::siteUrl(testFile, 1) builds.
        backend->addRoute("GET", QStringLiteral("test/file/{x}"), [disposition](const sim::RouteContext &) {
            // The same 11 bytes that the tests later compare with the saved file.
            sim::SimReply r = sim::SimReply::raw(200, "application/octet-stream", QByteArray("PK\x03\x04payload", 11));
            // isNull tells QByteArray() (send no header) apart from any value the caller passed.
            if (!disposition.isNull())
                r.headers.append({"Content-Disposition", disposition});
            return r;
        });
    }

private Q_SLOTS:
    // Installs the recorders once for the whole run. The dialog hook captures `this` and reads
    // `answer` only when the queued call runs, so a test may change `answer` at any point before
    // it calls download().
    void initTestCase()
    {
        // Read before any test sets TMPDIR, because later QDir::tempPath calls follow that
        // variable and would return the previous test's folder.
        systemTemp = QDir::tempPath();
        DioUtils::setSaveDialog(
            [this](const QString &title, const QString &proposed, std::function<void(const QString &)> chosen) {
                // The proposed name is recorded before answering, so it can be checked even when
                // the user cancels.
                asked << Asked{title, proposed};
                // Answered later, as a real dialog would be.
                QMetaObject::invokeMethod(
                    this, [this, chosen] { chosen(answer); }, Qt::QueuedConnection);
            });
        // Notices are only collected, never shown, so a test can compare the exact texts.
        DioUtils::setErrorNotifier([this](const QString &text) { notices << text; });
    }

    // Resets the recorders and the folders so that no file or answer carries over from the
    // previous test.
    void init()
    {
        asked.clear();
        notices.clear();
        // Made under the real temporary folder, not inside the previous test's one.
        tmp.reset();
        dest.reset();
        // QTemporaryDir replaces XXXXXX with random characters, so the two folders never clash and
        // each is removed when its pointer is reset.
        tmp = std::make_unique<QTemporaryDir>(systemTemp + QStringLiteral("/zorvek-tmp-XXXXXX"));
        dest = std::make_unique<QTemporaryDir>(systemTemp + QStringLiteral("/zorvek-dest-XXXXXX"));
        // The client makes its temporary copies in this folder, which is where tempFiles() looks
        // for them.
        qputenv("TMPDIR", tmp->path().toLocal8Bit());
        // Default answer: out.xlsx inside the destination folder. Tests that need to cancel or
        // fail clear or replace it.
        answer = dest->filePath(QStringLiteral("out.xlsx"));
    }

    // Runs the real export endpoint end to end: the request's method, body and headers, the single
    // dialog call, the saved workbook and the temporary copy that stays.
    void exportWithDisposition()
    {
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        json body;
        body["ids"] = json::array({10100002, 10100001});
        QVERIFY(download(body, Endpoints::siteUrl(Endpoints::minerListExport, 101)));

        const auto sent = backend->requestsTo(QStringLiteral("miner/list/export/101"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(sent.first().body, QByteArray(R"({"ids":[10100002,10100001]})"));
        QVERIFY(sent.first().header("authorization").startsWith("Bearer "));
        QCOMPARE(sent.first().header("productId"), QByteArray("IOS"));

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("请选择保存文件目录"));
        // Only the start (the fixed prefix with site 101) and the .xlsx ending are fixed; the part
        // between them is not checked.
        QVERIFY2(asked.first().proposed.startsWith(QStringLiteral("矿机列表-101-")),
                 qPrintable(asked.first().proposed));
        QVERIFY(asked.first().proposed.endsWith(QStringLiteral(".xlsx")));

        QFile saved(answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        // The simulated export is a real workbook, so its sheet entry name shows up in the raw
        // bytes.
        QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
        QVERIFY(notices.isEmpty());

        // The temporary copy stays, readable by this user only.
        const QStringList temps = tempFiles();
        QCOMPARE(temps.size(), 1);
        QFile temp(tmp->filePath(temps.first()));
        // Masks out the group and other read and write bits; an empty result means only the owner
        // can read or write the file.
        QCOMPARE(temp.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(temp.open(QIODevice::ReadOnly));
        QCOMPARE(temp.readAll(), bytes);
    }

    // Each row maps a Content-Disposition header to the name the dialog should propose. The rows
    // cover a missing file name (the default name is used), path parts with either separator (only
    // the last part is kept), percent-encoded UTF-8 filename*, control and reserved characters
    // (each becomes an underscore), leading and doubled dots, and device names.
    void proposedName_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("none") << QByteArray() << "表格名字.xlsx";
        QTest::newRow("no file name") << QByteArray("inline") << "表格名字.xlsx";
        QTest::newRow("quoted") << QByteArray(R"(attachment; filename="site report.xlsx")") << "site report.xlsx";
        QTest::newRow("climbing") << QByteArray(R"(attachment; filename="../../etc/passwd")") << "passwd";
        QTest::newRow("windows path") << QByteArray(R"(attachment; filename="..\..\AppData\evil.xlsx")") << "evil.xlsx";
        QTest::newRow("encoded climb") << QByteArray("attachment; filename*=UTF-8''..%2F..%2Fx.xlsx") << "x.xlsx";
        QTest::newRow("absolute") << QByteArray(R"(attachment; filename="/etc/cron.d/job")") << "job";
        // The decoded %0A and %00 each become a single underscore: a\nb\0c turns into a_b_c.
        QTest::newRow("control chars") << QByteArray("attachment; filename*=UTF-8''a%0Ab%00c.xlsx") << "a_b_c.xlsx";
        // Each of : * ? < > | becomes one underscore. That gives a_b_c, then two underscores for
        // ?<, then d, then two for >|, which yields a_b_c__d__e.
        QTest::newRow("reserved chars") << QByteArray(R"(attachment; filename="a:b*c?<d>|e.xlsx")")
                                        << "a_b_c__d__e.xlsx";
        // Removing the dots leaves nothing, so the default name is used, just as with no header.
        QTest::newRow("only dots") << QByteArray(R"(attachment; filename="..")") << "表格名字.xlsx";
        QTest::newRow("hidden") << QByteArray(R"(attachment; filename=".bashrc")") << "bashrc";
        // A run of dots inside the name collapses to one dot: a..b.xlsx becomes a.b.xlsx.
        QTest::newRow("inner dots") << QByteArray(R"(attachment; filename="a..b.xlsx")") << "a.b.xlsx";
        QTest::newRow("device name") << QByteArray(R"(attachment; filename="CON.xlsx")") << "_CON.xlsx";
        QTest::newRow("chinese") << QByteArray("attachment; filename*=UTF-8''%E8%A1%A8.xlsx") << "表.xlsx";
    }

    // Whatever name is proposed, the file goes to `answer`, so every row also checks the saved
    // bytes.
    void proposedName()
    {
        QFETCH(QByteArray, disposition);
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        addFileRoute(backend, disposition);
        // Site 1 makes the path test/file/1, which matches the route added just above; the body is
        // an empty JSON object.
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QCOMPARE(asked.size(), 1);
        QTEST(asked.first().proposed, "proposed");
        QFile saved(answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PK\x03\x04payload", 11));
    }

    // A large export goes to its file piece by piece: while the console takes nothing, the network
    // thread holds back after its read buffer instead of queueing the rest of the body; the file
    // ends complete.
    void largeExportHeldBackAndComplete_data()
    {
        QTest::addColumn<int>("framing");
        QTest::newRow("length announced") << int(StreamingServer::Framing::Length);
        QTest::newRow("chunked") << int(StreamingServer::Framing::Chunked);
    }

    void largeExportHeldBackAndComplete()
    {
        QFETCH(int, framing);
        TempStore store;
        // 64 << 20 = 67,108,864 bytes, that is 64 MiB.
        constexpr qint64 size = qint64(64) << 20;
        StreamingServer server(StreamingServer::Framing(framing), size);
        QVERIFY(server.listen());
        bool ended = false;
        DioUtils::getInstance().downloadFile(
            json{{"page", 1}}, {server.url(QStringLiteral("api/v1/miner/list/export/1")), RequestKind::Read},
            [&ended] { ended = true; });
        // On failure the message shows how many bytes the server had sent by then.
        QVERIFY2(server.clientHoldsBackOnceReleased(), qPrintable(QString::number(server.bytesSent())));

        // 64 MiB take as long as the machine needs (a loaded one under the sanitizers, well past any
        // one wait): what fails is a transfer that stops.
        for (qint64 sent = -1; !ended && sent != server.bytesSent();) {
            // `sent` starts at -1, so the first pass always runs. Each pass waits for either the
            // end or any new progress. The loop stops once the download has ended, or once a whole
            // wait goes by with bytesSent unchanged, which means the transfer stalled.
            sent = server.bytesSent();
            waitUntil([&] { return ended || server.bytesSent() != sent; });
        }
        // Reached without `ended` only when the loop stopped on a stall.
        QVERIFY2(ended, qPrintable(QString::number(server.bytesSent())));
        QVERIFY(notices.isEmpty());
        // On failure the message shows the size of the saved file.
        QVERIFY2(StreamingServer::wroteWholeReply(answer, size), qPrintable(QString::number(QFileInfo(answer).size())));
    }

    // An empty answer is treated as a cancel: nothing is written to the destination, the temporary
    // copy stays, and no notice is shown.
    void cancelKeepsOnlyTheTemporaryFile()
    {
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        addFileRoute(backend, "attachment; filename=x.xlsx");
        // Clearing the default answer makes the queued dialog reply an empty path.
        answer.clear();
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QCOMPARE(asked.size(), 1);
        QVERIFY(QDir(dest->path()).isEmpty());
        QCOMPARE(tempFiles().size(), 1);
        QVERIFY(notices.isEmpty());
    }

    // Both statuses must show the server's own message. A 401 on this request must not send a
    // token refresh.
    void failedDownload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("500 with message") << 500 << "导出失败";
        QTest::newRow("401 starts no refresh") << 401 << "导出失败";
    }

    void failedDownload()
    {
        QFETCH(int, status);
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        Storage::setString(QStringLiteral("refresh_token"), QStringLiteral("rt"));
        // The first argument is a path pattern, and only the next matching request fails.
        backend->failNext(QStringLiteral("miner/list/export/.*"), 1,
                          sim::Failure::serverError(QStringLiteral("导出失败"), status));
        QVERIFY(download(json::object(), Endpoints::siteUrl(Endpoints::minerListExport, 101)));
        QVERIFY(asked.isEmpty());
        QVERIFY(tempFiles().isEmpty());
        QTEST(notices.value(0), "notice");
        QCOMPARE(notices.size(), 1);
        // Gives any refresh request time to reach the back end before the requests are counted.
        QTest::qWait(50);
        QCOMPARE(backend->requestsTo(QStringLiteral("auth/refresh")).size(), 0);
    }

    // No SimBackend runs here; the origin points at port 1 on loopback, so the connection is
    // refused and the connection-error notice is the only outcome.
    void closedPortShowsTheConnectionError()
    {
        TempStore store;
        BackendAddress::setOrigin(QUrl(QStringLiteral("http://127.0.0.1:1")));
        QVERIFY(download(json::object(), Endpoints::siteUrl(Endpoints::minerListExport, 101)));
        QVERIFY(asked.isEmpty());
        QVERIFY(tempFiles().isEmpty());
        QCOMPARE(notices, QStringList{QStringLiteral("连接错误")});
    }

    // Where the file cannot be written (even by root): the notice says so and nothing is left.
    void failedWriteShowsSaveFailed_data()
    {
        QTest::addColumn<QString>("target"); // below the destination folder; "FILE" is a regular file
        QTest::newRow("missing folder") << "missing/folder/x.xlsx";
        QTest::newRow("under a regular file") << "FILE/x.xlsx";
        // 300 'n' characters plus ".xlsx" make a 305-byte name.
        QTest::newRow("name too long") << QString(300, QLatin1Char('n')) + QStringLiteral(".xlsx");
        // 90 CJK characters take 3 UTF-8 bytes each, which is 270 bytes, plus 5 for ".xlsx" makes
        // 275. So the name is too long in bytes even though it has only 95 characters.
        QTest::newRow("chinese name too long") << QString(90, QChar(0x8868)) + QStringLiteral(".xlsx");
    }

    // FILE is made again for each row inside the fresh destination folder, so "FILE/x.xlsx" has a
    // regular file as its parent.
    void failedWriteShowsSaveFailed()
    {
        QFETCH(QString, target);
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        addFileRoute(backend, "attachment; filename=x.xlsx");
        QFile blocker(dest->filePath(QStringLiteral("FILE")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        answer = dest->filePath(target);
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QCOMPARE(notices, QStringList{QStringLiteral("保存失败")});
        QVERIFY(!QFileInfo::exists(answer));
        // Hidden entries are listed too, so a leftover partial or hidden file would also fail this
        // comparison.
        QCOMPARE(QDir(dest->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("FILE")});
    }

    // A download that ends short of what it promised, or on a dropped connection, or with an
    // error reply built to crash the reader, leaves no file and says why.
    void brokenDownload_data()
    {
        QTest::addColumn<sim::Failure>("failure");
        QTest::addColumn<QString>("notice");
        // The reply announces 500000 bytes but sends only 11 before it ends.
        QTest::newRow("short of its Content-Length")
            << sim::Failure::shortBody("application/octet-stream", QByteArray("PK\x03\x04payload", 11), 500000)
            << "连接错误";
        QTest::newRow("connection dropped") << sim::Failure::drop() << "连接错误";
        // A 500 error whose body is JSON nested 100000 levels deep.
        QTest::newRow("error nested 100000 levels") << sim::Failure::nested(100000, 500) << "数据格式无法识别";
    }

    void brokenDownload()
    {
        QFETCH(sim::Failure, failure);
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        // Up to five requests to the export path fail the same way, so a repeated request would
        // meet the same failure.
        backend->failNext(QStringLiteral("miner/list/export/.*"), 5, failure);
        QVERIFY(download(json::object(), Endpoints::siteUrl(Endpoints::minerListExport, 101)));
        QVERIFY(asked.isEmpty());
        QVERIFY(tempFiles().isEmpty());
        QTEST(notices.value(0), "notice");
        QCOMPARE(notices.size(), 1);
    }

    // Links planted at the names of the coming milliseconds do not stop an export; a temporary
    // folder where nothing can be made does, with a notice.
    void temporaryNameCannotBeBlocked()
    {
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        addFileRoute(backend, "attachment; filename=x.xlsx");
        // Makes 5000 links, one for each millisecond from now, each named download_<ms>.xlsx and
        // pointing at dest/victim, which does not exist yet.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (qint64 ms = now; ms < now + 5000; ++ms)
            QVERIFY(QFile::link(dest->filePath(QStringLiteral("victim")),
                                tmp->filePath(QStringLiteral("download_%1.xlsx").arg(ms))));
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QVERIFY(notices.isEmpty());
        // victim still does not exist, so the client did not write through any of the planted
        // links.
        QVERIFY(!QFileInfo::exists(dest->filePath(QStringLiteral("victim"))));
        // NoSymLinks leaves out the planted links, so only the client's own temporary file is
        // counted.
        const QStringList made =
            QDir(tmp->path()).entryList({QStringLiteral("download_*.xlsx")}, QDir::Files | QDir::NoSymLinks);
        QCOMPARE(made.size(), 1);
        // The name has a random lowercase suffix after the milliseconds, so it cannot be predicted
        // from the time alone.
        QVERIFY2(QRegularExpression(QStringLiteral("^download_\\d+_[0-9a-z]+\\.xlsx$")).match(made.first()).hasMatch(),
                 qPrintable(made.first()));
        QFile saved(answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PK\x03\x04payload", 11));

        // The temporary folder is a regular file: nothing can be made below it.
        QFile blocker(tmp->filePath(QStringLiteral("FILE")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // TMPDIR now names a regular file, so no temporary file can be created below it.
        qputenv("TMPDIR", tmp->filePath(QStringLiteral("FILE")).toLocal8Bit());
        asked.clear();
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QCOMPARE(notices, QStringList{QStringLiteral("保存失败")});
        QVERIFY(asked.isEmpty());
        // This count still includes the first download's request, so the second download failed
        // before it sent anything.
        QCOMPARE(backend->requestsTo(QStringLiteral("test/file/1")).size(), 1);
    }

    // An existing file is replaced whole, never left half written.
    void replacesAnExistingFile()
    {
        // The old content must be fully replaced, never merged with the new content.
        TempStore store;
        SimBackend backend;
        Storage::setString(QStringLiteral("token"), backend->issueTokens(QStringLiteral("admin")).token);
        addFileRoute(backend, "attachment; filename=x.xlsx");
        {
            QFile old(answer);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(4096, 'o'));
        }
        QVERIFY(download(json::object(), Endpoints::siteUrl(testFile, 1)));
        QFile saved(answer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PK\x03\x04payload", 11));
    }
};

// Uses a QCoreApplication main without GUI, which works because the save dialog is replaced by the
// recorder in initTestCase.
QTEST_GUILESS_MAIN(TstDownload)
#include "tst_download.moc"
