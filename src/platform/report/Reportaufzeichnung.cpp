/*
 * Stands in for the report engine: calls that define, set or print something append a line to
 * Aufrufe and return 0 or a value that a test has put in a public field beforehand. Print,
 * PrintFields and PrintFieldsEnd take their results one by one from queues, so successive calls
 * can answer differently. Options go to two separate maps, one for the job and one for printing,
 * and are read back from there. The used-tests and the getters other than GetOptionString leave no
 * line.
 */
#include "platform/report/Reportaufzeichnung.h"

namespace {
QString Hex(int32_t typ)
{
    // The cast keeps a negative type from printing with a minus sign: -1 gives "ffffffff". No
    // leading zeros are added.
    return QString::number(uint32_t(typ), 16);
}
}  // namespace

QStringList Reportaufzeichnung::Nur(const QStringList& präfixe) const
{
    // A prefix has to end at a word boundary: "Print" finds the line "Print" but not
    // "PrintFields". One that ends in a space or "=" is compared as it stands, so "PrintSetOption
    // 13=" finds "PrintSetOption 13=2".
    QStringList aus;
    for (const QString& z : Aufrufe)
        for (const QString& p : präfixe)
            if (z == p || z.startsWith(p.endsWith(QLatin1Char(' ')) || p.endsWith(QLatin1Char('=')) ? p : p + QLatin1Char(' '))) {
                aus << z;
                // A line that fits several prefixes is taken once.
                break;
            }
    return aus;
}

int Reportaufzeichnung::Nächstes(std::deque<int>& d)
{
    // An empty deque has no front to read; thanks to the 0 a script needs to list results only up
    // to the last one that is not 0.
    if (d.empty())
        return 0;
    const int r = d.front();
    d.pop_front();
    return r;
}

QString Reportaufzeichnung::GetOptionString(int option)
{
    Aufrufe << QStringLiteral("GetOptionString %1").arg(option);
    // Extensions come without a dot; other options are recorded too but give an empty text.
    switch (option) {
    case Reportoption::EndungEtikett:
        return QStringLiteral("lbl");
    case Reportoption::EndungListe:
        return QStringLiteral("lst");
    case Reportoption::EndungKarte:
        return QStringLiteral("crd");
    default:
        return {};
    }
}

int Reportaufzeichnung::SetOptionString(int option, const QString& wert)
{
    Aufrufe << QStringLiteral("SetOptionString %1=%2").arg(option).arg(wert);
    return 0;
}

int Reportaufzeichnung::SetOption(int option, int wert)
{
    Aufrufe << QStringLiteral("SetOption %1=%2").arg(option).arg(wert);
    Joboptionen[option] = wert;
    return 0;
}

int Reportaufzeichnung::GetOption(int option)
{
    // find() instead of [] keeps a mere question from adding an entry to the map.
    const auto it = Joboptionen.find(option);
    return it == Joboptionen.end() ? 0 : it->second;
}

int Reportaufzeichnung::SelectFileDlgTitleEx(const QString& titel, int projektart, QString& pfad)
{
    // Recorded before pfad may change, so the line shows the path the caller proposed, not the
    // chosen one.
    Aufrufe << QStringLiteral("SelectFileDlgTitleEx %1 %2 %3").arg(titel).arg(projektart).arg(pfad);
    // A result other than 0 leaves the caller's path untouched.
    if (Dateidialogergebnis == 0)
        pfad = Dateidialogpfad;
    return Dateidialogergebnis;
}

int Reportaufzeichnung::DefineSortOrderStart()
{
    Aufrufe << QStringLiteral("DefineSortOrderStart");
    return 0;
}

int Reportaufzeichnung::DefineSortOrder(const QString& kennung, const QString& text)
{
    Aufrufe << QStringLiteral("DefineSortOrder %1|%2").arg(kennung, text);
    return 0;
}

int Reportaufzeichnung::DefineFieldStart()
{
    Aufrufe << QStringLiteral("DefineFieldStart");
    return 0;
}

int Reportaufzeichnung::DefineVariableStart()
{
    Aufrufe << QStringLiteral("DefineVariableStart");
    return 0;
}

int Reportaufzeichnung::DefineVariableExt(const QString& name, const QString& wert, int32_t typ)
{
    // One arg call fills all three places at once, so a "%1" inside a value stays as it is.
    Aufrufe << QStringLiteral("DefineVariableExt %1=%2 [%3]").arg(name, wert, Hex(typ));
    return 0;
}

int Reportaufzeichnung::DefineVariableExtHandle(const QString& name, int32_t handle, int32_t typ)
{
    Aufrufe << QStringLiteral("DefineVariableExtHandle %1=%2 [%3]").arg(name).arg(handle).arg(Hex(typ));
    return 0;
}

