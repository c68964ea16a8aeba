/*
 * Stores tokens issued for the demo user, then builds a top-level window holding a bare page
 * widget with the batch and export buttons, both wired to MmMoniterBatch. The calls go through a
 * MinerBatchContext whose getters read this fixture's own fields. Tests set site, total, selected,
 * filter and pools. They drive the window with the static helpers (openMenu, pick, click, type,
 * choose) and read the outcome through toasts, bodies and controlRequests. Each getter is a lambda
 * over this, so a value is read only when the batch code asks for it, and a test can change page
 * state while a dialog is open. The destructor finishes any unfinished DialogFrame before the
 * window goes.
 */
#pragma once

// A stand-in for the miners page: a window with the "Batch_Operation" and "Export" buttons whose
// state fills a MinerBatchContext, against the simulated back end with a logged-in user.

#include "app/localization.h"
#include "console_fixture.h"
#include "info_toast/info_toast.h"
#include "miner_data.h"
#include "models/miner_list_page_items.h"
#include "pages/miners/miner_dialogs.h"
#include "pages/miners/mm_moniter_batch.h"
#include "services/storage.h"
#include "sim_data.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <memory>

using json = nlohmann::ordered_json;

// QVERIFY for helpers that return no value.
#ifndef QVERIFY_NO_FAIL
#define QVERIFY_NO_FAIL(statement)                                                                                     \
    do {                                                                                                               \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__))                         \
            return;                                                                                                    \
    } while (false)
#endif

// Opens the menu on a press of the primary mouse button only, as the miners page does.
class MenuPressFilter : public QObject
{
public:
    // Parenting the filter to the button ties its lifetime to the button, so the fixture never
    // deletes it.
    MenuPressFilter(QWidget *button, std::function<void(QPoint)> open) : QObject(button), m_open(std::move(open))
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Releases, double clicks and every other event type pass through untouched.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A press counts only when it comes from a device of the mouse type, so touch and pen
            // presses never open the menu.
            const bool fromMouse =
                mouse->pointingDevice() && mouse->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
            // buttons() must equal LeftButton exactly, so a left press made while another button
            // is held is ignored, and so is a right press.
            if (fromMouse && mouse->buttons() == Qt::LeftButton) {
                auto *widget = static_cast<QWidget *>(watched);
                // The press position is button-local; mapping it into the window's coordinates
                // gives the callback a point it can place the menu at.
                m_open(widget->mapTo(widget->window(), mouse->position().toPoint()));
            }
        }
        // The base filter is returned rather than true, so the button still receives the press.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> m_open;
};

// Members are built in declaration order: the temporary store and the simulated back end exist
// before the constructor body stores tokens and builds the window.
struct BatchFixture
{
    // Matches the trailing "101" of every control and export path the tests expect.
    static constexpr int siteId = 101;

    TempStore store;
    SimBackend backend;
    std::unique_ptr<QWidget> window;
    QWidget *page = nullptr;
    QPushButton *batchButton = nullptr;
    QPushButton *exportButton = nullptr;

    // The page state the context reads.
    QString site = QString::number(siteId);
    // What the context reports as the filtered row count.
    int total = 0;
    // Shared so that the context hands out this very list: select() refills it in place, and a
    // reader holding it sees the change.
    std::shared_ptr<MinerRowList> selected = std::make_shared<MinerRowList>();
    json filter = json::object();
    QList<PoolsubaccountListAllEntity> pools;
    // Counts calls to the context's reloadAfterOffshelf; tests expect 1 only after a take-off the
    // back end accepted.
    int offshelfReloads = 0;

