// Every dialog with rows, driven by its add-row and remove-row icons as an operator presses them:
// the pressed icon outlives its own click (Qt's button code reads it after the click's handlers
// return), the rows shown follow the dialog's state, and every row or icon that went is freed once
// the event loop turns. scripts/memcheck.sh runs this program under valgrind too.

#include "models/site_list_childs_entity.h"
#include "pages/containers/box_dialogs.h"
#include "pages/ipranges/iprange_dialogs.h"
#include "pages/pools/dialog_pool_helper.h"
#include "pages/power/power_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The visible widgets of the dialog whose names match pattern, top to bottom.
QList<QWidget *> shown(DialogFrame *dialog, const QString &pattern)
{
    QList<QWidget *> found;
    for (QWidget *w : dialog->findChildren<QWidget *>(QRegularExpression(pattern))) {
        if (w->isVisibleTo(dialog))
            found.append(w);
    }
    std::sort(found.begin(), found.end(), [dialog](QWidget *a, QWidget *b) {
        return a->mapTo(dialog, QPoint(0, 0)).y() < b->mapTo(dialog, QPoint(0, 0)).y();
    });
    return found;
}

QAbstractButton *shownButton(DialogFrame *dialog, const QString &pattern, int index)
{
    return qobject_cast<QAbstractButton *>(shown(dialog, pattern).value(index));
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A dialog with rows: how it opens, how many rows its state holds (none: only what it shows
// counts), the name of a row's widget, its add icon and the remove icon of the second row.
struct RowDialog
{
    std::function<DialogFrame *(QWidget *context)> open;
    std::function<int()> stateRows;
    QString row;
    std::function<QAbstractButton *(DialogFrame *)> addIcon;
    std::function<QAbstractButton *(DialogFrame *)> removeSecond;
};

const QList<SiteListChildsEntity> areas{{101001, QStringLiteral("A区")}};

RowDialog rowDialog(const QString &name)
{
    if (name == QLatin1String("container batch add")) {
        return {[](QWidget *context) {
                    return DialogHelper::showBoxAddDialog(context, areas, {}, QStringLiteral("批量添加"));
                },
                [] { return int(DialogHelper::listBoxAddData.size()); }, QStringLiteral("^boxAddRow\\d+$"),
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^boxAddRowButton$"), 0); },
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^boxRemoveRowButton$"), 1); }};
    }
    if (name == QLatin1String("IP range batch add")) {
        // The remove icon takes away the ticked rows.
        return {[](QWidget *context) {
                    return DialogHelper::showIpPoolAddDialog(context, areas, {}, QStringLiteral("批量添加"));
                },
                {},
                QStringLiteral("^ipRangeRow$"),
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^ipAddRow$"), 0); },
                [](DialogFrame *d) -> QAbstractButton * {
                    QAbstractButton *tick = shownButton(d, QStringLiteral("^ipRowCheck$"), 1);
                    if (!tick)
                        return nullptr;
                    click(tick);
                    return shownButton(d, QStringLiteral("^ipRemoveRows$"), 0);
                }};
    }
    if (name == QLatin1String("load adjustment times")) {
        return {[](QWidget *context) {
                    return DialogHelper::showPowerAdjustDialog(context, QStringLiteral("1000"), QStringLiteral("kW"),
                                                               {}, QStringLiteral("Add"), QStringLiteral("800"),
                                                               QStringLiteral("kW"));
                },
                [] { return int(DialogHelper::listPowerTime.size()); }, QStringLiteral("^powerTimeRow$"),
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^powerTimeAdd$"), 0); },
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^powerTimeDelete$"), 1); }};
    }
    const auto openCustomer = [](QWidget *context) {
        return DialogPoolHelper::showPoolCustomerEditDialog({}, context, {}, nlohmann::ordered_json::array(), {},
                                                            DialogPoolHelper::CustomerMode::Add);
    };
    if (name == QLatin1String("customer contacts")) {
        return {openCustomer, [] { return int(DialogPoolHelper::listContactPerson.size()); },
                QStringLiteral("^contactLine\\d+$"),
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^contactAdd\\d+$"), 0); },
                [](DialogFrame *d) { return shownButton(d, QStringLiteral("^contactDelete\\d+$"), 1); }};
    }
    return {openCustomer, [] { return int(DialogPoolHelper::listHostedInfo.size()); },
            QStringLiteral("^hostedRow\\d+$"),
            [](DialogFrame *d) { return shownButton(d, QStringLiteral("^hostedAdd\\d+$"), 0); },
            [](DialogFrame *d) { return shownButton(d, QStringLiteral("^hostedDelete\\d+$"), 1); }};
}

} // namespace

class TestDialogRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowIconsNeverFreeWhatIsBeingClicked_data();
    void rowIconsNeverFreeWhatIsBeingClicked();

private:
    std::unique_ptr<QWidget> m_window;
};

void TestDialogRows::init()
{
    DialogHelper::resetState();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestDialogRows::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DialogHelper::resetState();
}

void TestDialogRows::rowIconsNeverFreeWhatIsBeingClicked_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : {"container batch add", "IP range batch add", "load adjustment times", "customer contacts",
                             "customer hosted miners"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDialogRows::rowIconsNeverFreeWhatIsBeingClicked()
{
    QFETCH(QString, dialog);
    const RowDialog kind = rowDialog(dialog);
    DialogFrame *frame = kind.open(m_window.get());
    QVERIFY(frame);
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QCOMPARE(shown(frame, kind.row).size(), 1);

    // Add, add, remove the second row, add; every row and icon met on the way is kept in view.
    const QList<std::pair<std::function<QAbstractButton *(DialogFrame *)>, int>> presses{
        {kind.addIcon, 2}, {kind.addIcon, 3}, {kind.removeSecond, 2}, {kind.addIcon, 3}};
    QList<QPointer<QWidget>> met;
    for (const auto &[icon, rowsAfter] : presses) {
        for (QWidget *row : shown(frame, kind.row))
            met.append(row);
        const QPointer<QAbstractButton> pressed(icon(frame));
        QVERIFY(pressed);
        met.append(pressed.data());
        click(pressed);
        // Qt's button code reads the icon after the handlers of its click return.
        QVERIFY2(pressed, "the pressed icon was freed inside its own click");
        if (kind.stateRows)
            QCOMPARE(kind.stateRows(), rowsAfter);
        // New rows show once the event loop turns.
        QTRY_COMPARE(shown(frame, kind.row).size(), rowsAfter);
    }

    // What went is freed once the event loop turns; nothing is left outside the dialog.
    QTRY_VERIFY(std::all_of(met.cbegin(), met.cend(),
                            [frame](const QPointer<QWidget> &w) { return w.isNull() || frame->isAncestorOf(w); }));
    click(frame->cancelButton());
}

QTEST_MAIN(TestDialogRows)
#include "tst_dialog_rows.moc"
