#include "list_page/load_failure_notice.h"

#include "app/localization.h"

namespace {

constexpr QRgb errorColor = 0xFFFD6A5E;

} // namespace

QString LoadFailure::text() const
{
    // The message is the back end's text: it fills the place as it is, never looked up as a key.
    QString words = lz(laterPage ? QStringLiteral("Next_Page_Failed") : QStringLiteral("Load_Failed"));
    return words.replace(QLatin1String("%a"), message);
}

LoadFailureNotice::LoadFailureNotice(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("loadFailureNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(12, 8, 12, 8);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    // White: it stands in for what failed, over whatever was drawn there.
    setStyleSheet(QStringLiteral("color: %1; background: white;").arg(QColor(errorColor).name()));
    hide();
}

void LoadFailureNotice::setFailure(const std::optional<LoadFailure> &failure)
{
    if (!failure) {
        hide();
        clear();
        return;
    }
    setText(failure->text());
    setAccessibleName(text());
    show();
}
