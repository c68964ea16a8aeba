#pragma once

// The hosting-customer dialog: name, price and unit, one to three contacts and the table of hosted
// miners. Its state lives in static fields of DialogPoolHelper, like the families of DialogHelper;
// every way out resets them, and DialogHelper::resetState() resets them too.

#include "models/miner_list_page_items.h"
#include "models/miner_moder_entity.h"
#include "widgets/dialog_helper.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "net/json_instance.h"

#include <functional>
#include <optional>

// One contact being edited.
struct CustomerContactEntry
{
    QString name;
    QString email;
    friend bool operator==(const CustomerContactEntry &, const CustomerContactEntry &) = default;
};

// One row of the hosted-miner table. The texts are what the row shows and sends; hosted_count is the
// last count accepted from its field (or the stored text).
struct CustomerHostedRow
{
    QString miner_type;
    QString hashrate;
    QString rate_unit;
    QString currency;
    QString hosted_count;
    // The model picked (or matched when the row was stored); none for an empty row and for a stored
    // row whose model the list no longer offers.
    std::optional<MinerModerEntity> model;
    QStringList hashrate_list;
    // A stored row whose model is not offered keeps the object it came as, so a save sends it back
    // (its hashrate and count as whole numbers) instead of erasing those miners.
    std::optional<nlohmann::ordered_json> stored;
};

// What the customer dialog hands over: {"json": body}. The callback receives that map; the dialog
// builds it with toMap() and the page reads it with fromMap().
struct CustomerDialogResult
{
    // The customer as the back end takes it: "name", "elec_price", "currency", "contact_person",
    // "hosted_info".
    nlohmann::ordered_json json;

    nlohmann::ordered_json toMap() const;
    static CustomerDialogResult fromMap(const nlohmann::ordered_json &map);
};

class DialogPoolHelper
{
public:
    DialogPoolHelper() = delete;

    enum class CustomerMode { Add, Edit };

    // Handed {"json": body} when the user confirms, before the dialog closes.
    using CustomerResultCallback = std::function<void(const nlohmann::ordered_json &result)>;

    // The electricity-price units offered, in this order.
    static inline const QStringList listUnit = {
        QStringLiteral("USD/kWh"), QStringLiteral("CNY/kWh"), QStringLiteral("RM/kWh"), QStringLiteral("KZT/kWh"),
        QStringLiteral("IDR/kWh"), QStringLiteral("AED/kWh"), QStringLiteral("SUR/kWh")};
    // The contacts being edited; one empty entry whenever the dialog is closed.
    static inline QList<CustomerContactEntry> listContactPerson = {CustomerContactEntry{}};
    // The hosted-miner rows being edited; one empty row whenever the dialog is closed.
    static inline QList<CustomerHostedRow> listHostedInfo = {CustomerHostedRow{}};
    static inline QString customerName;
    // Empty, the price handed in, or the last typed text that reads as a number.
    static inline QString customerElecPrice;
    static inline QString customerCurrency;
    // The total of hosted units; empty while none was computed.
    static inline QString hostedCountSum;
    // The rebuild of the open customer dialog; every build stores it.
    static inline DialogHelper::SetState customerSetState;

    // Limits of the two tables: contacts, rows the add icon makes, rows shown.
    static constexpr int maxContacts = 3;
    static constexpr int maxAddedHostedRows = 9;
    static constexpr int shownHostedRows = 10;

    static void reset();
    // Applies a change and redraws the open customer dialog; without one only applies it.
    static void setCustomerState(const std::function<void()> &change);

    // Opens the customer dialog and returns at once with it. contacts, hostedRows (the objects of
    // "customer/list/info"), name, elecPrice and currency describe the stored customer in edit mode
    // and are not read in add mode. Ok needs a name, a price and a unit, and a model, hashrate and
    // count on every row that has a model or a count.
    static DialogFrame *showPoolCustomerEditDialog(const QList<MPoolContactPerson> &contacts, QWidget *context,
                                                   const QList<MinerModerEntity> &models,
                                                   const nlohmann::ordered_json &hostedRows,
                                                   CustomerResultCallback callback, CustomerMode mode,
                                                   const QString &name = {}, const QString &elecPrice = {},
                                                   const QString &currency = {}, DialogHelper::Completion done = {});

    // The customer dialog open now, or null: its state is shared, so a second one must not open.
    static DialogFrame *openCustomerDialog();

    // A count text as the table accepts it: a whole number (in the finite grammar of the price field).
    static std::optional<qint64> wholeCount(const QString &text);
    // The total of the accepted counts of every row.
    static QString countSum(const QList<CustomerHostedRow> &rows);
    // Whether Ok may send the form as it stands (the name, price, unit and rows checks).
    static bool customerComplete();
    // The body Ok hands over, from the static fields.
    static nlohmann::ordered_json customerBody();
};
