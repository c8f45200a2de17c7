#include "base/Uhr.h"

#include <QDateTime>

namespace {
std::function<Date()>& uhr()
{
    static std::function<Date()> f;
    return f;
}
} // namespace

Date Jetzt()
{
    if (uhr())
        return uhr()();
    // The local time is worked out once per second of the system clock (rows written in a loop
    // ask for it at each row); the value is the same, as it has whole seconds. The second is read
    // from the precise system clock: the coarse one behind time() may still show the second before
    // for a few milliseconds, so that "now" would lie before a time stamp taken just earlier.
    thread_local qint64 sekunde = -1;
    thread_local Date jetzt;
    const qint64 t = QDateTime::currentSecsSinceEpoch();
    if (t != sekunde) {
        jetzt = Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(t));
        sekunde = t;
    }
    return jetzt;
}

void UhrSetzen(std::function<Date()> f) { uhr() = std::move(f); }
