/*
 * Drives the console's file client against a simulated file service or a streaming server and
 * checks what goes over the wire, what lands on disk and what the transfer list records. Each
 * network test first builds a SimFiles or ServiceAt, which sets the current FileServiceSettings
 * for as long as it lives. It then calls HttpsClient, whose callback fills a local optional, and
 * waits for it with QTest::qWaitFor. Expected signs are rebuilt with md5 over the sorted
 * name/value text with the salt, and compared with the queries and multipart bodies the service
 * recorded.
 */
#include "file_test_support.h"
#include "models/oss_model.h"
#include "net/address/backend_address.h"
#include "net/reply_limits.h"
#include "provider/transfers_provider.h"
#include "services/file_paths.h"
#include "services/https_client.h"
#include "services/sign_services.h"
#include "streaming_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using json = nlohmann::ordered_json;
using sim::SimFileService;

namespace {

// Lowercase hex of the MD5 of the UTF-8 bytes, always 32 characters, matching the form the
// client's signs take.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
// expected content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On a failed open, QVERIFY marks the test failed but returns only from this helper; the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Each *_data slot fills rows, and QtTest runs the test slot of the same name once per row.
class TestFileClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signing_data();
    void signing();
    void listingQueryAsSent_data();
    void listingQueryAsSent();
    void listingFailures_data();
    void listingFailures();
    void readsListing_data();
    void readsListing();
    void remotePaths_data();
    void remotePaths();
    void extensions_data();
    void extensions();
    void downloadWritesFileAndProgress();
    void failedDownloadKeepsOldFile_data();
    void failedDownloadKeepsOldFile();
    void downloadWithoutLengthRecordsNothing();
    void largeDownloadHeldBackAndComplete_data();
    void largeDownloadHeldBackAndComplete();
    void listingCapHoldsWhateverTheFraming_data();
    void listingCapHoldsWhateverTheFraming();
    void uploadSendsPartsInOrder_data();
    void uploadSendsPartsInOrder();
    void refusedUploadAndUnreadableFile();
    void droppedUploadIsNotSentAgain();
    void transfersShareRecordsByDstAndType();
};

// Each row lists parameters and the exact text that must be hashed: names in sorted order, each
// followed by its value, salt included. In "root listing", the empty folderName contributes just
// "folderName", then "orderdesc", "orderTypemodifyTime", "salts3cret" and "uidu1".
void TestFileClient::signing_data()
{
    QTest::addColumn<QStringList>("pairs"); // name, value, name, value, …
    QTest::addColumn<QString>("signedText");
    QTest::newRow("root listing") << QStringList{"uid",  "u1",         "orderType", "modifyTime", "order",
                                                 "desc", "folderName", "",          "salt",       "s3cret"}
                                  << "folderNameorderdescorderTypemodifyTimesalts3cretuidu1";
    // Slashes, blanks, '&', '#', '+', '%' and a non-ASCII salt go into the signed text unencoded;
    // encoding happens only in the query.
    QTest::newRow("reserved characters signed plain")
        << QStringList{"fileName", "my docs/a&b #1+2%.txt", "uid", "u", "salt", "盐"}
        << "fileNamemy docs/a&b #1+2%.txtsalt盐uidu";
    // Keys are compared by UTF-16 code unit, so "Uid" ('U' is 0x55) sorts before "dst" ('d' is
    // 0x64).
    QTest::newRow("upper case sorts first") << QStringList{"dst", "x", "Uid", "y", "salt", "z"} << "Uidydstxsaltz";
}

