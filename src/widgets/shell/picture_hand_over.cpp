/*
 * Keeps one pending picture per name in a mutex-guarded map. offer() replaces an entry, take()
 * removes it only on an exact size and ratio match, and clear() empties the map.
 */
#include "shell/picture_hand_over.h"

#include <QHash>
#include <QMutex>

namespace PictureHandOver {

namespace {

struct Offer
{
    QSize size;
    qreal ratio = 0;
    std::shared_future<QImage> picture;
};

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Offer> &offers()
{
    static QHash<QString, Offer> byName;
    return byName;
}

} // namespace

void offer(const QString &name, const QSize &size, qreal ratio, std::shared_future<QImage> picture)
{
    const QMutexLocker locked(&lock());
    offers().insert(name, {size, ratio, std::move(picture)});
}

QImage take(const QString &name, const QSize &size, qreal ratio)
{
    std::shared_future<QImage> picture;
    {
        const QMutexLocker locked(&lock());
        const auto it = offers().constFind(name);
        // A mismatch leaves the offer in place, so a later take() with the offered size and ratio
        // can still get it.
        if (it == offers().constEnd() || it->size != size || it->ratio != ratio)
            return {};
        picture = it->picture;
        offers().erase(it);
    }
    // Waited for outside the lock: another name's offer may come meanwhile.
    return picture.valid() ? picture.get() : QImage();
}

void clear()
{
    QHash<QString, Offer> pending;
    {
        const QMutexLocker locked(&lock());
        pending.swap(offers());
    }
    // These are waited for outside the lock, so no picture is still being made once clear()
    // returns.
    for (const Offer &offer : std::as_const(pending)) {
        if (offer.picture.valid())
            offer.picture.wait();
    }
}

} // namespace PictureHandOver
