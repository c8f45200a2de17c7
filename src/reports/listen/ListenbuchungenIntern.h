#pragma once
// Shared by the list commands that change bookings.
#include "base/Date.h"

// True when the fiscal month of the date is closed in the date's booking year.
bool ListenmonatGesperrt(Date datum);