void TestFileClient::signing()
{
    QFETCH(QStringList, pairs);
    QFETCH(QString, signedText);
    QMap<QString, std::optional<QString>> parameters;
    // Pairs are taken two at a time; a trailing name without a value would be ignored.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        parameters.insert(pairs.at(i), pairs.at(i + 1));
    const QString sign = SignServices::getSign(parameters);
    QCOMPARE(sign, md5(signedText));
    QCOMPARE(sign.size(), 32);
    // A missing value signs as "null".
    parameters.insert(QStringLiteral("zz"), std::nullopt);
    // "zz" sorts after every other key here, so its "null" lands at the end of the signed text.
    QCOMPARE(SignServices::getSign(parameters), md5(signedText + QStringLiteral("zznull")));
}

// Each row gives a folder and how it must look in the sent query: '/' stays as it is, a blank
// becomes %20, and non-ASCII text becomes its percent-encoded UTF-8 bytes.
void TestFileClient::listingQueryAsSent_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("root") << ""
                          << "";
    QTest::newRow("nested") << "projects/2024"
                            << "projects/2024";
    QTest::newRow("blank and ampersand") << "my docs"
                                         << "my%20docs";
    QTest::newRow("chinese") << "报告"
                             << "%E6%8A%A5%E5%91%8A";
}

// The sign is computed over the unencoded folder, while the query carries the encoded one.
// Parameters must appear in the order folderName, order, orderType, uid, sign, and the salt is
// only signed, never sent.
void TestFileClient::listingQueryAsSent()
{
    QFETCH(QString, folder);
    QFETCH(QString, encoded);
    SimFiles files;
    const FileRequests::User user = SimFiles::user();
    // The outer optional records that the callback ran; the inner one holds whatever JSON the
    // reply carried.
    std::optional<std::optional<json>> result;
    HttpsClient().get(FileRequests::listFolder(folder, QStringLiteral("asc"), QStringLiteral("title"), user), nullptr,
                      [&result](const std::optional<json> &reply) { result = reply; });
    // qWaitFor runs the event loop so the reply can arrive, and gives up after 10 seconds.
    QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    QVERIFY(result->has_value());
    const auto model = OssModel::fromJson(**result);
    QVERIFY(model && model->accepted());

    const auto sent = files->requestsTo(QStringLiteral("api/getFile"));
    QCOMPARE(sent.size(), 1);
    const QString sign =
        md5(QStringLiteral("folderName%1orderascorderTypetitlesalt%2uid%3").arg(folder, user.salt, user.uid));
    QCOMPARE(sent.first().query,
             QStringLiteral("folderName=%1&order=asc&orderType=title&uid=%2&sign=%3").arg(encoded, user.uid, sign));
    // Authentication rests on the sign alone; neither header may be sent.
    QVERIFY(!sent.first().hasHeader("authorization"));
    QVERIFY(!sent.first().hasHeader("productId"));
}

void TestFileClient::listingFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("badSign");
    QTest::addColumn<int>("expect"); // 0 no reply, 1 unreadable, 2 refused
    QTest::newRow("dropped connection") << "drop" << false << 0;
    QTest::newRow("server error") << "server error" << false << 0;
    QTest::newRow("not json") << "not json" << false << 1;
    QTest::newRow("nested too deep") << "too deep" << false << 1;
    QTest::newRow("bad signature") << "" << true << 2;
}

// A dropped connection or server error reaches the callback as no JSON at all. An unparsable or
// over-deep body still arrives as a JSON value, but OssModel::fromJson refuses it. A bad sign
// gives a readable model whose accepted() is false.
void TestFileClient::listingFailures()
{
    QFETCH(QString, fault);
    QFETCH(bool, badSign);
    QFETCH(int, expect);
    SimFiles files;
    // Reads may be retried by the network stack: the fault holds for a few attempts.
    armFailure(files.service(), QStringLiteral("api/getFile"), 5, fault);
    FileRequests::User user = SimFiles::user();
    // The sign is built with this wrong salt, so the service refuses it while the uid still
    // matches.
    if (badSign)
        user.salt = QStringLiteral("wrong");
    std::optional<std::optional<json>> result;
    HttpsClient().get(FileRequests::listFolder({}, QStringLiteral("desc"), QStringLiteral("modifyTime"), user), nullptr,
                      [&result](const std::optional<json> &reply) { result = reply; });
    QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    if (expect == 0) {
        QVERIFY(!result->has_value());
        return;
    }
    QVERIFY(result->has_value());
    const auto model = OssModel::fromJson(**result);
    if (expect == 1) {
        QVERIFY(!model);
    } else {
        QVERIFY(model);
        QVERIFY(!model->accepted());
    }
}

