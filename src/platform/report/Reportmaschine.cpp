#include "platform/report/Reportmaschine.h"

#include <cmath>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/Date.h"
#include "base/Format.h"
#include "base/Variant.h"
#include "base/Zahltext.h"
#include "platform/report/Druckerdatei.h"
#include "platform/report/Reportmail.h"
#include "platform/ui/Meldungen.h"
#include "platform/zip/Zip.h"

namespace {

struct Wert {
    QString Text;
    int32_t Typ = Reporttyp::Text;
};

// Height of a text line in millimetres for a font size in points.
double Zeilenhöhe(double punkt)
{
    return punkt * 0.3528 * 1.45;
}

std::optional<double> ZahlLesen(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto z = ZahlAusText(t))
        return z;
    bool ok = false;
    const double d = t.toDouble(&ok);   // invariant form " 45658", "1E+100"
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The text a value shows, under the column's format when one is given.
QString Anzeige(const Wert& w, const QString& format = {})
{
    const int32_t art = w.Typ & 0x7F000000;
    if (art == (Reporttyp::Datum & 0x7F000000)) {
        const auto z = ZahlLesen(w.Text);
        if (!z || *z > 1e90 || *z < -1e6)
            return {};
        const Date d = Date::fromSerial(*z);
        return format.isEmpty() ? d.dateOnly().toGerman() : Format(Variant(d), format);
    }
    if (art == (Reporttyp::Boolean & 0x7F000000)) {
        const QString t = w.Text.trimmed().toUpper();
        if (t == QStringLiteral("T") || t == QStringLiteral("TRUE") || t == QStringLiteral("WAHR") || t == QStringLiteral("-1"))
            return QStringLiteral("Ja");
        if (t == QStringLiteral("F") || t == QStringLiteral("FALSE") || t == QStringLiteral("FALSCH") || t == QStringLiteral("0"))
            return QStringLiteral("Nein");
        return w.Text;
    }
    if (art == (Reporttyp::Zahl & 0x7F000000)) {
        if (format.isEmpty())
            return w.Text.trimmed();
        const auto z = ZahlLesen(w.Text);
        return z ? Format(Variant(*z), format) : w.Text.trimmed();
    }
    return w.Text;
}

QString SummeText(double s)
{
    return Format(Variant(s), QStringLiteral("#,##0.00"));
}

}  // namespace

struct Reportmaschine::Daten {
    // Definitions.
    QHash<QString, Wert> variablen, felder;
    QStringList variablenfolge, feldfolge;
    QHash<QString, double> summen;
    QStringList sortierungen;
    std::map<int, int> optionen;
    std::map<int, QString> optionstexte, jobtexte;
    std::map<QString, QString> parameter;   // "FORMAT|Schlüssel"

    // The print.
    bool gestartet = false;
    int startfehler = Ergebnis::KeinDruck;   // what the output calls answer without a started print
    int projektart = 2;
    QString projektpfad;
    QString drucker;   // the project's printer from its printer file; empty: the default printer
    Reportprojekt projekt;
    QSet<QString> benutzt;
    Reportdokument dokument;
    bool seiteOffen = false, seiteBenutzt = false, neueSeite = false, endeVerschoben = false;
    bool tabelleGeschlossen = false;   // PrintFieldsEnd placed the table's end; a second one adds nothing
    bool tabellenkopf = false;
    double y = 0;
    int etikett = 0;
    QString fehler, exportdatei;

    double zeile() const { return Zeilenhöhe(projekt.Schriftgröße); }
    double links() const { return projekt.Ränder[0]; }
    double oben() const { return projekt.Ränder[1]; }
    double rechts() const { return projekt.Seitenbreite - projekt.Ränder[2]; }
    double unten() const { return projekt.Seitenhöhe - projekt.Ränder[3]; }
    double fußhöhe() const { return projekt.Fuß.isEmpty() ? 0 : (projekt.Fuß.size() + 0.5) * zeile(); }

