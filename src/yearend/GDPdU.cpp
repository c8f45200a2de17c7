// The tax-audit export: table descriptions for index.xml, CSV files written row by row, and the
// file steps into the export folder.
#include "yearend/GDPdU.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/Currency.h"
#include "base/Date.h"
#include "base/Programmversion.h"
#include "core/Dateien.h"
#include "core/Ordnergrenze.h"
#include "core/Verzeichnisse.h"
#include "platform/dao/Dao.h"
#include "platform/dao/Massendaten.h"
#include "platform/ui/Meldungen.h"

namespace {

// Exports database tables as CSV files, describes them in an index.xml and puts the finished
// folder in the place of the earlier export. GDPdUExportLauf comes first: it writes the CSV files
// into a staging folder and gathers each table's XML in a GDPdUAusgabe. GDPdUDateienSchreiben then
// adds index.xml and the DTD to that folder and swaps it with the target. The column filter and
// the number of decimals serve both the CSV and the XML, so the two must change together. The
// first step returns its error as text, the second shows it and removes the staging folder.
const QString CRLF = QStringLiteral("\r\n");

QString Fehlermeldung(const QString& text, int nr, const QString& beschreibung)
{
    return text + QStringLiteral("\r\r") + dao::Fehlerzeilen(nr, beschreibung);
}

void Anhängen(QString& liste, const QString& pfad)
{
    // The separator goes only between entries, so the list can be passed on from run to run
    // without a leading ";".
    if (!liste.isEmpty())
        liste += u';';
    liste += pfad;
}

// A number of a floating-point column as the German system writes it: decimal comma, no grouping,
// as few digits as show the value.
QString Gleitkommatext(double d, bool einfach)
{
    // 7 and 15 significant digits are about what single and double hold, so a stored 0.1 appears
    // as 0.1 without binary rounding noise.
    QString t = QString::number(d, 'g', einfach ? 7 : 15);
    if (t.contains(u'e') || t.contains(u'E'))
        t = QString::number(d, 'f', einfach ? 6 : 10);
    // Zeros are cut only behind a decimal point; without this test 100 would shrink to 1.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A tiny negative value such as -1e-12 is trimmed down to "-0" and loses its sign here.
    if (t == QStringLiteral("-0"))
        t = QStringLiteral("0");
    return t.replace(u'.', u',');
}

QString Währungstext(Currency c, int stellen)
{
    // raw() counts ten-thousandths. For 1234.5 with 2 decimals it is 12345000; divided by 100 that
    // leaves 123450, which splits at 100 into "1234" and "50", giving "1234,50". `stellen` has to
    // lie between 0 and 4.
    const Currency r = c.rounded(stellen);
    int64_t roh = r.raw();
    const bool negativ = roh < 0;
    // The smallest 64-bit value has no positive counterpart, so one is added before the sign is
    // turned and again afterwards in unsigned arithmetic.
    uint64_t betrag = negativ ? uint64_t(-(roh + 1)) + 1 : uint64_t(roh);
    uint64_t teiler = 1;
    for (int i = stellen; i < 4; ++i)
        teiler *= 10;
    betrag /= teiler;   // exact: rounded to `stellen` decimals already
    uint64_t skala = 1;
    for (int i = 0; i < stellen; ++i)
        skala *= 10;
    QString t = QString::number(betrag / skala);
    // The decimals are padded with leading zeros; otherwise 3.05 would be written as "3,5".
    if (stellen > 0)
        t += u',' + QStringLiteral("%1").arg(betrag % skala, stellen, 10, QLatin1Char('0'));
    // An amount that rounds to zero gets no minus sign: -0.004 with 2 decimals gives "0,00".
    return negativ && betrag != 0 ? u'-' + t : t;
}

QString Typzeilen(int16_t typ, const QString& spalte, const QString& genauigkeit, int16_t nachkommastellen)
{
    switch (typ) {
    case dao::dbText:
        // The %1 stays open here; GDPdUExportLauf fills in the field's size.
        return QStringLiteral("<AlphaNumeric/>") + CRLF + QStringLiteral("<MaxLength>%1</MaxLength>");
    case dao::dbMemo:
        return QStringLiteral("<AlphaNumeric/>");
    case dao::dbCurrency: {
        // The decimals come from the function that also sets them for the CSV values, so the
        // description and the data agree. Only currency columns use the tag name passed in; the
        // other numbers have a fixed one.
        const QString d = QString::number(GDPdUWährungsstellen(spalte, nachkommastellen));
        return QStringLiteral("<Numeric>") + CRLF + u'<' + genauigkeit + u'>' + d + QStringLiteral("</") + genauigkeit + u'>'
               + CRLF + QStringLiteral("</Numeric>");
    }
    case dao::dbDouble:
    case dao::dbSingle:
        return QStringLiteral("<Numeric>") + CRLF + QStringLiteral("<Accuracy>6</Accuracy>") + CRLF + QStringLiteral("</Numeric>");
    case dao::dbLong:
    case dao::dbInteger:
    case dao::dbBoolean:
        return QStringLiteral("<Numeric>") + CRLF + QStringLiteral("<Accuracy>0</Accuracy>") + CRLF + QStringLiteral("</Numeric>");
    case dao::dbDate:
        return QStringLiteral("<Date>") + CRLF + QStringLiteral("<Format>DD.MM.YYYY</Format>") + CRLF + QStringLiteral("</Date>");
    // Not reached by the export, which passes only the types that GDPdUTypExportiert accepts, and
    // each of those has a case above.
    default:
        return QString();
    }
}

bool Schreiben(QFile& f, const QString& text)
{
    const QByteArray b = TextNachMultiByte(text, 1252, 0);
    // The number written is compared with the encoded bytes, not with the characters of the text;
    // a partial write counts as failed.
    return f.write(b) == b.size();
}

// A file that could not be written whole: a full disk is error 61, anything else 75.
QString Dateifehler(const QString& text, const QFile& f, const QString& grund = {})
{
    return Fehlermeldung(text, f.error() == QFileDevice::ResourceError ? 61 : 75,
                         QStringLiteral("Die Datei kann nicht geschrieben werden: ") + f.fileName() + QStringLiteral(" (")
                             + (grund.isEmpty() ? f.errorString() : grund) + u')');
}

// Writes the buffer out and puts the file's contents on the disk: the reason when that failed,
// empty when it did not.
QString Abschließen(QFile& f)
{
    // Order matters: flush hands Qt's buffer to the system, and fsync then puts the system's data
    // on the disk. A full disk may show up only here, so a file counts as written only after this
    // call.
    if (!f.flush() || f.error() != QFileDevice::NoError)
        return f.errorString();
    if (::fsync(f.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// One stored value as the field's type reads it, straight from the engine's row: amounts are
// stored rounded to four decimals, dates as ISO text, Yes/No as -1/0. A number in a text column
// is written as the engine writes it as text.
Variant Rohwert(const dao::Vorwaertsleser& rs, int i, int16_t typ)
{
    const dao::Zellwert z = rs.Wert(i);
    using Art = dao::Zellwert::Art;
    if (z.IstNull())
        return Variant::null();
    switch (typ) {
    case dao::dbText:
    case dao::dbMemo:
        // Text is taken as it is; a number stored in a text column goes through the engine's own
        // conversion.
        return Variant(QString::fromUtf8(z.art == Art::Text ? z.text : rs.AlsText(i)));
    case dao::dbDate:
        if (z.art == Art::Text) {
            const auto d = Date::fromIsoUtf8(z.text);
            // Text that is no ISO date is passed on unchanged; GDPdUWert then tries to convert it
            // and leaves the field empty when that fails.
            return d ? Variant(*d) : Variant(QString::fromUtf8(z.text.data()));
        }
        return Variant(z.art == Art::Ganzzahl ? double(z.ganzzahl) : z.gleitkomma);
    default:
        if (z.art == Art::Ganzzahl)
            return typ == dao::dbCurrency ? Variant(Currency::fromUnits(z.ganzzahl)) : Variant::fromInt64(z.ganzzahl);
        if (z.art == Art::Gleitkomma)
            return typ == dao::dbCurrency ? Variant(Currency::fromDouble(z.gleitkomma)) : Variant(z.gleitkomma);
        // Text in a number column is kept as text, and the conversion in GDPdUWert decides what
        // becomes of it.
        return Variant(QString::fromUtf8(z.text.data()));
    }
}

// The names of the export's own files in its folder: index.xml, the DTD and every CSV file of the
// table list (also those this edition does not write).
QStringList EigeneDateinamen()
{
    // This list also decides which files of the earlier export are not carried over after the
    // swap. A new output file has to be added here, or its old copy would count as the user's own.
    QStringList n{QStringLiteral("index.xml"), GDPdUDtdName};
    for (const GDPdUTabelle& t : GDPdUTabellenliste())
        n << t.Exportname + QStringLiteral(".csv");
    return n;
}

// Puts the folder `neu` in the place of `ordner` (an existing folder beside it) in one step.
// Returns where the earlier folder's contents now lie, empty when nothing was changed.
QString OrdnerTauschen(const QString& neu, const QString& ordner)
{
    // The closing slash has to go: ".alt" is appended to the name below and must make a neighbour,
    // not an entry inside the folder.
    const QString a = QDir::cleanPath(neu), b = QDir::cleanPath(ordner);
    // The exchange needs both names to exist on one file system. Afterwards the staging name holds
    // the earlier contents, so that name is the result.
    if (::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0)
        return a;
    // Only these errors mean that the exchange itself is not available. Any other one, such as a
    // missing right, ends the attempt with both folders unchanged and errno left for the caller's
    // message.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return {};
    // A file system that cannot exchange two names: the earlier folder steps aside first.
    const QString beiseite = a + QStringLiteral(".alt");
    if (::rename(QFile::encodeName(b).constData(), QFile::encodeName(beiseite).constData()) != 0)
        return {};
    // Between the two renames no folder has the target name. When the second fails, the earlier
    // folder gets its name back.
    if (::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) != 0) {
        ::rename(QFile::encodeName(beiseite).constData(), QFile::encodeName(b).constData());
        return {};
    }
    return beiseite;
}

} // namespace

const std::vector<GDPdUTabelle>& GDPdUTabellenliste()
{
    // The order counts, because GDPdULetzterEintrag cuts the list by index: 0 to 11 are exported
    // in either case, while 12 to 14, the personal accounts, come only with the longer form. The
    // middle entry is the table's name in the database where it differs from the file name, as
    // with umlauts.
    static const std::vector<GDPdUTabelle> liste = {
        {QStringLiteral("Journal"), {}, QStringLiteral("Journalbuchungen Normalbuchungen Basistabelle")},
        {QStringLiteral("Splittbuchungen"), {}, QStringLiteral("Journalbuchungen Splittbuchungszeilen Basistabelle")},
        {QStringLiteral("Konten"), {}, QStringLiteral("Sachkontenplan Basistabelle")},
        {QStringLiteral("Kontenwerte"), {}, QStringLiteral("Sachkonten, AB und Monatswerte mit Soll und Haben, Basistabelle")},
        {QStringLiteral("Mandant"), {}, QStringLiteral("Firmenstammdaten Basistabelle")},
        {QStringLiteral("JournalHistorie"), {}, QStringLiteral("Buchungshistorie Normalbuchungen Basistabelle")},
        {QStringLiteral("SplittbuchungenHistorie"), {}, QStringLiteral("Buchungshistorie Splittbuchungen Basistabelle")},
        {QStringLiteral("JournalmitSplittbuchung"), {}, QStringLiteral("Buchungsjournal zusammengefasst als Normal- und Splittbuchung")},
        {QStringLiteral("KontenmitKontenwerte"), {}, QStringLiteral("Sachkonten mit Vorsaldo, Soll, Haben und Endsaldo")},
        {QStringLiteral("KontoblattmitBuchungen"), QStringLiteral("KontoblättermitBuchungen"),
         QStringLiteral("Buchungen für jedes bebuchte Sachkonto, gruppiert nach dem Ausgabekonto")},
        {QStringLiteral("JournalHistorieAenderungen"), QStringLiteral("JournalHistorieÄnderungen"), QStringLiteral("Buchungshistorie nur Aenderungen")},
        {QStringLiteral("JournalHistorieLoeschungen"), QStringLiteral("JournalHistorieLöschungen"), QStringLiteral("Buchungshistorie nur Loeschungen")},
        {QStringLiteral("Personenkonten"), {}, QStringLiteral("Personenkontenplan")},
        {QStringLiteral("PersonenkontenmitPersonenkontenwerte"), {}, QStringLiteral("Personenkonten mit Vorsaldo, Soll, Haben und Endsaldo")},
        {QStringLiteral("PersonenKontoblattmitBuchungen"), QStringLiteral("PersonenKontoblättermitBuchungen"),
         QStringLiteral("Buchungen für jedes bebuchte Personenkonto, gruppiert nach dem Ausgabekonto")},
    };
    return liste;
}

int GDPdULetzterEintrag()
{
    // The index of the last entry, itself included: 14 means fifteen tables, 11 means twelve.
    return ProgrammNebenversion > 0 ? 14 : 11;
}

bool GDPdUTypExportiert(int16_t typ)
{
    // A column of another type is left out of both the CSV and index.xml. A type added here also
    // needs its case in Typzeilen and GDPdUWert, or its description and values would be empty.
    switch (typ) {
    case dao::dbBoolean: case dao::dbInteger: case dao::dbLong: case dao::dbCurrency: case dao::dbSingle:
    case dao::dbDouble: case dao::dbDate: case dao::dbText: case dao::dbMemo:
        return true;
    default:
        return false;
    }
}

QString GDPdUSpaltenbeschreibung(const QString& spalte, int16_t typ)
{
    // Compared in upper case, so the spelling in the database does not matter; where the name
    // appears in the text, it keeps its own spelling.
    const QString g = spalte.toUpper();
    const QString kontoart = QStringLiteral(" (B-Bestand, A-Aufwand, E-Erlös, V-Vorsteuer, M-Mehrwertsteuer, S-Sonstige)");
    const QString auswertungsart = QStringLiteral(" (G-Gewinn/Verlust, B-Bilanz, Leer-ohne Zuordnung)");
    QString b;
    if (g == u"EA")
        b = QStringLiteral("Einnahme/Ausgabe-Kürzel bezogen auf das Ausgangskonto");
    else if (g == u"RECHENART")
        b = QStringLiteral("Eingabe Buchungsbetrag als Brutto, Netto oder USt-Direkt (B,N,U oder u)");
    else if (g == u"SALDIERUNG")
        b = QStringLiteral("Kennung, ob das Konto beim Jahreswechsel saldiert wird");
    else if (g == u"MITNULLSALDO")
        b = QStringLiteral("Kennung, ob das Konto einen Nullsaldo beim Jahreswechsel vortragen soll");
    else if (g == u"AUSGABEKONTONR")
        b = QStringLiteral("KontoNr, für die das Kontoblatt ausgegeben wird");
    else if (g == u"AUSGABEKONTOBEZEICHNUNG")
        b = QStringLiteral("Konto-Bezeichnung, für das Konto das als Kontoblatt ausgegeben wird");
    else if (g == u"GEGENKONTEN")
        b = QStringLiteral("Gegenkonten, die im Kontoblatt bebucht sind, Gegenkonto und evtl. UStKonto");
    else if (g == u"SOLLW")
        b = QStringLiteral("Sollbetrag einer Splittbuchungszeile als Fremdwährung");
    else if (g == u"HABENW")
        b = QStringLiteral("Habenbetrag einer Splittbuchungszeile als Fremdwährung");
    else if (g == u"ABWEICHENDERMONAT")
        b = QStringLiteral("Startmonat bei einem abweichendem Wirtschaftsjahr");
    else if (g == u"OPKONTOART")
        b = spalte + QStringLiteral(" (K-Kunde, L-Lieferant, B-Beides, V-Vertreter aus QZ-Fakt)");
    else if (g == u"OPVORGANGSART")
        b = spalte + QStringLiteral(" (R-Rechnung, G-Gutschrift, A-Anzahlung)");
    else if (g == u"OPZAHLUNGSART")
        b = spalte + QStringLiteral(" (N-Neuer OP-Vorgang, Z-Zahlung für einen OP-Vorgang)");
    else if (g == u"KONTOART" || g == u"JOURNALAUSGANGSKONTOKONTOART" || g == u"JOURNALGEGENKONTOKONTOART"
             || g == u"SPLITTBUCHUNGKONTOKONTOART")
        b = spalte + kontoart;
    else if (g == u"AUSWERTUNGSART" || g == u"JOURNALAUSGANGSKONTOAUSWERTUNGSART" || g == u"JOURNALGEGENKONTOAUSWERTUNGSART"
             || g == u"SPLITTBUCHUNGKONTOAUSWERTUNGSART")
        b = spalte + auswertungsart;
    else if (g == u"AUSWERTUNGSSEITE")
        b = spalte + QStringLiteral(" (A-Aktiva Bilanz oder Aufwand GuV, E-Erlös GuV, P-Passiva Bilanz, S-Saldenabhängig, Leer-ohne Zuordnung)");
    else if (g == u"BUCHUNGSART")
        b = spalte + QStringLiteral(" (FR-Freie Buchung DA-Dauerbuchung, AF-AfA Buchung, IM-Importbuchung, UW-Umrechnung Währung)");
    else if (g == u"OPART")
        b = spalte + QStringLiteral(" (Zusammensetzung aus den Einzelangaben: OPKontoArt (K oder L) + OPVorgangsart (R, G oder A) + OPZahlungsart (N oder Z))");
    else if (g == u"SACHKTOFORDERUNG")
        b = QStringLiteral(" Vorgabe für ein Sachkonto für eine Buchung als Forderung");
    else if (g == u"SACHKTOVERBINDLICHKEIT")
        b = QStringLiteral(" Vorgabe für ein Sachkonto für eine Buchung als Verbindlichkeit");
    else if (g == u"SACHKONTEN")
        b = QStringLiteral("Sachkonten, die in der OP-Buchung bebucht sind");
    else
        b = spalte;
    // Added after whichever text was chosen; it matches the 1 and 0 that GDPdUWert writes for
    // these columns.
    if (typ == dao::dbBoolean)
        b += QStringLiteral(" (1=ja, 0=nein)");
    return b;
}

int GDPdUWährungsstellen(const QString& spalte, int16_t nachkommastellen)
{
    const QString g = spalte.toUpper();
    // Percentages keep four decimals whatever the caller asks for.
    if (g == u"USTPROZENT" || g == u"UMSATZSTEUERPROZENT")
        return 4;
    // A negative number stands for the usual 2, and more than 4 is cut to 4 because Currency holds
    // no more: -1 gives 2, 3 gives 3, 6 gives 4.
    return nachkommastellen < 0 ? 2 : std::min<int>(nachkommastellen, 4);
}

QString GDPdUUmlauteErsetzen(QString text)
{
    // Capital umlauts match as well and become small letters: "Übertrag" turns into "uebertrag".
    // The letter ß is left as it is.
    text.replace(QStringLiteral("ä"), QStringLiteral("ae"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ü"), QStringLiteral("ue"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ö"), QStringLiteral("oe"), Qt::CaseInsensitive);
    return text;
}

QString XmlText(const QString& text)
{
    QString t;
    t.reserve(text.size());
    // Each character is looked at once, so the "&" of an inserted entity is not escaped a second
    // time: "A<B & C" gives "A&lt;B &amp; C".
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': t += QStringLiteral("&amp;"); break;
        case u'<': t += QStringLiteral("&lt;"); break;
        case u'>': t += QStringLiteral("&gt;"); break;
        case u'"': t += QStringLiteral("&quot;"); break;
        default:
            // Control characters other than tab and line ends cannot stand in an XML document.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
                t += u' ';
            else
                t += c;
        }
    }
    return t;
}