// Null members are accepted as absent. A single member of the wrong type, such as text for a bool
// or a real for a time, makes the whole listing unreadable.
void TestFileClient::readsListing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("files"); // -1: no list
    QTest::newRow("entries")
        << R"({"files":[{"title":"a","full_path":"a/","is_folder":true},{"title":"b.txt"}],"success":true})" << true
        << 2;
    QTest::newRow("no files member") << R"({"success":true})" << true << -1;
    QTest::newRow("null members") << R"({"files":[{"title":null,"modify_time":null}],"message":null})" << true << 1;
    QTest::newRow("text where a bool belongs") << R"({"files":[{"is_folder":"yes"}],"success":true})" << false << 0;
    QTest::newRow("real where a time belongs") << R"({"files":[{"modify_time":1.5}],"success":true})" << false << 0;
    QTest::newRow("files not a list") << R"({"files":{},"success":true})" << false << 0;
    QTest::newRow("success as text") << R"({"success":"true"})" << false << 0;
    QTest::newRow("not an object") << R"([1,2])" << false << 0;
}

// Parses each row, checks that it is readable and counts its files, then checks that writing it
// back and reading it again gives an equal model.
void TestFileClient::readsListing()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, files);
    const auto model = OssModel::fromJson(json::parse(text.toStdString()));
    QCOMPARE(model.has_value(), readable);
    if (!readable)
        return;
    // -1 stands for a listing that has no "files" member, as opposed to an empty list.
    QCOMPARE(model->files ? int(model->files->size()) : -1, files);
    // Written back with the same members in the same order; "files" only when present.
    const json written = model->toJson();
    QCOMPARE(written.contains("files"), files >= 0);
    QCOMPARE(OssModel::fromJson(written), model);
}

// "local" is the expected path below the base after cleaning. The last row is plain as a remote
// path, but it cleans to an empty name and so yields no local target.
void TestFileClient::remotePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<QString>("local"); // below the base; empty when refused
    QTest::newRow("file") << "b/x.txt" << true << "b/x.txt";
    QTest::newRow("folder") << "b/c/" << true << "b/c";
    QTest::newRow("parent segment") << "b/../../x" << false << "";
    QTest::newRow("lone parent") << ".." << false << "";
    QTest::newRow("dot segment") << "b/./x" << false << "";
    QTest::newRow("absolute") << "/etc/passwd" << false << "";
    QTest::newRow("drive letter") << "C:/x.txt" << false << "";
    QTest::newRow("backslash") << "..\\x.txt" << false << "";
    QTest::newRow("empty segment") << "b//x" << false << "";
    QTest::newRow("format control cleaned") << QString::fromUtf8("b/\u202Eslx.exe") << true << "b/slx.exe";
    QTest::newRow("reserved characters cleaned") << "b/a:b?.txt" << true << "b/a_b_.txt";
    QTest::newRow("cleans to nothing") << QString::fromUtf8("b/\u202E") << true << "";
}

// isPlainRemotePath and localTarget are checked separately because they can disagree, as in the
// row that cleans to nothing. A folder's trailing slash is dropped from the local target.
void TestFileClient::remotePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, plain);
    QFETCH(QString, local);
    QCOMPARE(FilePaths::isPlainRemotePath(path), plain);
    QTemporaryDir base;
    const auto target = FilePaths::localTarget(base.path(), path);
    QCOMPARE(target.has_value(), !local.isEmpty());
    if (target)
        QCOMPARE(*target, base.path() + QLatin1Char('/') + local);
}

