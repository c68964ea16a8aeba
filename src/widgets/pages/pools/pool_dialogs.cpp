// The pool sub-account dialogs: the add form and the edit form share one layout, one check and one
// result; they differ in title, customer label, starting values and where the pool texts live.
#include "pages/pools/pool_dialogs.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "net/dio_utils.h"
#include "shell/app.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

using DialogStyle::pixelFont;
using DialogStyle::rgb;

constexpr int fieldWidth = 314;
constexpr int fieldHeight = 28;
// Shown under each address field.
const QString addressHint = QStringLiteral("例如：stratum+tcp://btc.pool.example.com:3333");

// Where one form keeps its pool texts: worker, address and observer link of pools 1 to 3.
struct PoolSlots
{
    std::array<QString *, 3> account{};
    std::array<QString *, 3> address{};
    std::array<QString *, 3> observer{};
    // Keeps the edit form's own copies alive as long as the dialog's handlers hold these slots.
    std::shared_ptr<void> owner;
};

// Whether an observer link names one of the pool services the console reads.
bool knownObserver(const QString &link)
{
    const QString lower = link.toLower();
    return lower.contains(QLatin1String("hashtide")) || lower.contains(QLatin1String("f2pool"));
}

// The first failing check's text, or empty when the form may be handed over.
QString checkForm(const PoolSlots &pools)
{
    if (DialogHelper::poolName.isEmpty() || pools.address[0]->isEmpty() || pools.account[0]->isEmpty() ||
        pools.observer[0]->isEmpty())
        return lz(QStringLiteral("Not_selected"));
    if (!knownObserver(*pools.observer[0]))
        return QStringLiteral("矿池1观察者链接错误");
    for (size_t n = 1; n < 3; ++n) {
        const bool any = !pools.address[n]->isEmpty() || !pools.account[n]->isEmpty() || !pools.observer[n]->isEmpty();
        if (!any)
            continue;
        const bool all = !pools.address[n]->isEmpty() && !pools.account[n]->isEmpty() && !pools.observer[n]->isEmpty();
        if (!all)
            return QStringLiteral("矿池%1未填完").arg(n + 1);
        if (!knownObserver(*pools.observer[n]))
            return QStringLiteral("矿池%1观察者链接错误").arg(n + 1);
    }
    // A customer whose id names no record cannot be sent.
    if (DialogHelper::selectCustomer && !DialogHelper::selectCustomer->id.usable())
        return DioUtils::unreadableText();
    return {};
}

PoolFormResult formResult(const PoolSlots &pools, const QString &keptCustomerId)
{
    PoolFormResult result;
    result.name = DialogHelper::poolName;
    if (DialogHelper::selectCustomer) {
        // checkForm refused a customer whose id names none.
        const std::optional<qint64> id = DialogHelper::selectCustomer->id.number();
        result.customerId = id ? QString::number(*id) : QString();
    } else {
        result.customerId = keptCustomerId;
    }
    for (size_t n = 0; n < 3; ++n) {
        result.address[n] = *pools.address[n];
        result.account[n] = *pools.account[n];
        result.observer[n] = *pools.observer[n];
    }
    return result;
}

const QString nameKey = QStringLiteral("name");
const QString customerIdKey = QStringLiteral("customer_id");

// The key of a pool text: "pool" n "_" what, n from 1.
QString poolKey(size_t n, const char *what)
{
    return QStringLiteral("pool%1_%2").arg(n + 1).arg(QLatin1String(what));
}

// Every way out leaves the name, the pool texts and the chosen customer empty.
void clearForm(const PoolSlots &pools)
{
    PoolDialogState::reset();
    for (size_t n = 0; n < 3; ++n) {
        pools.account[n]->clear();
        pools.address[n]->clear();
        pools.observer[n]->clear();
    }
    DialogHelper::selectCustomer.reset();
}

QWidget *fieldLabel(const QString &text, bool required, QWidget *parent)
{
    if (required)
        return DialogHelper::requiredHeading(text, true, parent);
    return DialogKit::textLabel(text, parent, 14, DialogPalette::textColor, true);
}

