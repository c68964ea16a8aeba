// The customer tab's add and edit: the customer dialog, and the requests that send what it hands
// over.
#include "pages/pools/mpool_config_page_state.h"

#include "list_page/list_change.h"
#include "net/address/endpoints.h"
#include "net/typed_reads.h"
#include "pages/pools/dialog_pool_helper.h"

#include <QPointer>

using nlohmann::ordered_json;

void MPoolConfigPageState::openCustomerAdd()
{
    const QPointer<MPoolConfigPageState> self(this);
    DialogPoolHelper::showPoolCustomerEditDialog(
        {}, pageWidget(), minerModels, ordered_json::array(),
        [self, site = commandSite()](const ordered_json &result) {
            if (self && site.stillShown())
                self->getNetCustomerAdd(CustomerDialogResult::fromMap(result).json);
        },
        DialogPoolHelper::CustomerMode::Add);
}

void MPoolConfigPageState::getNetCustomerListInfo(qint64 id, const QString &name, const QString &elecPrice,
                                                  const QString &currency, const QList<MPoolContactPerson> &contacts)
{
    const QPointer<MPoolConfigPageState> self(this);
    // Each row is checked to be an object; the dialog takes the rows as they came, so a row it
    // cannot match to a model goes back unchanged.
    getRecordList<MinerListPageItems>(
        recordUrl(Endpoints::customerListInfo, id), this, loads,
        [self, id, name, elecPrice, currency, contacts](const QList<MinerListPageItems> &, const ordered_json &rows) {
            // A second click on an edit icon before the rows came would open a second dialog over
            // the same state.
            if (!self || !self->pageWidget() || DialogPoolHelper::openCustomerDialog())
                return;
            DialogPoolHelper::showPoolCustomerEditDialog(
                contacts, self->pageWidget(), self->minerModels, rows,
                [self, site = self->commandSite(), id](const ordered_json &result) {
                    if (self && site.stillShown())
                        self->getNetCustomerEdit(id, CustomerDialogResult::fromMap(result).json);
                },
                DialogPoolHelper::CustomerMode::Edit, name, elecPrice, currency);
        });
}

void MPoolConfigPageState::getNetCustomerAdd(const ordered_json &body)
{
    postChange(pageWidget(), siteUrl(Endpoints::customerAdd), body, QStringLiteral("添加成功!"), reloadOnSuccess());
}

void MPoolConfigPageState::getNetCustomerEdit(qint64 id, ordered_json body)
{
    body["id"] = id;
    putChange(pageWidget(), recordUrl(Endpoints::customerUpdate, id), body, QStringLiteral("修改成功!"),
              reloadOnSuccess());
}
