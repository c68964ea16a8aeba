#pragma once

// The container page's dialogs: the batch add of containers and the edit of one container, and
// the fields only they use. The confirmation before a delete is shared: widgets/dialog_helper.h.

#include "widgets/dialog_helper.h"

#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

// Fields of the container dialogs.
namespace BoxDialogState {
// A row of the add dialog: "name", "ip1" … "ip4", all empty.
QMap<QString, QString> emptyBoxRow();
// The rows of the add dialog; one empty row whenever it is not open.
inline QList<QMap<QString, QString>> listBoxAddData = {emptyBoxRow()};
// The model chosen in the add dialog; empty when none.
inline QString selectBoxModel;
// Focus handles of the add dialog: the four octet fields (ip1FocusNode … ip4FocusNode) of
// each row, for the focus moves.
inline QList<std::array<QPointer<QLineEdit>, 4>> boxFocusNodes;
// The name and the address being edited in the edit dialog.
inline QString boxEditName;
inline QString boxEditIp;

void reset();
} // namespace BoxDialogState

// What the dialogs hand over. Each callback receives the map its dialog names; the dialog builds it
// with toMap() and the page reads it with fromMap().

// A row of the batch add: "name" and the octets "ip1" … "ip4", as typed.
struct BoxAddRow
{
    QString name;
    std::array<QString, 4> ip;
};

// The batch add; {"list" (the rows), "site_id", "category"}.
struct BoxAddResult
{
    QList<BoxAddRow> list;
    // The chosen area's site_id.
    qint64 siteId = 0;
    // The chosen model.
    QString category;

    QVariantMap toMap() const;
    static BoxAddResult fromMap(const QVariantMap &map);
};

// The edit of one container; {"name", "ip"}.
struct BoxEditResult
{
    QString name;
    QString ip;

    QVariantMap toMap() const;
    static BoxEditResult fromMap(const QVariantMap &map);
};

namespace DialogHelper {

using namespace BoxDialogState;

// Batch add; result {"list" (the rows: "name", "ip1" … "ip4"), "site_id" (integer), "category"}.
// An Ok without model or area is refused without a word. Given typed (what an earlier Ok handed
// over), it opens as that Ok left it: its rows, model and area.
DialogFrame *showBoxAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas, ResultCallback callback,
                              const QString &title, Completion done = {},
                              const std::optional<BoxAddResult> &typed = std::nullopt);
// 40 per row and 270 besides, at most the window's height (then the rows scroll).
int boxAddHeight(int rows, int windowHeight);
// Edit of one container; result {"name", "ip"}. An Ok with either empty is refused.
DialogFrame *showBoxEditDialog(QWidget *context, const QString &ip, const QString &name, ResultCallback callback,
                               Completion done = {});
void setSelectBoxModel(const QString &model);

} // namespace DialogHelper