QString GDPdUWert(const Variant& wert, int16_t typ, int währungsstellen)
{
    bool ok = true;
    switch (typ) {
    case dao::dbText:
    case dao::dbMemo: {
        // An empty or unreadable text still gets its quotation marks, unlike the empty fields of
        // most other types.
        QString t = wert.isNullOrEmpty() ? QString() : wert.toString(&ok);
        if (!ok)
            t.clear();
        // The pair goes first, so that a Windows line end becomes one space; replacing "\r" first
        // would leave its "\n" behind and break the row in two.
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        t.replace(u'\r', u' ');
        // Inside a quoted field a quotation mark is doubled: 5" wide becomes "5"" wide".
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + t + u'"';
    }
    case dao::dbDouble:
    case dao::dbSingle: {
        if (wert.isNullOrEmpty())
            return QString();
        const double d = wert.toDouble(&ok);
        return ok ? Gleitkommatext(d, typ == dao::dbSingle) : QString();
    }
    case dao::dbLong:
    case dao::dbInteger: {
        if (wert.isNullOrEmpty())
            return QString();
        const int32_t n = wert.toLong(&ok);
        return ok ? QString::number(n) : QString();
    }
    case dao::dbCurrency: {
        // An empty or unreadable amount is written as zero with its decimals, such as "0,00", and
        // not as an empty field.
        const Currency c = wert.isNullOrEmpty() ? Currency() : wert.toCurrency(&ok);
        return Währungstext(ok ? c : Currency(), währungsstellen);
    }
    case dao::dbBoolean: {
        if (wert.isNullOrEmpty())
            return QString();
        const bool b = wert.toBool(&ok);
        // The stored -1 for Yes comes out as 1, as the column description says.
        return ok ? (b ? QStringLiteral("1") : QStringLiteral("0")) : QString();
    }
    case dao::dbDate: {
        if (wert.isNullOrEmpty())
            return QString();
        const Date d = wert.toDate(&ok);
        if (!ok)
            return QString();
        // 5 March 2024 becomes "05.03.2024", the DD.MM.YYYY that Typzeilen announces.
        return QStringLiteral("%1.%2.%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year(), 4, 10, QLatin1Char('0'));
    }
    default:
        return QString();
    }
}

GDPdUAusgabe GDPdUExportLauf(dao::Database& db, const QString& ablage, bool mitSpaltennamen, bool implizit,
                             int16_t nachkommastellen)
{
    GDPdUAusgabe aus;
    const QString genauigkeit = implizit ? QStringLiteral("ImpliedAccuracy") : QStringLiteral("Accuracy");
    const auto& liste = GDPdUTabellenliste();
    // The loop stops at the first table that fails and returns at once, with Fehler set; an empty
    // Fehler is the sign of a complete export.
    for (int e = 0; e <= GDPdULetzterEintrag(); ++e) {
        const GDPdUTabelle& t = liste[size_t(e)];
        const QString datei = ablage + t.Exportname + QStringLiteral(".csv");
        const QString name = t.Tabelle.isEmpty() ? t.Exportname : t.Tabelle;
        const QString lesefehler = QStringLiteral("Fehler beim Lesen der Tabelle ") + name + QStringLiteral(" für die GDPdU-Daten!");
        const QString schreibfehler = QStringLiteral("Fehler beim Schreiben der GDPdU-Datei ") + t.Exportname + QStringLiteral(".csv!");
        // A table that cannot be read fails the export: it would be missing from index.xml and
        // its file empty, and the auditor would take the export for complete.
        dao::TableDefPtr td;
        // Optional because the reader is built inside the try block but read after it.
        std::optional<dao::Vorwaertsleser> rs;
        try {
            td = db.TableDefs(name);
            QStringList spaltenliste;
            for (const dao::Field& fd : td->Fields())
                spaltenliste << dao::NameSql(fd.Name());
            // Every field is selected in the order of Fields(), also those not exported. This
            // makes the reader's column number equal to the field's index, which the row loop
            // relies on.
            rs.emplace(db, QStringLiteral("SELECT ") + spaltenliste.join(u',') + QStringLiteral(" FROM ") + dao::NameSql(td->Name()));
        } catch (const dao::Fehler& f) {
            aus.Fehler = Fehlermeldung(lesefehler, f.Nummer, f.Beschreibung);
            return aus;
        }
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            aus.Fehler = Dateifehler(schreibfehler, f);
            return aus;
        }
        // Listed as soon as it is open, so after an error the list may end with an unfinished
        // file.
        aus.Dateien.push_back(datei);
        const std::vector<dao::Field>& felder = td->Fields();
        // The indexes stay those of the full field list: if the second of three fields has a type
        // that is not exported, this holds 0 and 2.
        std::vector<int> spalten;   // exported fields by index
        QStringList kopf;
        for (size_t i = 0; i < felder.size(); ++i) {
            if (GDPdUTypExportiert(felder[i].Type())) {
                spalten.push_back(int(i));
                kopf << felder[i].Name();
            }
        }
        // Without column names nothing has to be written, which counts as success. A failed write
        // is not reported here: the row loop is skipped and the check after it returns the error.
        bool geschrieben = !mitSpaltennamen || Schreiben(f, GDPdUUmlauteErsetzen(kopf.join(u';')) + CRLF);

        QString b = QStringLiteral("<Table>") + CRLF + QStringLiteral("<URL>") + XmlText(t.Exportname) + QStringLiteral(".csv</URL>") + CRLF
                    + QStringLiteral("<Name>") + XmlText(t.Exportname) + QStringLiteral("</Name>") + CRLF + QStringLiteral("<Description>")
                    + XmlText(t.Beschreibung) + QStringLiteral("</Description>") + CRLF + QStringLiteral("<DecimalSymbol>,</DecimalSymbol>")
                    + CRLF + QStringLiteral("<DigitGroupingSymbol/>") + CRLF + CRLF;
        if (mitSpaltennamen)
            b += QStringLiteral("<Range><From>2</From></Range>") + CRLF;
        b += QStringLiteral("<VariableLength>");
        // Indexed by field like `felder`, not by exported column; the row loop looks up the same
        // index.
        std::vector<int> stellen(felder.size(), 0);
        for (size_t i = 0; i < felder.size(); ++i) {
            const dao::Field& fd = felder[i];
            if (GDPdUTypExportiert(fd.Type())) {
                QString typ = Typzeilen(fd.Type(), fd.Name(), genauigkeit, nachkommastellen);
                // Only the text type has an open %1 to fill.
                if (fd.Type() == dao::dbText)
                    typ = typ.arg(fd.Size());
                stellen[i] = GDPdUWährungsstellen(fd.Name(), nachkommastellen);
                b += QStringLiteral("<VariableColumn>") + CRLF + QStringLiteral("<Name>") + XmlText(fd.Name()) + QStringLiteral("</Name>") + CRLF
                     + QStringLiteral("<Description>") + XmlText(GDPdUSpaltenbeschreibung(fd.Name(), fd.Type())) + QStringLiteral("</Description>")
                     + CRLF + typ + QStringLiteral("</VariableColumn>") + CRLF;
            }
            if (i + 1 < felder.size())
                b += CRLF;
        }
        b += CRLF + QStringLiteral("</VariableLength>") + CRLF + QStringLiteral("</Table>");

        // The rows, one line each, written as they are read. The table ends only where the
        // engine says it ends; an error midway fails the export.
        QString zeile;
        try {
            // The write result is tested first, so after a failed write no further row is read.
            while (geschrieben && rs->Weiter()) {
                zeile.clear();
                for (size_t k = 0; k < spalten.size(); ++k) {
                    if (k)
                        zeile += u';';
                    const int i = spalten[k];
                    const int16_t typ = felder[size_t(i)].Type();
                    zeile += GDPdUWert(Rohwert(*rs, i, typ), typ, stellen[size_t(i)]);
                }
                zeile += CRLF;
                geschrieben = Schreiben(f, zeile);
            }
        } catch (const dao::Fehler& fe) {
            aus.Fehler = Fehlermeldung(lesefehler, fe.Nummer, fe.Beschreibung);
            return aus;
        }
        // After a failed write the file's own error is the reason; otherwise flushing and syncing
        // decide, which catches a disk that fills up only at the end.
        const QString grund = geschrieben ? Abschließen(f) : f.errorString();
        if (!grund.isEmpty()) {
            aus.Fehler = Dateifehler(schreibfehler, f, grund);
            return aus;
        }
        // The description is added only once the table's file is on the disk, so index.xml cannot
        // list a table that was not finished.
        aus.Tabellentext += b + CRLF;
    }
    return aus;
}

