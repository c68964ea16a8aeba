#pragma once

#include "models/customer_list_simple_entity.h"
#include "models/poolsubaccount_list_all_entity.h"
#include "models/site_list_childs_entity.h"
#include "pages/pools/pool_dialog_state.h"
#include "pages/power/power_dialog_state.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

class MinerListPageItems;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The frame every dialog of DialogHelper stands in: a white panel of fixed size with rounded
// corners over a dimmed window, a header with the title and the close icon, a divider, the body
// and the OK and Cancel buttons at the bottom right. It is window-modal and opened with open(), so
// no nested event loop runs; a click outside the panel does not close it.
//
// The dialog decides itself what OK, Cancel, the close icon and Escape do (onOk, onCancel, onClose;
// Escape runs the Cancel handler). A handler ends the dialog with finish(); until then it stays open.
// Colour and font helpers shared by the dialogs.
namespace DialogStyle {
QString rgb(QRgb value);
QFont pixelFont(int pixelSize, bool bold = false);
} // namespace DialogStyle

class DialogFrame : public QDialog
{
    Q_OBJECT

public:
    static constexpr int bodyIndent = 32;
    static constexpr int cornerRadius = 6;

    // context: any widget of the page; the dialog is centred over its window.
    DialogFrame(QWidget *context, const QString &title, const QSize &size, bool boldTitle = false);
    ~DialogFrame() override;

    QWidget *body() const { return m_body; }
    // The body's column, indented 32 from the left; dialogs add their sections to it.
    QVBoxLayout *bodyLayout() const { return m_bodyLayout; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void onOk(std::function<void()> handler) { m_okHandler = std::move(handler); }
    void onCancel(std::function<void()> handler) { m_cancelHandler = std::move(handler); }
    void onClose(std::function<void()> handler) { m_closeHandler = std::move(handler); }
    // Escape runs this handler when set, else the Cancel handler.
    void onEscape(std::function<void()> handler) { m_escapeHandler = std::move(handler); }
    // Runs once with the outcome when the dialog ends (true after OK, false otherwise).
    void onFinished(std::function<void(bool confirmed)> handler) { m_finishedHandler = std::move(handler); }

    // Adds a step to the dialog's rebuild, which brings every control in line with the dialog
    // state. The rebuild runs when the dialog opens and after every change made through
    // DialogHelper::dialogSetState, where each build stores it.
    void addRebuildStep(std::function<void()> step);
    void rebuild();

    // A dialog whose rows change with its state: the height the rule gives is taken after every
    // rebuild, the dialog staying centred over the window.
    void setHeightRule(std::function<int()> rule) { m_heightRule = std::move(rule); }
    void setDialogHeight(int height);

    // Ends the dialog: hides it, reports the outcome and deletes it later.
    void finish(bool confirmed);
    bool isFinished() const { return m_finished; }

    // Shows the dialog window-modally without blocking.
    void showDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColours();

    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPointer<QWidget> m_barrier;
    std::function<void()> m_okHandler;
    std::function<void()> m_cancelHandler;
    std::function<void()> m_closeHandler;
    std::function<void()> m_escapeHandler;
    std::function<void(bool)> m_finishedHandler;
    QList<std::function<void()>> m_rebuildSteps;
    std::function<int()> m_heightRule;
    bool m_finished = false;
};

// A radio button of the dialogs: a ring that fills with the main colour when marked and its text,
// in the main colour when marked and 0xFF333333 otherwise. It does not mark itself: a click only
// emits clicked(), and the dialog's rebuild sets the mark from its state.
class DialogRadio : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DialogRadio(const QString &text, QWidget *parent = nullptr, int fontPixelSize = 14);

    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}

private:
    bool m_marked = false;
    int m_fontPixelSize;
};

