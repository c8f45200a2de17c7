/*
 * Turns keys, letters and the state of the booking table into answers that the caller carries out.
 * The functions keep no state of their own: the mode, the layout and the current row come in as
 * arguments, and the search text of Buchstabensuche is held by the caller and passed back in with
 * the next letter.
 */
#include "booking/Tabellentasten.h"

#include <Qt>

Tabellentaste TabellentasteOben(int taste, int umschalt, bool eingabemodus)
{
    const bool shift = umschalt & Umschaltbit::Shift, strg = umschalt & Umschaltbit::Strg, alt = umschalt & Umschaltbit::Alt;
    if (taste == Qt::Key_F2 && shift)
        return Tabellentaste::Rechner;
    if (taste == Qt::Key_F5 && !eingabemodus)
        return Tabellentaste::Journalsuche;
    // Plain F9, and Alt+F9 while viewing, match nothing in here and run on to Keine at the end.
    if (taste == Qt::Key_F9) {
        if (shift)
            return Tabellentaste::UStIdNr;
        if (strg)
            return Tabellentaste::Belegdokument;
        if (alt && eingabemodus)
            return Tabellentaste::SpeichernUndDrucken;
    }
    if (taste == Qt::Key_F11)
        return Tabellentaste::NächstesFenster;
    if (taste == Qt::Key_K && strg && shift)
        return Tabellentaste::Kontextmenü;
    if (taste == Qt::Key_R && strg && !eingabemodus)
        return Tabellentaste::NeuLaden;
    return Tabellentaste::Keine;
}

QString AltSpalte(QChar buchstabe, bool standardform)
{
    switch (buchstabe.toUpper().unicode()) {
    case 'D': return QStringLiteral("Belegdatum");
    case 'N': return QStringLiteral("Vorlagennummer");
    case 'T': return QStringLiteral("BuchungText");
    case 'G': return QStringLiteral("GegKto");
    case 'U': return standardform ? QStringLiteral("UStKonto") : QStringLiteral("Umsatz");
    case 'E': return standardform ? QStringLiteral("Einnahme") : QString();
    case 'I': return standardform ? QString() : QStringLiteral("Identnummer");
    default: return {};
    }
}

int Buchstabensuche(const std::function<QString(int zeile)>& text, int anzahl, int aktuell, QChar zeichen, bool erweitert,
                    QString& suchbuchstaben)
{
    // Only the new character is raised to upper case; the earlier letters are used as stored by
    // the last match. With "RE" stored, typing c searches for "REC".
    const QString such = (erweitert ? suchbuchstaben : QString()) + QString(zeichen).toUpper();
    if (anzahl <= 0)
        return 0;
    // A current row outside 1 to anzahl is treated as the last one, so the search then begins at
    // row 1.
    const int start = aktuell >= 1 && aktuell <= anzahl ? aktuell : anzahl;
    for (int i = 1; i <= anzahl; ++i) {
        // The modulo wraps past the end: with 5 rows and row 3 current, the order is 4, 5, 1, 2,
        // 3. The current row comes last and is found again if it alone matches.
        const int zeile = (start - 1 + i) % anzahl + 1;
        if (text(zeile).left(int(such.size())).toUpper() == such) {
            suchbuchstaben = such;
            return zeile;
        }
    }
    return 0;
}

std::vector<Menüeintrag> TabellenKontextmenü(const Menülage& lage)
{
    using A = Menüaktion;
    // Entry mode returns its own menu here, so the other members of lage matter only while
    // viewing.
    if (lage.Eingabemodus)
        return {{QStringLiteral("Buchung speichern;Neu"), A::Werkzeug, QStringLiteral("Neu")},
                {QStringLiteral("Eingabe abbrechen ohne speichern;Schließen"), A::Werkzeug, QStringLiteral("Schließen")},
                {QString(), A::Keine, {}},
                {QStringLiteral("UStIdNr / Bemerkung bearbeiten"), A::UStIdNr, {}},
                {QStringLiteral("Beleg-Dokument bearbeiten;ViewerIntern"), A::Dokument, {}},
                {QString(), A::Keine, {}},
                {QStringLiteral("Zurück;Ende"), A::Keine, {}}};
    // "1" in the third part disables an entry and an empty part leaves it enabled.
    // Korrekturbuchung needs both a row and the visible tool. The band entry is checked when the
    // band is hidden, as its caption names the hiding.
    const QString korrektur = lage.HatZeilen && lage.KorrekturSichtbar ? QString() : QStringLiteral("1");
    const QString ändern = lage.ÄndernAktiv ? QString() : QStringLiteral("1");
    return {{QStringLiteral("Belegdruck;Drucken"), A::Werkzeug, QStringLiteral("Belegdruck")},
            {QString(), A::Keine, {}},
            {QStringLiteral("Suchmenü aufrufen;Suchen"), A::Werkzeug, QStringLiteral("Suchen")},
            {QStringLiteral("Suche ausschalten"), A::SucheAus, {}},
            {QStringLiteral("Symbolleiste ausblenden;;;") + (lage.LeisteSichtbar ? QStringLiteral("0") : QStringLiteral("1")),
             A::Leiste, {}},
            {QStringLiteral("Buchungsoptionen;Optionen"), A::Werkzeug, QStringLiteral("Optionen")},
            {QString(), A::Keine, {}},
            {QStringLiteral("Korrekturbuchung;Löschen;") + korrektur, A::Werkzeug, QStringLiteral("Korrektur")},
            {QStringLiteral("Neue Buchung erstellen;Neu"), A::Werkzeug, QStringLiteral("Neu")},
            {QStringLiteral("Buchung ändern;Ändern;") + ändern, A::Werkzeug, QStringLiteral("Ändern")},
            {QStringLiteral("UStIdNr / Bemerkung ansehen"), A::UStIdNr, {}},
            {QStringLiteral("Beleg-Dokument ansehen;ViewerIntern"), A::Dokument, {}}};
}

QStringList Menütexte(const std::vector<Menüeintrag>& einträge)
{
    // Separators are kept as empty texts, so a position in this list is the same position in
    // einträge.
    QStringList texte;
    for (const Menüeintrag& e : einträge)
        texte << e.Text;
    return texte;
}
