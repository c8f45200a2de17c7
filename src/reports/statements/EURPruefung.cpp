// The checks of the EÜR account assignments.
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "posting/Monatswerte.h"
#include "reports/statements/EURPruefung.h"
#include "reports/statements/EURZuweisung.h"

namespace {

namespace E {
// Checks which accounts are assigned more than once, while inactive or not at all. The lists of
// the working table are first taken apart into one row per account, sorted so that equal accounts
// are neighbours; a check then compares these rows with the account directory and, for two kinds,
// asks the caller's function whether an account is posted. Matches go into one result table, whose
// row count makes the heading. The number of the check links the switch, the table of titles and
// the choice texts, so these must keep the same order.
inline constexpr int Konto = 0, Zeile = 1, Spalte = 2, Text = 3;
}
namespace R {
inline constexpr int Konto = 0, Bezeichnung = 1, Hinweis = 2, Zeilentext = 3;
}

struct Prüfart {
    const char* Titel;     // nullptr: the entry's own text
    // Begins with a blank because it is joined directly to the number, as in "3" + " Fehler".
    const char* Zählwort;
};
constexpr Prüfart Prüfarten[EURPrüfartenAnzahl] = {
    {"", ""},
    {"Doppelzuweisungen", " Fehler"},
    {nullptr, " Zuweisungen"},
    {nullptr, " fehlende Zuweisungen"},
    {nullptr, " fehlende Zuweisungen"},
    {nullptr, " fehlende Zuweisungen"},
    {nullptr, " Zuweisungen"},
};

// The pointer leads into `konten` and holds only while that vector is unchanged. nullptr means
// that the directory does not have the number.
const EURPrüfkonto* Suchen(const std::vector<EURPrüfkonto>& konten, const QString& nr)
{
    for (const EURPrüfkonto& k : konten)
        if (k.KontoNr == nr)
            return &k;
    return nullptr;
}

bool Zugewiesen(const ArrayObjekt& einzel, const QString& nr)
{
    for (int r = einzel.LowerBound(1); r <= einzel.UpperBound(1); ++r)
        if (einzel.Value(r, E::Konto).toString() == nr)
            return true;
    return false;
}

class Liste {
public:
    Liste() : a_(1, 0, 0, 3) {}
    // A row of an assignment: account, its name, "Zeile/Spalte: 12/1", the line text.
    void Zuweisung(const ArrayObjekt& einzel, int r, const std::vector<EURPrüfkonto>& konten)
    {
        const QString nr = einzel.Value(r, E::Konto).toString();
        // An assigned account missing from the directory still gets its row, with an empty name.
        const EURPrüfkonto* k = Suchen(konten, nr);
        Zeile(nr, k ? k->Bezeichnung : QString(),
              QStringLiteral("Zeile/Spalte: ") + einzel.Value(r, E::Zeile).toString() + u'/' + einzel.Value(r, E::Spalte).toString(),
              einzel.Value(r, E::Text).toString());
    }
    void Zeile(const QString& konto, const QString& bezeichnung, const QString& hinweis, const QString& text = QString())
    {
        const int z = a_.AppendRow();
        a_.SetValue(z, R::Konto, Variant(konto));
        a_.SetValue(z, R::Bezeichnung, Variant(bezeichnung));
        a_.SetValue(z, R::Hinweis, Variant(hinweis));
        a_.SetValue(z, R::Zeilentext, Variant(text));
    }
    // EURPrüfen moves the table out through this reference, so the list is finished after that.
    ArrayObjekt& Tabelle() { return a_; }

private:
    ArrayObjekt a_;
};

}  // namespace