// The state of the open dialog lives in static fields, declared by family below, several of them
// shared between dialogs; every change goes through dialogSetState so that the open dialog
// rebuilds. Each family resets its own fields; DialogHelper::resetState() resets them all. The
// fields are read and written as DialogHelper::<name>.

// Fields shared between the dialogs of several pages.
struct DialogSharedState
{
    using SetState = std::function<void(const std::function<void()> &change)>;
    // The rebuild of the dialog built last; never cleared, called only while a dialog is open.
    static inline SetState dialogSetState;
    // The range of the miners dialogs (0 selected rows, 1 filtered results); the radio choice of
    // other dialogs. 0 whenever none of them is open.
    static inline int selectIndex = 0;
    // The typed value of the power dialog; the octet fields of the IP dialogs store theirs here too.
    static inline QString inputText;
    // The entry picked in an id-and-name list (customer, price source).
    static inline std::optional<CustomerListSimpleEntity> selectCustomer;
    // The area picked in the container and IP range dialogs.
    static inline std::optional<SiteListChildsEntity> selectArea;

    static void reset();
};

// Fields of the miners page's batch dialogs.
struct MinerDialogState
{
    // The chosen take-off-shelf reason; empty when none.
    static inline QString reasonText;
    // The kind of power setting: 0 power ratio in %, 1 operating power in W. Kept after OK and Cancel.
    static inline int selectGonghao = 0;
    // The text of the chosen work mode; empty when none.
    static inline QString workModeText;

    static void reset();
};

// Fields of the pool configuration dialog.
struct PoolConfDialogState
{
    static inline std::optional<PoolsubaccountListAllEntity> selectPool;
    // Worker-suffix option per pool: 0 "IP", 1 empty; none while not chosen.
    static inline std::optional<int> pool1Suffix;
    static inline std::optional<int> pool2Suffix;
    static inline std::optional<int> pool3Suffix;

    static void reset();
};

// Fields of the container dialogs.
struct BoxDialogState
{
    // A row of the add dialog: "name", "ip1" … "ip4", all empty.
    static QMap<QString, QString> emptyBoxRow();
    // The rows of the add dialog; one empty row whenever it is not open.
    static inline QList<QMap<QString, QString>> listBoxAddData = {emptyBoxRow()};
    // The model chosen in the add dialog; empty when none.
    static inline QString selectBoxModel;
    // Focus handles of the add dialog: the four octet fields (ip1FocusNode … ip4FocusNode) of
    // each row, for the focus moves.
    static inline QList<std::array<QPointer<QLineEdit>, 4>> boxFocusNodes;
    // The name and the address being edited in the edit dialog.
    static inline QString boxEditName;
    static inline QString boxEditIp;

    static void reset();
};

// Fields of the IP range dialogs (with selectArea, which every way out of them clears too).
struct IpRangeDialogState
{
    static inline QString accountText;
    static inline QString passwordText;
    // The "Select_All" box of the batch add.
    static inline bool selectAll = false;

    static void reset();
};