    // «Name» or «Name|Format»: the value, under the format when one is given.
    QString Wertetext(const QString& platzhalter)
    {
        const qsizetype strich = platzhalter.indexOf(QLatin1Char('|'));
        const QString name = strich < 0 ? platzhalter : platzhalter.left(strich);
        const QString format = strich < 0 ? QString() : platzhalter.mid(strich + 1);
        if (!format.isEmpty() && name != QStringLiteral("Seite")) {
            const Wert w = name.startsWith(QLatin1Char('@')) && summen.contains(name)
                               ? Wert{DoubleText(summen.value(name)), Reporttyp::Zahl}
                           : variablen.contains(name) ? variablen.value(name)
                                                      : felder.value(name);
            return Anzeige(w, format);
        }
        if (name == QStringLiteral("Seite"))
            return QString::number(std::max<size_t>(1, dokument.Seiten.size()));
        if (name.startsWith(QLatin1Char('@')) && summen.contains(name))
            return SummeText(summen.value(name));
        // Page texts show variables first: a journal field may carry the same name as the
        // account variable of an account sheet ("KontoNr").
        if (variablen.contains(name))
            return Anzeige(variablen.value(name));
        if (felder.contains(name))
            return Anzeige(felder.value(name));
        return {};
    }

    // `umbrechen`: a line whose values hold line breaks prints as several lines (page headers,
    // which grow downwards; a footer keeps the height it reserved).
    void Textzeilen(const QStringList& zeilen, double& yy, bool fett, bool umbrechen = false)
    {
        const double b = rechts() - links();
        for (const QString& z : zeilen) {
            QString text = PlatzhalterErsetzen(z, [&](const QString& n) { return Wertetext(n); });
            QStringList unterzeilen{text};
            if (umbrechen)
                unterzeilen = text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
            for (const QString& u : unterzeilen) {
                const QStringList teile = u.split(QLatin1Char('\t'));
                for (int i = 0; i < teile.size() && i < 3; ++i)
                    if (!teile.at(i).isEmpty())
                        dokument.Seiten.back().Texte.push_back(
                            {links(), yy, b, zeile(), teile.at(i), teile.size() == 1 ? 0 : (i == 0 ? 0 : i == 1 ? 2 : 1), fett});
                yy += zeile();
            }
        }
    }

    void SeiteSchließen()
    {
        if (!seiteOffen)
            return;
        double yy = unten() - projekt.Fuß.size() * zeile();
        Textzeilen(projekt.Fuß, yy, false);
        seiteOffen = false;
    }

    void SeiteBeginnen()
    {
        SeiteSchließen();
        dokument.Seiten.emplace_back();
        seiteOffen = true;
        seiteBenutzt = false;
        neueSeite = false;
        tabellenkopf = false;
        tabelleGeschlossen = false;
        y = oben();
        Textzeilen(projekt.Kopf, y, true, true);
        if (!projekt.Kopf.isEmpty())
            y += zeile() * 0.5;
    }

    void Tabellenkopf()
    {
        if (tabellenkopf || projekt.Spalten.empty())
            return;
        double x = links();
        for (const Reportspalte& s : projekt.Spalten) {
            const QString t = PlatzhalterErsetzen(s.Überschrift, [&](const QString& n) { return Wertetext(n); });
            dokument.Seiten.back().Texte.push_back({x, y, s.Breite - 1, zeile(), t, s.Ausrichtung, true});
            x += s.Breite;
        }
        y += zeile();
        dokument.Seiten.back().Linien.push_back({links(), y, std::min(x, rechts())});
        y += zeile() * 0.2;
        tabellenkopf = true;
    }

    bool Passt(double höhe) const { return y + höhe <= unten() - fußhöhe() + 1e-9; }

    // Exports of a file need a writable folder; checked before the first row so that the print
    // job reports the failure (-13) instead of printing into nothing.
    bool ExportMöglich()
    {
        if (optionen[Reportoption::Ausgabeziel] != Ausgabeziel::Datei)
            return true;
        const QString ordner = Exportordner();
        const QFileInfo fi(ordner);
        if (!fi.isDir() || !fi.isWritable()) {
            fehler = QStringLiteral("Der Ordner \"%1\" ist nicht beschreibbar.").arg(ordner);
            return false;
        }
        return true;
    }

