#pragma once
// Surroundings of the booking check window's tests: the checks' client with a booking per single
// check error code, a garbled month of the account values and a VAT account pair; the window
// opened offscreen with the delivered pictures; recorders for the booking entry, account sheet
// and calculator it opens.
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include "PruefungTestHilfe.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "posting/fenster/BuchungsPruefung.h"
#include "ui/Fensterhilfen.h"

class PruefungsfensterUmgebung : public PruefungsUmgebung {
protected:
    void SetUp() override
    {
        PruefungsUmgebung::SetUp();
        if (HasFatalFailure())
            return;
        Programm().Grafikverzeichnis = QStringLiteral(QZ_SHARE_QUELLE) + QStringLiteral("Grafik/");
        Programm().ReportVerzeichnis = dir.path() + QStringLiteral("Report/");
        Programm().Programmtitel = QStringLiteral("QZ-Buch");
        buchungenVorher = BuchungsPrüfung::BuchungsöffnerSetzen([this](int32_t lfdNr) { geöffneteBuchungen.push_back(lfdNr); });
        rechnerVorher = BuchungsPrüfung::RechneröffnerSetzen([this](QWidget* w) { rechnerAufrufe.push_back(w); });
        kontoblattVorher = KontoblattÖffnerSetzen([this](const QString& konto, int16_t jahr, int16_t von, int16_t bis) {
            kontoblätter.push_back(konto + QStringLiteral("|%1|%2|%3").arg(jahr).arg(von).arg(bis));
        });
    }

    void TearDown() override
    {
        fenster.reset();
        BuchungsPrüfung::BuchungsöffnerSetzen(std::move(buchungenVorher));
        BuchungsPrüfung::RechneröffnerSetzen(std::move(rechnerVorher));
        KontoblattÖffnerSetzen(std::move(kontoblattVorher));
        PruefungsUmgebung::TearDown();
    }

    void StandardKonten()
    {
        KontoAnlegen(QStringLiteral("1200"));
        KontoAnlegen(QStringLiteral("8400"), {{QStringLiteral("Kontoart"), Variant(QStringLiteral("E"))},
                                              {QStringLiteral("AutomatikUST"), Variant(QStringLiteral("1776"))}});
        KontoAnlegen(QStringLiteral("1776"), {{QStringLiteral("Kontoart"), Variant(QStringLiteral("V"))},
                                              {QStringLiteral("USTProzent"), Variant(19.0f)}});
    }

    // Booking 1 is correct and posted; bookings 2 … 10 each carry one error of the single check
    // (in LfdNr order: 21, 11, 2, 3, 4 twice, 22, 12, 14, 13), booking 20 one of the year 2023.
    // The account values of 1200 hold 50,00 in June that no booking explains; 8400 and 1776
    // hold a May whose VAT differs by a cent, and a February of 2023 that agrees.
    void Prüfbestand()
    {
        StandardKonten();
        Einfügen(QStringLiteral("Wechselkurse"),
                 {{QStringLiteral("Währung"), Variant(QStringLiteral("USD"))},
                  {QStringLiteral("Hauptwährung"), Variant(QStringLiteral("EUR"))},
                  {QStringLiteral("Kurs"), Variant(1.1)},
                  {QStringLiteral("Einheit"), Variant(1.0)},
                  {QStringLiteral("Von"), Variant(Date::fromYmd(2024, 6, 1))}});
        const auto J = [](const char* n, Variant v) { return std::make_pair(QString::fromUtf8(n), v); };
        const Currency c100 = Currency::fromUnits(100);
        const std::optional<Currency> leer;
        BuchungSchreiben(1);
        ASSERT_TRUE(NeuVerbuchen(1));
        BuchungSchreiben(2, {J("Gegenkonto", Variant("1200"))});
        BuchungSchreiben(3, {J("Neubuchung", Variant(true)), J("Ausgangskonto", Variant::null())});
        BuchungSchreiben(4, {J("Splittbuchung", Variant(true))});
        BuchungSchreiben(5, {J("USTKonto", Variant("0000")), J("USTBetrag", Variant(Currency())), J("Brutto", Variant(c100)),
                             J("Währungsbetrag", Variant(c100))});
        BuchungSchreiben(6);
        SplittzeileSchreiben(6, 1, QStringLiteral("1200"), c100, leer, c100, leer);
        SplittzeileSchreiben(6, 2, QStringLiteral("8400"), leer, c100, leer, c100);
        BuchungSchreiben(7, {J("Rechenart", Variant("N"))});
        BuchungSchreiben(8, {J("Währung", Variant("USD"))});
        BuchungSchreiben(9, {J("Währung", Variant::null())});
        BuchungSchreiben(10, {J("Splittbuchung", Variant(true))});
        SplittzeileSchreiben(10, 1, QStringLiteral("1200"), c100, leer, leer, leer);
        SplittzeileSchreiben(10, 2, QStringLiteral("8400"), leer, c100, leer, leer);
        BuchungSchreiben(20, {J("Gegenkonto", Variant("1200")), J("Belegdatum", Variant(Date::fromYmd(2023, 3, 15)))});
        KontenwertSetzen(QStringLiteral("1200"), 2024, QStringLiteral("Monat06Soll"), Variant(Currency::fromUnits(50)));
        KontenwertSetzen(QStringLiteral("8400"), 2024, QStringLiteral("Monat05Haben"), Variant(Currency::fromUnits(1000)));
        KontenwertSetzen(QStringLiteral("1776"), 2024, QStringLiteral("Monat05Haben"), Variant(Currency::fromRaw(1900100)));
        KontenwertSetzen(QStringLiteral("8400"), 2023, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(100)));
        KontenwertSetzen(QStringLiteral("1776"), 2023, QStringLiteral("Monat02Haben"), Variant(Currency::fromUnits(19)));
    }

    BuchungsPrüfung& Öffnen()
    {
        fenster = std::make_unique<BuchungsPrüfung>();
        fenster->show();
        QApplication::processEvents();
        return *fenster;
    }

    TDBGrid& Grid(int seite) { return *fenster->TDBGrid1[size_t(seite)]; }

    void SeiteWählen(int seite)
    {
        fenster->VideoSoftIndexTab1->setCurrentIndex(seite);
        QApplication::processEvents();
    }

    // The text a grid shows in a cell (row from 0) and the colours of its row.
    QString Zelle(int seite, int zeile, int spalte) { return Grid(seite).model()->index(zeile, spalte).data().toString(); }
    QColor Schrift(int seite, int zeile)
    {
        return Grid(seite).model()->index(zeile, 0).data(Qt::ForegroundRole).value<QColor>();
    }
    QColor Hintergrund(int seite, int zeile)
    {
        return Grid(seite).model()->index(zeile, 0).data(Qt::BackgroundRole).value<QColor>();
    }

    static bool Taste(QObject* ziel, QEvent::Type art, int taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QKeyEvent e(art, taste, mod);
        return QApplication::sendEvent(ziel, &e);
    }

    // Rows of the action log whose action is the check of a page in a year.
    long Läufe(const QString& aktion)
    {
        return Anzahl(QStringLiteral("SELECT COUNT(*) FROM Aktionsprotokoll WHERE Aktion = ?"), {Variant(aktion)});
    }

    std::unique_ptr<BuchungsPrüfung> fenster;
    std::vector<int32_t> geöffneteBuchungen;
    std::vector<QWidget*> rechnerAufrufe;
    QStringList kontoblätter;
    BuchungsPrüfung::Buchungsöffner buchungenVorher;
    BuchungsPrüfung::Rechneröffner rechnerVorher;
    KontoblattÖffner kontoblattVorher;
};
