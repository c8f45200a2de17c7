// The account's year page: the values of the display year read into the year grid, the sums,
// end balance and budget rest following the typed opening balances and budget, the year steps,
// the balance form, the chart and the split of the year budget; the page is written with the
// account (inside its save) and on a year step during an input.
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QVariantList>

#include "base/Eingabezahl.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "core/Werte.h"
#include "masterdata/Jahreswerte.h"
#include "masterdata/Stammsatz.h"
#include "masterdata/fenster/StammMaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Meldungen.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterregister.h"
#include "ui/Hauptfensterdienst.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

// Null, empty and unreadable values all count as zero, so the sums and the save need no checks of
// their own.
Currency betrag(const Variant& v)
{
    bool ok = false;
    const Currency c = v.toCurrency(&ok);
    return ok && !v.isNullOrEmpty() ? c : Currency();
}

}  // namespace

// Works in two directions. With AusFeldern the typed values are the source and only the computed
// cells are drawn again; without it the year WerteJahr is read from the database and replaces
// fields and table alike. Both ways meet in w, from which everything below is filled.
void StammMaske::KontenJahreswerteAnzeigen(bool AusFeldern)
{
    if (StammArt != StammArtCode::Konten || !OffenerMandant().MandantDatenbank)
        return;
    Kontenjahr w;
    if (AusFeldern) {
        // Debit and credit cannot be typed and come from Jahreswerte, whereas the month budgets
        // come from column 4 of the visible table, where they are typed. This has to happen before
        // the ReDim below sets Jahreswerte up anew.
        for (size_t m = 0; m < 12; ++m) {
            w.Soll[m] = betrag(Jahreswerte.Value(int(m) + 1, 0));
            w.Haben[m] = betrag(Jahreswerte.Value(int(m) + 1, 1));
            w.BudgetMonat[m] = betrag(JahreswerteTabelle.Value(int(m) + 1, 4));
        }
        w.ABSoll = betrag(ABWert[0]->Value());
        w.ABHaben = betrag(ABWert[1]->Value());
        w.Budget = betrag(Budget->Value());
    } else {
        // A failed read shows a year of zeros without a message.
        try {
            w = KontenwerteLesen(*OffenerMandant().MandantDatenbank, TDBText1[0]->text(), WerteJahr);
        } catch (const dao::Fehler&) {
            w = Kontenjahr();
        }
        Check1[4]->setChecked(w.ManuellerAB);
        ABWert[0]->SetValue(Variant(w.ABSoll));
        ABWert[1]->SetValue(Variant(w.ABHaben));
        Budget->SetValue(Variant(w.Budget));
        // The fields now equal what was read, so nothing is left to save for this year.
        jahreswerteGeändert_ = false;
    }
    // Row 0 holds the opening balances and the year budget, rows 1 to 12 the months and row 13 the
    // sums; the columns are debit, credit and budget. The visible table is laid out differently,
    // with the month's name in column 0 and the balance in column 3.
    Jahreswerte.ReDim(0, 13, 0, 2);
    for (int s = 0; s <= 2; ++s)
        Jahreswerte.SetDefaultColumnType(s, Arraytyp::Currency);
    Jahreswerte.SetValue(0, 0, Variant(w.ABSoll));
    Jahreswerte.SetValue(0, 1, Variant(w.ABHaben));
    Jahreswerte.SetValue(0, 2, Variant(w.Budget));
    for (int m = 1; m <= 12; ++m) {
        Jahreswerte.SetValue(m, 0, Variant(w.Soll[size_t(m - 1)]));
        Jahreswerte.SetValue(m, 1, Variant(w.Haben[size_t(m - 1)]));
        Jahreswerte.SetValue(m, 2, Variant(w.BudgetMonat[size_t(m - 1)]));
    }
    const QString kontoart = Datensteuerung::Wert(SSDBOptSet1[0]).toString();
    const Jahresanzeige a = JahreswerteBerechnen(w, Optionen().KontenSaldoForm, kontoart);
    Jahreswerte.SetValue(13, 0, Variant(a.SummeSoll));
    Jahreswerte.SetValue(13, 1, Variant(a.SummeHaben));
    for (int m = 1; m <= 12; ++m) {
        JahreswerteTabelle.SetValue(m, 1, Variant(w.Soll[size_t(m - 1)]));
        JahreswerteTabelle.SetValue(m, 2, Variant(w.Haben[size_t(m - 1)]));
        JahreswerteTabelle.SetValue(m, 3, Variant(a.Saldo[size_t(m - 1)]));
        // Typed budgets are not written back, because betrag has turned an empty cell into zero
        // and the cell would then show an amount nobody entered.
        if (!AusFeldern)
            JahreswerteTabelle.SetValue(m, 4, Variant(w.BudgetMonat[size_t(m - 1)]));
    }
    JahreswerteTabelle.SetValue(13, 1, Variant(a.SummeSoll));
    JahreswerteTabelle.SetValue(13, 2, Variant(a.SummeHaben));
    JahreswerteTabelle.SetValue(13, 3, Variant(a.SummeSaldo));
    JahreswerteTabelle.SetValue(14, 1, a.EndsaldoSoll);
    JahreswerteTabelle.SetValue(14, 2, a.EndsaldoHaben);
    JahreswerteTabelle.SetValue(14, 3, a.BudgetrestText.isEmpty() ? Variant() : Variant(a.BudgetrestText));
    JahreswerteTabelle.SetValue(14, 4, a.Budgetrest);
    TDBGrid2[0]->ReBind();
    // Another account or year starts on the first month's budget; the same one redrawn keeps the
    // cursor.
    if (!AusFeldern) {
        // The key joins account and year, for example "1200|2024". Only this part is compared, so
        // switching to input mode on the same page leaves the cursor where it is.
        const std::pair<QString, bool> anzeige{TDBText1[0]->text() + QLatin1Char('|') + QString::number(WerteJahr), Eingabemodus};
        std::optional<std::pair<QString, bool>>& vorher = detailanzeige_[0];
        if (!vorher || vorher->first != anzeige.first)
            TDBGrid2[0]->ZumAnfang();
        vorher = anzeige;
    }
}

