#pragma once

#include "models/customer_list_simple_entity.h"
#include "models/site_list_childs_entity.h"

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

#include <functional>
#include <optional>

class QLabel;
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
    // The colour switch, OK, Cancel and the close icon.
    void connectButtons();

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

// The dialogs of the pages are the functions of the namespace DialogHelper, each page declaring
// its own beside it (pages/<page>/*_dialogs.h); the state of the open dialog lives in fields
// grouped by family, several of them shared between dialogs. Each family is a namespace of its
// own that DialogHelper takes in, so every field is read and written as DialogHelper::<name>, and
// every change goes through dialogSetState so that the open dialog rebuilds. Each family resets
// its own fields; DialogHelper::resetState() resets them all.

// Fields shared between the dialogs of several pages.
namespace DialogSharedState {
using SetState = std::function<void(const std::function<void()> &change)>;
// The rebuild of the dialog built last; never cleared, called only while a dialog is open.
inline SetState dialogSetState;
// The range of the miners dialogs (0 selected rows, 1 filtered results); the radio choice of
// other dialogs. 0 whenever none of them is open.
inline int selectIndex = 0;
// The typed value of the power dialog; the octet fields of the IP dialogs store theirs here too.
inline QString inputText;
// The chosen take-off-shelf reason; empty when none. The container add dialog empties it too.
inline QString reasonText;
// The entry picked in an id-and-name list (customer, price source).
inline std::optional<CustomerListSimpleEntity> selectCustomer;
// The area picked in the container and IP range dialogs.
inline std::optional<SiteListChildsEntity> selectArea;

void reset();
} // namespace DialogSharedState

namespace DialogHelper {

using namespace DialogSharedState;

// Handed the entered values when the user confirms, before the dialog closes.
using ResultCallback = std::function<void(const QVariantMap &result)>;
// Runs when the dialog has closed: true after OK, false after Cancel or the close icon.
using Completion = std::function<void(bool confirmed)>;

// Every family's fields back to their defaults (tests, and a window reset). Defined beside the
// pages, which know every family.
void resetState();

// ---- Setters: each applies its change through dialogSetState ---------------------------------
// Applies a change and rebuilds the open dialog; without a dialog only applies it.
void setState(const std::function<void()> &change);
void setSelectIndex(int index);
void setInputText(const QString &text);
void setReasonText(const QString &text);
void setSelectCustomer(const std::optional<CustomerListSimpleEntity> &customer);
void setSelectArea(const std::optional<SiteListChildsEntity> &area);

// ---- Building blocks of the dialogs ---------------------------------------------------------
// A section heading: a red "*" and the label (font size 14).
QWidget *requiredHeading(const QString &text, bool bold, QWidget *parent, QLabel **label = nullptr);

// ---- The confirmation every list page asks before a delete ----------------------------------
// The answer of the confirmation: true after Ok, false after Cancel or the close icon, none
// after Escape. Callers act on true only.
using Answer = std::function<void(std::optional<bool> confirmed)>;
// The yes-or-no question before a delete (or a container's target change): title "删除", the
// question from boxDeleteMessage, width from boxDeleteWidth. answer runs once the dialog has gone.
DialogFrame *showBoxDeleteDialog(QWidget *context, const QString &name, Answer answer, const QString &title = {});
// title when given, else the delete question for name (a general one when name is empty).
QString boxDeleteMessage(const QString &name, const QString &title);
// The question in the pieces no line splits: "确定要删除", the quoted name cut after each ".", "~"
// and "-", and "吗?". A title or the general question is one piece.
QStringList boxDeletePieces(const QString &name, const QString &title);
// 358 plus the name's length in UTF-16 units, at most the window's width (a longer name wraps).
int boxDeleteWidth(const QString &name, int windowWidth);

// Whether the power dialog accepts a value: a finite decimal number, white space around it allowed.
bool isPowerNumber(const QString &text);

} // namespace DialogHelper
