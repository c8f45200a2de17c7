// The three BWA variants: each names its value slotListe and columns and runs the one loop over the
// outline's lines.
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "reports/outlines/BWAIntern.h"
#include "reports/outlines/Kontennachweis.h"

namespace {

QString Zahl(int n)
{
    return QString::number(n);
}

// The current fiscal quarter of fiscal month m.
int Quartal(int16_t m)
{
    // Month 9 still gives 3; everything from 10 on gives 4.
    return m < 4 ? 1 : (m < 7 ? 2 : (m < 10 ? 3 : 4));
}

// The calendar year in which fiscal month m of fiscal year `jahr` falls.
int KalenderjahrDesMonats(int16_t jahr, int16_t m)
{
    const Geschäftsjahresbeginn& g = OffenerMandant().Geschäftsjahrbeginn;
    const int s = g.Abweichend ? g.Monat : 1;
    // s + m - 1 counts months from January of `jahr`; past 12 the month lies in the next year.
    // With a start in July (s = 7), fiscal month 6 gives 12 and stays in `jahr`, month 7 gives 13
    // and moves on.
    return s + m - 1 <= 12 ? jahr : jahr + 1;
}

// An empty cell or one that does not convert counts as 0, so sums and differences can be formed
// without checking cells first.
Currency Wert(const ArrayObjekt& a, int r, int c)
{
    const Variant v = a.Value(r, c);
    if (v.isNullOrEmpty())
        return {};
    bool ok = false;
    const Currency w = v.toCurrency(&ok);
    return ok ? w : Currency();
}

void Setzen(ArrayObjekt& a, int r, int c, Currency w)
{
    a.SetValue(r, c, Variant(w));
}

// Difference and change percent of columns c and c + 1 into c + 2 and c + 3.
void Änderung(ArrayObjekt& a, int r, int c)
{
    // Both operands are read back from the row, so columns c and c + 1 have to be written first.
    // 120 against 100 gives 20 and 0.2; the ratio is stored unscaled.
    const Currency x = Wert(a, r, c), y = Wert(a, r, c + 1);
    Setzen(a, r, c + 2, x - y);
    a.SetValue(r, c + 3, ÄnderungProzent(x, y));
}

// The plan figures of the client, open for a plan/actual run.
dao::RecordsetPtr PlanzahlenÖffnen()
{
    // A dao error while opening the table or choosing its index ends in a null pointer, and the
    // plan/actual run goes on; callers have to test the pointer.
    try {
        dao::RecordsetPtr t =
            OffenerMandant().MandantDatenbank->OpenRecordset(QStringLiteral("PlanzahlenBWAGliederung"), dao::RecordsetTyp::Table);
        t->SetIndex(QStringLiteral("PlanzahlenJahr"));
        return t;
    } catch (const dao::Fehler&) {
        return nullptr;
    }
}

}  // namespace

