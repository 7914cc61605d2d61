#pragma once
// "Today" and "now" for the whole program. Tests set a fixed moment; the program
// uses the system clock.

#include <QDate>
#include <QDateTime>
#include <optional>

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Fixes now() at `moment` until reset(); for tests.
    static void setNow(const QDateTime& moment);
    static void reset();

private:
    static std::optional<QDateTime>& fixed();
};
