/*
 * Posts the rows of the statement table as bookings into the client's journal. All rows are
 * checked first, and a single bad one stops the run before anything is written. Posting then runs
 * in one transaction. Only after its commit are the posted rows taken out of the table, the last
 * receipt number stored and the import file deleted on request. Rows that are locked or fail to
 * post stay in the table for another run.
 */
#include "import/kontoauszug/KontoauszugBuchen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Belegkreise.h"
#include "core/Kalender.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Transaktion.h"
#include "posting/Buchen.h"
#include "posting/Monatswerte.h"
#include "posting/Nummern.h"

namespace {

const QString CR = QStringLiteral("\r");

// The text before the trailing digits and the digits.
std::pair<QStringView, QStringView> Ziffernende(const QString& t)
{
    // "R-0099" splits into "R-" and "0099"; without trailing digits the second part is empty. Both
    // parts are views into `t`, which must outlive them.
    qsizetype i = t.size();
    while (i > 0 && t[i - 1] >= u'0' && t[i - 1] <= u'9')
        --i;
    return {QStringView(t).left(i), QStringView(t).mid(i)};
}

// Gives the size of a journal field, used to cut texts to what the field holds. A missing table or
// field, a size of 0 or a database error all lead to the default.
int32_t Feldgröße(dao::Database& db, const QString& feld, int32_t vorgabe)
{
    try {
        if (const auto td = db.FindTableDef(QStringLiteral("Journal")))
            if (const dao::Field* f = td->FindField(feld); f && f->Size() > 0)
                return f->Size();
    } catch (const dao::Fehler&) {
    }
    return vorgabe;
}

// Decides whether the cost centre is checked and written as a number or as text. When the field
// can't be examined, it counts as text.
bool KostenstelleNumerisch(dao::Database& db)
{
    try {
        if (const auto td = db.FindTableDef(QStringLiteral("Journal")))
            if (const dao::Field* f = td->FindField(QStringLiteral("Kostenstelle"))) {
                const int16_t typ = f->Type();
                return typ == 3 || typ == 4 || typ == 6 || typ == 7;
            }
    } catch (const dao::Fehler&) {
    }
    return false;
}

// The VAT share of a gross amount at rate p (percent), rounded half away from zero to the decimals
// of the main currency.
Currency UStAnteil(Currency brutto, Currency prozent, int nachkomma)
{
    if (nachkomma < 0 || nachkomma > 4)
        nachkomma = 2;
    // The smallest amount of the currency in raw units of four decimals: two decimals give 100.
    // The 128-bit type is needed because the product of two raw values can exceed 64 bits.
    __int128 einheit = 1;
    for (int i = nachkomma; i < 4; ++i)
        einheit *= 10;
    const __int128 zähler = __int128(brutto.raw()) * prozent.raw();
    // The tax is contained in the gross amount, so it is gross × p / (100 + p). For 119,00 at 19
    // that is 1190000 × 190000 / (1190000 × 100) = 1900 units, or 19,00. A rate of -100 would make
    // the divisor 0.
    const __int128 nenner = (__int128(100) * Currency::Scale + prozent.raw()) * einheit;
    if (nenner == 0)
        return Currency();
    __int128 q = zähler / nenner;
    const __int128 r = zähler % nenner;
    const __int128 doppelt = (r < 0 ? -r : r) * 2;
    const __int128 n = nenner < 0 ? -nenner : nenner;
    // Integer division cuts towards zero, so a remainder of at least half the divisor moves the
    // result one unit outwards. 100,00 at 19 leaves 1596 and a remainder of 76 million against 119
    // million, giving 15,97. The sign is taken from the operands because a quotient of 0 has none.
    if (doppelt >= n)
        q += ((zähler < 0) != (nenner < 0)) ? -1 : 1;
    return Currency::fromRaw(int64_t(q * einheit));
}

}  // namespace

