#include "net/reply_outcome.h"

#include <QMetaEnum>

#include <cstring>
#include <optional>

using json = nlohmann::ordered_json;

namespace {

const QString successText = QStringLiteral("请求成功");
const QString unknownText = QStringLiteral("未知错误");
const QString formatText = QStringLiteral("数据格式无法识别");

using ReplyOutcome::failure;

enum class Parsed { Ok, Invalid, TooDeep };

// Whether no array or object in the text lies deeper than maxDepth. Cheap next to the parse, and
// it keeps a hostile reply from ever becoming a value that recurses once per level.
bool nestingWithin(const char *p, const char *end, int maxDepth)
{
    int depth = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            // Skip the string: up to the first quote after an even run of backslashes.
            for (;;) {
                const char *quote = static_cast<const char *>(memchr(p, '"', size_t(end - p)));
                if (!quote)
                    return true; // unterminated: the parse refuses it
                const char *run = quote;
                while (run > p && run[-1] == '\\')
                    --run;
                p = quote + 1;
                if ((quote - run) % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

Parsed parseReply(const QByteArray &bytes, json &out)
{
    if (!nestingWithin(bytes.cbegin(), bytes.cend(), DioUtils::maxReplyDepth))
        return Parsed::TooDeep;
    out = json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    return out.is_discarded() ? Parsed::Invalid : Parsed::Ok;
}

// The failure of a parse that gave no value; nothing when it gave one.
std::optional<ResponseInfo> parseFailure(Parsed parsed)
{
    switch (parsed) {
    case Parsed::TooDeep:
        return failure(formatText);
    case Parsed::Invalid:
        return failure(unknownText);
    case Parsed::Ok:
        break;
    }
    return std::nullopt;
}

// A reply object: success unless its "code" is present and not a whole number. The "data"
// member is moved out, never copied: it can be a whole page of rows.
ResponseInfo buildResult(json &&object)
{
    const auto code = object.find("code");
    ResponseInfo r = DioUtils::objectResult(code != object.end() && !code->is_null() && !code->is_number_integer());
    if (!r.success)
        return r;
    const auto data = object.find("data");
    if (data != object.end() && !data->is_null())
        r.data = std::move(*data);
    return r;
}

} // namespace

ResponseInfo DioUtils::objectResult(bool codeUnusable)
{
    if (codeUnusable)
        return failure(unknownText);
    ResponseInfo r;
    r.success = true;
    r.code = 200;
    r.message = successText;
    return r;
}

// A body of a 2xx reply. A JSON content type counts as decoded on arrival; anything else is text
// that is decoded here.
ResponseInfo DioUtils::decodeReply(const QByteArray &body, bool jsonContent)
{
    QByteArray text;
    const QByteArray *source = &body;
    json value;
    if (jsonContent) {
        if (std::optional<ResponseInfo> failed = parseFailure(parseReply(body, value)))
            return *failed;
        if (value.is_object())
            return buildResult(std::move(value));
        if (!value.is_string())
            return failure(unknownText);
        text = QByteArray::fromStdString(value.get_ref<const std::string &>());
        source = &text;
    }
    if (std::optional<ResponseInfo> failed = parseFailure(parseReply(*source, value)))
        return *failed;
    if (value.is_object())
        return buildResult(std::move(value));
    return failure(formatText, 503);
}

namespace {

// The text of an HTTP error reply: its "message" member, "null" when absent.
QString errorBodyMessage(const QByteArray &body, int status)
{
    json value;
    const Parsed parsed = parseReply(body, value);
    if (parsed == Parsed::TooDeep)
        return formatText;
    if (parsed == Parsed::Ok && value.is_object()) {
        const auto message = value.find("message");
        if (message == value.end() || message->is_null())
            return QStringLiteral("null");
        if (message->is_string())
            return QString::fromStdString(message->get<std::string>());
        return QString::fromStdString(message->dump(-1, ' ', false, json::error_handler_t::replace));
    }
    return QStringLiteral("服务器异常 (HTTP %1)").arg(status);
}

bool isJsonContentType(const QByteArray &value)
{
    const QByteArray mime = value.split(';').constFirst().trimmed().toLower();
    return mime == "application/json";
}

} // namespace

QString DioUtils::unreadableText()
{
    return formatText;
}

namespace ReplyOutcome {

ResponseInfo failure(const QString &message, qint64 code)
{
    ResponseInfo r;
    r.success = false;
    r.code = code;
    r.message = message;
    return r;
}

QString unauthorizedText()
{
    return QStringLiteral("登录已过期");
}

QString transportMessage(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接超时");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("配置证书不正确");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("已取消");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    // A write whose connection closed before the reply: the stack may not send it again.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("连接错误");
    default:
        return QStringLiteral("网络请求异常");
    }
}

QString failureCode(const DioUtils::Outcome &outcome)
{
    if (outcome.error == QNetworkReply::NoError)
        return {};
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(outcome.error);
    const QString code = name ? QString::fromLatin1(name) : QString::number(int(outcome.error));
    return outcome.timedOut ? code + QStringLiteral(" (timed out)") : code;
}

bool unanswered(const DioUtils::Outcome &outcome)
{
    return !outcome.status && outcome.error != QNetworkReply::NoError &&
           outcome.error != QNetworkReply::OperationCanceledError && outcome.error != QNetworkReply::TimeoutError;
}

ResponseInfo evaluate(const DioUtils::Outcome &outcome, const DioUtils::BodyReader &read)
{
    const int status = outcome.status.value_or(0);
    const QNetworkReply::NetworkError error = outcome.error;
    const bool httpError = outcome.status && (status < 200 || status > 299);
    if (!httpError && error != QNetworkReply::NoError) {
        if (error == QNetworkReply::OperationCanceledError && outcome.timedOut) {
            static const QString texts[] = {QStringLiteral("连接超时"), QStringLiteral("请求超时"),
                                            QStringLiteral("响应超时")};
            return failure(texts[outcome.timedOutIn]);
        }
        return failure(transportMessage(error));
    }
    if (httpError)
        return failure(errorBodyMessage(outcome.body, status));
    const bool jsonContent = isJsonContentType(outcome.contentType);
    return read ? read(outcome.body, jsonContent) : DioUtils::decodeReply(outcome.body, jsonContent);
}

} // namespace ReplyOutcome