    explicit BatchFixture(QSize size = QSize(760, 560))
    {
        // The tokens go into Storage under the same keys the console reads, so every request the
        // batch code sends is authenticated.
        const auto tokens = backend->issueTokens(QString::fromLatin1(sim::SimServer::demoUser));
        Storage::setString(QStringLiteral("token"), tokens.token);
        Storage::setString(QStringLiteral("refresh_token"), tokens.refreshToken);

        // The window sits at (0, 0) with a fixed size, so button geometry and mapped menu
        // positions are predictable.
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("window"));
        window->resize(size);
        window->move(0, 0);
        page = new QWidget(window.get());
        page->setObjectName(QStringLiteral("MmMoniterPage"));
        page->setGeometry(window->rect());
        batchButton = new QPushButton(lz(QStringLiteral("Batch_Operation")), page);
        batchButton->setObjectName(QStringLiteral("batchOperationButton"));
        batchButton->setGeometry(40, 80, 120, 32);
        exportButton = new QPushButton(lz(QStringLiteral("Export")), page);
        exportButton->setObjectName(QStringLiteral("exportButton"));
        // Placed 160 px from the right edge, so with the default width of 760 it sits at x = 600.
        exportButton->setGeometry(size.width() - 160, 80, 120, 32);
        // The menu opens on press through MenuPressFilter, not on clicked, and context() is built
        // anew on every press.
        new MenuPressFilter(batchButton, [this](QPoint at) { MmMoniterBatch::openMenu(context(), at); });
        // Export runs on a full click, unlike the batch menu, which opens on press.
        QObject::connect(exportButton, &QPushButton::clicked, page,
                         [this] { MmMoniterBatch::exportMiners(context()); });
        window->show();
        // On failure QVERIFY_NO_FAIL records the test failure and returns from the constructor,
        // leaving the fixture built but unexposed.
        QVERIFY_NO_FAIL(QTest::qWaitForWindowExposed(window.get()));
    }

    ~BatchFixture()
    {
        // Dialogs are top-level widgets not owned by the window, so each one still open is
        // finished with false here before the window is destroyed.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<DialogFrame *>(w); dialog && !dialog->isFinished())
                dialog->finish(false);
        }
        // The window goes first, then the shared dialog state is reset.
        window.reset();
        DialogHelper::resetState();
        // Flushes deleteLater'd widgets, so nothing from this fixture is still alive when the next
        // test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns a fresh context whose lambdas capture this, so the fixture must outlive every
    // context it hands out.
    MinerBatchContext context()
    {
        MinerBatchContext c;
        c.page = page;
        // Site, total, selection, filter and pools are all read when called, not when the context
        // is built.
        c.siteId = [this] { return site; };
        c.filterTotal = [this] { return total; };
        c.selectedRows = [this] { return selected; };
        c.filterJson = [this] { return filter; };
        c.poolGroups = [this] { return pools; };
        // Swaps in a new empty list rather than clearing the old one, so a caller still holding
        // the previous list keeps its rows.
        c.reloadAfterOffshelf = [this] {
            ++offshelfReloads;
            selected = std::make_shared<MinerRowList>();
        };
        return c;
    }

    // The ids of the site's first miners in the simulated back end.
    QList<qint64> minerIds(int count)
    {
        // Takes ids in the back end's row order; if the site has fewer than count rows it returns
        // them all, and a count of 0 gives an empty list.
        QList<qint64> ids;
        const auto &rows = backend->data().miners().miners(siteId);
        for (int i = 0; i < count && i < int(rows.size()); ++i)
            ids << rows[size_t(i)]["id"].get<qint64>();
        return ids;
    }

    // Selects rows with these ids, in this order.
    void select(const QList<qint64> &ids)
    {
        // Clears and refills the same list object, so a dialog already holding it sees the new
        // rows. Duplicate ids are kept.
        selected->clear();
        for (qint64 id : ids) {
            // Each row carries only its id; every other member keeps its default.
            auto row = std::make_shared<MinerListPageItems>();
            row->id = RecordId(id);
            selected->append(row);
        }
    }

    void loadPools()
    {
        // Replaces the list each call. Groups that fromJson rejects are skipped, so a position in
        // pools follows the accepted groups only.
        pools.clear();
        for (const json &group : backend->data().miners().poolGroups(siteId)) {
            if (auto entity = PoolsubaccountListAllEntity::fromJson(group))
                pools << *entity;
        }
    }

    // ---- what a user does --------------------------------------------------------------------

    QMenu *openMenu(Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(20, 16))
    {
        // A press opens the menu through the filter; the release then ends the gesture on the
        // button, as a real click would.
        QTest::mousePress(batchButton, button, {}, at);
        QTest::mouseRelease(batchButton, button, {}, at);
        return menu();
    }

    // Null when no popup is active or the active popup is not a QMenu.
    static QMenu *menu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    // Opens the menu and picks the entry; returns the dialog it opened.
    DialogFrame *pick(const QString &actionName)
    {
        // Returns null when the menu did not open or has no action with that object name, letting
        // the caller's QVERIFY catch it.
        QMenu *m = openMenu();
        if (!m)
            return nullptr;
        QAction *action = m->findChild<QAction *>(actionName);
        if (!action)
            return nullptr;
        // Clicks the centre of the entry's rectangle, as a user would, instead of triggering the
        // action directly.
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action).center());
        return openDialog();
    }

    static DialogFrame *openDialog()
    {
        // Keeps the last unfinished, visible DialogFrame in top-level order; returns null when
        // there is none.
        DialogFrame *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<DialogFrame *>(w); dialog && !dialog->isFinished() && dialog->isVisible())
                found = dialog;
        }
        return found;
    }

    template <typename T> static T *child(DialogFrame *dialog, const QString &name)
    {
        // A null dialog yields null, so chained lookups fail at the caller's check instead of
        // crashing here.
        return dialog ? dialog->findChild<T *>(name) : nullptr;
    }

    static void click(QWidget *widget)
    {
        // A null widget fails the test and returns without clicking.
        QVERIFY_NO_FAIL(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Types text as a user would: keys for plain characters, an input method for others.
    static void type(QWidget *widget, const QString &text)
    {
        // The text is plain only if every character is ASCII, below 0x80; empty text counts as
        // plain and types nothing.
        bool plain = true;
        for (QChar c : text)
            plain = plain && c.unicode() < 0x80;
        // For "3000", for example, each character is sent as its own key click.
        if (plain) {
            QTest::keyClicks(widget, text);
            return;
        }
        // Other text, such as Chinese, arrives as one committed input-method string sent straight
        // to the widget.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(widget, &event);
    }

    // Picks an item of a combo box through its pop-up list.
    static void choose(QComboBox *combo, int index)
    {
        // The click goes through the pop-up view, so the combo changes its index exactly as it
        // does for a user.
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // The point clicked is the centre of row index's visual rectangle in the view's viewport.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
        // Lets the pop-up close and the index change land before the caller goes on.
        QCoreApplication::processEvents();
    }

    // The texts of the notices on screen, oldest first; each prefixed "ok:" or "error:".
    static QStringList toasts()
    {
        // Toasts that are already closing are left out, so a dismissed notice never counts.
        QStringList texts;
        for (InfoToast *toast : InfoToast::shownToasts()) {
            // Success becomes "ok:" and every other kind "error:", so a restart that worked reads
            // as "ok:" followed by its title.
            if (!toast->isClosing())
                texts << (toast->kind() == InfoToast::Kind::Success ? QStringLiteral("ok:")
                                                                    : QStringLiteral("error:")) +
                             toast->title();
        }
        return texts;
    }

    // Closes every notice, as a click beside it would.
    static void dismissToasts()
    {
        // Clicks a point 1 px from the left and 2 px above the bottom of each open toast.
        for (InfoToast *toast : InfoToast::shownToasts()) {
            if (!toast->isClosing())
                QTest::mouseClick(toast, Qt::LeftButton, {}, QPoint(1, toast->height() - 2));
        }
        // Processes events so the closes have started before the caller checks toasts().
        QCoreApplication::processEvents();
    }

    // Bodies the back end received for a path below /api/v1/.
    QStringList bodies(const QString &path) { return recordedBodies(backend.server(), path); }

    // All requests to control/miner/... so far.
    int controlRequests()
    {
        // Counts every request to the control prefix over the fixture's life, whatever its method,
        // so a test expecting 1 also proves no second command was sent.
        int n = 0;
        for (const auto &request : backend->requests()) {
            // The match is on the full path, including the "/api/v1/" prefix.
            if (request.path.startsWith(QLatin1String("/api/v1/control/")))
                ++n;
        }
        return n;
    }
};