// The extension comes from the last dot of the last segment and keeps the dot. A leading-dot name,
// a folder ending in '/', and a dot only in a parent folder all give none.
void TestFileClient::extensions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("zip") << "a/b.zip"
                         << ".zip";
    QTest::newRow("double") << "backup.tar.gz"
                            << ".gz";
    QTest::newRow("no dot") << "LICENSE"
                            << "";
    QTest::newRow("dot file") << "a/.profile"
                              << "";
    QTest::newRow("folder") << "a.d/b/"
                            << "";
    QTest::newRow("dot in folder only") << "a.d/b"
                                        << "";
}

// The transfer record must take the same extension as FilePaths::extensionOf.
void TestFileClient::extensions()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(FilePaths::extensionOf(path), extension);
    QCOMPARE(TransfersModel::make(path, 1, 0, TransfersModel::Download).extension, extension);
}

// The target lies under new/sub, which do not exist yet, so the download has to create the parent
// folders. The simulated service answers this name with 2048 'z' bytes, and the record ends with
// count and total both 2048 and done set.
void TestFileClient::downloadWritesFileAndProgress()
{
    SimFiles files;
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/new/sub/figures.zip");
    const QString name = QStringLiteral("projects/2024/q1/figures.zip");
    std::optional<bool> ok;
    HttpsClient().downLoad(transfers, FileRequests::downloadFile(name, SimFiles::user()), target, name, nullptr,
                           [&ok](bool result) { ok = result; });
    QVERIFY(QTest::qWaitFor([&] { return ok.has_value(); }, 10000));
    QVERIFY(*ok);
    QCOMPARE(readAll(target), QByteArray(2048, 'z'));
    QCOMPARE(transfers.transfers().size(), 1);
    const TransfersModel &record = transfers.transfers().first();
    QCOMPARE(record.dst, name);
    QCOMPARE(record.type, int(TransfersModel::Download));
    QCOMPARE(record.total, 2048);
    QCOMPARE(record.count, 2048);
    QVERIFY(record.done);
    QCOMPARE(record.extension, QStringLiteral(".zip"));
    // The query carries the file name with its slashes unencoded, followed by uid and a sign over
    // fileName, salt and uid.
    QCOMPARE(
        files->requestsTo(QStringLiteral("api/downlodFile")).first().query,
        QStringLiteral("fileName=projects/2024/q1/figures.zip&uid=%1&sign=%2")
            .arg(SimFiles::user().uid,
                 md5(QStringLiteral("fileName%1salt%2uid%3").arg(name, SimFiles::user().salt, SimFiles::user().uid))));
}

void TestFileClient::failedDownloadKeepsOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("badSign");
    QTest::newRow("refused signature") << "" << true;
    QTest::newRow("dropped connection") << "drop" << false;
    QTest::newRow("server error") << "server error" << false;
}

// Each fault must leave the old file untouched. The listing includes hidden files, so no partial
// or temporary file may be left next to it, and no transfer record may be made.
void TestFileClient::failedDownloadKeepsOldFile()
{
    QFETCH(QString, fault);
    QFETCH(bool, badSign);
    SimFiles files;
    armFailure(files.service(), QStringLiteral("api/downlodFile"), 5, fault);
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/readme.txt");
    writeFile(target, "old content");
    FileRequests::User user = SimFiles::user();
    if (badSign)
        user.salt = QStringLiteral("wrong");
    std::optional<bool> ok;
    HttpsClient().downLoad(transfers, FileRequests::downloadFile(QStringLiteral("readme.txt"), user), target,
                           QStringLiteral("readme.txt"), nullptr, [&ok](bool result) { ok = result; });
    QVERIFY(QTest::qWaitFor([&] { return ok.has_value(); }, 10000));
    QVERIFY(!*ok);
    QCOMPARE(readAll(target), QByteArray("old content"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("readme.txt")});
    QVERIFY(transfers.transfers().isEmpty()); // an error body is no progress
}

