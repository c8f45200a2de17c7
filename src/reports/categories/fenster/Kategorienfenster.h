#pragma once
// The windows of the report categories: the list of one kind ("KategorienBearbeiten"), the
// assignment of one category's accounts ("KategorieZuweisungen") and the transfer file dialog
// ("KategorienImportExport"). All three are modal; a dialog that performs one action answers
// through BearbeitenAbbruch(): true unless the action ran to its end.
#include <functional>

class QDialog;

// Registers "KategorienBearbeiten" in the window register; its call data is true for the GuV
// categories and false for the Bilanz categories.
void KategorienfensterInstallieren();

// How the category windows show a dialog they open (tests drive the dialog here instead of
// waiting in exec()). Returns what exec() returns.
using Dialoganzeige = std::function<int(QDialog&)>;
void KategorienDialoganzeigeSetzen(Dialoganzeige anzeige);
int KategorienDialogZeigen(QDialog& dialog);
