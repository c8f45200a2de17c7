/*
 * Keeps the settings of the electronic return: proxy data, privacy consent, certificate path and
 * PIN; it also searches for certificate files and reads the client's master data. Secrets pass
 * through GeheimSchreiben and GeheimLesen, which use the keyring when it works and otherwise a
 * store in memory for this run. Reading the proxy or the PIN first moves a plain-text value left
 * in the settings into that secret storage. The certificate search walks the folders recursively,
 * filters by ending and name pattern, and sorts at the end.
 */
#include "tax/elster/ElsterEinstellungen.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/Einstellungen.h"
#include "core/Einstellungsdatei.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "platform/geheim/Geheimnisspeicher.h"
#include "platform/ui/Meldungen.h"

namespace {

const QString Anwendung = QStringLiteral("QZ-Buch für Windows");
const QString Proxy = QStringLiteral("ElsterProxy");

// Secrets of this run when there is no keyring.
SpeicherGeheimnisse& Sitzung()
{
    static SpeicherGeheimnisse s(false);
    return s;
}

std::optional<QString> GeheimLesen(const QString& schlüssel)
{
    // The run's store comes first: it holds a value only when the latest write could not reach the
    // keyring, so its value is newer than one in the keyring.
    if (auto w = Sitzung().Lesen(schlüssel))
        return w;
    return Geheimnisse().Lesen(schlüssel);
}

// True when kept beyond the run.
bool GeheimSchreiben(const QString& schlüssel, const QString& wert)
{
    if (Geheimnisse().Verfuegbar() && Geheimnisse().Schreiben(schlüssel, wert)) {
        // GeheimLesen asks the run's store first, so a copy left there would hide the value just
        // written to the keyring.
        Sitzung().Loeschen(schlüssel);
        return true;
    }
    Sitzung().Schreiben(schlüssel, wert);
    return false;
}

QString PinSchlüssel()
{
    // The number is padded to three digits, so each client has its own PIN entry: client 7 uses
    // "Mandant007/ElsterUStZMBeschPIN".
    return QStringLiteral("Mandant%1/ElsterUStZMBeschPIN").arg(OffenerMandant().AktuellerMandant, 3, 10, QLatin1Char('0'));
}

const QString ProxySchlüssel = QStringLiteral("ElsterProxy/Pwd");

}  // namespace

ElsterProxy ElsterProxyLesen()
{
    ElsterProxy p;
    p.Server = IniLesen(Anwendung, Proxy, QStringLiteral("Server"), QString());
    p.Port = IniLesen(Anwendung, Proxy, QStringLiteral("Port"), QString());
    p.User = IniLesen(Anwendung, Proxy, QStringLiteral("User"), QString());
    const QString klar = IniLesen(Anwendung, Proxy, QStringLiteral("Pwd"), QString());
    // The move happens once per plain-text value: the entry is blanked afterwards, and later reads
    // go straight to the secret storage.
    if (!klar.isEmpty()) {
        GeheimSchreiben(ProxySchlüssel, klar);
        IniSchreiben(Anwendung, Proxy, QStringLiteral("Pwd"), Variant(QString()));
    }
    p.Pwd = GeheimLesen(ProxySchlüssel).value_or(QString());
    return p;
}

bool ElsterProxySchreiben(const ElsterProxy& p)
{
    IniSchreiben(Anwendung, Proxy, QStringLiteral("Server"), Variant(p.Server));
    IniSchreiben(Anwendung, Proxy, QStringLiteral("Port"), Variant(p.Port));
    IniSchreiben(Anwendung, Proxy, QStringLiteral("User"), Variant(p.User));
    // The plain entry must be blank, or the next ElsterProxyLesen would take it for a value to
    // move and overwrite the password stored below.
    IniSchreiben(Anwendung, Proxy, QStringLiteral("Pwd"), Variant(QString()));
    // False means that the password lasts only for this run; server, port and user have been
    // written to the ini file either way.
    return GeheimSchreiben(ProxySchlüssel, p.Pwd);
}

