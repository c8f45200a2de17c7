#pragma once
// The program's clock. Everything that asks for "today" or "now" goes through here, so that
// tests can fix the date.
#include <functional>

#include "base/Date.h"

// Now (date and time, whole seconds).
Date Jetzt();
// Today without time.
inline Date Heute() { return Jetzt().dateOnly(); }
// Replaces the clock (tests); an empty function restores the system clock.
void UhrSetzen(std::function<Date()> uhr);

// Fixes the clock for the lifetime of the object.
class FesteUhr {
public:
    explicit FesteUhr(Date d) { UhrSetzen([d] { return d; }); }
    ~FesteUhr() { UhrSetzen({}); }
    FesteUhr(const FesteUhr&) = delete;
    FesteUhr& operator=(const FesteUhr&) = delete;
};