// Works in three steps: columns and value slots are laid out for one variant, the loop fills the
// rows, and percent shares are added afterwards. When several flags are set, prozent wins over
// quartale and quartale over sollIst.
void BWAStandardBerechnen(const ArrayObjekt& zeilen, Listenergebnis& e, bool prozent, int16_t jahr, int16_t monat,
                          bool quartale, bool sollIst)
{
    const int q = Quartal(monat);
    // Value columns only; text and line kind make it n + 2 below. Percent shares have 2 amounts
    // with 4 shares each, quarters 5 groups of 4, the others 2 groups of 4.
    const int n = prozent ? 10 : (quartale ? 20 : 8);
    const QString a = BWAZahlenformat(2), p = BWAZahlenformat(3);
    const QString m = ZeitraumText(monat, true);
    const QString bereich = ZeitraumText(1, false) + QStringLiteral(" - ") + ZeitraumText(monat, false);
    const QString y = Zahl(jahr), y1 = Zahl(jahr - 1);
    const QString& br = Zeilenumbruch();

    BWAGitterVorbereiten(e, n + 2);
    std::vector<BWASlot> slotListe;
    if (prozent) {
        BWASpalteSetzen(e, 1, m + br + y, QStringLiteral("MonatswertAktuellesJahr"), a);
        BWASpalteSetzen(e, 6, bereich + br + y, QStringLiteral("JahreswertAktuellesJahr"), a);
        for (int j = 1; j <= 4; ++j) {
            BWASpalteSetzen(e, j + 1, QStringLiteral("Anteil % von"), QStringLiteral("ProzentspalteMonatswert") + Zahl(j), p);
            BWASpalteSetzen(e, j + 6, QStringLiteral("Anteil % von"), QStringLiteral("ProzentspalteJahreswert") + Zahl(j), p);
        }
        // The position in slotListe is the index into w.Werte in the callback below: 0 is the
        // month, 1 the year up to it. Reordering slots means reordering the Setzen calls too.
        slotListe = {{jahr, monat, monat}, {jahr, 1, monat}};
    } else if (quartale) {
        for (int k = 1; k <= 4; ++k) {
            // Each quarter takes four columns, starting at 1, 5, 9 and 13; the running total
            // follows at 17.
            const int c = 4 * k - 3;
            const QString t = QStringLiteral("Quartal ") + Zahl(k);
            const QString w = QStringLiteral("Quartalswert") + Zahl(k);
            BWASpalteSetzen(e, c, t + br + y, w + QStringLiteral("AktuellesJahr"), a);
            BWASpalteSetzen(e, c + 1, t + br + y1, w + QStringLiteral("VorJahr"), a);
            BWASpalteSetzen(e, c + 2, QStringLiteral("Änderung") + br + QStringLiteral("Absolut"),
                            QStringLiteral("Differenz") + w + QStringLiteral("MitVorJahr"), a);
            BWASpalteSetzen(e, c + 3, QStringLiteral("Änderung") + br + QStringLiteral("in %"),
                            QStringLiteral("Differenz") + w + QStringLiteral("MitVorJahrProzent"), p);
            // Later quarters keep their columns, but their slots are switched off. Month 5 gives q
            // = 2: quarter 2 is active with its whole range 4 to 6, quarters 3 and 4 stay 0 on
            // account lines.
            const bool aktiv = k <= q;
            slotListe.push_back({jahr, int16_t(3 * k - 2), int16_t(3 * k), false, aktiv});
            slotListe.push_back({int16_t(jahr - 1), int16_t(3 * k - 2), int16_t(3 * k), false, aktiv});
        }
        const QString t = QStringLiteral("Quartal 1 - ") + Zahl(q);
        BWASpalteSetzen(e, 17, t + br + y, QStringLiteral("QuartalssummenAktuellesJahr"), a);
        BWASpalteSetzen(e, 18, t + br + y1, QStringLiteral("QuartalssummenVorJahr"), a);
        BWASpalteSetzen(e, 19, QStringLiteral("Änderung") + br + QStringLiteral("Absolut"),
                        QStringLiteral("DifferenzQuartalssummenMitVorJahr"), a);
        BWASpalteSetzen(e, 20, QStringLiteral("Änderung") + br + QStringLiteral("in %"),
                        QStringLiteral("DifferenzQuartalssummenMitVorJahrProzent"), p);
    } else if (sollIst) {
        const QString d = QStringLiteral("Differenz") + br;
        BWASpalteSetzen(e, 1, m + br + y + QStringLiteral(" (Soll)"), QStringLiteral("MonatswertAktuellesJahrSoll"), a);
        BWASpalteSetzen(e, 2, m + br + y + QStringLiteral(" (Ist)"), QStringLiteral("MonatswertAktuellesJahrIst"), a);
        BWASpalteSetzen(e, 3, d + QStringLiteral("Absolut"), QStringLiteral("DifferenzMonatswertMitIstWert"), a);
        BWASpalteSetzen(e, 4, d + QStringLiteral("in %"), QStringLiteral("DifferenzMonatswertMitIstWertProzent"), p);
        BWASpalteSetzen(e, 5, bereich + br + y + QStringLiteral(" (Soll)"), QStringLiteral("JahreswertAktuellesJahrSoll"), a);
        BWASpalteSetzen(e, 6, bereich + br + y + QStringLiteral(" (Ist)"), QStringLiteral("JahreswertAktuellesJahrIst"), a);
        BWASpalteSetzen(e, 7, d + QStringLiteral("Absolut"), QStringLiteral("DifferenzJahreswertMitIstWert"), a);
        BWASpalteSetzen(e, 8, d + QStringLiteral("in %"), QStringLiteral("DifferenzJahreswertMitIstWertProzent"), p);
        // Plan comes before actual in each pair, so Änderung yields plan minus actual: 1000
        // planned and 900 booked show 100.
        slotListe = {{jahr, monat, monat, true}, {jahr, monat, monat}, {jahr, 1, monat, true}, {jahr, 1, monat}};
    } else {
        const QString d = QStringLiteral("Änderung") + br;
        BWASpalteSetzen(e, 1, m + br + y, QStringLiteral("MonatswertAktuellesJahr"), a);
        BWASpalteSetzen(e, 2, m + br + y1, QStringLiteral("MonatswertVorJahr"), a);
        BWASpalteSetzen(e, 3, d + QStringLiteral("Absolut"), QStringLiteral("DifferenzMonatswertMitVorJahr"), a);
        BWASpalteSetzen(e, 4, d + QStringLiteral("in %"), QStringLiteral("DifferenzMonatswertMitVorJahrProzent"), p);
        BWASpalteSetzen(e, 5, bereich + br + y, QStringLiteral("JahreswertAktuellesJahr"), a);
        BWASpalteSetzen(e, 6, bereich + br + y1, QStringLiteral("JahreswertVorJahr"), a);
        BWASpalteSetzen(e, 7, d + QStringLiteral("Absolut"), QStringLiteral("DifferenzJahreswertMitVorJahr"), a);
        BWASpalteSetzen(e, 8, d + QStringLiteral("in %"), QStringLiteral("DifferenzJahreswertMitVorJahrProzent"), p);
        slotListe = {{jahr, monat, monat}, {int16_t(jahr - 1), monat, monat}, {jahr, 1, monat}, {int16_t(jahr - 1), 1, monat}};
    }

    BWALauf l(zeilen, e, slotListe);
    dao::RecordsetPtr planzahlen;
    if (sollIst && !prozent && !quartale) {
        planzahlen = PlanzahlenÖffnen();
        // l keeps only a raw pointer; planzahlen owns the recordset and must stay open until the
        // loop has ended. It is null when opening failed.
        l.Planzahlen = planzahlen.get();
    }
    BWAZeilenDurchlaufen(l, [&](ArrayObjekt& ar, const BWAZeilenwerte& w) {
        if (!w.Ausgewertet)
            return;
        const int r = w.Zeile;
        if (prozent) {
            Setzen(ar, r, 1, w.Werte[0]);
            Setzen(ar, r, 6, w.Werte[1]);
        } else if (quartale) {
            for (int k = 1; k <= 4; ++k) {
                const int c = 4 * k - 3;
                Setzen(ar, r, c, w.Werte[size_t(2 * (k - 1))]);
                Setzen(ar, r, c + 1, w.Werte[size_t(2 * (k - 1) + 1)]);
                Änderung(ar, r, c);
            }
            Currency s1, s2;
            for (int k = 1; k <= q; ++k) {
                // The sums stop at q because an inactive slot is only sure to be 0 for account
                // lines, not for formula lines. For q = 2 this adds columns 1 and 5, and 2 and 6
                // for the previous year.
                s1 += Wert(ar, r, 4 * k - 3);
                s2 += Wert(ar, r, 4 * k - 2);
            }
            Setzen(ar, r, 17, s1);
            Setzen(ar, r, 18, s2);
            Änderung(ar, r, 17);
        } else {
            Setzen(ar, r, 1, w.Werte[0]);
            Setzen(ar, r, 2, w.Werte[1]);
            Setzen(ar, r, 5, w.Werte[2]);
            Setzen(ar, r, 6, w.Werte[3]);
            Änderung(ar, r, 1);
            Änderung(ar, r, 5);
        }
    });
    if (planzahlen)
        planzahlen->Close();

    // Shares need a second pass: a base formula may use a variable that gets its final amount only
    // in the last line, and l.Prozentspalten is filled during the loop.
    if (prozent) {
        ArrayObjekt& ar = e.Auswertungsdaten;
        const int art = ar.UpperBound(2);
        for (size_t j = 0; j < 4; ++j) {
            const auto& [titel, formel] = l.Prozentspalten[j];
            const int cm = int(j) + 2, cj = int(j) + 7;
            if (formel.isEmpty()) {
                // Unused shares are hidden, not removed, so the numbers of the other columns and
                // of the line kind stay valid.
                e.Spalten[size_t(cm)].Visible = false;
                e.Spalten[size_t(cj)].Visible = false;
                continue;
            }
            // Without variables the base becomes 0, and the tests below then write no share at
            // all.
            const Currency bm = l.Formel(formel, 0).value_or(Currency());
            const Currency bj = l.Formel(formel, 1).value_or(Currency());
            e.Spalten[size_t(cm)].Caption = QStringLiteral("Anteil % von") + Zeilenumbruch() + titel;
            e.Spalten[size_t(cj)].Caption = QStringLiteral("Anteil % von") + Zeilenumbruch() + titel;
            for (int r = ar.LowerBound(1); r <= ar.UpperBound(1); ++r) {
                const QString zart = ar.Value(r, art).toString();
                if (zart != QStringLiteral("K") && zart != QStringLiteral("V"))
                    continue;
                const Currency m1 = Wert(ar, r, 1), j1 = Wert(ar, r, 6);
                // Guards the division, and also leaves the cell alone when the line itself is 0.
                // 250 of a base of 1000 is stored as 0.25.
                if (!m1.isZero() && !bm.isZero())
                    Setzen(ar, r, cm, m1.div(bm));
                if (!j1.isZero() && !bj.isZero())
                    Setzen(ar, r, cj, j1.div(bj));
            }
        }
    }
}

