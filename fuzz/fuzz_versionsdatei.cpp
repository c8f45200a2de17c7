// The version file of the update server (after its signature checked, but still the server's
// text). Properties: reading never crashes; every file it offers with a checksum has a size above
// 0 and a checksum of 64 hex digits; a variant name that may become part of a local path is a
// plain name; the notes newer than a release are read without a fault.
#include <QRegularExpression>

#include "FuzzHilfe.h"
#include "base/Codepage.h"
#include "comdlg/UpdateWeb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString text = VonCp1252(fuzz::Bytes(data, size));
    const comdlg::Versionsinfo v = comdlg::VersionsdateiAuswerten(text);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    for (const comdlg::AngekuendigteDatei& d : v.Angekündigt) {
        FUZZ_PRUEFEN(d.Größe > 0, d.Name);
        FUZZ_PRUEFEN(hex.match(QString::fromLatin1(d.Sha256)).hasMatch(), d.Name);
        FUZZ_PRUEFEN(v.Angekündigte(d.Name) != nullptr, d.Name);
    }
    FUZZ_PRUEFEN(v.Dateien.size() == v.Beschreibungen.size(), QStringLiteral("Varianten"));
    for (const QString& name : v.Dateien)
        if (comdlg::EinfacherDateiname(name))
            FUZZ_PRUEFEN(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral("..")), name);
    (void)comdlg::NeuereHinweise(v.Hinweise, v.Version, v.Release, 2);
    return 0;
}
