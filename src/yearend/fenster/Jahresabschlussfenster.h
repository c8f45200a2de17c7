#pragma once
// Registers the windows of the year-end closing under the form names of the main window's
// commands: "BuchungsjahrWechsel", "JournalSicherung" (its data: true backup, false restore) and
// "MandantKonsolidieren".
void JahresabschlussfensterInstallieren();
