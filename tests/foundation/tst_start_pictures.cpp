// What the program shows as a user starts it on a display of their own, with its start-up tricks and
// plain (ZORVEK_START_LEAVE_OUT=all): the login page, the frame with its first page after a start
// with a stored login, and the miners page opened from the left menu. Each must equal, pixel for
// pixel, the picture beside this file that the program showed before its start-up was changed, the
// plain start as the one with its tricks. A picture that differs is kept with a picture of the
// difference (test_pictures.h), and the failure says how many pixels differ, where and by how much.
//
// ZORVEK_CAPTURE_PICTURES=folder saves the pictures a program shows instead, under the names of the
// pictures beside this file (ZORVEK_PICTURES_PROGRAM names another build's program to capture from).
#include "own_display.h"
#include "own_folders.h"
#include "services/storage.h"
#include "test_pictures.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The pictures as the program showed them, in tests/foundation/tst_start_pictures_NAME.png: the
// login page and the miners page at 3d698da, the login page's picture drawn in one pass; the frame
// since the work-mode legend's entries may take a second line.
struct Expected
{
    const char *name;
    QSize window;
};
const Expected expectedPictures[] = {{"login", {1206, 720}}, {"frame", {1174, 600}}, {"miners", {1174, 600}}};

QString pictureFile(const Expected &expected)
{
    return QStringLiteral("tst_start_pictures_%1.png").arg(QLatin1String(expected.name));
}

// The picture the program should show, in 32-bit RGB as the display's pictures are.
QImage expectedPicture(const Expected &expected)
{
    return QImage(QStringLiteral(":/expected/") + pictureFile(expected)).convertToFormat(QImage::Format_RGB32);
}

// Where the left menu's miners item lies in the frame of a start with a stored login.
constexpr QPoint minersItem{60, 130};

void endProcess(QProcess &process)
{
    process.kill();
    process.waitForFinished();
}

// The names a row keeps its pictures under (test_pictures.h): the picture shown and the difference,
// for the row's picture and, in the miners row, for the frame it starts from.
QStringList keptNames(const QString &row)
{
    QStringList names;
    for (const QString &picture : {row, row + QStringLiteral("-frame")}) {
        for (const char *what : {"-shown", "-difference"})
            names << picture + QLatin1String(what);
    }
    return names;
}

// Says what the console did, for a failure: whether it still runs, what it printed last and what it
// asked the back end, in order (QtTest cuts a failure's message short).
void tellConsoleStory(QProcess &console, SimBackend &backend)
{
    if (console.state() == QProcess::NotRunning)
        qInfo("the console ended with status %d", console.exitCode());
    else
        qInfo("the console still runs");
    const QStringList output = QString::fromLocal8Bit(console.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : output.mid(std::max<qsizetype>(0, output.size() - 30)))
        qInfo("console: %s", qPrintable(line));
    for (const sim::RecordedRequest &request : backend->requests())
        qInfo("asked: %s %s", request.method.constData(), qPrintable(request.path));
}

// Waits for the display to show the expected picture in its window. Where it has not within the
// wait, keeps what it showed last and the difference under that name, says what the console did and
// answers how the pictures differ; empty once it shows it.
QString waitForPicture(const OwnDisplay &display, const Expected &expected, const QString &kept, QProcess &console,
                       SimBackend &backend)
{
    const QImage wanted = expectedPicture(expected);
    QImage shown;
    if (QTest::qWaitFor([&] { return (shown = display.window(expected.window)) == wanted; }, waitMs(60000)))
        return {};
    const TestPictures::Difference difference = TestPictures::compare(wanted, shown);
    const QString shownFile = TestPictures::keep(shown, kept + QStringLiteral("-shown"));
    const QString differenceFile = TestPictures::keep(difference.picture, kept + QStringLiteral("-difference"));
    tellConsoleStory(console, backend);
    return QStringLiteral("%1 differs from tests/foundation/%2: %3; shown: %4; difference: %5")
        .arg(QLatin1String(expected.name), pictureFile(expected), difference.describe(),
             shownFile.isEmpty() ? QStringLiteral("(nothing)") : shownFile,
             differenceFile.isEmpty() ? QStringLiteral("(none)") : differenceFile);
}

} // namespace

class TestStartPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aDifferenceIsToldAndKept_data();
    void aDifferenceIsToldAndKept();
    void showsThePictureItShowedBefore_data();
    void showsThePictureItShowedBefore();
};