// The service streams this name without a length: all 50000 bytes are written, but with no total
// known, no transfer record is kept.
void TestFileClient::downloadWithoutLengthRecordsNothing()
{
    SimFiles files;
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/streamed.log");
    std::optional<bool> ok;
    const QString name = QString::fromLatin1(SimFileService::unsizedFile);
    HttpsClient().downLoad(transfers, FileRequests::downloadFile(name, SimFiles::user()), target, name, nullptr,
                           [&ok](bool result) { ok = result; });
    QVERIFY(QTest::qWaitFor([&] { return ok.has_value(); }, 10000));
    QVERIFY(*ok);
    QCOMPARE(readAll(target).size(), 50000);
    QVERIFY(transfers.transfers().isEmpty());
}

namespace {

// The client's settings pointed at a server of the test while it lives.
struct ServiceAt
{
    // Uses the same demo uid and salt as SimFiles, so requests to a test server are signed as they
    // would be for the simulated service.
    explicit ServiceAt(const QString &base)
    {
        FileServiceSettings settings = FileServiceSettings::parseUrl(base, QStringLiteral("test"));
        settings.uid = SimFiles::user().uid;
        settings.salt = SimFiles::user().salt;
        FileServiceSettings::setCurrent(settings);
    }
    // Also restores the global reply limit to its default. Default megabytes shifted left by 20
    // gives bytes, so 8 MB becomes 8,388,608. Without this, the limit set by
    // listingCapHoldsWhateverTheFraming would carry over into later tests.
    ~ServiceAt()
    {
        FileServiceSettings::setCurrent({});
        HttpsClient::setMaxReplyBytes(qint64(BackendAddress::defaultMaxReplyMb) << 20);
    }
};

} // namespace

// A large file goes to disk piece by piece: while the console takes nothing, the network thread
// holds back after its read buffer instead of queueing the rest of the body; the file ends complete.
// That holds too when the console's thread stops right after the request starts (as when it is
// descheduled there) and the body comes meanwhile.
void TestFileClient::largeDownloadHeldBackAndComplete_data()
{
    // Framing is stored as an int in the column and cast back in the test.
    QTest::addColumn<int>("framing");
    QTest::addColumn<bool>("stalledAfterStart");
    QTest::newRow("length announced") << int(StreamingServer::Framing::Length) << false;
    QTest::newRow("chunked") << int(StreamingServer::Framing::Chunked) << false;
    QTest::newRow("length announced, console stalled after the start") << int(StreamingServer::Framing::Length) << true;
    QTest::newRow("chunked, console stalled after the start") << int(StreamingServer::Framing::Chunked) << true;
}