// With equal text before them, the trailing digits are compared by value at any length: "R-100" is
// above "R-0099", though plain text order says so only by chance of padding. Otherwise plain text
// order decides. Equal values such as "R-0100" and "R-100" are neither higher, and any number is
// higher than an empty one.
bool BelegnummerHöher(const QString& a, const QString& b)
{
    const auto [va, za] = Ziffernende(a);
    const auto [vb, zb] = Ziffernende(b);
    if (!za.isEmpty() && !zb.isEmpty() && va == vb) {
        // Compare the digits by value: strip leading zeros, then by length and text.
        auto ohneNullen = [](QStringView z) {
            // The last digit stays, so "000" becomes "0" and not an empty text.
            while (z.size() > 1 && z.front() == u'0')
                z = z.mid(1);
            return z;
        };
        const QStringView x = ohneNullen(za), y = ohneNullen(zb);
        if (x.size() != y.size())
            return x.size() > y.size();
        return x.compare(y) > 0;
    }
    return QString::compare(a, b, Qt::CaseSensitive) > 0;
}

// Reports its outcome through the result and not by exception for the cases it handles: `Meldung`
// 6 marks a finished run, the other numbers a refusal or failure, with `Fokusziel` naming where
// the user should go on. The table is left untouched unless the transaction was committed.
Buchungsergebnis KontoauszugBuchen(Importtabelle& tabelle, const Buchungsangaben& angaben)
{
    Buchungsergebnis e;
    using F = Buchungsergebnis::Fokus;
    if (angaben.Bankkonto.trimmed().isEmpty()) {
        e.Meldung = 1;
        e.Text = QStringLiteral("Es ist noch kein Bankkonto als Ausgangskonto eingestellt!") + CR + CR +
                 QStringLiteral("Bitte wählen Sie zuerst das Bankkonto aus.");
        e.Fokusziel = F::Bankkonto;
        return e;
    }
    if (tabelle.Zeilenanzahl() == 0) {
        e.Meldung = 2;
        e.Text = QStringLiteral("Es sind momentan keine Buchungszeilen vorhanden!") + CR + CR +
                 QStringLiteral("Bitte wählen Sie zuerst eine Importdatei bzw. den ") + CR +
                 QStringLiteral("korrekten Ordner für den Import aus.");
        e.Fokusziel = F::Importformat;
        return e;
    }
    Mandantstatus& m = OffenerMandant();
    if (!m.MandantDatenbank) {
        e.Meldung = 5;
        e.Text = QStringLiteral("Bei der automatischen Verbuchung sind Fehler aufgetreten!") + CR + CR +
                 QStringLiteral("Es ist kein Mandant geöffnet.");
        return e;
    }
    dao::Database& db = *m.MandantDatenbank;
    ZeitraumSetzen(0);
    const bool kostenNumerisch = KostenstelleNumerisch(db);
    {
        // Lives only in this block, so it is gone before the posting transaction begins.
        Kontenverzeichnis konten;
        for (int z = 1; z <= tabelle.Zeilenanzahl(); ++z) {
            const QString geg = tabelle.Zellentext(z, Importtabelle::GegKto).trimmed();
            const QString ust = tabelle.Zellentext(z, Importtabelle::UStKto).trimmed();
            // The contra account is required, the VAT account may be empty; either must exist if
            // given. A row counts once here, even when both are wrong.
            if (geg.isEmpty() || !konten.Vorhanden(geg) || (!ust.isEmpty() && !konten.Vorhanden(ust)))
                ++e.Kontofehler;
            const auto d = ZelleAlsDatum(tabelle.Wert(z, Importtabelle::Datum));
            // The time of day is dropped, so a booking in the afternoon of the last day still lies
            // inside the period. A cell without a readable date counts as an error too.
            if (!d || d->dateOnly() < m.ZeitraumVon || d->dateOnly() > m.ZeitraumBis)
                ++e.Datumsfehler;
            // Empty amounts pass as 0; only unreadable ones count.
            if (!ZelleAlsBetrag(tabelle.Wert(z, Importtabelle::Soll)) || !ZelleAlsBetrag(tabelle.Wert(z, Importtabelle::Haben)))
                ++e.Betragsfehler;
            const QString kosten = tabelle.Zellentext(z, Importtabelle::Kosten);
            if (kostenNumerisch && !kosten.isEmpty() && !Variant(kosten).isNumeric())
                ++e.Kostenfehler;
        }
    }
    // All counters are filled, but only the first kind of error found in this order is reported,
    // so the user may meet the next kind on the next attempt.
    if (e.Kontofehler > 0) {
        e.Meldung = 3;
        e.Text = QStringLiteral("Es sind %1 Buchungszeilen ohne bzw. falschem").arg(e.Kontofehler) + CR +
                 QStringLiteral("Gegenkonto bzw. UStKonto vorhanden, die nicht verbucht werden können!") + CR + CR +
                 QStringLiteral("Bitte ergänzen Sie die Eingabe!");
    } else if (e.Datumsfehler > 0) {
        e.Meldung = 4;
        e.Text = QStringLiteral("Es sind %1 Buchungszeilen mit einem Datum außerhalb").arg(e.Datumsfehler) + CR +
                 QStringLiteral("des aktuellen Buchungsjahres vorhanden!") + CR + CR +
                 QStringLiteral("Bitte wählen Sie einen zum eingestellten Buchungsjahr ") +
                 QString::number(m.AktuellesBuchungsjahr) + CR + m.ZeitraumVon.toGerman() + QStringLiteral(" - ") +
                 m.ZeitraumBis.toGerman() + CR + QStringLiteral("passenden Kontoauszug aus.");
    } else if (e.Betragsfehler > 0) {
        e.Meldung = 7;
        e.Text = QStringLiteral("Es sind %1 Buchungszeilen ohne lesbaren Betrag").arg(e.Betragsfehler) + CR +
                 QStringLiteral("vorhanden, die nicht verbucht werden können!") + CR + CR +
                 QStringLiteral("Bitte löschen Sie diese Zeilen oder wählen Sie einen passenden Kontoauszug aus.");
    } else if (e.Kostenfehler > 0) {
        e.Meldung = 8;
        e.Text = QStringLiteral("Es sind %1 Buchungszeilen mit einer Kostenstelle, die keine Zahl ist,").arg(e.Kostenfehler) +
                 CR + QStringLiteral("vorhanden, die nicht verbucht werden können!") + CR + CR +
                 QStringLiteral("Bitte ergänzen Sie die Eingabe!");
    }
    if (e.Meldung != 0) {
        e.Fokusziel = F::Tabelle;
        return e;
    }

    // Posting.
    const int32_t belegLänge = Feldgröße(db, QStringLiteral("Belegnummer"), 5);
    const int32_t textLänge = Feldgröße(db, QStringLiteral("Buchungstext"), 50);
    const QString währung = m.AktuelleHauptwährung.trimmed();
    const int16_t stellen = m.AktuelleNachkommastellen;
    int16_t stapel = 0;
    // A missing, blank or unreadable batch number books with batch 0 and does not stop the run.
    if (!angaben.StapelNr.isNullOrEmpty() && !(angaben.StapelNr.isString() && angaben.StapelNr.stringRef().trimmed().isEmpty())) {
        bool ok = false;
        stapel = angaben.StapelNr.toInt16(&ok);
        if (!ok)
            stapel = 0;
    }
    // Begins at the start number, so only higher receipt numbers replace it: start "R-0100" with
    // rows "R-0099" and "R-0102" ends at "R-0102".
    QString höchste = angaben.StartbelegNr.trimmed();
    // Row numbers of the posted lines. They are only collected here, since removing rows during
    // the loop would shift those still to come.
    std::vector<int> gebucht;
    try {
        // Declared first so that it is destroyed last, after the collected account values and the
        // recordset, also when an exception leaves the block.
        dao::Transaktion trans(ArbeitsbereichHolen());
        // The postings are added up in memory and written when the run commits.
        Kontenwertesammlung sammlung;
        auto rs = db.OpenRecordset(QStringLiteral("Journal"), dao::RecordsetTyp::Table);
        const Variant erste = NächsteNummer(Nummernart::Buchung);
        // Fetched once and counted on locally, only after a row is really written. Rows that are
        // cancelled therefore leave no gap in the numbers.
        int32_t lfdNr = erste.isNullOrEmpty() ? 1 : erste.toLong();
        auto konten = m.KontenTabelle;
        for (int z = 1; z <= tabelle.Zeilenanzahl(); ++z) {
            // The values are taken without a test because the checks above have already refused
            // tables with unreadable dates or amounts. Loosening those checks would make these
            // accesses invalid.
            const Date datum = *ZelleAlsDatum(tabelle.Wert(z, Importtabelle::Datum));
            const Currency soll = *ZelleAlsBetrag(tabelle.Wert(z, Importtabelle::Soll));
            const Currency haben = *ZelleAlsBetrag(tabelle.Wert(z, Importtabelle::Haben));
            // A credit above 0 sets EA and supplies the gross amount; otherwise the debit does.
            // Haben 50,00 gives true and 50,00, while an empty Haben with Soll 20,00 gives false
            // and 20,00.
            const bool ea = haben > Currency();
            const Currency brutto = ea ? haben : soll;
            const QString belegNr = tabelle.Zellentext(z, Importtabelle::BelegNr);
            rs->AddNew();
            rs->SetValue(QStringLiteral("Belegdatum"), datum);
            rs->SetValue(QStringLiteral("Belegnummer"), belegNr.left(belegLänge));
            rs->SetValue(QStringLiteral("Buchungstext"), tabelle.Zellentext(z, Importtabelle::Text).left(textLänge));
            rs->SetValue(QStringLiteral("Rechenart"), QStringLiteral("B"));
            rs->SetValue(QStringLiteral("EA"), ea);
            rs->SetValue(QStringLiteral("Splittbuchung"), false);
            rs->SetValue(QStringLiteral("Ausgangskonto"), angaben.Bankkonto.trimmed());
            rs->SetValue(QStringLiteral("Gegenkonto"), tabelle.Zellentext(z, Importtabelle::GegKto).trimmed());
            const QString kosten = tabelle.Zellentext(z, Importtabelle::Kosten);
            if (!kosten.isEmpty()) {
                // The text was checked to be numeric before posting, so the conversion only meets
                // numbers here.
                if (kostenNumerisch)
                    rs->SetValue(QStringLiteral("Kostenstelle"), Variant(kosten).toDouble());
                else
                    rs->SetValue(QStringLiteral("Kostenstelle"), kosten);
            }
            rs->SetValue(QStringLiteral("Brutto"), brutto);
            // VAT from the rate of the VAT account; a rate of 0 books without VAT account.
            QString ustKonto = tabelle.Zellentext(z, Importtabelle::UStKto).trimmed();
            Currency prozent;
            // The rate stays 0 when the row names no VAT account, the account table is not there,
            // the account is not found or its rate is unreadable. The row is then booked with net
            // equal to gross.
            if (!ustKonto.isEmpty() && konten) {
                konten->Seek(QStringLiteral("="), {ustKonto});
                if (!konten->NoMatch())
                    if (const auto p = ZelleAlsBetrag(konten->Value(QStringLiteral("UStProzent"))))
                        prozent = *p;
            }
            Currency ust;
            if (!prozent.isZero())
                ust = UStAnteil(brutto, prozent, stellen);
            else
                ustKonto.clear();
            rs->SetValue(QStringLiteral("UStKonto"), ustKonto);
            // Net is the difference and is not rounded separately, so net and VAT add up to the
            // gross amount: 100,00 splits into 84,03 and 15,97.
            rs->SetValue(QStringLiteral("Netto"), brutto - ust);
            rs->SetValue(QStringLiteral("UStBetrag"), ust);
            rs->SetValue(QStringLiteral("UStProzent"), prozent);
            rs->SetValue(QStringLiteral("Buchungsart"), QStringLiteral("IM"));
            rs->SetValue(QStringLiteral("Währungsbetrag"), brutto);
            rs->SetValue(QStringLiteral("Währung"), währung);
            rs->SetValue(QStringLiteral("Währungkurs"), 1.0);
            rs->SetValue(QStringLiteral("Währungseinheit"), 1.0);
            rs->SetValue(QStringLiteral("Währungsstellen"), stellen);
            rs->SetValue(QStringLiteral("StapelNr"), stapel);
            rs->SetValue(QStringLiteral("LfdNr"), lfdNr);
            const int16_t monat = GeschäftsmonatErmitteln(int16_t(datum.month()));
            // The locks are indexed by business month from 1, not by calendar month. A locked row
            // is dropped from the journal but stays in the table, as it never enters `gebucht`.
            if (monat >= 1 && monat <= 12 && m.Monatssperren[size_t(monat)]) {
                rs->CancelUpdate();
                ++e.Gesperrt;
                continue;
            }
            Buchungspaar paar;
            // Reads the booking back from the record being added, so every field it needs must be
            // set above and the record not yet written or cancelled.
            BuchungsWerteLaden(2, paar, *rs);
            // The account values come first, and the journal record is written only if they could
            // be posted. This keeps a failed row out of both the journal and the count.
            if (KontenwerteVerbuchen(paar, nullptr, nullptr, 1)) {
                rs->Update();
                ++lfdNr;
                ++e.Erzeugt;
                gebucht.push_back(z);
                if (!belegNr.isEmpty() && BelegnummerHöher(belegNr, höchste))
                    höchste = belegNr;
            } else {
                rs->CancelUpdate();
                ++e.Fehlerhaft;
            }
        }
        rs->Close();
        trans.Commit();
    } catch (const dao::Fehler& f) {
        e.Meldung = 5;
        e.Text = QStringLiteral("Bei der automatischen Verbuchung sind Fehler aufgetreten!") + CR + CR +
                 QStringLiteral("Nr: %1").arg(f.Nummer) + CR + QStringLiteral("Beschreibung: ") + f.Beschreibung;
        e.Fokusziel = F::Abbruch;
        // None of the rows counts as posted once the run breaks off, so the counts go back to 0
        // and the table keeps all its rows.
        e.Erzeugt = e.Fehlerhaft = e.Gesperrt = 0;
        return e;
    } catch (const std::exception& f) {
        e.Meldung = 5;
        e.Text = QStringLiteral("Bei der automatischen Verbuchung sind Fehler aufgetreten!") + CR + CR +
                 QStringLiteral("Beschreibung: ") + QString::fromUtf8(f.what());
        e.Fokusziel = F::Abbruch;
        e.Erzeugt = e.Fehlerhaft = e.Gesperrt = 0;
        return e;
    }
    // Set only behind the commit; whatever goes wrong from here on no longer concerns the
    // bookings.
    e.Festgeschrieben = true;
    e.HöchsteBelegnummer = höchste;
    // From the bottom up, because each removal moves the rows below it. With rows 2 and 5 posted,
    // removing 2 first would turn the old row 5 into row 4.
    for (auto it = gebucht.rbegin(); it != gebucht.rend(); ++it)
        tabelle.ZeileEntfernen(*it);
    e.AlleGebucht = tabelle.Zeilenanzahl() == 0;

    if (e.Erzeugt > 0 && angaben.BelegkreisAktualisieren && !höchste.isEmpty()) {
        // A negative range number uses entry 0, and the list grows when the entry does not exist
        // yet.
        const int kreis = m.Belegkreislauf < 0 ? 0 : m.Belegkreislauf;
        if (m.LetzteBelegnummern.size() <= size_t(kreis))
            m.LetzteBelegnummern.resize(size_t(kreis) + 1);
        m.LetzteBelegnummern[size_t(kreis)] = höchste;
        Belegkreisläufe(true);
    }
    QString löschhinweis;
    // As long as a locked or failed row remains, the file is kept, since its lines are not all
    // booked.
    if (angaben.DateiLöschen && e.AlleGebucht && !angaben.Dateiname.isEmpty()) {
        // Only the one file chosen in the import folder.
        const QString name = angaben.Dateiname;
        const QDir ordner(angaben.Importverzeichnis);
        const QString pfad = ordner.filePath(name);
        // The name must be a plain one lying directly in the import folder and belong to a file,
        // not a folder. "../x.txt" is turned down by its slash.
        if (!name.contains(u'/') && name != u"." && name != u".." &&
            QFileInfo(pfad).absolutePath() == ordner.absolutePath() && QFileInfo(pfad).isFile()) {
            e.DateiGelöscht = QFile::remove(pfad);
        }
        // A file that stays behind only adds a note to the closing message; the bookings are
        // already committed.
        if (!e.DateiGelöscht)
            löschhinweis = CR + CR + QStringLiteral("Die Importdatei \"%1\" konnte nicht gelöscht werden.").arg(pfad);
    }
    // Also reached when rows were locked or failed; their counts in the text tell the user why
    // lines are left in the table.
    e.Meldung = 6;
    e.Text = QStringLiteral("Automatische Buchungen: Kontoauszug importieren") + CR + CR +
             QStringLiteral("Erzeugte Buchungen: %1").arg(e.Erzeugt) + CR +
             QStringLiteral("Fehlerhafte Buchungen: %1").arg(e.Fehlerhaft) + CR +
             QStringLiteral("Nicht gebucht wegen aktiviertem Monatsabschluss: %1").arg(e.Gesperrt) + löschhinweis;
    return e;
}