    QString Format() const
    {
        const auto it = optionstexte.find(Reportoption::Exportformat);
        return it == optionstexte.end() ? QStringLiteral("PDF") : it->second.toUpper();
    }
    QString Parameter(const QString& schlüssel) const
    {
        const auto it = parameter.find(Format() + QLatin1Char('|') + schlüssel);
        return it == parameter.end() ? QString() : it->second;
    }
    QString Exportordner() const
    {
        QString o = Parameter(QStringLiteral("Export.Path"));
        if (o.isEmpty())
            o = QFileInfo(projektpfad).absolutePath();
        return o;
    }
    QString Endung() const
    {
        const QString f = Format();
        return f == QStringLiteral("XLS") ? QStringLiteral(".XLSX") : QLatin1Char('.') + f;
    }

    int Exportieren();
};

Reportmaschine::Reportmaschine() : d_(std::make_unique<Daten>())
{
    d_->optionen[Reportoption::Kopien] = 1;
    d_->optionen[Reportoption::LetzteSeite] = 9999;
    d_->optionen[Reportoption::Ausgabeziel] = Ausgabeziel::Vorschau;
}

Reportmaschine::~Reportmaschine() = default;

const Reportdokument& Reportmaschine::Dokument() const
{
    return d_->dokument;
}

QString Reportmaschine::LetzterFehler() const
{
    return d_->fehler;
}

QString Reportmaschine::LetzteExportdatei() const
{
    return d_->exportdatei;
}

QString Reportmaschine::GetOptionString(int option)
{
    switch (option) {
    case Reportoption::EndungEtikett:
        return QStringLiteral("lbl");
    case Reportoption::EndungListe:
        return QStringLiteral("lst");
    case Reportoption::EndungKarte:
        return QStringLiteral("crd");
    default:
        const auto it = d_->jobtexte.find(option);
        return it == d_->jobtexte.end() ? QString() : it->second;
    }
}

int Reportmaschine::SetOptionString(int option, const QString& wert)
{
    d_->jobtexte[option] = wert;
    return 0;
}

int Reportmaschine::SelectFileDlgTitleEx(const QString& titel, int projektart, QString& pfad)
{
    if (const auto& dlg = ReportausgabeHolen().Dateidialog)
        return dlg(titel, projektart, pfad);
    return Ergebnis::Abbruch;
}

int Reportmaschine::DefineSortOrderStart()
{
    d_->sortierungen.clear();
    return 0;
}

int Reportmaschine::DefineSortOrder(const QString& kennung, const QString&)
{
    d_->sortierungen << kennung;
    return 0;
}

int Reportmaschine::DefineFieldStart()
{
    d_->felder.clear();
    d_->feldfolge.clear();
    return 0;
}

int Reportmaschine::DefineVariableStart()
{
    d_->variablen.clear();
    d_->variablenfolge.clear();
    return 0;
}

int Reportmaschine::DefineVariableExt(const QString& name, const QString& wert, int32_t typ)
{
    if (!d_->variablen.contains(name))
        d_->variablenfolge << name;
    d_->variablen.insert(name, {wert, typ});
    return 0;
}

int Reportmaschine::DefineVariableExtHandle(const QString& name, int32_t handle, int32_t typ)
{
    return DefineVariableExt(name, QString::number(handle), typ);
}

int Reportmaschine::DefineFieldExt(const QString& name, const QString& wert, int32_t typ)
{
    if (!d_->felder.contains(name))
        d_->feldfolge << name;
    d_->felder.insert(name, {wert, typ});
    return 0;
}

int Reportmaschine::DefineSumVariable(const QString& name, const QString& wert)
{
    d_->summen.insert(name, ZahlLesen(wert).value_or(0));
    return 0;
}

int Reportmaschine::PrintIsFieldUsed(const QString& name)
{
    return d_->benutzt.contains(name) ? 1 : 0;
}

int Reportmaschine::PrintIsVariableUsed(const QString& name)
{
    return d_->benutzt.contains(name) ? 1 : 0;
}

