// The history file of the data directories: any bytes read as the file give folders of at least
// two characters that end in "/", no more than the number kept; the list written and read again
// is the same list; a folder added stands first and only once.
#include <QFile>

#include "FuzzHilfe.h"
#include "admin/DatenlaufwerkHistorie.h"
#include "core/Programmstatus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QByteArray eingabe = fuzz::Bytes(data, size);
    Programm().LokalesVerzeichnis = fuzz::Arbeitsordner() + u'/';
    {
        QFile f(HistorieDateipfad());
        FUZZ_PRUEFEN(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(eingabe) == eingabe.size(),
                     QStringLiteral("Datei nicht geschrieben"));
    }
    DatenlaufwerkHistorie h;
    h.Anzahl = eingabe.isEmpty() ? 20 : int(uint8_t(eingabe[0]) % 40);
    h.Lesen();
    FUZZ_PRUEFEN(h.Ordner.size() <= std::max(h.Anzahl, 0) && h.Status.size() == h.Ordner.size(), QStringLiteral("Anzahl"));
    for (const QString& o : h.Ordner)
        FUZZ_PRUEFEN(o.size() >= 2 && o.endsWith(u'/') && o == o.trimmed() && !o.contains(QStringLiteral("\r\n")),
                     QStringLiteral("Eintrag: ") + o);

    h.Speichern();
    DatenlaufwerkHistorie wieder;
    wieder.Anzahl = h.Anzahl;
    wieder.Lesen();
    FUZZ_PRUEFEN(wieder.Ordner == h.Ordner, QStringLiteral("geschrieben und wieder gelesen weicht ab"));

    const QString neu = QStringLiteral("/fuzz/neu/");
    h.Ergänzen(neu);
    if (h.Anzahl > 0)
        FUZZ_PRUEFEN(h.Ordner.value(0) == neu && h.Ordner.count(neu) == 1, QStringLiteral("Ergänzen"));
    return 0;
}