void TestStartPictures::aDifferenceIsToldAndKept_data()
{
    QTest::addColumn<QList<QPoint>>("changed"); // pixels of the stored login picture changed
    QTest::addColumn<QString>("told");

    QTest::newRow("one pixel") << QList<QPoint>{{600, 360}}
                               << QStringLiteral("1 pixel differs, in a 1 × 1 box at (600, 360); largest step: red 3, "
                                                 "green 0, blue 0");
    QTest::newRow("two corners") << QList<QPoint>{{0, 719}, {1205, 0}}
                                 << QStringLiteral("2 pixels differ, in a 1206 × 720 box at (0, 0); largest step: red "
                                                   "3, green 0, blue 0");
}

// The report of a failed picture, without a display: a stored picture with changed pixels is told
// apart by count, box and step, and both pictures are kept where the failure line says.
void TestStartPictures::aDifferenceIsToldAndKept()
{
    QFETCH(QList<QPoint>, changed);
    QFETCH(QString, told);
    const QImage expected = expectedPicture(expectedPictures[0]);
    QVERIFY(!expected.isNull());
    QImage shown = expected;
    for (const QPoint &at : changed) {
        const QRgb was = shown.pixel(at);
        shown.setPixel(at, qRgb(qRed(was) >= 3 ? qRed(was) - 3 : qRed(was) + 3, qGreen(was), qBlue(was)));
    }
    const TestPictures::Difference difference = TestPictures::compare(expected, shown);
    QCOMPARE(difference.describe(), told);
    const QString name = QStringLiteral("difference-%1").arg(QString::fromLatin1(QTest::currentDataTag()));
    const auto gone = qScopeGuard([&name] {
        TestPictures::forget(name + QStringLiteral("-shown"));
        TestPictures::forget(name + QStringLiteral("-difference"));
    });
    const QString shownFile = TestPictures::keep(shown, name + QStringLiteral("-shown"));
    const QString differenceFile = TestPictures::keep(difference.picture, name + QStringLiteral("-difference"));
    QVERIFY(shownFile.startsWith(TestPictures::folder()));
    QCOMPARE(QImage(shownFile).convertToFormat(QImage::Format_RGB32), shown);
    const QImage kept(differenceFile);
    QCOMPARE(kept.size(), shown.size());
    for (const QPoint &at : changed)
        QCOMPARE(kept.pixel(at), qRgb(255, 0, 0));
}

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
    QCOMPARE(expectedPicture(expected).size(), expected.window);
    // The pictures an earlier run kept of this row go: what the folder holds is this run's.
    const QString row = QStringLiteral("%1-%2").arg(QLatin1String(leftOut.isEmpty() ? "tricks" : "plain"),
                                                    QLatin1String(expected.name));
    for (const QString &name : keptNames(row))
        TestPictures::forget(name);
    OwnDisplay display;
    if (!display.start())
        QSKIP("needs Xvfb");
    QVERIFY(display.pointer(QPoint(0, 0), false));

    SimBackend backend;
    // The dashboard's series end at a fixed time, so that its chart is drawn the same every day.
    backend->setNow(QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    QTemporaryDir config;
    QProcessEnvironment environment = display.programEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), config.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("ZORVEK_BACKEND_URL"), backend->origin());
    if (!leftOut.isEmpty())
        environment.insert(QStringLiteral("ZORVEK_START_LEAVE_OUT"), leftOut);
    QProcess console;
    console.setProcessEnvironment(environment);
    console.setProcessChannelMode(QProcess::MergedChannels);
    endWithTheProgram(console);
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
        QImage last;
        int unchanged = 0;
        return QTest::qWaitFor(
            [&] {
                shown = display.window(expected.window);
                const bool drawn = !shown.isNull() && shown.pixel(shown.width() / 2, shown.height() / 2) != 0xFF000000;
                unchanged = drawn && shown == last ? unchanged + 1 : 0;
                last = shown;
                QTest::qWait(500);
                return unchanged >= 4;
            },
            waitMs(60000));
    };
    if (picture == 2) {
        // The miners page, opened from the left menu once the frame is shown.
        if (captureTo.isEmpty()) {
            const QString differs =
                waitForPicture(display, expectedPictures[1], row + QStringLiteral("-frame"), console, backend);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        } else {
            QVERIFY(settle());
        }
        QVERIFY(display.pointer(OwnDisplay::windowAt(expected.window) + minersItem, true));
        QVERIFY(display.pointer(QPoint(0, 0), false));
    }

    if (!captureTo.isEmpty()) {
        QVERIFY(settle());
        const QString file = QDir(captureTo).filePath(pictureFile(expected));
        QVERIFY(shown.save(file));
        qInfo("%s", qPrintable(file));
        return;
    }
    const QString differs = waitForPicture(display, expected, row, console, backend);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

QTEST_MAIN(TestStartPictures)
#include "tst_start_pictures.moc"
