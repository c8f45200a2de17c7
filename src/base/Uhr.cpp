#include "base/Uhr.h"

#include <ctime>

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
    // ask for it at each row); the value is the same, as it has whole seconds.
    thread_local std::time_t sekunde = -1;
    thread_local Date jetzt;
    const std::time_t t = std::time(nullptr);
    if (t != sekunde) {
        jetzt = Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(t));
        sekunde = t;
    }
    return jetzt;
}

void UhrSetzen(std::function<Date()> f) { uhr() = std::move(f); }