int Reportaufzeichnung::DefineFieldExt(const QString& name, const QString& wert, int32_t typ)
{
    Aufrufe << QStringLiteral("DefineFieldExt %1=%2 [%3]").arg(name, wert, Hex(typ));
    return 0;
}

int Reportaufzeichnung::DefineSumVariable(const QString& name, const QString& wert)
{
    Aufrufe << QStringLiteral("DefineSumVariable %1=%2").arg(name, wert);
    return 0;
}

int Reportaufzeichnung::PrintIsFieldUsed(const QString& name)
{
    return AlleNamenBenutzt || BenutzteNamen.contains(name) ? 1 : 0;
}

int Reportaufzeichnung::PrintIsVariableUsed(const QString& name)
{
    return AlleNamenBenutzt || BenutzteNamen.contains(name) ? 1 : 0;
}

int Reportaufzeichnung::PrintWithBoxStart(int projektart, const QString& pfad, int optionen, int boxtyp, const QString& titel)
{
    // The options appear in hexadecimal without a prefix: 255 is written as "ff".
    Aufrufe << QStringLiteral("PrintWithBoxStart %1 %2 %3 %4 %5").arg(projektart).arg(pfad).arg(optionen, 0, 16).arg(boxtyp).arg(titel);
    return Startergebnis;
}

int Reportaufzeichnung::DefineLayout(const QString& titel, int projektart, const QString& pfad)
{
    Aufrufe << QStringLiteral("DefineLayout %1 %2 %3").arg(titel).arg(projektart).arg(pfad);
    return Designerergebnis;
}

int Reportaufzeichnung::PrintOptionsDialogTitle(const QString& titel, const QString& text)
{
    Aufrufe << QStringLiteral("PrintOptionsDialogTitle %1|%2").arg(titel, text);
    return Optionsdialogergebnis;
}

int Reportaufzeichnung::PrintSetOption(int option, int wert)
{
    Aufrufe << QStringLiteral("PrintSetOption %1=%2").arg(option).arg(wert);
    Optionen[option] = wert;
    return 0;
}

int Reportaufzeichnung::PrintGetOption(int option)
{
    const auto it = Optionen.find(option);
    return it == Optionen.end() ? 0 : it->second;
}

int Reportaufzeichnung::PrintSetOptionString(int option, const QString& wert)
{
    Aufrufe << QStringLiteral("PrintSetOptionString %1=%2").arg(option).arg(wert);
    return 0;
}

int Reportaufzeichnung::XSetParameter(int, const QString& format, const QString& schlüssel, const QString& wert)
{
    // The first argument, the number of the extension, is left out of the line.
    Aufrufe << QStringLiteral("XSetParameter %1 %2=%3").arg(format, schlüssel, wert);
    return 0;
}

QString Reportaufzeichnung::PrintGetSortOrder()
{
    return Sortierung;
}

int Reportaufzeichnung::PrintGetCurrentPage()
{
    return AktuelleSeite;
}

int Reportaufzeichnung::PrintSetBoxText(const QString&, int prozent)
{
    // Only the percentage is recorded; the text of the box can change without upsetting a
    // comparison.
    Aufrufe << QStringLiteral("PrintSetBoxText %1").arg(prozent);
    return Boxergebnis;
}

int Reportaufzeichnung::Print()
{
    // The line is written before the result is taken, so calls that answer with an error are on
    // record as well.
    Aufrufe << QStringLiteral("Print");
    return Nächstes(PrintErgebnisse);
}

int Reportaufzeichnung::PrintFields()
{
    Aufrufe << QStringLiteral("PrintFields");
    return Nächstes(FelderErgebnisse);
}

int Reportaufzeichnung::PrintFieldsEnd()
{
    Aufrufe << QStringLiteral("PrintFieldsEnd");
    return Nächstes(EndeErgebnisse);
}

int Reportaufzeichnung::PrintResetObjectStates()
{
    Aufrufe << QStringLiteral("PrintResetObjectStates");
    return 0;
}

int Reportaufzeichnung::PrintResetProjectState()
{
    Aufrufe << QStringLiteral("PrintResetProjectState");
    return 0;
}

int Reportaufzeichnung::PrintEnd(int)
{
    Aufrufe << QStringLiteral("PrintEnd");
    return 0;
}

int Reportaufzeichnung::PreviewDisplay(const QString& pfad, const QString&)
{
    Aufrufe << QStringLiteral("PreviewDisplay %1").arg(pfad);
    return 0;
}

int Reportaufzeichnung::PreviewDeleteFiles(const QString& pfad, const QString&)
{
    Aufrufe << QStringLiteral("PreviewDeleteFiles %1").arg(pfad);
    return 0;
}
