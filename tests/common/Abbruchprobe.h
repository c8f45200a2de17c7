#pragma once
// Kill probes: a run of the program is started in a child process of the test (a station of its
// own that opens the client through the program's opening) and killed with SIGKILL at a random
// moment of it; the test then looks at what the run left behind. A first run that is not killed
// measures how long the run takes, so that the kills fall all over it.
//
//     testutil::Abbruchprobe probe(mandantNr, [&] { …the run…; return 0; });
//     const auto e = probe.Laufen(testutil::AbbruchprobeVersuche(3), vorbereiten, [&](bool getötet) {
//         …open, check…; return testutil::Abbruchbefund{…};
//     });
//     EXPECT_TRUE(e.Befunde.isEmpty()) << e.Bericht().toStdString();
//
// The test closes its client before each trial (vorbereiten) and inspects the files afterwards.
// QZ_ABBRUCHPROBE_VERSUCHE=n sets the number of kills of every probe (the long run).
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Kontenwerteabgleich.h"
#include "Stationen.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Meldungen.h"
#include "testutil.h"

namespace testutil {

// The number of kills of a probe: QZ_ABBRUCHPROBE_VERSUCHE when set, else `vorgabe`.
inline int AbbruchprobeVersuche(int vorgabe)
{
    const int n = qEnvironmentVariableIntValue("QZ_ABBRUCHPROBE_VERSUCHE");
    return n > 0 ? n : vorgabe;
}

// What one trial left: the old state, the finished one, or a fault (`Fehler`, with what was found).
struct Abbruchbefund {
    enum class Stand { Alt, Neu, Fehler };
    Stand stand = Stand::Fehler;
    QString Fehler;
};

struct Abbruchergebnis {
    int Versuche = 0;
    int Getötet = 0;   // killed while the run was going
    int Alt = 0, Neu = 0;
    QStringList Befunde;   // the trials that left neither state or a damaged file

    QString Bericht(const QString& name = {}) const
    {
        return QStringLiteral("%1: %2 kills (%3 during the run), old state %4, finished state %5, faults %6%7")
            .arg(name)
            .arg(Versuche)
            .arg(Getötet)
            .arg(Alt)
            .arg(Neu)
            .arg(Befunde.size())
            .arg(Befunde.isEmpty() ? QString() : QStringLiteral("\n  ") + Befunde.join(QStringLiteral("\n  ")));
    }
};

class Abbruchprobe {
public:
    Abbruchprobe(int16_t mandantNr, std::function<int()> lauf) : mandantNr_(mandantNr), lauf_(std::move(lauf)) {}

    // Starts the run in a child and waits until it begins (the client is open); -1 when the
    // child could not start it. `dauerUs` after the start it is killed, unless negative.
    // True when the child was killed while running; `code` gets its exit code otherwise.
    bool Versuch(long long dauerUs, int& code, long long* gemessenUs = nullptr)
    {
        int rohr[2];
        if (pipe(rohr) != 0)
            return code = -2, false;
        const pid_t pid = kindprozess([&] {
            close(rohr[0]);
            AlsStationBeginnen();
            Programm().Arbeitsbereich->SetLockTimeout(60000);
            bool geöffnet = false;
            {
                Meldungsskript still({}, [](const QString&) {});
                MandantÖffnen(mandantNr_, geöffnet, false);
            }
            if (!geöffnet || !OffenerMandant().MandantDatenbank)
                return StationÖffnenFehlgeschlagen;
            (void)!write(rohr[1], "x", 1);
            close(rohr[1]);
            return lauf_();
        });
        close(rohr[1]);
        char c;
        const bool begonnen = pid > 0 && read(rohr[0], &c, 1) == 1;
        close(rohr[0]);
        const auto anfang = std::chrono::steady_clock::now();
        if (!begonnen) {
            code = pid > 0 ? kindWarten(pid) : -2;
            return false;
        }
        if (dauerUs >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(dauerUs));
            kill(pid, SIGKILL);
        }
        code = kindWarten(pid);
        if (gemessenUs)
            *gemessenUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - anfang).count();
        return code == -1 && dauerUs >= 0;
    }

    // `versuche` kills at random moments of the run. `vorbereiten` puts the old state in place
    // (the client closed); `prüfen(getötet)` judges what a trial left. The first, unkilled run
    // must end with 0 and leave the finished state.
    Abbruchergebnis Laufen(int versuche, const std::function<void()>& vorbereiten,
                           const std::function<Abbruchbefund(bool getötet)>& prüfen)
    {
        Abbruchergebnis e;
        vorbereiten();
        int code = 0;
        long long dauer = 0;
        Versuch(-1, code, &dauer);
        const Abbruchbefund ganz = prüfen(false);
        if (code != 0 || ganz.stand != Abbruchbefund::Stand::Neu) {
            e.Befunde << QStringLiteral("the run without a kill: exit code %1, %2").arg(code).arg(ganz.Fehler);
            return e;
        }
        std::mt19937_64 zufall(std::random_device{}());
        for (int i = 0; i < versuche; ++i) {
            vorbereiten();
            // Up to a tenth beyond the measured time: now and then the run ends before the kill.
            const long long verzögerung = (long long)(zufall() % (unsigned long long)(dauer + dauer / 10 + 1));
            const bool getötet = Versuch(verzögerung, code);
            ++e.Versuche;
            if (getötet)
                ++e.Getötet;
            else if (code != 0)
                e.Befunde << QStringLiteral("trial %1: the run ended with %2").arg(i).arg(code);
            const Abbruchbefund b = prüfen(getötet);
            if (b.stand == Abbruchbefund::Stand::Alt)
                ++e.Alt;
            else if (b.stand == Abbruchbefund::Stand::Neu)
                ++e.Neu;
            if (b.stand == Abbruchbefund::Stand::Fehler || !b.Fehler.isEmpty())
                e.Befunde << QStringLiteral("trial %1 (kill after %2 of %3 µs): %4").arg(i).arg(verzögerung).arg(dauer).arg(b.Fehler);
        }
        return e;
    }

