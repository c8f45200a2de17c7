#pragma once
// A work window that another window can place on one of its records by key: a master-data mask
// opened from a list. The opener finds the window through the register and asks it here, so that
// it never includes the window's own header.
#include "base/Variant.h"

class Datensatzziel {
public:
    virtual ~Datensatzziel() = default;
    // True while the window takes input for a record (a new one or a change): it must not be moved.
    virtual bool EingabeLäuft() const = 0;
    // Moves to the record whose key field holds `schlüssel` (compared as a value, never as part of
    // a criteria text); stays on its record and returns false when none does.
    virtual bool AufSchlüsselSetzen(const Variant& schlüssel) = 0;
};