int Reportmaschine::PrintWithBoxStart(int projektart, const QString& pfad, int, int, const QString& titel)
{
    Daten& d = *d_;
    d.gestartet = false;
    d.dokument = Reportdokument{};
    d.seiteOffen = d.seiteBenutzt = d.neueSeite = d.endeVerschoben = d.tabelleGeschlossen = false;
    d.etikett = 0;
    d.fehler.clear();
    d.exportdatei.clear();
    d.parameter.clear();
    d.optionstexte.clear();
    d.projektart = projektart;
    d.projektpfad = pfad;
    d.drucker = DruckerdateiLesen(pfad).value(0);
    Reportprojekt p;
    const int r = ProjektLesen(pfad, p);
    if (r != 0 && r != Ergebnis::ProjektFehlt) {
        d.startfehler = r;
        return r;
    }
    d.startfehler = Ergebnis::KeinDruck;
    if (r == 0) {
        d.projekt = p;
        d.benutzt = p.BenutzteNamen();
    } else {
        d.projekt = Reportprojekt{};
        d.projekt.Projektart = projektart;
        d.benutzt.clear();
    }
    d.gestartet = true;
    d.dokument.Titel = titel;
    d.dokument.Breite = d.projekt.Seitenbreite;
    d.dokument.Höhe = d.projekt.Seitenhöhe;
    d.dokument.Schriftname = d.projekt.Schriftname;
    d.dokument.Schriftgröße = d.projekt.Schriftgröße;
    for (const Reportspalte& s : d.projekt.Spalten)
        d.dokument.Spaltenköpfe << (s.Überschrift.isEmpty() ? s.Feld : s.Überschrift);
    return r;
}

int Reportmaschine::DefineLayout(const QString& titel, int projektart, const QString& pfad)
{
    Daten& d = *d_;
    auto paare = [](const QStringList& folge, const QHash<QString, Wert>& werte) {
        std::vector<std::pair<QString, QString>> v;
        for (const QString& n : folge)
            v.emplace_back(n, werte.value(n).Text);
        return v;
    };
    int r = 0;
    if (const auto& designer = ReportausgabeHolen().Designer) {
        r = designer(titel, projektart, pfad, paare(d.variablenfolge, d.variablen), paare(d.feldfolge, d.felder));
    } else if (!QFileInfo::exists(pfad)) {
        const Reportprojekt p = StandardprojektErzeugen(projektart, QFileInfo(pfad).completeBaseName(), d.feldfolge, d.variablenfolge);
        r = ProjektSchreiben(pfad, p) ? 0 : Ergebnis::Exportfehler;
    }
    Reportprojekt p;
    if (ProjektLesen(pfad, p) == 0) {
        d.projekt = p;
        d.benutzt = p.BenutzteNamen();
        d.dokument.Spaltenköpfe.clear();
        for (const Reportspalte& s : p.Spalten)
            d.dokument.Spaltenköpfe << (s.Überschrift.isEmpty() ? s.Feld : s.Überschrift);
    }
    return r;
}

int Reportmaschine::PrintOptionsDialogTitle(const QString& titel, const QString& text)
{
    int ziel = d_->optionen[Reportoption::Ausgabeziel];
    int kopien = d_->optionen[Reportoption::Kopien];
    QString drucker = d_->drucker;
    if (const auto& dlg = ReportausgabeHolen().Optionsdialog) {
        const int r = dlg(titel, text, ziel, kopien, drucker);
        if (r != 0)
            return r;
    }
    // A printer chosen for the printer output becomes the project's printer: the printer file
    // keeps it for the next prints and the print dialog's list shows it.
    if (ziel == Ausgabeziel::Drucker && drucker != d_->drucker) {
        QString fehler;
        if (!DruckerdateiSchreiben(d_->projektpfad, drucker, fehler))
            MsgBox(QStringLiteral("Die Druckerzuordnung der Reportdatei konnte nicht gespeichert werden.\r\r") + fehler,
                   vbOKOnly | vbExclamation);
        d_->drucker = drucker;
    }
    d_->optionen[Reportoption::Ausgabeziel] = ziel;
    d_->optionen[Reportoption::Kopien] = std::max(1, kopien);
    return 0;
}

int Reportmaschine::PrintSetOption(int option, int wert)
{
    d_->optionen[option] = wert;
    return 0;
}

int Reportmaschine::PrintGetOption(int option)
{
    const auto it = d_->optionen.find(option);
    return it == d_->optionen.end() ? 0 : it->second;
}

