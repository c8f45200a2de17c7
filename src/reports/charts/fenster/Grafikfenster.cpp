/*
 * Serves the chart windows with free functions that keep no state of their own: the window hands
 * in its tool bar, key event or callbacks, and its own tool or picture source is called back.
 * Printing works on the one shared set of print settings from DruckParameter, preset before the
 * report selection and read after it.
 */
#include "reports/charts/fenster/Grafikfenster.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QToolBar>

#include "core/Programmstatus.h"
#include "platform/report/Reportbilder.h"
#include "platform/report/Reportengine.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Popup.h"
#include "reports/ReportDrucken.h"
#include "reports/Reportauswahl.h"
#include "reports/Reportvariablen.h"
#include "reports/charts/fenster/Diagrammzeichnung.h"
#include "ui/Fensterhilfen.h"

QCheckBox* GrafikSchalter(QWidget* eltern, const char* name, const char* text, const char* tip, bool an)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), eltern);
    c->setObjectName(QString::fromUtf8(name));
    c->setToolTip(QString::fromUtf8(tip));
    c->setChecked(an);
    return c;
}

void GrafikPopupZeigen(QToolBar* leiste, const std::function<void(const QString&)>& werkzeug)
{
    const QStringList einträge{QStringLiteral("Drucken;Drucken"),
                               QStringLiteral("Symbolleiste ausblenden;;;") + (leiste->isHidden() ? u'1' : u'0'),
                               QString(), QStringLiteral("Abbruch;Ende")};
    switch (PopupAuswahl(einträge, true, nullptr, QString(), 0, 0)) {
    case 1:
        werkzeug(QStringLiteral("Drucken"));
        break;
    case 2:
        // isHidden is Qt's explicit hide flag, so the toggle also works while the window itself is
        // not on screen, when isVisible would be false either way.
        leiste->setVisible(leiste->isHidden());
        break;
    default:
        break;
    }
}

bool GrafikTasteBehandeln(QWidget* fenster, QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        fenster->close();
        return true;
    }
    if (e->key() == Qt::Key_F11) {
        NaechstesFensterAktivieren(fenster);
        return true;
    }
    return false;
}

void GrafikDrucken(const QString& report, const QString& titel, const std::function<Grafikbilder()>& bilder)
{
    Druckparameter& dp = DruckParameter();
    // A break skips the test of DesignerAufrufen, so a cancelled selection or a failed query ends
    // the job at once; the status text is still cleared below.
    do {
        // Set anew in each pass, because dp refers to the shared settings and is no copy.
        dp.Kontenauswahl = false;
        dp.AlleReportarten = false;
        dp.Projektart = 3;
        dp.Reportart = 3;
        bool abbruch = false;
        ReportAuswahl(report, abbruch);
        if (abbruch)
            break;
        const Grafikbilder b = bilder();
        // Lives until the end of the pass and so through ReportDrucken; v holds only the handles
        // of the pictures.
        Reportbilderliste liste;
        // Slot 0 stays unset. Two pictures give four slots: 1 and 2 for the pictures, 3 for the
        // print date.
        Variablenliste v(b.size() + 2);
        for (size_t i = 0; i < b.size(); ++i)
            v[i + 1] = {b[i].first, Variant(liste.Hinzufügen(PngBytes(b[i].second))), Reporttyp::BildHandle};
        v[b.size() + 1] = {QStringLiteral("Allgemeines.AusgabeReportDatum"),
                           Variant(InvarianteZahl(AusgabeReportDatum().toSerial())), Reporttyp::Datum};
        dao::RecordsetPtr mandant;
        try {
            mandant = OffenerMandant().MandantDatenbank->OpenRecordset(
                QStringLiteral("SELECT * FROM Mandant WHERE MandantNr = ?"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly,
                {Variant(int32_t(OffenerMandant().AktuellerMandant))});
        } catch (const dao::Fehler&) {
            break;
        }
        int16_t kopien = dp.Kopienanzahl;
        ReportDrucken(mandant.get(), dp.Projektart, false, {}, dp.DesignerAufrufen, dp.Reportdatei, dp.Ausgabeziel, v, kopien,
                      titel, nullptr, QString());
    } while (dp.DesignerAufrufen);
    Statustext(QString());
}
