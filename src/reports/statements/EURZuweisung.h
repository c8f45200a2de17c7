#pragma once
// The accounts assigned to the value columns of the EÜR form: one client setting per line and
// column, "EÜR2005Zeile" + line + "Spalte" + column (the 2005 is part of the name; one setting
// serves every year), holding "+konto|-konto|…" in the order the accounts were added. A list too
// long for `Wert` (255 characters) is kept in `Memowert` with `Wert` emptied; readers take
// `Memowert` when it holds a text.
//
// The working table of the assignment dialog (rows 1 to M, one per line column of kind above 0):
// 0 line, 1 column (1 or 2), 2 the text of that column, 3 kind, 4 assignment list.
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "base/ArrayObjekt.h"

namespace EURZuweisungsspalte {
inline constexpr int Zeile = 0;
inline constexpr int Spalte = 1;
inline constexpr int Text = 2;
inline constexpr int Art = 3;
inline constexpr int Wert = 4;
}  // namespace EURZuweisungsspalte

// "EÜR2005Zeile26Spalte1".
QString EURZuweisungsschlüssel(int zeile, int spalte);
// Prefix of every assignment setting: "EÜR2005Zeile".
QString EURZuweisungspräfix();

// Every assignment setting of the open client, read at once.
class EURZuweisungseinstellungen {
public:
    void Setzen(const QString& schlüssel, const QString& wert) { werte_.insert(schlüssel.toLower(), wert); }
    // The list of line and column; "" when there is none.
    QString Wert(int zeile, int spalte) const { return werte_.value(EURZuweisungsschlüssel(zeile, spalte).toLower()); }

private:
    QHash<QString, QString> werte_;
};
EURZuweisungseinstellungen EURZuweisungseinstellungenLesen();

// One setting whose text may be longer than `Wert`: read (`Memowert` when not empty, else `Wert`)
// and written (up to 255 characters into `Wert`, emptying a `Memowert`; longer into `Memowert`
// with `Wert` emptied). False when it could not be stored.
QString EURLangerWertLesen(const QString& schlüssel);
bool EURLangerWertSchreiben(const QString& schlüssel, const QString& wert);

// The entries of a list: sign and account number ("+4400" → {'+', "4400"}); empty entries (two
// separators in a row, one at the end) are left out.
struct EURZuweisungseintrag {
    QChar Vorzeichen;
    QString KontoNr;
};
std::vector<EURZuweisungseintrag> EURListeTeilen(const QString& liste);
// The list of entries: "+4400|-4500"; no entries give "".
QString EURListeBilden(const std::vector<EURZuweisungseintrag>& einträge);

// The working table of a line table (see above): for each line first column 1, then column 2,
// where the kind is above 0; column 2 is labelled with the trimmed line text up to its first
// CR LF, column 1 with the text after it, and both with the whole text when it has no CR LF.
ArrayObjekt EURZuweisungstabelle(const ArrayObjekt& zeilentabelle);

// The row of the working table to preselect for line and column: the first row of the line, or
// the next row when that is of a lower column than asked and belongs to the same line; 0 for none
// (also for a line 0 or below).
int EURVorauswahl(const ArrayObjekt& zuweisungen, int zeile, int spalte);

// The filter of the account choice when adding: "(Ausblenden = False)" without inactive accounts,
// "(KontoNr NOT IN('4400','4500'))" without the accounts of every row of the working table (each
// number quoted as SQL text), joined by " AND "; "" without either.
QString EURKontenfilter(const ArrayObjekt& zuweisungen, bool inaktiveAusblenden, bool zugewieseneAusblenden);

// Writes the assignment of every row of the working table in one transaction. A failure rolls
// back, shows the database's error and gives false.
bool EURZuweisungenSpeichern(const ArrayObjekt& zuweisungen);

// The two options of the dialog ("1" checked; missing or empty counts checked).
inline const QString EURInaktiveKontenSchlüssel = QStringLiteral("EURInaktiveKontenAusblenden");
inline const QString EURZugewieseneKontenSchlüssel = QStringLiteral("EURBereitszugewieseneKontenAusblenden");
bool EUROptionLesen(const QString& schlüssel);
void EUROptionSchreiben(const QString& schlüssel, bool an);

// The client number of the import's answer: 1 to 4 digits, nothing else; -1 otherwise.
int EURMandantNrLesen(const QString& antwort);

// Copies every assignment setting of client `mandantNr` into the open client, in one transaction.
// Shows "Der Mandant ist leider nicht vorhanden." for a missing file, the opening error, and asks
// for the other client's password where opening it would; false when nothing was copied (also
// when the password was refused). The other file is opened read-only.
bool EURZuweisungenImportieren(int mandantNr);

// ----- business data of the EÜR page --------------------------------------------------------------

// Label of the business kind: "Betriebsart", from 2013 "Betriebsart;Rechtsform".
QString EURBetriebsartLabel(int jahr);
// The three yearly statements (0 land withdrawal, 1 sale or closing, 2 transfer without payment).
inline constexpr int EURJahresangabenAnzahl = 3;
// "EÜRFormularVerkaufAufgabe2021".
QString EURJahresangabeSchlüssel(int angabe, int jahr);
// "Verkauf/Aufgabe 2021".
QString EURJahresangabeText(int angabe, int jahr);
// Whether the statement is shown in the year (sale from 2008, transfer from 2019).
bool EURJahresangabeSichtbar(int angabe, int jahr);
bool EURJahresangabeLesen(int angabe, int jahr);
void EURJahresangabeSchreiben(int angabe, int jahr, bool ja);
// The four yearly-independent fields: name, kind, running number, kind of income.
inline constexpr int EURBetriebsangabenAnzahl = 4;
QString EURBetriebsangabeSchlüssel(int feld);
// The help balloon of the kind of income.
QString EUREinkunftsartHinweis();

// The year of the EÜR form whose assignments are being edited or checked (set by the window that
// opens the assignment dialog).
extern int16_t EURFormularJahr;