int Reportmaschine::PrintSetOptionString(int option, const QString& wert)
{
    d_->optionstexte[option] = wert;
    return 0;
}

int Reportmaschine::XSetParameter(int, const QString& format, const QString& schlüssel, const QString& wert)
{
    d_->parameter[format.toUpper() + QLatin1Char('|') + schlüssel] = wert;
    return 0;
}

QString Reportmaschine::PrintGetSortOrder()
{
    for (const QString& s : d_->projekt.Sortierungen)
        if (d_->sortierungen.contains(s))
            return s;
    return {};
}

int Reportmaschine::PrintGetCurrentPage()
{
    return std::max(1, int(d_->dokument.Seiten.size()));
}

int Reportmaschine::PrintSetBoxText(const QString& text, int prozent)
{
    if (const auto& f = ReportausgabeHolen().Fortschritt)
        if (!f(text, prozent))
            return Ergebnis::Abbruch;
    return 0;
}

int Reportmaschine::Print()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    const int ziel = d.optionen[Reportoption::Ausgabeziel];
    if (ziel == Ausgabeziel::Fax)
        return Ergebnis::DruckerFehlt;
    if (!d.ExportMöglich())
        return Ergebnis::Exportfehler;
    if (d.projektart == Projektart::Liste || (!d.projekt.Spalten.empty() && d.projekt.Elemente.empty())) {
        if (!d.seiteOffen || d.seiteBenutzt || d.neueSeite)
            d.SeiteBeginnen();
        return 0;
    }
    // A record of a card or label project.
    std::vector<std::pair<QString, QString>> satz;
    for (const QString& n : d.variablenfolge)
        if (d.benutzt.contains(n))
            satz.emplace_back(n, Anzeige(d.variablen.value(n)));
    d.dokument.Datensätze.push_back(satz);
    double x0 = d.links(), y0 = 0;
    if (d.projektart == Projektart::Etikett) {
        const int jeSeite = d.projekt.EtikettSpalten * d.projekt.EtikettZeilen;
        const int platz = d.etikett % jeSeite;
        if (platz == 0 || !d.seiteOffen || d.neueSeite) {
            d.SeiteBeginnen();
            d.etikett = 0;
        }
        const int p = d.etikett % jeSeite;
        const double b = (d.rechts() - d.links()) / d.projekt.EtikettSpalten;
        const double h = (d.unten() - d.fußhöhe() - d.y) / d.projekt.EtikettZeilen;
        x0 = d.links() + (p % d.projekt.EtikettSpalten) * b;
        y0 = d.y + (p / d.projekt.EtikettSpalten) * h;
        ++d.etikett;
    } else {
        d.SeiteBeginnen();
        y0 = d.y;
    }
    for (const Reportelement& e : d.projekt.Elemente) {
        const QString t = PlatzhalterErsetzen(e.Text, [&](const QString& n) { return d.Wertetext(n); });
        d.dokument.Seiten.back().Texte.push_back({x0 + e.X, y0 + e.Y, e.Breite, e.Höhe, t, e.Ausrichtung, e.Fett});
    }
    d.seiteBenutzt = true;
    return 0;
}

int Reportmaschine::PrintFields()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    if (d.optionen[Reportoption::Ausgabeziel] == Ausgabeziel::Fax)
        return Ergebnis::DruckerFehlt;
    if (!d.ExportMöglich())
        return Ergebnis::Exportfehler;
    if (d.projekt.Spalten.empty())
        return Ergebnis::KeinListenobjekt;
    if (!d.seiteOffen || d.neueSeite)
        d.SeiteBeginnen();
    d.Tabellenkopf();
    if (!d.Passt(d.zeile()) && d.seiteBenutzt)
        return Ergebnis::NeueSeite;
    double x = d.links();
    QStringList zeile;
    for (const Reportspalte& s : d.projekt.Spalten) {
        const Wert w = d.felder.value(s.Feld);
        const QString t = Anzeige(w, s.Format);
        d.dokument.Seiten.back().Texte.push_back({x, d.y, s.Breite - 1, d.zeile(), t, s.Ausrichtung, false});
        zeile << t;
        x += s.Breite;
        if (!s.Summe.isEmpty())
            d.summen[s.Summe] += ZahlLesen(w.Text).value_or(0);
    }
    d.dokument.Zeilen.push_back(zeile);
    d.y += d.zeile();
    d.seiteBenutzt = true;
    d.tabelleGeschlossen = false;
    return 0;
}