void GDPdUDateinamenAnmelden()
{
    AusgabedateinamenSetzen(EigeneDateinamen());
}

QString GDPdUVorlagenordner()
{
    return Installationsverzeichnis() + QStringLiteral("gdpdu/");
}

void GDPdUOrdnerEntfernen(const QString& ordner)
{
    // Without the closing slash a link is seen as the link itself and not as the folder it leads
    // to.
    const QString p = QDir::cleanPath(ordner);
    if (QFileInfo(p).isSymLink())
        QFile::remove(p);
    else
        QDir(p).removeRecursively();
}

QString GDPdUVerknüpfungImWeg(const QString& basis, const QString& ordner)
{
    // Folder by folder from the base down: none may lead out of the one above it.
    QString oben = QDir::cleanPath(basis);
    const QString ziel = QDir::cleanPath(ordner);
    // A folder outside the base is itself returned as the obstacle. The slash in the comparison
    // keeps "/d/Archiv2" from passing as part of "/d/Archiv".
    if (ziel != oben && !ziel.startsWith(oben + u'/'))
        return ziel;
    // With base "/d/Archiv" and folder "/d/Archiv/Mandant1/2023", the loop checks Mandant1 against
    // the base and then 2023 against Mandant1.
    const QStringList teile = ziel.mid(oben.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& teil : teile) {
        const QString pfad = oben + u'/' + teil;
        if (FührtAusDemOrdner(pfad, oben))
            return pfad;
        oben = pfad;
    }
    // The export folder itself is replaced as a whole: it must be a folder of its own.
    if (!teile.isEmpty() && QFileInfo(ziel).isSymLink())
        return ziel;
    // The files written by the export are checked too, since an ordinary folder may still hold a
    // link under one of their names.
    for (const QString& n : EigeneDateinamen())
        if (FührtAusDemOrdner(ziel + u'/' + n, ziel))
            return ziel + u'/' + n;
    return {};
}