// The file is 64 MiB (67,108,864 bytes), which is large enough that holding back shows up as bytes
// the server could not send.
void TestFileClient::largeDownloadHeldBackAndComplete()
{
    QFETCH(int, framing);
    QFETCH(bool, stalledAfterStart);
    constexpr qint64 size = qint64(64) << 20;
    StreamingServer server(StreamingServer::Framing(framing), size);
    QVERIFY(server.listen());
    const ServiceAt service(server.url(QString()));
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("big.bin"));
    std::optional<bool> heldBackWhileStalled;
    // The hook captures locals by reference; the scope guard below is destroyed before them, so
    // the hook is cleared while they are still alive, even on an early return.
    if (stalledAfterStart) {
        ReplyLimits::setStartedHook(
            [&server, &heldBackWhileStalled] { heldBackWhileStalled = server.clientHoldsBackWhileStalled(); });
    }
    const auto noHook = qScopeGuard([] { ReplyLimits::setStartedHook({}); });
    std::optional<bool> ok;
    HttpsClient().downLoad(transfers, FileRequests::downloadFile(QStringLiteral("big.bin"), SimFiles::user()), target,
                           QStringLiteral("big.bin"), nullptr, [&ok](bool result) { ok = result; });
    // Nothing waits before this check, so in the stalled case the hook must have run during the
    // downLoad call itself.
    if (stalledAfterStart) {
        QVERIFY(heldBackWhileStalled.has_value());
        QVERIFY2(*heldBackWhileStalled, qPrintable(QString::number(server.bytesSent())));
    } else {
        QVERIFY2(server.clientHoldsBackOnceReleased(), qPrintable(QString::number(server.bytesSent())));
    }

    // The longer 60-second timeout leaves room to write 64 MiB.
    QVERIFY(QTest::qWaitFor([&ok] { return ok.has_value(); }, 60000));
    QVERIFY(*ok);
    QVERIFY2(StreamingServer::wroteWholeReply(target, size), qPrintable(QString::number(QFileInfo(target).size())));
    // Only an announced length gives a total, so only then is a record kept, ending at the full
    // size and done.
    if (StreamingServer::Framing(framing) == StreamingServer::Framing::Length) {
        QCOMPARE(transfers.transfers().size(), 1);
        QCOMPARE(transfers.transfers().first().count, size);
        QVERIFY(transfers.transfers().first().done);
    }
}

// A listing beyond the limit is unreadable whatever its framing: a length beyond it is refused from
// the headers alone; a body without one is read only as fast as the console takes it and refused
// on passing the limit.
void TestFileClient::listingCapHoldsWhateverTheFraming_data()
{
    QTest::addColumn<int>("framing");
    QTest::newRow("length announced") << int(StreamingServer::Framing::Length);
    QTest::newRow("chunked") << int(StreamingServer::Framing::Chunked);
    QTest::newRow("ended by closing") << int(StreamingServer::Framing::Close);
}

// The limit is 8 MiB while the server offers 96 MiB. With an announced length, the reply can be
// refused from the headers; otherwise the client has to stop partway through the body.
void TestFileClient::listingCapHoldsWhateverTheFraming()
{
    QFETCH(int, framing);
    constexpr qint64 limit = 8 << 20;
    const bool announced = StreamingServer::Framing(framing) == StreamingServer::Framing::Length;
    StreamingServer server(StreamingServer::Framing(framing), qint64(96) << 20, !announced);
    QVERIFY(server.listen());
    const ServiceAt service(server.url(QString()));
    // Set after ServiceAt is built, so its destructor puts the default back.
    HttpsClient::setMaxReplyBytes(limit);
    std::optional<std::optional<json>> result;
    HttpsClient().get(
        FileRequests::listFolder({}, QStringLiteral("desc"), QStringLiteral("modifyTime"), SimFiles::user()), nullptr,
        [&result](const std::optional<json> &reply) { result = reply; });
    if (!announced) {
        QVERIFY2(server.clientHoldsBackOnceReleased(), qPrintable(QString::number(server.bytesSent())));
    }
    QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 20000));
    QVERIFY(result->has_value());
    // A refused listing reaches the callback as a discarded JSON value, not as a missing reply.
    QVERIFY((*result)->is_discarded());
    // Once the one connection is closed, the count of bytes sent is final. It must stay below the
    // limit plus the server's held-back bound, which shows the client stopped reading soon after
    // passing the limit.
    QVERIFY(QTest::qWaitFor([&server] { return server.connectionsClosed() == 1; }, 20000));
    QVERIFY2(server.bytesSent() < limit + StreamingServer::heldBackBound,
             qPrintable(QString::number(server.bytesSent())));
}

// A small file and one that the network stack reads in many pieces: every progress report carries the
// whole form's size as its total, and only the last says that all of it went out.
void TestFileClient::uploadSendsPartsInOrder_data()
{
    // The large row appends "0 1 2 …" until there are at least 300,000 bytes, so the network stack
    // sends it in many pieces.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("a few bytes") << QByteArray("uploaded bytes");
    QByteArray large;
    for (int i = 0; large.size() < 300000; ++i)
        large += QByteArray::number(i) + ' ';
    QTest::newRow("300,000 bytes") << large;
}

