// The export's save dialog as the operator meets it: Qt's own texts in the console's language
// (also when the language changes while it is open) and the folder it opens in.
#include "app/localization.h"
#include "desktop/save_file_dialog.h"
#include "test_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Opens the dialog through the client's seam, as the export does, and returns it.
QFileDialog *openDialog()
{
    // Opens the dialog through the factory returned by dialog(), with a title, a suggested file
    // name and a callback that ignores the chosen path. The factory must return with the dialog
    // showing and no exec loop, or the test would block here. The dialog is then found by its
    // object name among visible top-level widgets.
    SaveFileDialog::dialog()(QStringLiteral("请选择保存文件目录"), QStringLiteral("report.xlsx"),
                             [](const QString &) {});
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w);
            dialog && dialog->objectName() == QLatin1String(SaveFileDialog::objectName) && dialog->isVisible())
            return dialog;
    }
    // No matching visible dialog gives null, which each caller checks with QVERIFY.
    return nullptr;
}

// Texts read off the open dialog; all three stay empty when textsOf cannot find the widgets.
struct DialogTexts
{
    QString accept;
    QString cancel;
    QString lookIn;
};

// A button's text as read, without its keyboard mnemonic ("保存(&S)" and "&Save" read "保存" and
// "Save"); Qt gives the mnemonic at opening but not after a language change.
QString readable(QString text)
{
    // The "(&X)" suffix is removed before any '&', because removing '&' first would leave "保存(S)",
    // which the pattern no longer matches.
    static const QRegularExpression mnemonic(QStringLiteral(R"(\(&\w\)$)"));
    text.remove(mnemonic);
    return text.remove(QLatin1Char('&'));
}

DialogTexts textsOf(QFileDialog *dialog)
{
    // "buttonBox" and "lookInLabel" name children of Qt's widget-based file dialog, which init
    // forces by turning native dialogs off.
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    auto *lookIn = dialog->findChild<QLabel *>(QStringLiteral("lookInLabel"));
    // Missing widgets give empty texts, so the comparisons fail instead of dereferencing null.
    if (!box || !lookIn)
        return {};
    const auto text = [box](QDialogButtonBox::StandardButton which) {
        // A standard button that is absent reads as an empty string.
        return box->button(which) ? readable(box->button(which)->text()) : QString();
    };
    return {text(QDialogButtonBox::Save), text(QDialogButtonBox::Cancel), lookIn->text()};
}

} // namespace

class TestSaveFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test.
    void init()
    {
        // Qt's own widget dialog, whatever the platform offers.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Deletes every file dialog so the next openDialog finds only its own. It then returns to
    // English without storing that choice.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog *>(w))
                delete w;
        }
        Localization::instance().switchLanguage(QStringLiteral("en"), false);
    }

    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("atOpen");
        QTest::addColumn<QString>("whileOpen"); // empty: no switch while open
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("lookIn");
        QTest::newRow("Chinese when opened") << "zh"
                                             << ""
                                             << "保存"
                                             << "取消"
                                             << "查找范围：";
        QTest::newRow("switched to Chinese while open") << "en"
                                                        << "zh"
                                                        << "保存"
                                                        << "取消"
                                                        << "查找范围：";
        QTest::newRow("back to English while open") << "zh"
                                                    << "en"
                                                    << "Save"
                                                    << "Cancel"
                                                    << "Look in:";
        QTest::newRow("English throughout") << "en"
                                            << ""
                                            << "Save"
                                            << "Cancel"
                                            << "Look in:";
    }

    // The language at opening and an optional switch while open decide which Qt texts the buttons
    // and label must show.
    void qtTextsFollowTheLanguage()
    {
        QFETCH(QString, atOpen);
        QFETCH(QString, whileOpen);
        QFETCH(QString, accept);
        QFETCH(QString, cancel);
        QFETCH(QString, lookIn);
        TempStore store;
        Localization::instance().switchLanguage(atOpen);
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        if (!whileOpen.isEmpty()) {
            Localization::instance().switchLanguage(whileOpen);
            QCoreApplication::processEvents(); // LanguageChange is delivered through the event loop
        }
        const DialogTexts texts = textsOf(dialog);
        QCOMPARE(texts.accept, accept);
        QCOMPARE(texts.cancel, cancel);
        QCOMPARE(texts.lookIn, lookIn);
        // The title is the text the caller passed in, so it stays the same in every language.
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请选择保存文件目录"));
    }

    void startsInTheDownloadFolder_data()
    {
        QTest::addColumn<bool>("downloadsExist");
        QTest::newRow("download folder") << true;
        QTest::newRow("no download folder: home") << false;
    }

    // HOME and XDG_CONFIG_HOME are pointed at a temporary directory. The shared_ptr's deleter runs
    // at scope exit, even when a QVERIFY returns early, and puts both variables back.
    void startsInTheDownloadFolder()
    {
        QFETCH(bool, downloadsExist);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const auto restore = std::shared_ptr<void>(nullptr, [&](void *) {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        // No user-dirs file: the download folder is ~/Downloads.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        if (downloadsExist)
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Downloads")));
        QFileDialog *dialog = openDialog();
        QVERIFY(dialog);
        const QString expected = downloadsExist ? home.filePath(QStringLiteral("Downloads")) : home.path();
        // Both paths are made canonical, so a symlinked temporary location still compares equal.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(expected).canonicalPath());
    }
};

// QTEST_MAIN creates the widget application the dialog needs.
QTEST_MAIN(TestSaveFileDialog)
#include "tst_save_file_dialog.moc"