int Reportmaschine::PrintFieldsEnd()
{
    Daten& d = *d_;
    if (!d.gestartet)
        return d.startfehler;
    if (d.projekt.Spalten.empty())
        return Ergebnis::KeinListenobjekt;
    if (d.tabelleGeschlossen && !d.endeVerschoben)
        return 0;
    if (!d.seiteOffen || d.endeVerschoben || d.neueSeite)
        d.SeiteBeginnen();
    d.endeVerschoben = false;
    d.Tabellenkopf();
    bool summen = false;
    for (const Reportspalte& s : d.projekt.Spalten)
        summen = summen || !s.Summe.isEmpty();
    if (summen) {
        const double höhe = d.zeile() * 1.3;
        if (!d.Passt(höhe) && d.seiteBenutzt) {
            d.endeVerschoben = true;
            return Ergebnis::NeueSeite;
        }
        double x = d.links();
        d.dokument.Seiten.back().Linien.push_back({d.links(), d.y + d.zeile() * 0.1, d.rechts()});
        d.y += d.zeile() * 0.3;
        for (const Reportspalte& s : d.projekt.Spalten) {
            if (!s.Summe.isEmpty())
                d.dokument.Seiten.back().Texte.push_back({x, d.y, s.Breite - 1, d.zeile(), SummeText(d.summen.value(s.Summe)), 1, true});
            x += s.Breite;
        }
        d.y += d.zeile();
    }
    d.seiteBenutzt = true;
    d.tabelleGeschlossen = true;
    return 0;
}

int Reportmaschine::PrintResetObjectStates()
{
    // The page ends here: its footer shows the sums as they stand now, before the next
    // account sets them back.
    d_->SeiteSchließen();
    d_->neueSeite = true;
    d_->tabellenkopf = false;
    return 0;
}

int Reportmaschine::PrintResetProjectState()
{
    d_->neueSeite = true;
    d_->tabellenkopf = false;
    d_->etikett = 0;
    return 0;
}

int Reportmaschine::PrintEnd(int)
{
    Daten& d = *d_;
    if (!d.gestartet)
        return 0;
    d.gestartet = false;
    d.SeiteSchließen();
    for (const QString& n : d.variablenfolge)
        if (d.benutzt.contains(n))
            d.dokument.Variablen.emplace_back(n, Anzeige(d.variablen.value(n)));
    switch (d.optionen[Reportoption::Ausgabeziel]) {
    case Ausgabeziel::Drucker:
        if (const auto& drucken = ReportausgabeHolen().Drucken)
            return drucken(d.dokument, std::max(1, d.optionen[Reportoption::Kopien]), d.drucker);
        return Ergebnis::DruckerFehlt;
    case Ausgabeziel::Datei:
        return d.Exportieren();
    default:
        return 0;
    }
}

int Reportmaschine::PreviewDisplay(const QString&, const QString&)
{
    if (const auto& vorschau = ReportausgabeHolen().Vorschau)
        return vorschau(d_->dokument, d_->dokument.Titel);
    return 0;
}

int Reportmaschine::PreviewDeleteFiles(const QString&, const QString&)
{
    return 0;
}