// A text field bound to slot: every edit stores the whole text through dialogSetState.
QLineEdit *textField(DialogFrame *dialog, const QString &name, QString *slot, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(fieldWidth, fieldHeight);
    edit->setFont(pixelFont(14));
    edit->setPlaceholderText(lz(QStringLiteral("Please_enter_the_content")));
    edit->setText(*slot);
    const auto style = [edit] {
        // The cursor follows the text colour; the selection shows the main colour.
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px;"
                                           " background: white; color: %2; selection-background-color: %3; }")
                                .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor),
                                     AppColor::main().name(QColor::HexRgb)));
    };
    style();
    QObject::connect(edit, &QLineEdit::textEdited, dialog,
                     [slot](const QString &text) { DialogHelper::setState([slot, text] { *slot = text; }); });
    dialog->addRebuildStep([edit, slot, style] {
        DialogKit::setTextIfChanged(edit, *slot);
        style();
    });
    return edit;
}

// The customer drop-down: the customers by name showing selectCustomer, or one blank item when
// there are none.
QComboBox *customerCombo(DialogFrame *dialog, const QList<CustomerListSimpleEntity> &customers, QWidget *parent)
{
    QStringList names;
    for (const CustomerListSimpleEntity &customer : customers)
        names << customer.name;
    const bool blank = customers.isEmpty();
    if (blank)
        names << QString(65, QLatin1Char(' '));
    QComboBox *combo = DialogKit::dialogCombo(names, fieldWidth, parent);
    combo->setObjectName(QStringLiteral("poolCustomerCombo"));
    combo->view()->setMinimumWidth(270);
    if (blank) {
        combo->setCurrentIndex(0);
        return combo;
    }
    QObject::connect(combo, &QComboBox::activated, dialog, [customers](int index) {
        if (index >= 0 && index < customers.size())
            DialogHelper::setSelectCustomer(customers.at(index));
    });
    dialog->addRebuildStep([combo, customers] {
        const qsizetype index =
            DialogHelper::selectCustomer ? customers.indexOf(*DialogHelper::selectCustomer) : qsizetype(-1);
        DialogKit::setComboIndex(combo, int(index));
    });
    return combo;
}