// True also means that there was nothing to take, for another kind or outside input mode. False
// comes only from a cell edit the grid could not finish, and callers must then stop before they
// compute or change the year.
bool StammMaske::jahresgitterNehmen()
{
    return StammArt != StammArtCode::Konten || !Eingabemodus || TDBGrid2[0]->EingabeAbschließen();
}

// Writes the page under the current WerteJahr, so it must run before a year step changes that. The
// month budgets are passed as they stand in the table, which keeps an empty month distinct from a
// zero one. A database error passes through to the caller.
void StammMaske::jahreswerteSpeichern(dao::Database& db, const QString& konto)
{
    std::array<Variant, 12> budgets;
    for (int m = 1; m <= 12; ++m)
        budgets[size_t(m - 1)] = JahreswerteTabelle.Value(m, 4);
    KontenwerteSpeichern(db, konto, WerteJahr, betrag(ABWert[0]->Value()), betrag(ABWert[1]->Value()), betrag(Budget->Value()),
                         Check1[4]->isChecked(), budgets);
    // Reached only when saving did not throw, so after an error the page still counts as changed.
    jahreswerteGeändert_ = false;
}

void StammMaske::jahreswerteVerbinden()
{
    for (TDBNumber* feld : {ABWert[0], ABWert[1], Budget})
        connect(feld, &QLineEdit::editingFinished, this, [this, feld] {
            // Only what was typed changes the year values (passing through the field does not).
            if (StammArt != StammArtCode::Konten || !Eingabemodus || !feld->isModified())
                return;
            // A value the field refuses stays as typed; leaving the field reports it.
            if (!feld->Übernehmen(false))
                return;
            // A month budget still in edit is taken before the year is computed again.
            if (!jahresgitterNehmen())
                return;
            jahreswerteGeändert_ = true;
            KontenJahreswerteAnzeigen(true);
        });
    // The clicked signal comes from the user's click and not from setChecked, so loading a year
    // does not mark the page as changed.
    connect(Check1[4], &QCheckBox::clicked, this, [this] { jahreswerteGeändert_ = Eingabemodus; });
    // The month budgets are typed into the year grid (rows 1 to 12; the rows "Summe" and
    // "Endsaldo" take nothing); the year budget is their sum.
    TDBGrid* g = TDBGrid2[0];
    // Grid rows count from 0 and table rows from 1: grid row 12 is table row 13 ("Summe") and grid
    // row 13 is table row 14 ("Endsaldo").
    g->ZelleGesperrt = [this](long zeile, int) { return StammArt == StammArtCode::Konten && zeile >= 12; };
    g->FetchRowStyle = [this](long zeile, const QByteArray&, TDBZeilenstil& stil) {
        if (StammArt != StammArtCode::Konten)
            return;
        if (zeile == 12)
            stil.BackColor = QColor(255, 255, 0);
        else if (zeile == 13)
            stil.BackColor = QColor(0, 255, 0);
    };
    g->BeforeColUpdate = [this, g](int spalte, Variant& wert, bool& cancel) {
        // The row being edited counts if there is one; a negative PufferZeile means there is none,
        // and the current row is used.
        const long zeile = g->PufferZeile() >= 0 ? g->PufferZeile() : g->Row();
        const QString text = wert.toString().trimmed();
        const std::optional<Currency> c = GetippterBetrag(text);
        if (StammArt != StammArtCode::Konten || zeile >= 12)
            return;
        // Text that is neither empty nor an amount is refused and the update cancelled, so it
        // never reaches the table or the sum.
        if (!text.isEmpty() && !c) {
            g->ZelleAblehnen(spalte, text);
            cancel = true;
            return;
        }
        // An emptied cell becomes null, meaning a month without a budget; the sum counts it as
        // zero.
        wert = text.isEmpty() ? Variant::null() : Variant(*c);
    };
    // The year budget has to be set before the page is computed, because
    // KontenJahreswerteAnzeigen(true) reads it from the field. With 100 in January, 50 in February
    // and the other months empty it becomes 150.
    g->AfterUpdate = [this] {
        Currency summe;
        for (int m = 1; m <= 12; ++m)
            summe += betrag(JahreswerteTabelle.Value(m, 4));
        Budget->SetValue(Variant(summe));
        jahreswerteGeändert_ = true;
        KontenJahreswerteAnzeigen(true);
    };
    for (int i = 0; i <= 4; ++i)
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { jahresknopf(i); });
}

