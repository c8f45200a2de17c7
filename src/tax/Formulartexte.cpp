// The line texts of the UStVA form from the delivered file of their changes.
#include "tax/Formulartexte.h"

#include <map>
#include <tuple>

#include "core/Dateien.h"
#include "core/Verzeichnisse.h"

namespace {

// A text that holds from this month of this year until the slot's next change.
struct Änderung {
    int jahr = 0, monat = 1;
    QString text;
};

// The changes of every slot, in the file's order sorted by year and month.
std::map<int, std::vector<Änderung>> Änderungen()
{
    std::map<int, std::vector<Änderung>> tabelle;
    const QString text = TextdateiLesen(Installationsverzeichnis() + QStringLiteral("Formulare/UStVA_Zeilentexte.txt"));
    for (const QString& zeile : text.split(QStringLiteral("\r\n"))) {
        const QStringList f = zeile.split(QLatin1Char('\t'));
        if (f.size() < 4)
            continue;
        bool a = false, b = false, c = false;
        const int slot = f[0].trimmed().toInt(&a), jahr = f[1].trimmed().toInt(&b), monat = f[2].trimmed().toInt(&c);
        // Lines whose first three fields are not numbers are skipped, and the range test keeps the
        // later indexing by slot inside the list.
        if (!a || !b || !c || slot < 1 || slot > UStVAZeilentextAnzahl)
            continue;
        // The text may contain tabs itself, so everything from the fourth field on is joined
        // again.
        tabelle[slot].push_back({jahr, monat, f.mid(3).join(QLatin1Char('\t'))});
    }
    // Stable, so of two lines for the same month the later one in the file wins.
    for (auto& [slot, liste] : tabelle)
        std::stable_sort(liste.begin(), liste.end(),
                         [](const Änderung& x, const Änderung& y) { return std::tie(x.jahr, x.monat) < std::tie(y.jahr, y.monat); });
    return tabelle;
}

}  // namespace

void UStVAFormularTexte(int16_t jahr, QStringList& zeilentexte, int16_t monat)
{
    zeilentexte = QStringList();
    // Creates 174 entries so that the slot number is the index.
    for (int i = 0; i <= UStVAZeilentextAnzahl; ++i)
        zeilentexte << QString();
    for (const auto& [slot, liste] : Änderungen()) {
        // Slots enter the table only with a change, so front() exists. With changes from 1/2021
        // and 7/2023, a period from 6/2023 takes the first, one from 7/2023 the second.
        const Änderung* gilt = &liste.front();
        for (const Änderung& ä : liste)
            if (jahr > ä.jahr || (jahr == ä.jahr && monat >= ä.monat))
                gilt = &ä;
        zeilentexte[slot] = gilt->text;
    }
    // Runs after the loop because it overwrites file texts and reads slot 57.
    const QString j = QString::number(jahr);
    zeilentexte[129] = QStringLiteral("II. Berechnung und Anmeldung der Sondervorauszahlung auf die Steuer für das Kalenderjahr ") + j;
    zeilentexte[133] = QStringLiteral("Kalenderjahr ") + QString::number(jahr - 1);
    zeilentexte[135] = QStringLiteral("2. Davon 1/11 = Sondervorauszahlung ") + j;
    if (jahr >= 2023)
        zeilentexte[146] = QStringLiteral("D. Leistungsempfänger als Steuerschuldner ") + zeilentexte[57];
}