std::vector<EURPrüfkonto> EURKontenverzeichnisLaden()
{
    std::vector<EURPrüfkonto> konten;
    const auto& db = OffenerMandant().MandantDatenbank;
    if (!db)
        return konten;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT KontoNr, Bezeichnung, Kontoart, Ausblenden, Auswertungsart FROM Konten ORDER BY KontoNr ASC"),
            dao::RecordsetTyp::Snapshot);
        // An account whose Ausblenden has no value counts as active.
        for (; !rs->Eof(); rs->MoveNext())
            konten.push_back({rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString(),
                              !rs->Value(3).isNullOrEmpty() && rs->Value(3).toBool(), rs->Value(4).toString()});
    } catch (const dao::Fehler&) {
        // Accounts read before the failure are dropped too, so the caller gets the whole directory
        // or nothing.
        konten.clear();
    }
    return konten;
}

bool EURKontoBebucht(const QString& konto, int jahr)
{
    // The figures arrive in the shared Monatswerte and must be read before another account is
    // loaded.
    if (!MonatswerteLaden(konto, int16_t(jahr), false))
        return false;
    // The two sides are tested apart, not their balance: a month with 100 on both counts as
    // posted. Index 0 is not looked at.
    for (int m = 1; m <= 12; ++m)
        if (!Monatswerte[size_t(m)][0].isZero() || !Monatswerte[size_t(m)][1].isZero())
            return true;
    return false;
}

// A row whose Wert names three accounts becomes three rows that share line, column and text; one
// with an empty Wert gives none.
ArrayObjekt EUREinzelzuweisungen(const ArrayObjekt& z)
{
    ArrayObjekt e(1, 0, 0, 3);
    e.SetColumnTypes({Arraytyp::String, Arraytyp::Long, Arraytyp::Integer, Arraytyp::String});
    for (int r = z.LowerBound(1); r <= z.UpperBound(1); ++r) {
        const QString wert = z.Value(r, EURZuweisungsspalte::Wert).toString();
        if (wert.isEmpty())
            continue;
        for (const EURZuweisungseintrag& eintrag : EURListeTeilen(wert)) {
            const int n = e.AppendRow();
            e.SetValue(n, E::Konto, Variant(eintrag.KontoNr));
            e.SetValue(n, E::Zeile, Variant(int32_t(z.Value(r, EURZuweisungsspalte::Zeile).toDouble())));
            e.SetValue(n, E::Spalte, Variant(int16_t(z.Value(r, EURZuweisungsspalte::Spalte).toDouble())));
            e.SetValue(n, E::Text, z.Value(r, EURZuweisungsspalte::Text));
        }
    }
    // Stable sorts from the last key to the first: account as text, then line, then column.
    const int bis = e.UpperBound(1);
    // The last sort, by account, carries the most weight. 1400 in 3/2, 1200 in 12/1 and 1200 in
    // 5/2 end as 1200 in 5/2, 1200 in 12/1, 1400 in 3/2. Compared as text, 10000 stands before
    // 1200.
    e.QuickSort(1, bis, E::Spalte, ArrayAufsteigend, Arraytyp::Integer);
    e.QuickSort(1, bis, E::Zeile, ArrayAufsteigend, Arraytyp::Long);
    e.QuickSort(1, bis, E::Konto, ArrayAufsteigend, Arraytyp::String);
    return e;
}

QStringList EURPrüfarten(int jahr)
{
    const QString j = QString::number(jahr);
    return {QStringLiteral("Bitte wählen Sie die Art der Prüfung aus"),
            QStringLiteral("Konten, die in mehreren Zeilen zugewiesen sind (Doppelzuweisung)"),
            QStringLiteral("Kontenzuweisung mit einem inaktivem Konto"),
            QStringLiteral("Aktive GuV-Konten ohne Zeilenzuweisung"),
            QStringLiteral("Aktive und in ") + j + QStringLiteral(" bebuchte GuV-Konten ohne Zeilenzuweisung"),
            QStringLiteral("Aktive und in ") + j +
                QStringLiteral(" bebuchte Bestandskonten ohne Zeilenzuweisung (werden nur sehr selten in EÜR verwendet)"),
            QStringLiteral("Alle Konten mit Zeilenzuweisung")};
}

