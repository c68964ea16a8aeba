#pragma once

// The container detail view on its own in a window, logged in against the simulated back end.
// Most tests say what the back end answers for the next details load and target change, so the
// figures under test are their own; the others use the seeded container store.

#include "app/app_color.h"
#include "app/localization.h"
#include "box_data.h"
#include "console_fixture.h"
#include "info_toast/info_toast.h"
#include "pages/containers/box_circuit_body.h"
#include "pages/containers/box_detail_parts.h"
#include "pages/containers/box_detail_view.h"
#include "pages/containers/box_tag.h"
#include "services/storage.h"
#include "sim_data.h"
#include "utils/warn_util.h"
#include "widgets/dialog_helper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using json = nlohmann::ordered_json;

class DetailFixture : public ConsoleFixture
{
public:
    static constexpr int siteId = 101;

    DetailFixture()
    {
        storeToken();
        host = std::make_unique<QWidget>();
        host->resize(1055, 760);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new BoxDetailView(host.get());
        layout->addWidget(view);
        host->show();
    }

    ~DetailFixture() override
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QString detailsPath(const QString &id) { return QStringLiteral("box/%1/%2").arg(siteId).arg(id); }
    static QString settempPath() { return QStringLiteral("control/box/settemp/%1").arg(siteId); }

    // The next details load of the container gets these details.
    void serveDetails(const QString &id, const json &details)
    {
        const json reply = {{"code", 0}, {"message", "success"}, {"data", details}};
        server().failNext(QRegularExpression::escape(detailsPath(id)), 1,
                          sim::Failure::rawBody("application/json", QByteArray::fromStdString(reply.dump())));
    }
    void refuseDetails(const QString &id)
    {
        server().failNext(QRegularExpression::escape(detailsPath(id)), 1,
                          sim::Failure::serverError(QStringLiteral("矿箱不存在")));
    }
    // The next target change is taken, or refused with the message.
    void answerSettemp(const QString &refusal = {})
    {
        const QString path = QRegularExpression::escape(settempPath());
        if (refusal.isEmpty()) {
            const json reply = {{"code", 0}, {"message", "success"}, {"data", nullptr}};
            server().failNext(path, 1,
                              sim::Failure::rawBody("application/json", QByteArray::fromStdString(reply.dump())));
        } else {
            server().failNext(path, 1, sim::Failure::serverError(refusal, 400));
        }
    }

    bool waitRequests(const QString &path, int n)
    {
        return waitFor([&] { return requestCount(path) >= n; });
    }

    // Opens the view for a container and waits until its details are shown.
    bool enter(const QString &id, const json &details)
    {
        serveDetails(id, details);
        view->showBox(QString::number(siteId), id);
        return waitFor([&] { return view->boxDetails().has_value(); });
    }

    // Picks an item of a selector with the pointer, as the operator does.
    static void pickItem(QComboBox *selector, int index)
    {
        selector->showPopup();
        QAbstractItemView *list = selector->view();
        const QModelIndex item = selector->model()->index(index, 0);
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    }

    static DialogFrame *openConfirm()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<DialogFrame *>(w);
            if (dialog && dialog->objectName() == QLatin1String("boxTempConfirmDialog") && !dialog->isFinished() &&
                dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static QString labelText(QWidget *root, const QString &name)
    {
        auto *label = root->findChild<QLabel *>(name);
        return label ? label->text() : QStringLiteral("<no %1>").arg(name);
    }
    static QString tagText(QWidget *root, const QString &name)
    {
        auto *tag = root->findChild<BoxTagWidget *>(name);
        return tag ? tag->accessibleName() : QStringLiteral("<no %1>").arg(name);
    }

    static QStringList toastTexts(InfoToast::Kind kind)
    {
        QStringList texts;
        for (InfoToast *toast : InfoToast::shownToasts()) {
            if (toast->kind() == kind)
                texts << toast->title();
        }
        return texts;
    }

    std::unique_ptr<QWidget> host;
    BoxDetailView *view = nullptr;
};
