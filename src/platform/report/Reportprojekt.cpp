/*
 * Converts report projects between memory and JSON files, finds the names their texts refer to,
 * and builds a starting project from given fields and variables. ProjektSchreiben stores what
 * AlsJson returns. ProjektLesen takes the bytes from ReportdateiLesen, checks the format marker
 * and project kind, and brings most sizes and counts into range while it fills the structure. Keys
 * that AlsJson leaves out must therefore read back as the same state. BenutzteNamen sends the
 * texts through Platzhalter, which in turn uses Rechenglieder for placeholders that hold a sum.
 */
#include "platform/report/Reportprojekt.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include "base/Eingabezahl.h"
#include "base/Zahltext.h"

namespace {

// AlsJson writes this text and ProjektLesen demands an exact match, so changing it makes existing
// project files fail with -24.
const QString Formatmarke = QStringLiteral("QZ-Buch-Report");

// Values other than 1 and 2 are written as "links", the same alignment AusrichtungAusText falls
// back to.
QString AusrichtungText(int a)
{
    return a == 1 ? QStringLiteral("rechts") : a == 2 ? QStringLiteral("zentriert") : QStringLiteral("links");
}

// Unknown, empty or missing text gives 0, so a bad alignment never makes a project unreadable. The
// words must stay in step with AusrichtungText.
int AusrichtungAusText(const QString& t)
{
    if (t.compare(QStringLiteral("rechts"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QStringLiteral("zentriert"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

// A value that is no array gives an empty list. An entry that is no string becomes an empty line
// instead of being dropped, so the lines after it keep their position.
QStringList TexteAusArray(const QJsonValue& v)
{
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l << e.toString();
    return l;
}

// Also used for the pattern of the Folgespalten, where AlsJson adds further keys to the returned
// object. A new key here must not collide with those.
QJsonObject SpalteAlsJson(const Reportspalte& s)
{
    QJsonObject o{{QStringLiteral("Feld"), s.Feld},
                  {QStringLiteral("Überschrift"), s.Überschrift},
                  {QStringLiteral("Breite"), s.Breite},
                  {QStringLiteral("Ausrichtung"), AusrichtungText(s.Ausrichtung)},
                  {QStringLiteral("Format"), s.Format},
                  {QStringLiteral("Summe"), s.Summe}};
    // Left out when empty; SpalteAusJson reads the missing key as empty text again.
    if (!s.Summenformat.isEmpty())
        o.insert(QStringLiteral("Summenformat"), s.Summenformat);
    return o;
}

Reportspalte SpalteAusJson(const QJsonObject& s)
{
    Reportspalte sp;
    sp.Feld = s.value(QStringLiteral("Feld")).toString();
    sp.Überschrift = s.value(QStringLiteral("Überschrift")).toString();
    // A missing or non-numeric width gives 30, while a number is moved into the range: 0 becomes 1
    // and 5000 becomes 2000.
    sp.Breite = qBound(1.0, s.value(QStringLiteral("Breite")).toDouble(30), 2000.0);
    sp.Ausrichtung = AusrichtungAusText(s.value(QStringLiteral("Ausrichtung")).toString());
    sp.Format = s.value(QStringLiteral("Format")).toString();
    sp.Summe = s.value(QStringLiteral("Summe")).toString();
    sp.Summenformat = s.value(QStringLiteral("Summenformat")).toString();
    return sp;
}

// Stands in a column pattern where Reportfolgespalten::Spalte puts the number.
const QString Nummernplatz = QStringLiteral("{n}");

}  // namespace

namespace {

// A number term, read as a typed number is (base/Eingabezahl.h): "1.5" is one and a half,
// "1.234" is 1234, "1.234,56" and "-0,5" are German.
Rechenglied Zahlglied(const QString& t)
{
    // Asked only when GetippteDezimalzahl finds no number. A term matched here comes back as
    // Außerhalb with Zahl not set, so that kind alone does not prove that Zahl holds the written
    // number.
    static const QRegularExpression unendlich(QStringLiteral("^[+-]?(inf|infinity|nan)$"), QRegularExpression::CaseInsensitiveOption);
    Rechenglied g;
    g.Art = Gliedart::Ungültig;
    const std::optional<Decimal> zahl = GetippteDezimalzahl(t);
    if (!zahl) {
        if (unendlich.match(t).hasMatch())
            g.Art = Gliedart::Außerhalb;
        return g;
    }
    // A number that gives no amount lies beyond the amounts. A sum adds it exactly as written.
    g.Art = BetragAusDezimal(*zahl) ? Gliedart::Zahl : Gliedart::Außerhalb;
    g.Zahl = *zahl;
    return g;
}

// Decides whether a term that is no number may be a name. A term such as "1a" starts with a digit
// and stays Ungültig.
bool Namensanfang(QChar c)
{
    return c.isLetter() || c == QLatin1Char('@') || c == QLatin1Char('_');
}

}  // namespace

// Splits a sum into signed terms and marks each mistake with an Ungültig term in its place, so the
// result is never empty. "=A - 1.5" gives the name A with sign 1 and the number 1.5 with sign -1.
// "=A B" gives A, an Ungültig term, then B.
std::vector<Rechenglied> Rechenglieder(const QString& ausdruck)
{
    std::vector<Rechenglied> glieder;
    QString rest = ausdruck.trimmed();
    if (rest.startsWith(QLatin1Char('=')))
        rest = rest.mid(1);
    const QStringList teile = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Rechenglied ungültig;
    ungültig.Art = Gliedart::Ungültig;
    int vorzeichen = 1;
    bool zeichen = false;   // a sign waits for its term
    for (const QString& t : teile) {
        // A sign counts as an operator only when spaces set it apart. "A-B" is therefore one name,
        // and "-0,5" is one number that carries its own minus while Vorzeichen stays 1.
        if (t == QStringLiteral("+") || t == QStringLiteral("-")) {
            // Two signs in a row: the first has no term.
            if (zeichen)
                glieder.push_back(ungültig);
            vorzeichen = t == QStringLiteral("-") ? -1 : 1;
            zeichen = true;
            continue;
        }
        // Terms follow each other only with a sign between them ("A B" is no sum).
        if (!zeichen && !glieder.empty())
            glieder.push_back(ungültig);
        // "inf" and "nan" are numbers beyond the amounts, not names.
        Rechenglied g = Zahlglied(t);
        // SkipEmptyParts leaves no empty parts, so at(0) has a character to look at. The number
        // test comes first, which keeps "nan" from becoming a name.
        if (g.Art == Gliedart::Ungültig && Namensanfang(t.at(0))) {
            g.Art = Gliedart::Name;
            g.Name = t;
        }
        g.Vorzeichen = vorzeichen;
        glieder.push_back(g);
        vorzeichen = 1;
        zeichen = false;
    }
    // A sign at the end, or no term at all.
    if (zeichen || glieder.empty())
        glieder.push_back(ungültig);
    return glieder;
}

// Uses PlatzhalterErsetzen merely to walk through the text: the callback collects names and the
// replaced text is dropped. What follows the first "|" is cut off, so "=A + B|x" yields A and B.
// Numbers and invalid terms yield nothing, and repeated names stay in the list.
QStringList Platzhalter(const QString& text)
{
    QStringList namen;
    PlatzhalterErsetzen(text, [&](const QString& n) {
        const QString name = n.section(QLatin1Char('|'), 0, 0);
        if (!name.startsWith(QLatin1Char('=')))
            namen << name;
        else
            for (const Rechenglied& g : Rechenglieder(name))
                if (g.Art == Gliedart::Name)
                    namen << g.Name;
        return QString();
    });
    return namen;
}

// Works on a copy, so Muster keeps its {n} for the next number. Stellen is a minimum width filled
// with zeros: with 2, the number 7 becomes "07" and 123 stays "123". Width, alignment and formats
// come from the pattern unchanged.
Reportspalte Reportfolgespalten::Spalte(int n) const
{
    const QString nummer = QStringLiteral("%1").arg(n, std::clamp(Stellen, 1, 4), 10, QLatin1Char('0'));
    Reportspalte s = Muster;
    s.Feld.replace(Nummernplatz, nummer);
    s.Überschrift.replace(Nummernplatz, nummer);
    s.Summe.replace(Nummernplatz, nummer);
    return s;
}

// Gathers names from column fields, the group field and the placeholders inside texts. The set
// removes duplicates, and the empty checks keep a column without a field from adding an empty
// name.
QSet<QString> Reportprojekt::BenutzteNamen() const
{
    QSet<QString> namen;
    auto aus = [&](const QString& t) {
        for (const QString& n : Platzhalter(t))
            namen.insert(n);
    };
    for (const QString& t : Kopf)
        aus(t);
    for (const QString& t : Fuß)
        aus(t);
    for (const Reportspalte& s : Spalten) {
        if (!s.Feld.isEmpty())
            namen.insert(s.Feld);
        aus(s.Überschrift);
        // Summe is searched for placeholders only where Summiert() does not hold.
        if (!s.Summiert())
            aus(s.Summe);
    }
    if (!Gruppenfeld.isEmpty())
        namen.insert(Gruppenfeld);
    for (const QString& t : Gruppenkopf)
        aus(t);
    for (const QString& t : Gruppenfuß)
        aus(t);
    // The pattern is expanded number by number, both ends included, because {n} may be part of the
    // field name: Von 1 and Bis 3 add three fields.
    if (Folgespalten.Vorhanden())
        for (int n = Folgespalten.Von; n <= Folgespalten.Bis; ++n) {
            const Reportspalte s = Folgespalten.Spalte(n);
            if (!s.Feld.isEmpty())
                namen.insert(s.Feld);
            aus(s.Überschrift);
        }
    for (const Reportelement& e : Elemente)
        aus(e.Text);
    return namen;
}

// The highest Seite among the elements, but at least 1. Elements with Seite 0 do not raise it, and
// neither does an empty project.
int Reportprojekt::Kartenseiten() const
{
    int n = 1;
    for (const Reportelement& e : Elemente)
        n = std::max(n, e.Seite);
    return n;
}

// Writes the values as they stand; the limits are applied when ProjektLesen reads them. Optional
// keys are written only when they differ from what the reader assumes for a missing key.
QByteArray Reportprojekt::AlsJson() const
{
    QJsonObject o;
    o[QStringLiteral("Format")] = Formatmarke;
    o[QStringLiteral("Version")] = 1;
    o[QStringLiteral("Projektart")] = Projektart;
    o[QStringLiteral("Description")] = QJsonObject{{QStringLiteral("Text"), Beschreibung}};
    o[QStringLiteral("Seite")] = QJsonObject{
        {QStringLiteral("Breite"), Seitenbreite},
        {QStringLiteral("Höhe"), Seitenhöhe},
        {QStringLiteral("Ränder"), QJsonArray{Ränder[0], Ränder[1], Ränder[2], Ränder[3]}}};
    o[QStringLiteral("Schrift")] = QJsonObject{{QStringLiteral("Name"), Schriftname}, {QStringLiteral("Größe"), Schriftgröße}};
    o[QStringLiteral("Kopf")] = QJsonArray::fromStringList(Kopf);
    o[QStringLiteral("Fuß")] = QJsonArray::fromStringList(Fuß);
    QJsonArray spalten;
    for (const Reportspalte& s : Spalten)
        spalten.append(SpalteAlsJson(s));
    o[QStringLiteral("Spalten")] = spalten;
    // The range keys sit beside the pattern's column keys in one object, which is why ProjektLesen
    // can pass that same object to SpalteAusJson.
    if (Folgespalten.Vorhanden()) {
        QJsonObject f = SpalteAlsJson(Folgespalten.Muster);
        f[QStringLiteral("Schlüsselspalten")] = Folgespalten.Schlüsselspalten;
        f[QStringLiteral("Von")] = Folgespalten.Von;
        f[QStringLiteral("Bis")] = Folgespalten.Bis;
        f[QStringLiteral("Stellen")] = Folgespalten.Stellen;
        o[QStringLiteral("Folgespalten")] = f;
    }
    QJsonArray elemente;
    for (const Reportelement& e : Elemente) {
        QJsonObject element{{QStringLiteral("Text"), e.Text},
                            {QStringLiteral("X"), e.X},
                            {QStringLiteral("Y"), e.Y},
                            {QStringLiteral("Breite"), e.Breite},
                            {QStringLiteral("Höhe"), e.Höhe},
                            {QStringLiteral("Ausrichtung"), AusrichtungText(e.Ausrichtung)},
                            {QStringLiteral("Fett"), e.Fett}};
        if (e.Bild)
            element[QStringLiteral("Bild")] = true;
        if (e.PdfDatei)
            element[QStringLiteral("PdfDatei")] = true;
        if (e.Seite > 0)
            element[QStringLiteral("Seite")] = e.Seite;
        elemente.append(element);
    }
    o[QStringLiteral("Elemente")] = elemente;
    o[QStringLiteral("Etikett")] = QJsonObject{{QStringLiteral("Spalten"), EtikettSpalten}, {QStringLiteral("Zeilen"), EtikettZeilen}};
    o[QStringLiteral("Sortierungen")] = QJsonArray::fromStringList(Sortierungen);
    if (Formular)
        o[QStringLiteral("Formular")] = true;
    // The group's head and foot lines are stored only together with a field; without one they do
    // not reach the file.
    if (!Gruppenfeld.isEmpty())
        o[QStringLiteral("Gruppe")] = QJsonObject{{QStringLiteral("Feld"), Gruppenfeld},
                                                  {QStringLiteral("Kopf"), QJsonArray::fromStringList(Gruppenkopf)},
                                                  {QStringLiteral("Fuß"), QJsonArray::fromStringList(Gruppenfuß)}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Fills inhalt with the whole file or returns false. After false, inhalt may hold a part of the
// file, so callers must check the result first. An empty file succeeds with empty content.
bool ReportdateiLesen(const QString& pfad, qint64 grenze, QByteArray& inhalt)
{
    inhalt.clear();
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    // The buffer takes the file's own size, not the largest one allowed.
    const qint64 größe = f.size();
    // Checked before the buffer is sized, so a huge file costs no memory. A file of exactly grenze
    // bytes is accepted.
    if (größe > grenze)
        return false;
    inhalt.resize(qsizetype(größe));
    qint64 gelesen = 0;
    // One read may deliver fewer bytes than asked for, hence the loop. Zero or a negative result
    // ends it, and the comparison at the end then reports the shortfall.
    while (gelesen < größe) {
        const qint64 n = f.read(inhalt.data() + gelesen, größe - gelesen);
        if (n <= 0)
            break;
        gelesen += n;
    }
    inhalt.truncate(qsizetype(gelesen));
    // A file that changed its size while it was read is not taken half.
    char mehr = 0;
    // A file that shrank leaves gelesen below größe, and one that grew still yields a byte here.
    return gelesen == größe && f.read(&mehr, 1) == 0;
}

// Returns 0 on success, -22 when the file is missing or cannot be read, and -24 when it is too
// large or its content is no valid project. p keeps its old content until the format marker has
// matched, but a bad Projektart is found after the reset, so p counts only after 0.
int ProjektLesen(const QString& pfad, Reportprojekt& p)
{
    if (pfad.isEmpty() || !QFileInfo(pfad).isFile())
        return -22;
    QByteArray daten;
    // ReportdateiLesen gives one false for several causes, so the size is asked again to tell a
    // file that is too large from one that cannot be read.
    if (!ReportdateiLesen(pfad, GrößteProjektdatei, daten))
        return QFileInfo(pfad).size() > GrößteProjektdatei ? -24 : -22;
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(daten, &fehler);
    if (fehler.error != QJsonParseError::NoError || !doc.isObject())
        return -24;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("Format")).toString() != Formatmarke)
        return -24;
    // Clears what p held before and sets the defaults that later lines rely on, such as
    // Schriftname and margins the file does not list.
    p = Reportprojekt{};
    // A missing kind counts as 2. A number outside 1 to 3 is refused, not moved into range as the
    // sizes below are.
    p.Projektart = o.value(QStringLiteral("Projektart")).toInt(2);
    if (p.Projektart < 1 || p.Projektart > 3)
        return -24;
    p.Beschreibung = o.value(QStringLiteral("Description")).toObject().value(QStringLiteral("Text")).toString();
    const QJsonObject seite = o.value(QStringLiteral("Seite")).toObject();
    p.Seitenbreite = qBound(50.0, seite.value(QStringLiteral("Breite")).toDouble(210), 2000.0);
    p.Seitenhöhe = qBound(30.0, seite.value(QStringLiteral("Höhe")).toDouble(297), 2000.0);
    const QJsonArray ränder = seite.value(QStringLiteral("Ränder")).toArray();
    // Entries past the fourth are ignored, and with fewer than four the remaining margins keep
    // their defaults. An entry that is no number gives 15.
    for (int i = 0; i < 4 && i < ränder.size(); ++i)
        p.Ränder[i] = qBound(0.0, ränder.at(i).toDouble(15), 100.0);
    const QJsonObject schrift = o.value(QStringLiteral("Schrift")).toObject();
    p.Schriftname = schrift.value(QStringLiteral("Name")).toString(p.Schriftname);
    p.Schriftgröße = qBound(4.0, schrift.value(QStringLiteral("Größe")).toDouble(9), 72.0);
    p.Kopf = TexteAusArray(o.value(QStringLiteral("Kopf")));
    p.Fuß = TexteAusArray(o.value(QStringLiteral("Fuß")));
    for (const QJsonValue& v : o.value(QStringLiteral("Spalten")).toArray())
        p.Spalten.push_back(SpalteAusJson(v.toObject()));
    if (o.value(QStringLiteral("Folgespalten")).isObject() && !p.Spalten.empty()) {
        // A pattern beyond the limits counts as far as they reach. It continues the project's
        // columns: a project without any has none.
        const QJsonObject f = o.value(QStringLiteral("Folgespalten")).toObject();
        Reportfolgespalten& fs = p.Folgespalten;
        fs.Muster = SpalteAusJson(f);
        fs.Von = qBound(0, f.value(QStringLiteral("Von")).toInt(0), HöchsteFolgespalte);
        // Needs Von, so it must come after it. The upper limit allows at most MeisteFolgespalten
        // numbers, since both ends count. A missing Bis gives -1, which lies below any Von and
        // leaves the range empty.
        fs.Bis = qBound(-1, f.value(QStringLiteral("Bis")).toInt(-1), std::min(HöchsteFolgespalte, fs.Von + MeisteFolgespalten - 1));
        fs.Stellen = qBound(1, f.value(QStringLiteral("Stellen")).toInt(1), 4);
        // Cannot exceed the number of fixed columns, so Spalten must already be read.
        fs.Schlüsselspalten = qBound(0, f.value(QStringLiteral("Schlüsselspalten")).toInt(0), int(p.Spalten.size()));
    }
    for (const QJsonValue& v : o.value(QStringLiteral("Elemente")).toArray()) {
        const QJsonObject s = v.toObject();
        Reportelement e;
        e.Text = s.value(QStringLiteral("Text")).toString();
        e.X = s.value(QStringLiteral("X")).toDouble();
        e.Y = s.value(QStringLiteral("Y")).toDouble();
        e.Breite = qBound(1.0, s.value(QStringLiteral("Breite")).toDouble(50), 2000.0);
        e.Höhe = qBound(1.0, s.value(QStringLiteral("Höhe")).toDouble(5), 2000.0);
        e.Ausrichtung = AusrichtungAusText(s.value(QStringLiteral("Ausrichtung")).toString());
        e.Fett = s.value(QStringLiteral("Fett")).toBool();
        e.Bild = s.value(QStringLiteral("Bild")).toBool();
        // An element is a picture or a PDF file, not both; Bild wins when the file sets the two.
        e.PdfDatei = !e.Bild && s.value(QStringLiteral("PdfDatei")).toBool();
        e.Seite = qBound(0, s.value(QStringLiteral("Seite")).toInt(0), HöchsteKartenseite);
        p.Elemente.push_back(e);
    }
    const QJsonObject et = o.value(QStringLiteral("Etikett")).toObject();
    p.EtikettSpalten = qBound(1, et.value(QStringLiteral("Spalten")).toInt(2), 20);
    p.EtikettZeilen = qBound(1, et.value(QStringLiteral("Zeilen")).toInt(8), 50);
    p.Sortierungen = TexteAusArray(o.value(QStringLiteral("Sortierungen")));
    p.Formular = o.value(QStringLiteral("Formular")).toBool();
    const QJsonObject gruppe = o.value(QStringLiteral("Gruppe")).toObject();
    // Trimmed so that a field of mere spaces counts as no group in the isEmpty checks.
    p.Gruppenfeld = gruppe.value(QStringLiteral("Feld")).toString().trimmed();
    p.Gruppenkopf = TexteAusArray(gruppe.value(QStringLiteral("Kopf")));
    p.Gruppenfuß = TexteAusArray(gruppe.value(QStringLiteral("Fuß")));
    return 0;
}

// QSaveFile writes to a temporary file and replaces the target in commit(). A return before that
// leaves an existing project as it was.
bool ProjektSchreiben(const QString& pfad, const Reportprojekt& p)
{
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray daten = p.AlsJson();
    if (f.write(daten) != daten.size())
        return false;
    return f.commit();
}

// Gets the description without loading the project, and asks for neither the format marker nor a
// valid Projektart. Failure and a missing description both give an empty text.
QString ProjektBeschreibung(const QString& pfad)
{
    QByteArray daten;
    if (!ReportdateiLesen(pfad, GrößteProjektdatei, daten))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(daten);
    if (doc.isObject())
        return doc.object().value(QStringLiteral("Description")).toObject().value(QStringLiteral("Text")).toString();
    // A profile-style file: [Description] … Text=…
    bool imAbschnitt = false;
    // Read as Latin-1 unless the file starts with the UTF-8 byte order mark. Those three bytes are
    // cut off, as otherwise a section header on the first line would not start with "[".
    QString text = QString::fromLatin1(daten);
    if (daten.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(daten.mid(3));
    for (QString zeile : text.split(QLatin1Char('\n'))) {
        zeile = zeile.trimmed();
        if (zeile.startsWith(QLatin1Char('['))) {
            imAbschnitt = zeile.compare(QStringLiteral("[Description]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int gleich = zeile.indexOf(QLatin1Char('='));
        // The first Text entry in the section wins. Only the first "=" separates, so "Text=a=b"
        // gives "a=b", and a line that starts with "=" has no key and is passed over.
        if (imAbschnitt && gleich > 0 && zeile.left(gleich).trimmed().compare(QStringLiteral("Text"), Qt::CaseInsensitive) == 0)
            return zeile.mid(gleich + 1).trimmed();
    }
    return {};
}

// Kind 2 gets a table of columns from felder, and other kinds get elements placed one below the
// other from variablen. projektart is stored unchecked, so the caller must pass 1 to 3 if
// ProjektLesen is to accept the saved project.
Reportprojekt StandardprojektErzeugen(int projektart, const QString& titel, const QStringList& felder,
                                      const QStringList& variablen)
{
    Reportprojekt p;
    p.Projektart = projektart;
    p.Beschreibung = titel;
    const bool mandant = variablen.contains(QStringLiteral("Mandant.Suchname"));
    // The tabs divide the line into three parts. Without the variable the first part is empty but
    // its tab stays, so the title remains in the second.
    p.Kopf << (mandant ? QStringLiteral("«Mandant.Suchname»") : QString()) + QStringLiteral("\t") + titel +
                  QStringLiteral("\tSeite «Seite»");
    if (variablen.contains(QStringLiteral("Allgemeines.AusgabeZeitraum")))
        p.Kopf << QStringLiteral("\t«Allgemeines.AusgabeZeitraum»\t");
    if (projektart == 2) {
        const int anzahl = std::min<int>(8, felder.size());
        // Up to eight fields share the width between the margins evenly: 210 less 15 on both sides
        // gives 45 each for four fields. The check avoids dividing by zero when there are no
        // fields.
        const double breite = anzahl > 0 ? (p.Seitenbreite - p.Ränder[0] - p.Ränder[2]) / anzahl : 30;
        for (int i = 0; i < anzahl; ++i) {
            Reportspalte s;
            s.Feld = felder.at(i);
            // The heading is the part after the last dot. Without a dot lastIndexOf gives -1, so
            // mid(0) keeps the whole name.
            s.Überschrift = felder.at(i).mid(felder.at(i).lastIndexOf(QLatin1Char('.')) + 1);
            s.Breite = breite;
            p.Spalten.push_back(s);
        }
    } else {
        double y = 0;
        for (const QString& v : variablen) {
            if (v.startsWith(QStringLiteral("Mandant.")) || v.startsWith(QStringLiteral("Allgemeines.")))
                continue;
            Reportelement e;
            e.Text = v + QStringLiteral(": «") + v + QStringLiteral("»");
            e.Y = y;
            e.Breite = 90;
            y += 5;
            p.Elemente.push_back(e);
            // y has already moved on by 5 here, so kind 1 stops after the seventh element, when y
            // reaches 35. Kind 3 takes the remaining variables without this limit.
            if (y > 30 && projektart == 1)
                break;
        }
    }
    return p;
}