private:
    int16_t mandantNr_;
    std::function<int()> lauf_;
};

// Every row of a query as one line of its values, for comparing states of a file.
inline QStringList Abbild(dao::Database& db, const QString& sql)
{
    QStringList zeilen;
    auto rs = db.OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList z;
        for (int i = 0; i < rs->FieldCount(); ++i)
            z << rs->Value(i).toString();
        zeilen << z.join(u'|');
    }
    rs->Close();
    return zeilen;
}

// A file as it lies (or its absence), put back before each trial together with the absence of a
// journal beside it.
struct Dateistand {
    QString Pfad;
    QByteArray Inhalt;
    bool Vorhanden = false;

    static Dateistand Lesen(const QString& pfad)
    {
        Dateistand d;
        d.Pfad = pfad;
        d.Vorhanden = QFileInfo::exists(pfad);
        if (d.Vorhanden)
            d.Inhalt = readFile(pfad);
        return d;
    }
    bool Zurücklegen() const
    {
        QFile::remove(Pfad + QStringLiteral("-journal"));
        QFile::remove(Pfad);
        return !Vorhanden || writeFile(Pfad, Inhalt);
    }
};

// The state a trial left, from a picture of what it judges: the old one, the finished one or
// neither (a fault naming the picture's size).
inline Abbruchbefund StandVergleichen(const QStringList& jetzt, const QStringList& alt, const QStringList& neu)
{
    Abbruchbefund b;
    if (jetzt == alt)
        b.stand = Abbruchbefund::Stand::Alt;
    else if (jetzt == neu)
        b.stand = Abbruchbefund::Stand::Neu;
    else
        b.Fehler = QStringLiteral("neither the old nor the finished state (%1 lines, old %2, finished %3)")
                       .arg(jetzt.size())
                       .arg(alt.size())
                       .arg(neu.size());
    return b;
}

// What a trial left in client `nr` (file `pfad`): opened through the program's opening (which
// rolls back an interrupted write), checked whole, its account values against a rebuild from the
// journal, and its picture `stand()` against the old one and the finished one; the finished one is
// taken from the first call (the run that was not killed). The client is closed again.
inline Abbruchbefund MandantPrüfen(int16_t nr, const QString& pfad, const std::function<QStringList()>& stand, const QStringList& alt,
                                   QStringList& fertig)
{
    Abbruchbefund b;
    bool geöffnet = false;
    QStringList meldungen;
    {
        Meldungsskript still({}, [](const QString&) {});
        OffenerMandant().AktuellerMandant = -1;   // closed: opened afresh
        MandantÖffnen(nr, geöffnet, false);
        meldungen = still.texte();
    }
    if (!geöffnet || !OffenerMandant().MandantDatenbank) {
        b.Fehler = QStringLiteral("the client does not open: ") + meldungen.join(QStringLiteral(" | "));
        return b;
    }
    QString fehler;
    try {
        dao::CheckDatabase(pfad);
    } catch (const dao::Fehler& f) {
        fehler = QStringLiteral("integrity: ") + f.Beschreibung + u' ';
    }
    const QStringList abweichungen = KontenwerteGegenNeuaufbau(*OffenerMandant().MandantDatenbank);
    if (!abweichungen.isEmpty())
        fehler += QStringLiteral("account values differ from the journal's in %1 rows; ").arg(abweichungen.size());
    const QStringList jetzt = stand();
    if (fertig.isEmpty())
        fertig = jetzt;
    b = StandVergleichen(jetzt, alt, fertig);
    b.Fehler = fehler + b.Fehler;
    Meldungsskript still({}, [](const QString&) {});
    MandantSchließen();
    return b;
}

// The picture `stand()` of client `nr` as the program's opening finds the closed file (an opening
// may complete the file, so the old state is taken the way each trial is judged); closed again.
inline QStringList StandNachÖffnen(int16_t nr, const std::function<QStringList()>& stand)
{
    bool geöffnet = false;
    Meldungsskript still({}, [](const QString&) {});
    OffenerMandant().AktuellerMandant = -1;
    MandantÖffnen(nr, geöffnet, false);
    if (!geöffnet || !OffenerMandant().MandantDatenbank)
        return {QStringLiteral("<the client does not open>")};
    const QStringList s = stand();
    MandantSchließen();
    return s;
}

} // namespace testutil