// Without a function in `bebucht`, kinds 4 and 5 find nothing. An `art` outside 0 to 6 runs no
// check and gets the heading of kind 0.
EURPrüfergebnis EURPrüfen(int art, int jahr, const ArrayObjekt& einzel, const std::vector<EURPrüfkonto>& konten,
                          const std::function<bool(const QString&)>& bebucht)
{
    Liste liste;
    const int von = einzel.LowerBound(1), bis = einzel.UpperBound(1);
    switch (art) {
    case 1:
        // Every row of an account that stands more than once; the list is sorted by account.
        if (bis - von >= 1)
            for (int r = von; r <= bis; ++r) {
                const QString nr = einzel.Value(r, E::Konto).toString();
                // Both neighbours are compared, so that the first and the last row of a group are
                // found too. For 1200, 1200, 1400 the first two rows are listed, and the heading
                // counts 2, which is rows and not accounts.
                if ((r > von && einzel.Value(r - 1, E::Konto).toString() == nr) ||
                    (r < bis && einzel.Value(r + 1, E::Konto).toString() == nr))
                    liste.Zuweisung(einzel, r, konten);
            }
        break;
    case 2:
        // An account missing from the directory is passed over here, whereas kind 6 lists it
        // without a name.
        for (int r = von; r <= bis; ++r)
            if (const EURPrüfkonto* k = Suchen(konten, einzel.Value(r, E::Konto).toString()); k && k->Ausblenden)
                liste.Zuweisung(einzel, r, konten);
        break;
    case 3:
    case 4:
        // `bebucht` is asked last, so only about active accounts that have no assignment; kind 3
        // does without it.
        for (const EURPrüfkonto& k : konten)
            if (!k.Ausblenden && k.Auswertungsart == u"G" && !Zugewiesen(einzel, k.KontoNr) &&
                (art == 3 || (bebucht && bebucht(k.KontoNr))))
                liste.Zeile(k.KontoNr, k.Bezeichnung,
                            art == 3 ? QStringLiteral("keine Zuweisung") : QStringLiteral("bebuchtes GuV-Konto ohne Zuweisung"));
        break;
    case 5:
        // Chosen by Kontoart, whereas kinds 3 and 4 go by Auswertungsart.
        for (const EURPrüfkonto& k : konten)
            if (!k.Ausblenden && k.Kontoart == u"B" && !Zugewiesen(einzel, k.KontoNr) && bebucht && bebucht(k.KontoNr))
                liste.Zeile(k.KontoNr, k.Bezeichnung,
                            QStringLiteral("bebuchtes Bestandskonto ohne Zuweisung (Verwendung in EÜR bitte separat prüfen)"));
        break;
    case 6:
        for (int r = von; r <= bis; ++r)
            liste.Zuweisung(einzel, r, konten);
        break;
    default:
        break;
    }
    EURPrüfergebnis e;
    e.Ergebnisliste = std::move(liste.Tabelle());
    const int n = e.Ergebnisliste.Count(1);
    const int k = art >= 0 && art < EURPrüfartenAnzahl ? art : 0;
    const QString titel = Prüfarten[k].Titel ? QString::fromUtf8(Prüfarten[k].Titel) : EURPrüfarten(jahr)[k];
    // Without a match the count reads "keine", as in "Prüfung für: Doppelzuweisungen -> keine
    // Fehler gefunden".
    e.Überschrift = QStringLiteral("Prüfung für: ") + titel + QStringLiteral(" -> ") +
                    (n > 0 ? QString::number(n) : QStringLiteral("keine")) + QString::fromUtf8(Prüfarten[k].Zählwort) +
                    QStringLiteral(" gefunden");
    // Kinds 3 to 5 list accounts without an assignment, so their rows have no line text to show.
    e.ZeilentextSichtbar = !(art >= 3 && art <= 5);
    return e;
}