void StammMaske::jahresknopf(int index)
{
    if (StammArt != StammArtCode::Konten)
        return;
    // The month budget being typed is taken first: it belongs to the year and account shown.
    if (!jahresgitterNehmen())
        return;
    switch (index) {
    case 0:
    case 1: {
        // What was typed must be stored before the year moves, since the display then reads the
        // new year over fields and table.
        if (Eingabemodus) {
            if (TDBText1[0]->text() != AktuelleKontoNr) {
                // A changed number goes through the save first; refused, the year stays.
                if (!befehlSpeichern(true) || TDBText1[0]->text() != AktuelleKontoNr)
                    return;
                // The save has stored the record under this number, so from here on it is treated
                // as an existing row with this key.
                Zeilenschlüssel = Variant(AktuelleKontoNr);
                Neueingabe = false;
            } else if (jahreswerteGeändert_ && !Neueingabe) {
                // On an error the step is given up before WerteJahr changes, and the typed values
                // stay on the page.
                try {
                    jahreswerteSpeichern(*OffenerMandant().MandantDatenbank, AktuelleKontoNr);
                } catch (const dao::Fehler& f) {
                    MsgBox(SpeicherfehlerText(f), vbInformation, windowTitle());
                    return;
                }
            }
        }
        // The sum is formed as int, so a step up from 32767 gives 32768 and is stopped by the
        // range check instead of wrapping round in int16_t.
        const int jahr = WerteJahr + (index == 0 ? -1 : 1);
        if (jahr < -32768 || jahr > 32767)
            return;
        WerteJahr = int16_t(jahr);
        Anzeigejahr->setText(QString::number(WerteJahr));
        TabOne1->setTabText(1, JahreswerteTabText(WerteJahr));
        KontenJahreswerteAnzeigen(false);
        break;
    }
    case 2:
        // During an input the balances follow what is typed (nothing is read again).
        Optionen().KontenSaldoForm = !Optionen().KontenSaldoForm;
        KontenJahreswerteAnzeigen(Eingabemodus);
        break;
    case 3: {
        // The first row carries the column headings and is followed by one row for each month. The
        // amounts come from Jahreswerte, where an empty month budget is already zero.
        QVariantList werte;
        werte << QVariant(QVariantList{QString(), S(u"Soll"), S(u"Haben"), S(u"Budget")});
        for (int m = 1; m <= 12; ++m)
            werte << QVariant(QVariantList{JahreswerteTabelle.Value(m, 0).toString(), Jahreswerte.Value(m, 0).toDouble(),
                                           Jahreswerte.Value(m, 1).toDouble(), Jahreswerte.Value(m, 2).toDouble()});
        QVariantMap daten;
        daten[QStringLiteral("Werte")] = werte;
        daten[QStringLiteral("SpeicherTitelText")] = windowTitle();
        daten[QStringLiteral("MitWertAuswahlAnzeige")] = true;
        daten[QStringLiteral("WertAuswahlTexte")] = S(u"Alle;Soll;Haben;Budget");
        daten[QStringLiteral("DruckTitel")] = TDBText1[0]->text() + QLatin1Char(' ') + TDBText1[1]->text() + QLatin1Char(' ')
                                              + QString::number(WerteJahr);
        Fensteraufruf aufruf(QStringLiteral("Grafik1"), daten);
        aufruf.Suche = Wiederfinden::Nie;
        FensterÖffnen(aufruf);
        break;
    }
    case 4: {
        // The message boxes take the focus, so its holder is remembered and gets it back whatever
        // the answer.
        QWidget* zurück = focusWidget();
        const Currency jahr = betrag(Budget->Value());
        if (jahr.isZero()) {
            MsgBox(S(u"Es ist noch kein Budgetwert vorhanden!"));
        } else if (MsgBox(S(u"Möchten Sie den aktuellen Jahres-Budgetwert von ") + Budget->text() + QLatin1Char(' ')
                              + OffenerMandant().AktuelleHauptwährung + S(u"\rauf die einzelnen Monate aufteilen lassen?"),
                          vbYesNo | vbQuestion, S(u"Budgetwert aufteilen"))
                   == vbYes) {
            // The year budget is rebuilt from the twelve parts and not kept as typed, so field and
            // months agree even if the split rounds. Were 100.00 split into twelve parts of 8.33,
            // the field would show 99.96.
            Currency summe;
            const std::array<Currency, 12> monate = BudgetAufteilen(jahr);
            for (int m = 1; m <= 12; ++m) {
                JahreswerteTabelle.SetValue(m, 4, Variant(monate[size_t(m - 1)]));
                summe += monate[size_t(m - 1)];
            }
            Budget->SetValue(Variant(summe));
            jahreswerteGeändert_ = true;
            KontenJahreswerteAnzeigen(true);
        }
        if (zurück)
            zurück->setFocus();
        break;
    }
    default: break;
    }
}
