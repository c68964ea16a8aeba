#pragma once

// The console against the simulated back end with the container page opened from the left menu,
// and the getters its tests share.

#include "box_data.h"
#include "console_fixture.h"
#include "grid_driver.h"
#include "info_toast/info_toast.h"
#include "pages/containers/box_detail_view.h"
#include "pages/containers/mboxm_page.h"
#include "pages/containers/mboxm_page_state.h"
#include "tv_items_view/tv_items_view.h"
#include "widgets/dialog_helper.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using json = nlohmann::ordered_json;

class BoxFixture : public ConsoleFixture, public GridDriver<BoxFixture>
{
public:
    static constexpr int siteId = 101;

    BoxFixture() { DialogHelper::resetState(); }
    ~BoxFixture() override
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DialogHelper::resetState();
    }

    std::vector<json> &boxes(int site = siteId) { return server().data().boxes().rows(site); }

    // The frame, then "Coolvane_Monitoring" in the left menu; waits for the summary, page 1 and
    // the areas.
    MBoxMPage *openPage()
    {
        if (!ConsoleFixture::openPage<MBoxMPage>(QStringLiteral("leftMenu_mboxm")))
            return nullptr;
        return settle() ? page() : nullptr;
    }

    bool settle()
    {
        const bool ok = waitFor([this] {
            MBoxMPageState *s = state();
            return s && !s->isLoading() && s->page() > 1 && s->boxAnggregation && server().pendingDelayed() == 0;
        });
        QCoreApplication::processEvents();
        return ok;
    }

    static MBoxMPage *page() { return content<MBoxMPage>(); }
    static MBoxMPageState *state() { return page() ? page()->state() : nullptr; }
    static TvItemsView<MinerListPageItemsPtr> *grid() { return page() ? page()->grid() : nullptr; }

    static QString path(const char *base, int site = siteId)
    {
        return QStringLiteral("%1/%2").arg(QLatin1String(base)).arg(site);
    }

    // The open dialog of that object name, once it is shown.
    template <typename T = DialogFrame> static T *dialog(const QString &name)
    {
        T *found = nullptr;
        (void)waitFor(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == name && w->isVisible()) {
                        found = qobject_cast<T *>(w);
                        return found != nullptr;
                    }
                }
                return false;
            },
            5000);
        return found;
    }
    // The dialog of that object name shown at this moment, or null.
    static DialogFrame *openDialog(const QString &name)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<DialogFrame *>(w);
        }
        return nullptr;
    }
    static bool dialogGone(const QString &name)
    {
        return waitFor(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == name && w->isVisible())
                        return false;
                }
                return true;
            },
            5000);
    }

    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The last toast shown, once one with that text is up.
    static InfoToast *toast(const QString &text)
    {
        InfoToast *found = nullptr;
        (void)waitFor(
            [&] {
                for (InfoToast *t : InfoToast::shownToasts()) {
                    if (t->title() == text)
                        found = t;
                }
                return found != nullptr;
            },
            5000);
        return found;
    }

    // The rows' ids the page holds.
    static QList<qint64> rowIds()
    {
        QList<qint64> ids;
        for (const MinerListPageItemsPtr &row : *state()->rowList())
            ids << row->id.number().value();
        return ids;
    }
};
