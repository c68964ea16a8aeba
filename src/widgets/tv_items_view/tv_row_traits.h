#pragma once

#include <QString>

#include <concepts>
#include <type_traits>

// A row type gives its text form by a free function `QString tvRowTextOf(const Row &)` found next
// to it; rows held by pointer use their pointee's.
namespace tv_detail {

template <class U>
concept HasRowText = requires(const U &u)
{
    {
        tvRowTextOf(u)
        } -> std::convertible_to<QString>;
};

template <class U>
concept PointerLike = requires(const U &u)
{
    u.get();
    *u;
};

} // namespace tv_detail

template <class T> QString tvRowText(const T &row)
{
    if constexpr (tv_detail::PointerLike<T>) {
        using U = std::remove_cvref_t<decltype(*row)>;
        if (!row)
            return QStringLiteral("null");
        if constexpr (tv_detail::HasRowText<U>)
            return tvRowTextOf(*row);
        else
            return QStringLiteral("Instance of row");
    } else if constexpr (tv_detail::HasRowText<T>) {
        return tvRowTextOf(row);
    } else if constexpr (std::is_convertible_v<T, QString>) {
        return QString(row);
    } else {
        return QStringLiteral("Instance of row");
    }
}