void BWAMonatBerechnen(const ArrayObjekt& zeilen, Listenergebnis& e, int16_t jahr)
{
    const QString a = BWAZahlenformat(2);
    BWAGitterVorbereiten(e, 15);
    std::vector<BWASlot> slotListe;
    for (int16_t i = 1; i <= 12; ++i) {
        // Only the caption uses the calendar year; the slot below keeps the fiscal year with the
        // fiscal month. The field name is padded to two digits, so month 7 is
        // Monatswert07AktuellesJahr.
        BWASpalteSetzen(e, i, ZeitraumText(i, true) + Zeilenumbruch() + Zahl(KalenderjahrDesMonats(jahr, i)),
                        QStringLiteral("Monatswert%1AktuellesJahr").arg(i, 2, 10, QLatin1Char('0')), a);
        slotListe.push_back({jahr, i, i});
    }
    BWASpalteSetzen(e, 13, QStringLiteral("Jahr") + Zeilenumbruch() + Zahl(jahr), QStringLiteral("SummeAktuellesJahr"), a)
        .BackColor = Listenfarbe::Gelb;
    BWALauf l(zeilen, e, slotListe);
    BWAZeilenDurchlaufen(l, [&](ArrayObjekt& ar, const BWAZeilenwerte& w) {
        if (!w.Ausgewertet) {
            // Unlike the other variants, the year column gets an explicit 0 here, while the twelve
            // month cells are left as they are.
            Setzen(ar, w.Zeile, 13, Currency());
            return;
        }
        Currency summe;
        for (int i = 1; i <= 12; ++i) {
            Setzen(ar, w.Zeile, i, w.Werte[size_t(i - 1)]);
            // The year has no slot of its own: it is the sum of the twelve month values, for
            // formula lines as well.
            summe += w.Werte[size_t(i - 1)];
        }
        Setzen(ar, w.Zeile, 13, summe);
    });
}