// Builds either form over pools, the texts it holds; keptCustomerId goes back as "customer_id"
// while no customer is chosen.
DialogFrame *showPoolForm(QWidget *context, const QString &title, const QString &customerLabel,
                          const QList<CustomerListSimpleEntity> &customers, const PoolSlots &pools,
                          const QString &keptCustomerId, DialogHelper::ResultCallback callback,
                          DialogHelper::Completion done, const QString &objectName)
{
    DialogFrame *dialog = DialogKit::openFrame(context, title, QSize(402, 463), true, std::move(done));
    dialog->setObjectName(objectName);
    QVBoxLayout *body = dialog->bodyLayout();
    body->setContentsMargins(0, 0, 0, 0);

    auto *scroll = new QScrollArea(dialog->body());
    scroll->setObjectName(QStringLiteral("poolFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("poolFormColumn"));
    column->setStyleSheet(QStringLiteral("#poolFormColumn { background: white; }"));
    auto *fields = new QVBoxLayout(column);
    fields->setContentsMargins(DialogFrame::bodyIndent, 12, 16, 12);
    fields->setSpacing(6);
    // Each control is read by its label.
    const auto addField = [&](const QString &label, bool required, QWidget *control, bool hint) {
        control->setAccessibleName(label);
        fields->addWidget(fieldLabel(label, required, column));
        fields->addWidget(control);
        if (hint)
            fields->addWidget(DialogKit::textLabel(addressHint, column, 12, DialogPalette::hintColor));
        fields->addSpacing(6);
    };

    addField(lz(QStringLiteral("Pool_Name")), true,
             textField(dialog, QStringLiteral("poolNameField"), &DialogHelper::poolName, column), false);
    addField(customerLabel, false, customerCombo(dialog, customers, column), false);
    for (size_t n = 0; n < 3; ++n) {
        const int pool = int(n) + 1;
        const bool required = n == 0;
        addField(lz(QStringLiteral("Pool_%1_Address").arg(pool)), required,
                 textField(dialog, QStringLiteral("poolAddress%1Field").arg(pool), pools.address[n], column), true);
        addField(lz(QStringLiteral("Pool_%1_Worker").arg(pool)), required,
                 textField(dialog, QStringLiteral("poolAccount%1Field").arg(pool), pools.account[n], column), false);
        addField(lz(QStringLiteral("Pool_%1_Observer_Link").arg(pool)), required,
                 textField(dialog, QStringLiteral("poolObserver%1Field").arg(pool), pools.observer[n], column), false);
    }
    fields->addStretch(1);
    scroll->setWidget(column);
    body->addWidget(scroll, 1);

    const auto leave = [dialog, pools] {
        clearForm(pools);
        dialog->finish(false);
    };
    DialogKit::leaveWith(dialog, leave);
    dialog->onOk([dialog, pools, keptCustomerId, callback] {
        const QString refusal = checkForm(pools);
        if (!refusal.isEmpty()) {
            App::showError(dialog, refusal);
            return;
        }
        const QVariantMap result = formResult(pools, keptCustomerId).toMap();
        if (callback)
            callback(result);
        clearForm(pools);
        dialog->finish(true);
    });
    dialog->showDialog();
    return dialog;
}

} // namespace

QVariantMap PoolFormResult::toMap() const
{
    QVariantMap map{{nameKey, name}, {customerIdKey, customerId}};
    for (size_t n = 0; n < 3; ++n) {
        map.insert(poolKey(n, "address"), address[n]);
        map.insert(poolKey(n, "account"), account[n]);
        map.insert(poolKey(n, "observer"), observer[n]);
    }
    return map;
}

PoolFormResult PoolFormResult::fromMap(const QVariantMap &map)
{
    PoolFormResult result;
    result.name = map.value(nameKey).toString();
    result.customerId = map.value(customerIdKey).toString();
    for (size_t n = 0; n < 3; ++n) {
        result.address[n] = map.value(poolKey(n, "address")).toString();
        result.account[n] = map.value(poolKey(n, "account")).toString();
        result.observer[n] = map.value(poolKey(n, "observer")).toString();
    }
    return result;
}

void PoolDialogState::reset()
{
    for (QString *text : {&poolName, &poolAddress1, &poolAddress2, &poolAddress3, &poolAccount1, &poolAccount2,
                          &poolAccount3, &poolObserver1, &poolObserver2, &poolObserver3})
        text->clear();
}

DialogFrame *DialogHelper::showPoolAddDialog(QWidget *context, const QList<CustomerListSimpleEntity> &customers,
                                             ResultCallback callback, const QString &title, Completion done)
{
    PoolSlots pools;
    pools.account = {&poolAccount1, &poolAccount2, &poolAccount3};
    pools.address = {&poolAddress1, &poolAddress2, &poolAddress3};
    pools.observer = {&poolObserver1, &poolObserver2, &poolObserver3};
    return showPoolForm(context, title, lz(QStringLiteral("Customer_Name")), customers, pools, {}, std::move(callback),
                        std::move(done), QStringLiteral("poolAddDialog"));
}

DialogFrame *DialogHelper::showPoolEditDialog(
    QWidget *context, const QString &customerId, const QList<CustomerListSimpleEntity> &customers, const QString &name,
    ResultCallback callback, const QString &pool1Account, const QString &pool1Address, const QString &pool1Observer,
    const QString &pool2Account, const QString &pool2Address, const QString &pool2Observer, const QString &pool3Account,
    const QString &pool3Address, const QString &pool3Observer, Completion done)
{
    selectCustomer.reset();
    bool whole = false;
    const qint64 id = customerId.toLongLong(&whole);
    for (const CustomerListSimpleEntity &customer : customers) {
        if (whole && customer.id == id)
            selectCustomer = customer;
    }
    poolName = name;
    // A stored customer the list does not offer (a stale or failed load) stays the pool's customer
    // unless the operator picks another; 0 names none.
    const QString kept =
        !selectCustomer && !customerId.isEmpty() && customerId != QLatin1String("0") ? customerId : QString();
    // This form's own copies of the pool texts, alive as long as the dialog's handlers.
    auto texts = std::make_shared<std::array<QString, 9>>(
        std::array<QString, 9>{pool1Account, pool1Address, pool1Observer, pool2Account, pool2Address, pool2Observer,
                               pool3Account, pool3Address, pool3Observer});
    PoolSlots pools;
    pools.owner = texts;
    for (size_t n = 0; n < 3; ++n) {
        pools.account[n] = &(*texts)[n * 3];
        pools.address[n] = &(*texts)[n * 3 + 1];
        pools.observer[n] = &(*texts)[n * 3 + 2];
    }
    return showPoolForm(context, lz(QStringLiteral("Edit_Pool")), lz(QStringLiteral("Pool_Customer")), customers, pools,
                        kept, std::move(callback), std::move(done), QStringLiteral("poolEditDialog"));
}