// Checks the multipart body field by field, the stored file, the final record, and every progress
// report seen along the way.
void TestFileClient::uploadSendsPartsInOrder()
{
    QFETCH(QByteArray, content);
    SimFiles files;
    TransfersProvider transfers;
    struct Report
    {
        qint64 count, total;
        bool done;
    };
    QList<Report> reports;
    // The record is copied at the moment of each signal, because later updates change it in place.
    // The connection ends when transfers is destroyed at the end of the test, so the captured
    // references stay valid.
    connect(&transfers, &TransfersProvider::rowChanged, this, [&transfers, &reports](int row, bool) {
        const TransfersModel &record = transfers.transfers().at(row);
        reports.append({record.count, record.total, record.done});
    });
    QTemporaryDir dir;
    const QString local = dir.path() + QStringLiteral("/a \"quoted\" name.txt");
    writeFile(local, content);
    // Quotes in dst are sent raw in the dst field. In the file part's filename, which comes from
    // the local name, they must be percent-encoded as %22.
    const QString dst = QStringLiteral("my docs/a \"quoted\" name.txt");
    std::optional<std::optional<json>> result;
    HttpsClient().uploadFile(transfers, FileRequests::uploadFields(dst, SimFiles::user()), local, nullptr,
                             [&result](const std::optional<json> &reply) { result = reply; });
    QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    QVERIFY(result->has_value());
    QCOMPARE((**result).value("success", false), true);
    QCOMPARE(readAll(files->rootPath() + QLatin1Char('/') + dst), content);

    const auto sent = files->requestsTo(QStringLiteral("api/uploadFile"));
    QCOMPARE(sent.size(), 1);
    const QByteArray body = sent.first().body;
    const FileRequests::User user = SimFiles::user();
    const QByteArray sign = md5(QStringLiteral("dst%1salt%2uid%3").arg(dst, user.salt, user.uid)).toLatin1();
    const QList<QByteArray> inOrder = {
        "name=\"dst\"\r\n\r\nmy docs/a \"quoted\" name.txt\r\n", "name=\"uid\"\r\n\r\n" + user.uid.toLatin1() + "\r\n",
        "name=\"sign\"\r\n\r\n" + sign + "\r\n", "name=\"file\"; filename=\"a %22quoted%22 name.txt\"",
        "Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n"};
    // Each search starts where the last piece ended, so the pieces must appear in this order: dst,
    // uid, sign, file header, content.
    qsizetype at = 0;
    for (const QByteArray &piece : inOrder) {
        const qsizetype found = body.indexOf(piece, at);
        QVERIFY2(found >= 0, piece.constData());
        at = found + piece.size();
    }
    // The salt is used in the sign but must never be sent.
    QVERIFY(!body.contains(user.salt.toUtf8()));

    QCOMPARE(transfers.transfers().size(), 1);
    const TransfersModel &record = transfers.transfers().first();
    QCOMPARE(record.dst, dst);
    QCOMPARE(record.type, int(TransfersModel::Upload));
    QVERIFY(record.done);
    // The count is the whole form's size, headers and boundaries included, not the file's size.
    QCOMPARE(record.count, body.size());

    QVERIFY(!reports.isEmpty());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const Report &report = reports.at(i);
        const bool last = i == reports.size() - 1;
        const QString at = QStringLiteral("report %1 of %2: %3 of %4, done %5")
                               .arg(i + 1)
                               .arg(reports.size())
                               .arg(report.count)
                               .arg(report.total)
                               .arg(report.done);
        QVERIFY2(report.total == body.size(), qPrintable(at));
        // Every report before the last must be short of the total, and the last must equal it.
        QVERIFY2(last ? report.count == report.total : report.count < report.total, qPrintable(at));
        QVERIFY2(report.done == last, qPrintable(at));
    }
}