int Reportmaschine::Daten::Exportieren()
{
    const QString format = Format();
    QString datei = Parameter(QStringLiteral("Export.File"));
    if (datei.isEmpty())
        datei = QFileInfo(projektpfad).completeBaseName() + Endung();
    const QString pfad = QDir(Exportordner()).filePath(datei);
    bool ok = false;
    if (format == QStringLiteral("PDF")) {
        PdfEinstellungen e;
        e.Autor = Parameter(QStringLiteral("PDF.Author"));
        e.Titel = Parameter(QStringLiteral("PDF.Title"));
        e.Thema = Parameter(QStringLiteral("PDF.Subject"));
        const QString k = Parameter(QStringLiteral("PDF.Conformance"));
        if (!k.isEmpty())
            e.Konformität = k;
        const QString q = Parameter(QStringLiteral("Picture.JPEGQuality")).isEmpty() ? Parameter(QStringLiteral("PDF.JPEGQuality"))
                                                                                     : Parameter(QStringLiteral("Picture.JPEGQuality"));
        e.JpegQualität = q.isEmpty() ? 75 : std::clamp(q.toInt(), 0, 100);
        const auto& pdf = ReportausgabeHolen().Pdf;
        if (!pdf) {
            fehler = QStringLiteral("Für PDF-Dateien ist keine Ausgabe eingerichtet.");
            return Ergebnis::Exportfehler;
        }
        ok = DateiErsetzen(pfad, [&](const QString& tmp, QString& f) { return pdf(dokument, tmp, e, f); }, fehler);
    } else if (format == QStringLiteral("XML")) {
        ok = XmlSchreiben(dokument, pfad, fehler);
    } else if (format == QStringLiteral("RTF")) {
        ok = RtfSchreiben(dokument, pfad, fehler);
    } else if (format == QStringLiteral("XLS") || format == QStringLiteral("XLSX")) {
        QStringList köpfe = dokument.Spaltenköpfe;
        std::vector<QStringList> zeilen = dokument.Zeilen;
        if (zeilen.empty() && !dokument.Datensätze.empty()) {
            köpfe.clear();
            for (const auto& [n, w] : dokument.Datensätze.front())
                köpfe << n;
            for (const auto& satz : dokument.Datensätze) {
                QStringList z;
                for (const auto& [n, w] : satz)
                    z << w;
                zeilen.push_back(z);
            }
        }
        ok = XlsxSchreiben(köpfe, zeilen, QFileInfo(pfad).completeBaseName(), pfad, fehler);
    } else {
        fehler = QStringLiteral("Das Exportformat \"%1\" wird nicht unterstützt.").arg(format);
        return Ergebnis::Exportfehler;
    }
    if (!ok)
        return Ergebnis::Exportfehler;
    exportdatei = pfad;
    if (Parameter(QStringLiteral("Export.SaveAsZIP")) == QStringLiteral("1")) {
        QString zipOrdner = Parameter(QStringLiteral("Export.ZIPPath"));
        if (zipOrdner.isEmpty())
            zipOrdner = Exportordner();
        QString zipDatei = Parameter(QStringLiteral("Export.ZIPFile"));
        if (zipDatei.isEmpty())
            zipDatei = QFileInfo(pfad).completeBaseName() + QStringLiteral(".Zip");
        const QString archiv = QDir(zipOrdner).filePath(zipDatei);
        const Zip::Ergebnis z = Zip::DateiPacken(archiv, pfad);
        if (!z.ok()) {
            fehler = z.Text;
            return Ergebnis::Exportfehler;
        }
        QFile::remove(pfad);
        exportdatei = archiv;
    }
    if (Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1")
        && Parameter(QStringLiteral("Export.Mail.Provider")) == QStringLiteral("SMTP")) {
        // The file is written; a message that does not go out is reported here, with where the
        // file lies, and the export itself stands.
        QString f;
        const int r = SmtpVersenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                                    Parameter(QStringLiteral("Export.Mail.Body")), exportdatei,
                                    Parameter(QStringLiteral("Export.Mail.ShowDialog")) == QStringLiteral("1"), f);
        if (r != 0 && r != Ergebnis::Abbruch) {
            fehler = f;
            MsgBox(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\r") + f
                       + QStringLiteral("\r\rDie Exportdatei wurde gespeichert:\r") + exportdatei,
                   vbOKOnly | vbExclamation);
        }
    } else if (Parameter(QStringLiteral("Export.SendAsMail")) == QStringLiteral("1")) {
        if (!MailSenden(Parameter(QStringLiteral("Export.Mail.To")), Parameter(QStringLiteral("Export.Mail.Subject")),
                        Parameter(QStringLiteral("Export.Mail.Body")), exportdatei)) {
            fehler = QStringLiteral("Das E-Mail-Programm konnte nicht gestartet werden.");
            return Ergebnis::Exportfehler;
        }
    }
    return 0;
}