void BWAJahresvergleichBerechnen(const ArrayObjekt& zeilen, Listenergebnis& e, int16_t jahr, int16_t n)
{
    const QString a = BWAZahlenformat(2);
    // The range includes `jahr` itself: 2024 with n = 3 starts at 2022.
    const int16_t erstes = int16_t(jahr - n + 1);
    BWAGitterVorbereiten(e, n + 2);
    // Has to follow BWAGitterVorbereiten, which sets two heading lines; the captions here contain
    // no line break and need just one.
    e.HeadLines = 1;
    e.GridCaption = QStringLiteral("BWA Jahresvergleich ") + Zahl(erstes) + QStringLiteral(" - ") + Zahl(jahr);
    std::vector<BWASlot> slotListe;
    for (int k = 1; k <= n; ++k) {
        const int16_t y = int16_t(erstes + k - 1);
        // The field name counts positions, not years, so number 1 is the oldest year whichever
        // years are compared.
        BWASpalteSetzen(e, k, QStringLiteral("Jahr ") + Zahl(y), QStringLiteral("JahreswertVergleichsjahr") + Zahl(k), a);
        slotListe.push_back({y, 1, 12});
    }
    BWALauf l(zeilen, e, slotListe);
    BWAZeilenDurchlaufen(l, [&](ArrayObjekt& ar, const BWAZeilenwerte& w) {
        if (!w.Ausgewertet)
            return;
        for (int k = 1; k <= n; ++k)
            Setzen(ar, w.Zeile, k, w.Werte[size_t(k - 1)]);
    });
}
