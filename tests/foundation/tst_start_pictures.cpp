// What the program shows as a user starts it on a display of their own, with its start-up tricks and
// plain (ZORVEK_START_LEAVE_OUT=all): the login page, the frame with its first page after a start
// with a stored login, and the miners page opened from the left menu. Each must equal, pixel for
// pixel, what the program showed before its start-up was changed, the plain start as the one with its
// tricks; a picture that differs is saved and its file named.
//
// ZORVEK_CAPTURE_PICTURES=folder saves the pictures a program shows instead, with their digests for
// the table below (ZORVEK_PICTURES_PROGRAM names another build's program to capture from).
#include "own_display.h"
#include "services/storage.h"
#include "test_support.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The digests of the pictures as the program showed them, in 32-bit RGB: at 3d698da; the frame since
// the work-mode legend's entries may take a second line (captured from 3d698da with that change
// alone); the login page since its picture is drawn in one pass on every machine (before, in two
// bands where there were two cores, which differed by a step along the bands' edges, rows 360 and
// 719; drawn on one core, that program showed this picture).
struct Expected
{
    const char *name;
    QSize window;
    const char *digest;
};
const Expected expectedPictures[] = {
    {"login", {1206, 720}, "957c5e2db83c761201926b85b374e0d392d781171752d63fc93449a7e345f16f"},
    {"frame", {1174, 600}, "3921e3f33ac0a290578da1d7387355a66559388d121623fd3f2edc8eea1ab036"},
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
    void showsThePictureItShowedBefore_data();
    void showsThePictureItShowedBefore();
};

void TestStartPictures::showsThePictureItShowedBefore_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("leftOut"); // ZORVEK_START_LEAVE_OUT
    QTest::addColumn<int>("picture");     // in expectedPictures
    const QString other = qEnvironmentVariable("ZORVEK_PICTURES_PROGRAM");
    const QString program = other.isEmpty() ? QStringLiteral(ZORVEK_PROGRAM) : other;
    for (const QString &leftOut : {QString(), QStringLiteral("all")}) {
        for (int picture = 0; picture < int(std::size(expectedPictures)); ++picture) {
            QTest::addRow("%s, %s", leftOut.isEmpty() ? "tricks" : "plain", expectedPictures[picture].name)
                << program << leftOut << picture;
        }
    }
}

void TestStartPictures::showsThePictureItShowedBefore()
{
    QFETCH(QString, program);
    QFETCH(QString, leftOut);
    QFETCH(int, picture);
    const Expected &expected = expectedPictures[picture];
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
    if (!leftOut.isEmpty())
        environment.insert(QStringLiteral("ZORVEK_START_LEAVE_OUT"), leftOut);
    // libxkbcommon-x11 copies the keymap's names with strndup from buffers without a terminator,
    // which the strict string checks report as an overflow.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                           .replace(QStringLiteral("strict_string_checks=1"),
                                                                    QStringLiteral("strict_string_checks=0")));
    QProcess console;
    console.setProcessEnvironment(environment);
    if (picture > 0) {
        // A first start (the login page, which keeps Chinese as the language once its first frame is
        // out), then a start with a stored login: the frame with its first page.
        console.start(program, {});
        QVERIFY(console.waitForStarted());
        const QString settings = config.filePath(QStringLiteral("Zorvek/Zorvek.ini"));
        QVERIFY(QTest::qWaitFor(
            [&settings] {
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) && file.readAll().contains("app_first");
            },
            waitMs(60000)));
        endProcess(console);
        Storage::setLocation(config.filePath(QStringLiteral("Zorvek")));
        const auto tokens = backend->issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(QStringLiteral("token"), tokens.token);
        Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken);
        Storage::reset();
    }
    console.start(program, {});
    QVERIFY(console.waitForStarted());
    const auto end = qScopeGuard([&console] { endProcess(console); });
    const QString captureTo = qEnvironmentVariable("ZORVEK_CAPTURE_PICTURES");
    QImage shown;
    // What the window shows once it is unchanged over two seconds of looking, with something drawn.
    const auto settle = [&] {
        QByteArray last;
        int unchanged = 0;
        return QTest::qWaitFor(
            [&] {
                shown = display.window(expected.window);
                const QByteArray now = digest(shown);
                const bool drawn = !now.isEmpty() && shown.pixel(shown.width() / 2, shown.height() / 2) != 0xFF000000;
                unchanged = drawn && now == last ? unchanged + 1 : 0;
                last = now;
                QTest::qWait(500);
                return unchanged >= 4;
            },
            waitMs(60000));
    };
    if (picture == 2) {
        // The miners page, opened from the left menu once the frame is shown.
        QVERIFY(captureTo.isEmpty() ? QTest::qWaitFor(
                                          [&] {
                                              return digest(display.window(expected.window)) ==
                                                     expectedPictures[1].digest;
                                          },
                                          waitMs(60000))
                                    : settle());
        QVERIFY(display.pointer(OwnDisplay::windowAt(expected.window) + minersItem, true));
        QVERIFY(display.pointer(QPoint(0, 0), false));
    }

    if (!captureTo.isEmpty()) {
        QVERIFY(settle());
        const QString file = QDir(captureTo).filePath(QString::fromLatin1(expected.name) + QStringLiteral(".png"));
        QVERIFY(shown.save(file));
        qInfo("%s %s %s", expected.name, digest(shown).constData(), qPrintable(file));
        return;
    }
    if (!QTest::qWaitFor([&] { return digest(shown = display.window(expected.window)) == expected.digest; },
                         waitMs(60000))) {
        const QString file = QDir::temp().filePath(
            QStringLiteral("zorvek-picture-%1-%2.png")
                .arg(QLatin1String(leftOut.isEmpty() ? "tricks" : "plain"), QLatin1String(expected.name)));
        shown.save(file);
        QFAIL(qPrintable(QStringLiteral("%1 differs; shown: %2").arg(expected.name, file)));
    }
}

QTEST_MAIN(TestStartPictures)
#include "tst_start_pictures.moc"
