/*
 * Runs the registration of each window library once, one after the other, and links subsystems
 * that need something from each other. Two links are made here: the booking library receives
 * callbacks through which it registers its window factories, and the account sheet receives the
 * voucher printing of the booking windows. The second link fixes an order, because the installed
 * printing is fetched at the moment of the call and therefore after BuchungsfensterInstallieren.
 */
#include "app/Programmfenster.h"

#include "booking/fenster/Buchungsmaske.h"
#include "booking/fenster/BuchungsTabelle.h"
#include "booking/fenster/BuchungsOptionen.h"
#include "core/fenster/Kernfenster.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "reports/accountsheet/fenster/Kontoblatt.h"
#include "reports/categories/fenster/Kategorienfenster.h"
#include "reports/charts/fenster/Grafik1.h"
#include "reports/fenster/DruckLL.h"
#include "reports/listen/fenster/Listenbuchungsbefehle.h"
#include "reports/listen/fenster/StammTabellen.h"
#include "reports/planning/fenster/BWAGliederungstexte.h"
#include "reports/planning/fenster/Planzahlen.h"
#include "reports/statements/fenster/GuvBilanz.h"
#include "reports/outlines/fenster/GliederungsMaske.h"
#include "reports/statements/fenster/EURSeite.h"
#include "shell/Datensicherung.h"
#include "shell/MandantWechselForm.h"
#include "shell/Pruefungsfenster.h"
#include "tax/fenster/Steuerfenster.h"
#include "import/fenster/ImportKontoauszug.h"
#include "import/fenster/ImportFremddaten.h"
#include "import/fenster/ImportQZProg.h"
#include "import/fenster/ImportQZBuch.h"
#include "currency/fenster/Waehrungsangaben.h"
#include "admin/fenster/OptionenAllgemeines.h"
#include "admin/fenster/DatenLWEinstellen.h"
#include "documents/fenster/BelegDokuFenster.h"
#include "yearend/fenster/Jahresabschlussfenster.h"
#include "yearend/fenster/AbschlussAssistent.h"
#include "admin/fenster/Protokollierung.h"
#include "ui/TabellenDesigner.h"
#include "ui/Fensterregister.h"
#include "ui/Tastenregeln.h"

// No call reports a result and none is conditional, so the set of registered windows does not
// depend on options or on a client. A new window library needs its header above and a call in this
// list.
void ProgrammfensterRegistrieren()
{
    // Comes first, so what it installs is in place for all registrations that follow.
    MeldungsfensterInstallieren();
    TastenregelnInstallieren();
    KernfensterInstallieren();
    ReportsfensterInstallieren();
    DatensicherungRegistrieren();
    MandantWechselFormRegistrieren();
    BuchungsPrüfungRegistrieren();
    TabellenDesignerInstallieren();
    ListenfensterRegistrieren();
    ListenbuchungsbefehleInstallieren();
    KontoblattfensterRegistrieren();
    GrafikfensterRegistrieren();
    StatementfensterInstallieren();
    KategorienfensterInstallieren();
    PlanungsfensterInstallieren();
    EURSeiteInstallieren();
    // The booking library hands over factories that take a main window and a number, while the
    // register calls a factory with a Fensteraufruf; the inner lambda converts between the two.
    // For a call whose Daten yields 3, it runs fabrik(Hauptfenster, 3). The factory is captured by
    // value because the inner lambda is kept for later calls, when the parameter no longer exists.
    BuchungsfensterInstallieren({[](const QString& form, Fensteranbindung::Fabrik fabrik) {
                                     FensterfabrikRegistrieren(form, [fabrik](const Fensteraufruf& aufruf) {
                                         return fabrik(aufruf.Hauptfenster, aufruf.Daten.toInt());
                                     });
                                 },
                                 &ProgrammteilFolgtMelden});
    // The account sheet prints vouchers as the booking windows do.
    Kontoblatt::BelegdruckSetzen(Buchungsmaske::InstallierterBelegdruck());
    BuchungstabelleRegistrieren();
    BuchungsoptionenRegistrieren();
    StammMaskeRegistrieren();
    WährungsfensterRegistrieren();
    SteuerfensterRegistrieren();
    ImportKontoauszugRegistrieren();
    ImportFremddatenRegistrieren();
    ImportQZProgRegistrieren();
    ImportQZBuchRegistrieren();
    GliederungsfensterInstallieren();
    BWAGliederungseditorInstallieren();
    JahresabschlussfensterInstallieren();
    OptionenfensterRegistrieren();
    ProtokollierungRegistrieren();
    AbschlussfensterRegistrieren();
    BelegDokuExtERgRegistrieren();
    DatenlaufwerkfensterRegistrieren();
}