bool GDPdUDateienSchreiben(const GDPdUAusgabe& aus, const QString& ablage, const QString& ordner, const QString (&zusatz)[3],
                           QString& dateien)
{
    // Every failure leaves through here: message, removal of the staging folder, false. It must
    // not be called once the swap has succeeded, because the staging name may then hold the
    // earlier folder's contents, including files of the user.
    const auto scheitern = [&](const QString& meldung) {
        MsgBox(meldung, vbOKOnly);
        GDPdUOrdnerEntfernen(ablage);
        return false;
    };
    // The exchange of the two folders needs a target that exists, also on the first export.
    QDir().mkpath(ordner);
    // index.xml from the template: the free texts and the table descriptions put in, as one UTF-8
    // document whose free texts are escaped for XML.
    QFile vorlage(GDPdUVorlagenordner() + GDPdUVorlageName);
    if (!vorlage.open(QIODevice::ReadOnly))
        return scheitern(Fehlermeldung(QStringLiteral("Fehler beim Umkopieren der Vorlagen-Datei (QZBuch_index.xml)!"), 53,
                                       QStringLiteral("Datei nicht gefunden: ") + QFileInfo(vorlage).absoluteFilePath()));
    QString text = QString::fromUtf8(vorlage.readAll());
    // The placeholders count from 1, the array from 0: #QZBuchVar1# takes zusatz[0].
    for (int n = 1; n <= 3; ++n)
        text.replace(QStringLiteral("#QZBuchVar%1#").arg(n), XmlText(zusatz[n - 1]), Qt::CaseInsensitive);
    // This text is XML already, with its names and descriptions escaped in GDPdUExportLauf;
    // escaping it again would destroy the tags.
    text.replace(QStringLiteral("#QZBuchTabellen1#"), GDPdUUmlauteErsetzen(aus.Tabellentext));
    {
        // The block ends the file's life, so index.xml is closed before its folder is renamed.
        QFile f(ablage + QStringLiteral("index.xml"));
        const QByteArray b = text.toUtf8();
        QString grund = !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size() ? f.errorString() : Abschließen(f);
        if (!grund.isEmpty())
            return scheitern(Dateifehler(QStringLiteral("Fehler beim Umkopieren der Vorlagen-Datei (QZBuch_index.xml)!"), f, grund));
    }

    // The DTD is written under its own name: the folder never holds a file that is not the
    // export's, also when the run is killed while writing it.
    {
        const QString dtdQuelle = GDPdUVorlagenordner() + GDPdUDtdName;
        const QString dtdText = QStringLiteral("Fehler beim Umkopieren der Definitions-Datei (gdpdu-01-08-2002.dtd)!");
        QFile quelle(dtdQuelle);
        QByteArray b;
        // The whole source is read before the target is created, so a DTD that cannot be read
        // leaves no empty file behind.
        if (quelle.open(QIODevice::ReadOnly))
            b = quelle.readAll();
        if (!quelle.isOpen() || quelle.error() != QFileDevice::NoError) {
            // A missing file is reported as error 53, one that exists but cannot be read as 75.
            const bool fehlt = !quelle.exists();
            return scheitern(Fehlermeldung(dtdText, fehlt ? 53 : 75,
                                           (fehlt ? QStringLiteral("Datei nicht gefunden: ") : QStringLiteral("Die Datei kann nicht gelesen werden: "))
                                               + dtdQuelle));
        }
        QFile f(ablage + GDPdUDtdName);
        const QString grund = !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size() ? f.errorString() : Abschließen(f);
        if (!grund.isEmpty())
            return scheitern(Dateifehler(dtdText, f, grund));
    }

    // The complete folder takes the place of the earlier one in one step; a link in its way is
    // refused, so that nothing is written or removed outside the folder.
    const QString fehlerText = QStringLiteral("Fehler beim Ersetzen des GDPdU-Ordners!");
    // The base is the folder directly above the target, so this checks the target itself and the
    // export's files in it, not the folders further up.
    const QString verknüpfung = GDPdUVerknüpfungImWeg(QFileInfo(QDir::cleanPath(ordner)).path(), ordner);
    if (!verknüpfung.isEmpty())
        return scheitern(Fehlermeldung(fehlerText, 75, GDPdUVerknüpfungText + verknüpfung));
    // By now the staging folder holds the CSV files, index.xml and the DTD, each synced to the
    // disk. Anything written later would miss the swap.
    const QString alt = OrdnerTauschen(ablage, ordner);
    if (alt.isEmpty()) {
        // Kept before the message is put together, since further calls may change errno.
        const int nr = errno;
        return scheitern(Fehlermeldung(fehlerText, 75, QStringLiteral("Der Ordner kann nicht ersetzt werden: ") + ordner + QStringLiteral(" (")
                                                             + QString::fromLocal8Bit(std::strerror(nr)) + u')'));
    }
    // What the earlier folder held besides the export's own files stays in the folder; an entry
    // that cannot be moved back is never removed, but left where the user finds it and named.
    const QString übrig = LaufordnerZurücklegen(alt, ordner, EigeneDateinamen());
    if (!übrig.isEmpty())
        ZurückgelegtMelden({übrig});

    // The paths are appended, so a caller can collect several years in one list.
    Anhängen(dateien, ordner + QStringLiteral("index.xml"));
    Anhängen(dateien, ordner + GDPdUDtdName);
    // The CSV files were recorded under the staging folder, which has since changed places; only
    // their names still hold, joined to the target folder.
    for (const QString& quelle : aus.Dateien)
        Anhängen(dateien, ordner + QFileInfo(quelle).fileName());
    return true;
}
