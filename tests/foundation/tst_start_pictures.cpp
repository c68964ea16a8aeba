// What the programs show as a user starts them on a display of their own: the login page, the frame
// with its first page after a start with a stored login, and the miners page opened from the left
// menu. Each must equal, pixel for pixel, what the program showed before its start-up was changed, the
// plain program as the one with its start-up tricks; a picture that differs is saved and its file
// named.
//
// ZORVEK_CAPTURE_PICTURES=folder saves the pictures a program shows instead, with their digests for
// the table below (ZORVEK_PICTURES_PROGRAM names another build's program to capture from).
#include "own_display.h"
#include "services/storage.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The digests of the pictures as the programs showed them, in 32-bit RGB.
struct Expected
{
    const char *name;
    QSize window;
    const char *digest;
};
const Expected expectedPictures[] = {
    {"login", {1206, 720}, "9eb582d6856e8183fe5a6003c368708ce719fcd4e66576fe730d45a18df492a2"},
    {"frame", {1174, 600}, "49cf25af21929c3ebfea8d362a8ff320351c64bad29ec1626b3282b612391278"},
    {"miners", {1174, 600}, "20ff161f19017a1cf3a28308062835dbe70ac71f20ed2612bc74796806b7e54e"},
};

// Where the left menu's miners item lies in the frame of a start with a stored login.
constexpr QPoint minersItem{60, 130};

void endProcess(QProcess &process)
{
    process.kill();
    process.waitForFinished();
}

QByteArray digest(const QImage &image)
{
    if (image.isNull())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4));
    return hash.result().toHex();
}

} // namespace

class TestStartPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsThePicturesItShowedBefore_data();
    void showsThePicturesItShowedBefore();

private:
    // Waits until the window shows the expected picture; with a capture folder, until it shows the
    // same picture for a while, and saves it.
    void expectPicture(const OwnDisplay &display, const Expected &expected, const QString &program);
};

void TestStartPictures::expectPicture(const OwnDisplay &display, const Expected &expected, const QString &program)
{
    const QString captureTo = qEnvironmentVariable("ZORVEK_CAPTURE_PICTURES");
    QImage shown;
    if (!captureTo.isEmpty()) {
        // Unchanged over two seconds of looking, with something drawn.
        QByteArray last;
        int unchanged = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                shown = display.window(expected.window);
                const QByteArray now = digest(shown);
                unchanged =
                    !now.isEmpty() && now == last && shown.pixel(shown.width() / 2, shown.height() / 2) != 0xFF000000
                        ? unchanged + 1
                        : 0;
                last = now;
                QTest::qWait(500);
                return unchanged >= 4;
            }(),
            waitMs(60000));
        const QString file = QDir(captureTo).filePath(QString::fromLatin1(expected.name) + QStringLiteral(".png"));
        QVERIFY(shown.save(file));
        qInfo("%s %s %s", expected.name, digest(shown).constData(), qPrintable(file));
        return;
    }
    bool same = false;
    QTRY_VERIFY_WITH_TIMEOUT((shown = display.window(expected.window), same = digest(shown) == expected.digest),
                             waitMs(60000));
    if (!same) {
        const QString file = QDir::temp().filePath(
            QStringLiteral("zorvek-picture-%1-%2.png").arg(QFileInfo(program).fileName(), expected.name));
        shown.save(file);
        QFAIL(qPrintable(QStringLiteral("%1 differs; shown: %2").arg(expected.name, file)));
    }
}

void TestStartPictures::showsThePicturesItShowedBefore_data()
{
    QTest::addColumn<QString>("program");
    const QString other = qEnvironmentVariable("ZORVEK_PICTURES_PROGRAM");
    if (!other.isEmpty()) {
        QTest::newRow("given program") << other;
        return;
    }
#ifdef ZORVEK_PROGRAM
    QTest::newRow("zorvek") << QStringLiteral(ZORVEK_PROGRAM);
#endif
    QTest::newRow("zorvek_plain") << QStringLiteral(ZORVEK_PLAIN_PROGRAM);
}

void TestStartPictures::showsThePicturesItShowedBefore()
{
    QFETCH(QString, program);
    OwnDisplay display;
    if (!display.start())
        QSKIP("needs Xvfb");
    QVERIFY(display.pointer(QPoint(0, 0), false));

    SimBackend backend;
    // The dashboard's series end at a fixed time, so that its chart is drawn the same every day.
    backend->setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), config.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("ZORVEK_BACKEND_URL"), backend->origin());
    // libxkbcommon-x11 copies the keymap's names with strndup from buffers without a terminator,
    // which the strict string checks report as an overflow.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                           .replace(QStringLiteral("strict_string_checks=1"),
                                                                    QStringLiteral("strict_string_checks=0")));

    // A first start: the login page.
    QProcess console;
    console.setProcessEnvironment(environment);
    console.start(program, {});
    QVERIFY(console.waitForStarted());
    expectPicture(display, expectedPictures[0], program);
    endProcess(console);

    // A start with a stored login: the frame with its first page, then the miners page from the menu.
    Storage::setLocation(config.filePath(QStringLiteral("Zorvek")));
    const auto tokens = backend->issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
    QVERIFY(Storage::setString(QStringLiteral("token"), tokens.token));
    QVERIFY(Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken));
    Storage::reset();
    console.start(program, {});
    QVERIFY(console.waitForStarted());
    expectPicture(display, expectedPictures[1], program);
    QVERIFY(display.pointer(OwnDisplay::windowAt(expectedPictures[1].window) + minersItem, true));
    QVERIFY(display.pointer(QPoint(0, 0), false));
    expectPicture(display, expectedPictures[2], program);
    endProcess(console);
}

QTEST_MAIN(TestStartPictures)
#include "tst_start_pictures.moc"