bool ElsterDatenschutzhinweis()
{
    const QString w = IniLesen(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterDatenschutzhinweis"), QStringLiteral("0"));
    // A missing entry reads as "0" and unreadable text counts as not confirmed, so in both cases
    // the question is asked.
    if (IniTextAlsBoolean(w).value_or(false))
        return true;
    const QStringList zeilen = {
        QStringLiteral("Mit dieser Software werden personenbezogene Daten"), QStringLiteral("im Sinne des Art. 4 Nr. 1 Datenschutzgrundverordnung"),
        QStringLiteral("(DSGVO) und Art. 9 Abs. 1 DSGVO zum Zwecke der"), QStringLiteral("Verarbeitung erhoben."),
        QStringLiteral("Neben den reinen Daten, die zur Steuerveranlagung benötigt"), QStringLiteral("werden, erhebt die Software Daten über die Art des"),
        QStringLiteral("Betriebssystems des Nutzers und übermittelt diese an die"), QStringLiteral("Finanzverwaltung."),
        QStringLiteral("Diese Daten werden benötigt, um die ordnungsgemäße"), QStringLiteral("Verarbeitung der Daten sicherzustellen und Fehlern im"),
        QStringLiteral("Verarbeitungsprozess vorzubeugen."), QStringLiteral("Die Nutzung der Daten erfolgt im Rahmen des Art. 6 Abs. 1"),
        QStringLiteral("UAbs. 1 Buchst. e i.V.m. Abs. 3 UAbs. 1 Buchst. b DSGVO"), QStringLiteral("i.V.m. bundes- bzw. landesgesetzlicher Steuergesetze"),
        QStringLiteral("durch die Finanzverwaltung u. nur für den genannten Zweck."), QString(),
        QStringLiteral("Der Gesetzgeber benötigt für die Benutzung der Elster-"), QStringLiteral("Funktionen Ihr Einverständnis. Sie müssen daher einmailg"),
        QStringLiteral("durch den Schalter OK bestätigen oder mit Abbrechen"), QStringLiteral("ablehnen u. die Daten anderweitig übertragen."),
        QStringLiteral("Weitere Infos finden Sie in der F1-Hilfe / Übersicht"), QStringLiteral("im Infoschreiben DSGVO.")};
    // Cancel is the default button. Any answer but OK writes nothing, so the notice comes up again
    // at the next call.
    if (MsgBox(zeilen.join(QLatin1Char('\r')), vbOKCancel | vbInformation | vbDefaultButton2, QStringLiteral("Datenschutzhinweis der Finanzverwaltung"))
        != vbOK)
        return false;
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterDatenschutzhinweis"), Variant(QStringLiteral("-1")));
    IniSchreiben(Anwendung, QStringLiteral("AlleMandanten"), QStringLiteral("ElsterDatenschutzhinweisBestätigtAm"),
                 Variant(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
    return true;
}

QString ElsterZertifikatPfad()
{
    return EinstellungLesen(QStringLiteral("ElsterUStZMBeschDLL"));
}

QString ElsterPinLesen()
{
    const QString klar = EinstellungLesen(QStringLiteral("ElsterUStZMBeschPIN"), Variant(), false, true);
    // Same move as for the proxy password, but under the key of the open client, so the right
    // client must be open before the call.
    if (!klar.isEmpty()) {
        GeheimSchreiben(PinSchlüssel(), klar);
        EinstellungSchreiben(QStringLiteral("ElsterUStZMBeschPIN"), QString());
    }
    return GeheimLesen(PinSchlüssel()).value_or(QString());
}

bool ElsterZertifikatSpeichern(const QString& pfad, const QString& pin)
{
    EinstellungSchreiben(QStringLiteral("ElsterUStZMBeschDLL"), pfad);
    // Blanked before the new PIN is stored, since ElsterPinLesen would otherwise put an old
    // plain-text PIN over it.
    EinstellungSchreiben(QStringLiteral("ElsterUStZMBeschPIN"), QString());
    return GeheimSchreiben(PinSchlüssel(), pin);
}

bool ElsterGeheimnisseDauerhaft()
{
    return Geheimnisse().Verfuegbar();
}

bool ElsterPinFuerUebertragung(QString& pin)
{
    // With a keyring the result is true even when no PIN is stored, so the caller may receive an
    // empty one. Without a keyring the user is asked each time, and an empty answer returns false.
    if (ElsterGeheimnisseDauerhaft()) {
        pin = ElsterPinLesen();
        return true;
    }
    ElsterPinVergessen(pin);
    // The PIN typed here goes only to the caller, not even into the run's store; the caller ends
    // its life with ElsterPinVergessen.
    pin = KennwortBox(QStringLiteral("Bitte geben Sie die PIN Ihres Zertifikats für diese Übertragung ein.\r\r"
                                     "Auf diesem Computer steht kein Schlüsselbund zur Verfügung: die PIN wird nicht gespeichert."),
                      QStringLiteral("Elster-Authentifizierung"));
    return !pin.isEmpty();
}

void ElsterPinVergessen(QString& pin)
{
    // The characters are overwritten before the string is emptied. QString detaches shared data
    // before writing, so this reaches only the caller's own string, not other copies of it.
    pin.fill(QLatin1Char(' '));
    pin.clear();
}

void ElsterSitzungLeeren()
{
    // Drops PINs and the proxy password held for this run; keyring entries stay.
    Sitzung().Leeren();
}

namespace {

// Pattern match of `name` from its start against all of `muster`.
bool Passt(const QString& name, int n, const QString& muster, int m)
{
    while (m < muster.size()) {
        const QChar c = muster.at(m);
        if (c == QLatin1Char('*')) {
            // The star tries every remaining position, including the end of the name, so it can
            // also stand for nothing. The recursive call matches the whole rest of the pattern, so
            // a failure of all positions is final.
            for (int k = n; k <= name.size(); ++k)
                if (Passt(name, k, muster, m + 1))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        const QChar z = name.at(n);
        // Accepts any one character; the steps after the chain move past it.
        if (c == QLatin1Char('?')) {
        } else if (c == QLatin1Char('#')) {
            if (!z.isDigit())
                return false;
        } else if (c == QLatin1Char('[')) {
            // The characters between the brackets are a plain list, compared without regard to
            // case: "[ab]" accepts "A" or "b". A hyphen stands for itself, and a missing closing
            // bracket means no match.
            const int ende = muster.indexOf(QLatin1Char(']'), m + 1);
            if (ende < 0)
                return false;
            if (!muster.mid(m + 1, ende - m - 1).contains(z, Qt::CaseInsensitive))
                return false;
            // Stops on the closing bracket, so the common increment below moves on to the
            // character after it.
            m = ende;
        } else if (c.toCaseFolded() != z.toCaseFolded())
            return false;
        ++n;
        ++m;
    }
    // Left-over characters of the name mean no match, which is why DateinameBeginntMit appends a
    // star.
    return n == name.size();
}

void Suchen(const QString& ordner, const QString& endung, const QString& muster, const std::function<bool()>& weiter,
            std::vector<Zertifikatfund>& funde, bool& abbruch)
{
    // The callback is asked once per folder, not per file; without one the search cannot be
    // cancelled. The flag is shared by all levels, so setting it unwinds the whole recursion.
    if (abbruch || (weiter && !weiter())) {
        abbruch = true;
        return;
    }
    QDir d(ordner);
    // Hidden and system entries are included; the order does not matter here because
    // ZertifikateSuchen sorts the finds.
    const QFileInfoList einträge = d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& e : einträge) {
        if (e.isSymLink())
            continue;   // links are not followed: no loops, no second count
        if (e.isDir()) {
            // Folders that cannot be listed or entered are passed over, and the search goes on
            // with the next entry.
            if (e.isReadable() && e.isExecutable())
                Suchen(e.absoluteFilePath() + QLatin1Char('/'), endung, muster, weiter, funde, abbruch);
            if (abbruch)
                return;
        } else if (e.fileName().endsWith(endung, Qt::CaseInsensitive)
                   && (muster.isEmpty() || DateinameBeginntMit(e.fileName(), muster)))
            funde.push_back({e.fileName(), e.absolutePath() + QLatin1Char('/'),
                             DateizeitText(e.lastModified())});
    }
}

}  // namespace

QString DateizeitText(const QDateTime& zeit)
{
    // The time is shown in UTC, so it can differ from the local time a file manager displays.
    const QDateTime utc = zeit.toUTC();
    return utc.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("     ") + utc.toString(QStringLiteral("hh:mm:ss"));
}

bool DateinameBeginntMit(const QString& name, const QString& muster)
{
    if (muster.isEmpty())
        return true;
    // The added star turns the full match into a match of the beginning: "a?c" becomes "a?c*" and
    // fits "abcd.pfx".
    return Passt(name, 0, muster + QLatin1Char('*'), 0);
}

std::vector<Zertifikatfund> ZertifikateSuchen(const QString& ordner, const QString& endung, const QString& muster,
                                              const std::function<bool()>& weiter)
{
    std::vector<Zertifikatfund> funde;
    bool abbruch = false;
    QString o = ordner;
    if (!o.endsWith(QLatin1Char('/')))
        o += QLatin1Char('/');
    // After a cancellation the finds made so far are kept, and the caller gets them sorted like a
    // full result.
    Suchen(o, endung, muster, weiter, funde, abbruch);
    std::sort(funde.begin(), funde.end(), [](const Zertifikatfund& a, const Zertifikatfund& b) {
        // Equal file names are ordered by folder, so copies in several folders stand together in a
        // fixed order.
        const int c = QString::compare(a.Datei, b.Datei, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a.Ordner, b.Ordner, Qt::CaseInsensitive) < 0;
    });
    return funde;
}

Mandantangaben ElsterMandantangaben()
{
    Mandantangaben m;
    const auto& db = OffenerMandant().MandantDatenbank;
    // Without an open database, without a record or after a database error the fields not yet read
    // stay empty; the caller gets no error.
    if (!db)
        return m;
    try {
        dao::RecordsetPtr rs = db->OpenRecordset(
            QStringLiteral("SELECT * FROM Mandant WHERE MandantNr = ") + QString::number(OffenerMandant().AktuellerMandant),
            dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
        if (rs->Eof())
            return m;
        auto feld = [&](const char* n) {
            // Each field catches its own error, so one missing column leaves only its own value
            // empty and the others are still read.
            try {
                return rs->Value(QString::fromLatin1(n)).toString();
            } catch (const dao::Fehler&) {
                return QString();
            }
        };
        m.Adresse2 = feld("Adresse2");
        m.Adresse3 = feld("Adresse3");
        m.Adresse5 = feld("Adresse5");
        m.SteuerNr = feld("SteuerNr");
        m.UStIdNr = feld("UStIdNr");
    } catch (const dao::Fehler&) {
    }
    return m;
}
