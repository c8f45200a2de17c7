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
    return Date::fromQDateTime(QDateTime::currentDateTime());
}

void UhrSetzen(std::function<Date()> f) { uhr() = std::move(f); }