// A wrong salt gives a JSON reply with success false and nothing stored. A missing local file
// gives no JSON and sends no request, so the service still shows only the first upload.
void TestFileClient::refusedUploadAndUnreadableFile()
{
    SimFiles files;
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString local = dir.path() + QStringLiteral("/x.txt");
    writeFile(local, "x");
    FileRequests::User user = SimFiles::user();
    user.salt = QStringLiteral("wrong");
    std::optional<std::optional<json>> refused;
    HttpsClient().uploadFile(transfers, FileRequests::uploadFields(QStringLiteral("x.txt"), user), local, nullptr,
                             [&refused](const std::optional<json> &reply) { refused = reply; });
    QVERIFY(QTest::qWaitFor([&] { return refused.has_value(); }, 10000));
    QVERIFY(refused->has_value());
    QCOMPARE((**refused).value("success", true), false);
    QVERIFY(!QFile::exists(files->rootPath() + QStringLiteral("/x.txt")));

    std::optional<std::optional<json>> missing;
    HttpsClient().uploadFile(transfers, FileRequests::uploadFields(QStringLiteral("y.txt"), SimFiles::user()),
                             dir.path() + QStringLiteral("/absent.txt"), nullptr,
                             [&missing](const std::optional<json> &reply) { missing = reply; });
    QVERIFY(QTest::qWaitFor([&] { return missing.has_value(); }, 10000));
    QVERIFY(!missing->has_value());
    QCOMPARE(files->requestsTo(QStringLiteral("api/uploadFile")).size(), 1);
}

// One drop is armed. Unlike the retried reads, an upload must not be sent again, so exactly one
// request is recorded, the callback gets no JSON, and nothing is stored.
void TestFileClient::droppedUploadIsNotSentAgain()
{
    SimFiles files;
    files->failNext(QStringLiteral("api/uploadFile"), 1, sim::Failure::drop());
    TransfersProvider transfers;
    QTemporaryDir dir;
    const QString local = dir.path() + QStringLiteral("/x.txt");
    writeFile(local, "x");
    std::optional<std::optional<json>> result;
    HttpsClient().uploadFile(transfers, FileRequests::uploadFields(QStringLiteral("x.txt"), SimFiles::user()), local,
                             nullptr, [&result](const std::optional<json> &reply) { result = reply; });
    QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    QVERIFY(!result->has_value());
    QCOMPARE(files->requestsTo(QStringLiteral("api/uploadFile")).size(), 1);
    QVERIFY(!QFile::exists(files->rootPath() + QStringLiteral("/x.txt")));
}

// Records f0 to f99 take rows 0 to 99. Updating f42 as a Download hits row 42 with the flag false.
// The same dst as an Upload is a separate record, so it is added as row 100 with the flag true,
// leaving 101 rows and row 42's count at 5.
void TestFileClient::transfersShareRecordsByDstAndType()
{
    TransfersProvider transfers;
    QSignalSpy rows(&transfers, &TransfersProvider::rowChanged);
    for (int i = 0; i < 100; ++i)
        transfers.updateData(TransfersModel::make(QStringLiteral("f%1.txt").arg(i), 10, 0, TransfersModel::Download));
    TransfersModel first = TransfersModel::make(QStringLiteral("f42.txt"), 10, 5, TransfersModel::Download);
    transfers.updateData(first);
    QCOMPARE(rows.last(), (QList<QVariant>{42, false}));
    transfers.updateData(TransfersModel::make(QStringLiteral("f42.txt"), 10, 5, TransfersModel::Upload));
    QCOMPARE(rows.last(), (QList<QVariant>{100, true}));
    QCOMPARE(transfers.transfers().at(42).count, 5);
    QCOMPARE(transfers.transfers().size(), 101);
}

// Runs the tests with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFileClient)
#include "tst_file_client.moc"
