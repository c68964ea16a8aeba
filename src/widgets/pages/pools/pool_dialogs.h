#pragma once

// The pool sub-account dialogs of the pool and customer page, and the fields only they use. The
// customer dialog is DialogPoolHelper (dialog_pool_helper.h).

#include "models/customer_list_simple_entity.h"
#include "widgets/dialog_helper.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>

// Fields of the pool sub-account dialogs: the name typed in either form, and the pool texts of the
// add form (the edit form keeps its pool texts in its own call). The chosen customer is the shared
// selectCustomer.
namespace PoolDialogState {
inline QString poolName;
inline QString poolAddress1;
inline QString poolAddress2;
inline QString poolAddress3;
inline QString poolAccount1;
inline QString poolAccount2;
inline QString poolAccount3;
inline QString poolObserver1;
inline QString poolObserver2;
inline QString poolObserver3;

void reset();
} // namespace PoolDialogState

// What the add and edit forms hand over: {"name", "customer_id", "pool1_address" … "pool3_address",
// "pool1_account" … "pool3_account", "pool1_observer" … "pool3_observer"}, every value a text as
// typed. The callback receives that map; the form builds it with toMap() and the page reads it with
// fromMap().
struct PoolFormResult
{
    QString name;
    // The chosen customer's id, or the stored one the list does not offer; empty for none.
    QString customerId;
    // Pools 1 to 3.
    std::array<QString, 3> address;
    std::array<QString, 3> account;
    std::array<QString, 3> observer;

    QVariantMap toMap() const;
    static PoolFormResult fromMap(const QVariantMap &map);
};

namespace DialogHelper {

using namespace PoolDialogState;

// Add and edit of one pool sub-account; result {"name", "customer_id" (the chosen customer's id
// as text, else empty), "pool1_address" … "pool3_observer"} (texts as typed). Ok checks the
// required fields, each started pool and the observer links. The edit form starts from the
// stored values; a stored customer id the list does not offer goes back unless one is picked.
DialogFrame *showPoolAddDialog(QWidget *context, const QList<CustomerListSimpleEntity> &customers,
                               ResultCallback callback, const QString &title, Completion done = {});
DialogFrame *showPoolEditDialog(QWidget *context, const QString &customerId,
                                const QList<CustomerListSimpleEntity> &customers, const QString &name,
                                ResultCallback callback, const QString &pool1Account, const QString &pool1Address,
                                const QString &pool1Observer, const QString &pool2Account, const QString &pool2Address,
                                const QString &pool2Observer, const QString &pool3Account, const QString &pool3Address,
                                const QString &pool3Observer, Completion done = {});

} // namespace DialogHelper
