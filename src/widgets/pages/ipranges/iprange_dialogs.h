#pragma once

// The IP range page's dialogs: the batch add of several ranges and the edit of one, and the
// fields only they use.

#include "widgets/dialog_helper.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

// Fields of the IP range dialogs (with selectArea, which every way out of them clears too).
namespace IpRangeDialogState {
inline QString accountText;
inline QString passwordText;
// The "Select_All" box of the batch add.
inline bool selectAll = false;

void reset();
} // namespace IpRangeDialogState

// What the dialogs hand over. Each callback receives the map its dialog names; the dialog builds it
// with toMap() and the page reads it with fromMap().

// A range of the batch add: "select" and the octets "ip1" … "ip8" (start, then end) as stored;
// an octet never typed or copied is empty. "shown": what the eight fields showed (an end field
// shows its stored octet as a hint while empty), so the dialog can open again as it was left.
struct IpRangeRow
{
    bool select = false;
    std::array<QString, 8> ip;
    std::array<QString, 8> shown;
};

// The batch add; {"list" (the rows), "account", "password", "site_id"}.
struct IpRangeAddResult
{
    QList<IpRangeRow> list;
    QString account;
    QString password;
    // The chosen area's site_id.
    qint64 siteId = 0;

    QVariantMap toMap() const;
    static IpRangeAddResult fromMap(const QVariantMap &map);
};

// The edit of one range; {"start_ip", "end_ip", "account", "password", "site_id"}.
struct IpRangeEditResult
{
    QString startIp;
    QString endIp;
    QString account;
    QString password;
    qint64 siteId = 0;

    QVariantMap toMap() const;
    static IpRangeEditResult fromMap(const QVariantMap &map);
};

namespace DialogHelper {

using namespace IpRangeDialogState;

// Batch add; result {"list" (rows {"select", "ip1" … "ip8", "shown"}), "account", "password",
// "site_id" (integer)}. Ok needs a row, an area, an account and a password, and an end 4 of 0–255.
// Given typed (what an earlier Ok handed over), it opens as that Ok left it: its rows, account,
// password and area.
DialogFrame *showIpPoolAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas, ResultCallback callback,
                                 const QString &title, Completion done = {},
                                 const std::optional<IpRangeAddResult> &typed = std::nullopt);
// Edit of one range; result {"start_ip", "end_ip", "account", "password", "site_id"}. An area id
// that is not a whole number chooses no area.
DialogFrame *showIpPoolEditDialog(QWidget *context, const QString &endIp, const QList<SiteListChildsEntity> &areas,
                                  const QString &account, const QString &password, ResultCallback callback,
                                  const QString &areaId, const QString &areaName, const QString &startIp,
                                  Completion done = {});

} // namespace DialogHelper
