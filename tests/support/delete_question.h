#pragma once

// The lines of a delete question as shown ("确定要删除“name”吗?"), checked for where they break:
// never inside "确定要删除" or "吗?", and inside the quoted name only after ".", "~" or "-" (or
// anywhere in it when a test allows that for a name without them that is wider than a line).

#include <QStringList>

// Empty when every break is allowed, else the first one that is not, as "…before|after…".
inline QString wrongDeleteBreak(const QStringList &lines, bool nameBreaksAnywhere = false)
{
    const QString text = lines.join(QString());
    const qsizetype nameStart = QStringLiteral("确定要删除“").size();
    const qsizetype nameEnd = text.size() - QStringLiteral("”吗?").size();
    qsizetype at = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        at += lines[i].size();
        const bool betweenWords = at == nameStart - 1 || at == nameEnd + 1;
        const bool inName = at > nameStart - 1 && at < nameEnd + 1;
        const QChar before = text.at(at - 1);
        const bool atSeparator = before == u'.' || before == u'~' || before == u'-';
        if (!betweenWords && !(inName && (atSeparator || nameBreaksAnywhere)))
            return text.mid(qMax<qsizetype>(0, at - 6), 6) + u'|' + text.mid(at, 6);
    }
    return {};
}