// The dialogs of the pages: one static function per dialog, never instantiated.
class DialogHelper : public DialogSharedState,
                     public MinerDialogState,
                     public PoolConfDialogState,
                     public BoxDialogState,
                     public IpRangeDialogState,
                     public PoolDialogState,
                     public PowerDialogState
{
public:
    DialogHelper() = delete;

    // Handed the entered values when the user confirms, before the dialog closes.
    using ResultCallback = std::function<void(const QVariantMap &result)>;
    // Runs when the dialog has closed: true after OK, false after Cancel or the close icon.
    using Completion = std::function<void(bool confirmed)>;
    // Applies a change to the dialog state, then rebuilds the open dialog.
    using SetState = DialogSharedState::SetState;

    // Every family's fields back to their defaults (tests, and a window reset).
    static void resetState();

    // ---- Setters: each applies its change through dialogSetState -----------------------------
    // Applies a change and rebuilds the open dialog; without a dialog only applies it.
    static void setState(const std::function<void()> &change);
    static void setSelectIndex(int index);
    static void setInputText(const QString &text);
    static void setReasonText(const QString &text);
    static void setSelectGonghao(int kind);
    static void setWorkModeText(const QString &text);
    static void setSelectCustomer(const std::optional<CustomerListSimpleEntity> &customer);
    static void setSelectArea(const std::optional<SiteListChildsEntity> &area);
    static void setSelectPool(const std::optional<PoolsubaccountListAllEntity> &pool);
    // pool: 1 to 3.
    static void setPoolSuffix(int pool, int option);

    // ---- Building blocks of the dialogs -----------------------------------------------------
    // A section heading: a red "*" and the label (font size 14).
    static QWidget *requiredHeading(const QString &text, bool bold, QWidget *parent, QLabel **label = nullptr);
    // The range choice: heading "Miner_Range" and the rows "Selected_units" (selectedCount) and
    // "Filtered_Results_units" (filterTotal), bound to selectIndex. Returns the widget; the two
    // radios are named "rangeSelectedRadio" and "rangeFilteredRadio".
    static QWidget *rangeChoice(DialogFrame *dialog, int filterTotal, int selectedCount);

    // ---- Dialogs of the miners page ---------------------------------------------------------
    // Each opens its dialog and returns at once with it (open until the user ends it).
    // Confirmation for restart, DHCP restore, locator light and the export; result {"select"}.
    static DialogFrame *showKjjkChongqiDialog(QWidget *context, int filterTotal, int selectedCount,
                                              ResultCallback callback, const QString &title, Completion done = {});
    // Power; result {"select", "selectgonghao", "percent" (text as typed)}.
    static DialogFrame *showKjjkTzghDialog(QWidget *context, int filterTotal, int selectedCount,
                                           ResultCallback callback, const QString &title, Completion done = {});
    // Work mode; result {"select", "workmod" (position in options)}.
    static DialogFrame *showKjjkQhgzmsDialog(QWidget *context, int filterTotal, int selectedCount,
                                             const QStringList &options, ResultCallback callback, const QString &title,
                                             Completion done = {});
    // Pool configuration; result {"select", "id", "operate" (three integers)}.
    static DialogFrame *showKjjkPeizhikuangchiDialog(QWidget *context, int filterTotal, int selectedCount,
                                                     const QList<PoolsubaccountListAllEntity> &pools,
                                                     ResultCallback callback, const QString &title,
                                                     Completion done = {});
    // Take off shelf; result {"select", "reason" (position in reasons)}.
    static DialogFrame *showKjjkXiajiaDialog(QWidget *context, int filterTotal, int selectedCount,
                                             const QStringList &reasons, ResultCallback callback, const QString &title,
                                             Completion done = {});
    // Firmware upgrade form; result {"select"}.
    static DialogFrame *showKjjkGujianshengjiDialog(QWidget *context, ResultCallback callback, Completion done = {});

    // ---- Container dialogs ----------------------------------------------------------------
    // The answer of the confirmation: true after Ok, false after Cancel or the close icon, none
    // after Escape. Callers act on true only.
    using Answer = std::function<void(std::optional<bool> confirmed)>;
    // The yes-or-no question before a delete (or a container's target change): title "删除", the
    // question from boxDeleteMessage, width from boxDeleteWidth. answer runs once the dialog has gone.
    static DialogFrame *showBoxDeleteDialog(QWidget *context, const QString &name, Answer answer,
                                            const QString &title = {});
    // title when given, else the delete question for name (a general one when name is empty).
    static QString boxDeleteMessage(const QString &name, const QString &title);
    // 358 plus the name's length in UTF-16 units, at most the window's width (a longer name wraps).
    static int boxDeleteWidth(const QString &name, int windowWidth);
    // Batch add; result {"list" (the rows: "name", "ip1" … "ip4"), "site_id" (integer), "category"}.
    // An Ok without model or area is refused without a word.
    static DialogFrame *showBoxAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas,
                                         ResultCallback callback, const QString &title, Completion done = {});
    // 40 per row and 270 besides, at most the window's height (then the rows scroll).
    static int boxAddHeight(int rows, int windowHeight);
    // Edit of one container; result {"name", "ip"}. An Ok with either empty is refused.
    static DialogFrame *showBoxEditDialog(QWidget *context, const QString &ip, const QString &name,
                                          ResultCallback callback, Completion done = {});
    static void setSelectBoxModel(const QString &model);

    // ---- IP range dialogs -----------------------------------------------------------------
    // Batch add; result {"list" (rows {"select", "ip1" … "ip8"}), "account", "password",
    // "site_id" (integer)}. Ok needs a row, an area, an account and a password, and an end 4 of 0–255.
    static DialogFrame *showIpPoolAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas,
                                            ResultCallback callback, const QString &title, Completion done = {});
    // Edit of one range; result {"start_ip", "end_ip", "account", "password", "site_id"}. An area id
    // that is not a whole number chooses no area.
    static DialogFrame *showIpPoolEditDialog(QWidget *context, const QString &endIp,
                                             const QList<SiteListChildsEntity> &areas, const QString &account,
                                             const QString &password, ResultCallback callback, const QString &areaId,
                                             const QString &areaName, const QString &startIp, Completion done = {});

    // ---- Pool sub-account dialogs -----------------------------------------------------------
    // Add and edit of one pool sub-account; result {"name", "customer_id" (the chosen customer's id
    // as text, else empty), "pool1_address" … "pool3_observer"} (texts as typed). Ok checks the
    // required fields, each started pool and the observer links. The edit form starts from the
    // stored values; a stored customer id the list does not offer goes back unless one is picked.
    static DialogFrame *showPoolAddDialog(QWidget *context, const QList<CustomerListSimpleEntity> &customers,
                                          ResultCallback callback, const QString &title, Completion done = {});
    static DialogFrame *
    showPoolEditDialog(QWidget *context, const QString &customerId, const QList<CustomerListSimpleEntity> &customers,
                       const QString &name, ResultCallback callback, const QString &pool1Account,
                       const QString &pool1Address, const QString &pool1Observer, const QString &pool2Account,
                       const QString &pool2Address, const QString &pool2Observer, const QString &pool3Account,
                       const QString &pool3Address, const QString &pool3Observer, Completion done = {});
    // ---- Power dialogs (their family's fields reset on every way out, never on opening) -------
    // A load-adjustment task; item fills the dialog from a task row. Result {"is_time", "selected",
    // "total_power", "power", "percent", "unit" (totalPowerUnit), "time" (rows {"start_time",
    // "end_time"})}. Ok needs a current load and the chosen way's text, a percentage up to 100 and,
    // with a schedule, whole hours and minutes.
    static DialogFrame *showPowerAdjustDialog(QWidget *context, const QString &contractPower,
                                              const QString &contractPowerUnit, ResultCallback callback,
                                              const QString &title, const QString &totalPower,
                                              const QString &totalPowerUnit, const MinerListPageItems *item = nullptr,
                                              Completion done = {});
    // A power-restriction task from a price source and two rules; item fills it from a task row.
    // Result {"id", "thresholdValue1", "thresholdCount1", "thresholdWorkmod1", "thresholdValue2",
    // "thresholdCount2", "thresholdWorkmod2"} (work modes as the labels of workModes). Ok needs all
    // seven and whole counts.
    static DialogFrame *showXianDianDialog(QWidget *context, const QList<CustomerListSimpleEntity> &plants,
                                           const QStringList &workModes, ResultCallback callback, const QString &title,
                                           int width, const MinerListPageItems *item = nullptr, Completion done = {});

    // Whether the power dialog accepts a value: a finite decimal number, white space around it allowed.
    static bool isPowerNumber(const QString &text);
};
