/*
 * Makes three windows available under their names, each built by a factory that takes the main
 * window from the call as parent. It also installs the folder chooser for the storage locations,
 * so it has to run before a window is requested by name.
 */
#include "admin/Zusatzdateien.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "admin/fenster/VariableStrukturen.h"
#include "comdlg/mBrowseDialog.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

void OptionenfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("OptionenAllgemeines"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new OptionenAllgemeines(aufruf.Hauptfenster); });
    FensterfabrikRegistrieren(QStringLiteral("VariableStrukturen"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new VariableStrukturen(aufruf.Hauptfenster); });
    FensterfabrikRegistrieren(QStringLiteral("EMailEinstellungen"),
                              [](const Fensteraufruf& aufruf) -> QWidget* { return new EMailEinstellungen(aufruf.Hauptfenster); });
    // The folder choice of the storage locations: the folder dialog of the dialog library.
    OrdnerwahlSetzen([](const QString& hinweis, const QString& titel, const QString& start) -> std::optional<QString> {
        comdlg::mBrowseDialog d;
        Hauptfensterdienst* h = HauptfensterdienstHolen();
        d.setBrowseTitel(hinweis, titel, h ? h->Fenster() : nullptr);
        d.setBrowseStartDir(start);
        d.setBrowseMitNeu(true);
        // Cancelling and confirming an empty path both return nullopt, so the caller has one case
        // of "nothing chosen" to handle.
        if (!d.Show() || d.ReturnPath().isEmpty())
            return std::nullopt;
        return d.ReturnPath();
    });
}
