#pragma once
// The reader's internal state and common steps, shared by the layout sections.
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "import/kontoauszug/Feldteiler.h"
#include "import/kontoauszug/KontoauszugLesen.h"

namespace kontoauszug {

// How blanks are collapsed in the text step.
enum class Leerzeichen { EinDurchgang, ZweiDurchgänge, BisKeinesBleibt };

class Leser {
public:
    Leser(int layout, const QByteArray& inhalt, const Leseoptionen& optionen, const Wortliste& wortliste,
          Leseergebnis& ergebnis);

    // ----- lines
    int Zeilenzahl() const { return int(zeilen_.size()); }
    // Line i (0-based) in code page 1252, up to its carriage return.
    QString Ansi(int i) const;
    // Line i decoded from UTF-8 (a line that is no UTF-8 stays as code page 1252 reads it; a
    // byte-order mark becomes "?", as a character the code page lacks).
    QString Utf8(int i) const;
    QString Zeile(int i, bool dekodieren) const { return dekodieren ? Utf8(i) : Ansi(i); }
    bool Utf8Datei() const { return utf8Datei_; }
    bool MitBom() const { return bom_; }

    // ----- table
    Importtabelle& T() { return erg_.Tabelle; }
    Spaltenvariablen& S() { return erg_.Spalten; }
    const Leseoptionen& Optionen() const { return opt_; }
    int Layout() const { return layout_; }
    // Statement column of field n (from 1).
    static int Feldspalte(int n) { return Importtabelle::AnzahlBuchungsspalten + n - 1; }

    // Header columns: the first n fields become statement columns; a caption for which
    // `betrag` holds gets the amount format.
    void Kopfspalten(const QStringList& felder, int n, const std::function<bool(const QString&)>& betrag);
    // New row with the fields; returns its number.
    int NeueZeile(const QStringList& felder);
    // The cell of statement field n (from 1) of row z.
    QString Feld(int z, int n) const { return erg_.Tabelle.Zellentext(z, Feldspalte(n)); }
    // The cell of a column variable (empty for 0).
    QString Spalte(int z, int spalte) const { return spalte > 0 ? erg_.Tabelle.Zellentext(z, spalte) : QString(); }
    // Date step: the text read as a day.month.year date into "Datum"; a text that is no date
    // leaves "Datum" empty (the check counts the row).
    void Datum(int z, const QString& text);
    // Text step: CR LF to blanks, blanks collapsed, "Text" cut and trimmed, word-list matching
    // with the collapsed text followed by `anhang`.
    void Text(int z, QString text, const QString& anhang = QString(), Leerzeichen art = Leerzeichen::EinDurchgang,
              bool crlf = true);
    // Amount step with the amount cell; `umgekehrt` swaps the sides. Returns false when the
    // amount is 0 and `entfernenBeiNull` removed the row.
    bool Betrag(int z, const Variant& zelle, bool entfernenBeiNull, bool umgekehrt = false);
    void ZeileEntfernen(int z) { erg_.Tabelle.ZeileEntfernen(z); }
    void Zuordnen(const QString& text, int z) { wl_.Zuordnen(text, erg_.Tabelle, z); }

    // ----- refusal
    void Ablehnen(const QString& grund);
    void KeinKopf();
    void SpalteFehlt(const QString& titel);
    bool Abgelehnt() const { return !erg_.Ablehnung.isEmpty(); }

    // Index of the current line (the first non-empty line), -1 when there is none.
    int aktuell = -1;

private:
    int layout_;
    const Leseoptionen& opt_;
    const Wortliste& wl_;
    Leseergebnis& erg_;
    std::vector<QByteArray> zeilen_;
    bool utf8Datei_ = false;
    bool bom_ = false;
};

// "A · B": both joined by one blank; "[A ·] B": A and a blank only when A is not blank.
inline QString Stück(const QString& a) { return a.trimmed().isEmpty() ? QString() : a + u' '; }
// Upper-cased caption for the comparisons of the header-driven layouts.
inline QString Groß(const QString& s) { return s.toUpper(); }

// The sections.
void AbschnittA(Leser& l);        // 7, 8, 18
void AbschnittB(Leser& l);        // 15
void AbschnittC(Leser& l);        // 16, 17, 19
void AbschnittD(Leser& l);        // 14
void AbschnittE(Leser& l);        // 12
void AbschnittF(Leser& l);        // 11
void AbschnittG(Leser& l);        // 10
void AbschnittComdirect(Leser& l);     // 9
void AbschnittKopfspalten(Leser& l);   // 5, 4, 3, 2, 13
void AbschnittPostbankTxt(Leser& l);   // 1
void AbschnittSparkassen(Leser& l);    // 0
void AbschnittMT940(Leser& l);         // 6

}  // namespace kontoauszug
