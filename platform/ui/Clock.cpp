/*
 * Holds an optional fixed moment in a function-local static; now() answers it while set and the
 * system time otherwise.
 */
#include "platform/ui/Clock.h"

std::optional<QDateTime>& Clock::fixed()
{
    static std::optional<QDateTime> moment;
    return moment;
}

QDateTime Clock::now()
{
    return fixed() ? *fixed() : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime& moment)
{
    fixed() = moment;
}

void Clock::reset()
{
    fixed().reset();
}
