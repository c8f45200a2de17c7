#pragma once
// The check of a window's number and date fields before its OK or save: a field left with a text
// it refused (a number outside its range, a date that is none) still shows that text while its
// value is the earlier one, and a save would take the earlier value without a word.
#include <initializer_list>

class TDBFeld;

// True when every field would take the text it shows. Otherwise the first field that would not is
// brought to the front (its page of a tab widget made current), reported with its message and
// given the focus; false then, and the caller saves nothing.
bool FelderAnnehmbar(std::initializer_list<TDBFeld*> felder);
