#pragma once
// The rules of the GuV/Bilanz outline editor, apart from its window: the list of outlines, the
// name proposal and the duplicate rules of the name panel, new outline, copy, rename and delete
// (each with its user right and in one transaction), the variables an outline assigns, the tool
// states, and the line in work as a plain record that one save writes.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

// One outline of the list: its name and kind (GuV or Bilanz).
struct Gliederungseintrag {
    QString Name;
    bool GuV = true;
    bool operator==(const Gliederungseintrag&) const = default;
};

// The outlines of the outline database: GuV outlines first, each kind by name. Empty when the
// table cannot be read.
std::vector<Gliederungseintrag> GliederungslisteLaden(dao::Database& gliederungen);

// What the name panel was opened for.
enum class Gliederungsaktion { Neu = 3, Kopieren = 5, Umbenennen = 6 };

// The name proposed for a new outline: "Neue Gliederung", or when the list holds it (in any case,
// of either kind) "Neue Gliederung" followed by 1, 2, … — the one ending in 50 when all are taken.
QString GliederungsnamenVorschlag(const std::vector<Gliederungseintrag>& liste);

// The message that refuses the name of the panel ("" when it may be used): an empty name, or a
// name the list holds (in any case; for a rename only an outline of the chosen kind counts).
QString GliederungsnameFehler(const std::vector<Gliederungseintrag>& liste, const QString& name, bool guv, Gliederungsaktion aktion);

// "OK" of the name panel after its checks: a new outline (right 84; the default lines or the one
// placeholder line), a copy of `aktuelle` under the new name in its own kind (right 84), or the
// rename of `aktuelle` to name and kind (right 85). Each runs in one transaction: a failure writes
// nothing, is shown with its number and text, and gives false.
bool GliederungsaktionAusführen(dao::Database& gliederungen, Gliederungsaktion aktion, const Gliederungseintrag& aktuelle,
                                const QString& name, bool guv, bool standardtexte);

// Deletes the outline after right 86 and the question (No the default); false when not deleted.
bool GliederungLöschen(dao::Database& gliederungen, const Gliederungseintrag& aktuelle);

// The variables the saved lines of the outline assign, each once (in any case), in the order of
// their first appearance; empty when they cannot be read.
QStringList GliederungsvariablenLesen(dao::Database& gliederungen, const Gliederungseintrag& gliederung);

// The condition of the data search with its values written in as literals, as an outline line
// keeps it: each "?" outside quotes becomes the value (texts quoted with apostrophes doubled,
// numbers with a decimal point, dates as #mm-dd-yyyy#, True/False, Null).
QString BedingungMitWerten(const QString& bedingung, const std::vector<Variant>& werte);

// The enabled states of the editor's tools and buttons.
struct Gliederungswerkzeuge {
    bool NeuText = false, NeuVariable = false, Einfügen = false, Ändern = false, Löschen = false, Schließen = true;
    bool EbeneKnöpfe = false;   // lower and raise the level: text lines only
    bool Verschieben = false;   // move up and down
    bool GliederungVerwalten = false;   // delete, copy and rename the outline
};
// `gebunden`: a line set is loaded; `zeilen` its lines; `textzeile` the current line is a text
// line; `erzwingen` enables everything; `gliederungen` the entries of the outline list.
Gliederungswerkzeuge GliederungswerkzeugeErmitteln(bool gebunden, int zeilen, bool textzeile, bool erzwingen, int gliederungen);

// The line in work.
struct Gliederungszeilenwerte {
    int32_t LfdNr = 0;   // 0: a new line
    bool Positionsart = true;   // true text line, false variable line
    QString SortierNr;
    QString Text;
    Variant Gliederungsebene;   // empty counts as 0
    bool NullUnterdrückung = false, AutoNummerierung = false;
    QString Selektion;
    QString Selektionsart = QStringLiteral("K");
    bool Rechenart = false;   // true debit minus credit
    bool Kontenaufteilung = false;
    bool VonBisVorgabe = false;
    Variant VonMonat, BisMonat;   // empty: Null
    QString VariablenZuweisung, Rechenspalte1, Rechenspalte2;
};

// The lines of an outline in display order (variable lines first, then text lines, each by
// SortierNr as text).
std::vector<Gliederungszeilenwerte> GliederungszeilenLesen(dao::Database& gliederungen, const Gliederungseintrag& gliederung);

// The work on one line of one outline: a new line or a change, written by one save. A change is
// written only while the line still holds what was read when the change began: a line another
// station changed meanwhile is refused (3197) and the input stays.
class Gliederungszeilenarbeit {
public:
    Gliederungszeilenarbeit(dao::Database& gliederungen, Gliederungseintrag gliederung, QString fenstertitel);
    ~Gliederungszeilenarbeit();

    // A new line (right 84): a text or variable line with `sortierNr`; with `vorlage` its fields
    // (kind and sort number included, the running number never). False without the right.
    bool NeuBeginnen(bool textzeile, const QString& sortierNr, const Gliederungszeilenwerte* vorlage, Gliederungszeilenwerte& zeile);
    // A change of the line `lfdnr` (right 85): reads it into `zeile`. A line that cannot be read
    // shows "Fehler beim Versuch, die Daten zu ändern!" with the error.
    bool ÄndernBeginnen(int32_t lfdnr, Gliederungszeilenwerte& zeile);
    // Writes the line; a new one gets the outline's name and kind and its running number. A failure
    // shows "Fehler beim Speichern der Daten!" with the error and gives false; the work goes on.
    bool Speichern(Gliederungszeilenwerte& zeile);
    void Abbrechen();
    bool Aktiv() const { return aktiv_; }
    bool Neu() const { return neu_; }

private:
    dao::Database& db_;
    Gliederungseintrag gliederung_;
    QString titel_;
    dao::RecordsetPtr rs_;   // the line being changed, as read
    bool aktiv_ = false, neu_ = false;
};

// Lowers (-1) or raises (+1) the level of a text line within 0 to 3 at once (right 87); false when
// nothing changed.
bool GliederungsebeneÄndern(dao::Database& gliederungen, int32_t lfdnr, int richtung);

// Exchanges the contents of the line `lfdnr` with the line before (-1) or after (+1) it in display
// order, each keeping its place (right 87), in one transaction; false when nothing changed.
bool GliederungszeileVerschieben(dao::Database& gliederungen, const Gliederungseintrag& gliederung, int32_t lfdnr, int richtung);

// Deletes a line after right 86 and the question "Möchten Sie den Datensatz löschen?".
bool GliederungszeileLöschen(dao::Database& gliederungen, int32_t lfdnr, const QString& fenstertitel);
