// User administration: loading a slot with every right of the program's list into the grid
// (target under 20 ms), opening the dialog on a client with all 22 user records (under 150 ms),
// saving a slot with a new password at the program's hash cost (under 0.5 s). The machine is
// shared while these run: single timings are noisy.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "Benchmandant.h"
#include "core/Benutzerrechte.h"
#include "core/Einstellungen.h"
#include "platform/controls/TDBGrid.h"
#include "platform/kennwort/Kennwort.h"
#include "users/Benutzerdaten.h"
#include "users/fenster/Benutzerverwaltung.h"

namespace {

// Times a user dialog and the record class behind it on one temporary client, and each benchmark
// also checks the result of the work it timed. The first benchmark to ask for the client builds it
// ahead of its timed loop; later ones share it, so a record saved by one is what the next finds.
// The hash cost is switched globally: low while the client is filled, standard afterwards. The
// count 106 appears in the stored records, the dialog's setup and the checks, and must agree in
// all of them.
struct Mandant {
    QTemporaryDir dir;
    bool offen = false;
    Mandant()
    {
        offen = BenchmandantÖffnen(dir.path());
        // All 22 records: names, every right, a password.
        kennwort::PasswortHashAufwandMinimal();
        for (int16_t s = 0; s < 22; ++s) {
            EinstellungSchreiben(BenutzerSchlüssel(s), kennwort::TextVerschlüsseln(QStringLiteral("Benutzer Nr. %1").arg(s)));
            // Name and memo share one key, and the last argument selects the memo. It holds 106
            // times '1', one per right, then ';' and the password hash.
            EinstellungSchreiben(BenutzerSchlüssel(s), QString(106, u'1') + u';' + kennwort::PasswortHash(QStringLiteral("pw")), true);
        }
        kennwort::PasswortHashAufwandStandard();
    }
};

Mandant& mandant()
{
    // Built on the first call and kept until the program ends, so the temporary folder outlasts
    // every benchmark.
    static Mandant m;
    return m;
}

std::unique_ptr<Benutzerverwaltung> Dialog()
{
    auto d = std::make_unique<Benutzerverwaltung>();
    d->ProgrammVersion(1, 106);
    d->Daten(OffenerMandant().EinstellungenTabelle, false, QString(), QStringLiteral("QZ-Buch für Windows"), 800, 1000, 0,
             0, false, 861, false);
    return d;
}

// Reads the grid's model, not the painted cells: 106 rows, each with a text in column 0 and "Ja"
// in column 1.
bool AlleErlaubt(Benutzerverwaltung& d)
{
    const QAbstractItemModel* m = d.TDBGrid1->model();
    if (m->rowCount() != 106)
        return false;
    for (int z = 0; z < 106; ++z)
        if (m->data(m->index(z, 1)).toString() != QStringLiteral("Ja") || m->data(m->index(z, 0)).toString().isEmpty())
            return false;
    return true;
}

void BM_SlotInsGridLaden(benchmark::State& state)
{
    if (!mandant().offen) {
        state.SkipWithError("no client");
        return;
    }
    auto d = Dialog();
    d->show();
    QApplication::processEvents();
    // A new dialog stands on slot 2, so starting at 3 and swapping with 4 changes the index in
    // every pass. Setting the index already selected would send no change signal, and nothing
    // would be loaded.
    int slot = 3;
    for (auto _ : state) {
        d->Combo1->setCurrentIndex(slot);
        // Paints at once; update() would only queue the painting, outside the measurement.
        d->TDBGrid1->viewport()->repaint();
        if (d->GewählterBenutzer() != slot || !AlleErlaubt(*d))
            state.SkipWithError("the slot's rights are not shown");
        slot = slot == 3 ? 4 : 3;
    }
    state.counters["Ziel_ms"] = 20;
}
BENCHMARK(BM_SlotInsGridLaden)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_DialogÖffnen(benchmark::State& state)
{
    if (!mandant().offen) {
        state.SkipWithError("no client");
        return;
    }
    for (auto _ : state) {
        auto d = Dialog();
        d->show();
        QApplication::processEvents();
        // Labels count one lower than slots: index 21 reads "Benutzer 20" but carries the name
        // stored for slot 21.
        if (d->Combo1->count() != 22 || d->Combo1->itemText(21) != QStringLiteral("Benutzer 20: Benutzer Nr. 21")
            || d->GewählterBenutzer() != 2 || !AlleErlaubt(*d))
            state.SkipWithError("the dialog does not show the records");
        d->hide();
    }
    state.counters["Ziel_ms"] = 150;
}
BENCHMARK(BM_DialogÖffnen)->Unit(benchmark::kMillisecond)->Iterations(10);

// arg 1: a new password at the program's hash cost; arg 0, the baseline: the same save keeping
// the stored password.
void BM_SlotSpeichern(benchmark::State& state)
{
    if (!mandant().offen) {
        state.SkipWithError("no client");
        return;
    }
    kennwort::PasswortHashAufwandStandard();
    const bool neu = state.range(0) == 1;
    Benutzerdaten daten(OffenerMandant().EinstellungenTabelle, 1, 106);
    ArrayObjekt rechte;
    daten.BenutzerLaden(5, rechte);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The five passes use pw1 to pw5, so no save repeats the password before it.
        const QString pw = QStringLiteral("pw%1").arg(++n % 100);
        const QString vorher = EinstellungLesen(BenutzerSchlüssel(5), QString(), true, true);
        state.ResumeTiming();
        // An empty password keeps the stored one, so with arg 0 the memo must come back unchanged,
        // character for character.
        if (!daten.BenutzerSpeichern(5, QStringLiteral("Benutzer Nr. 5"), neu ? pw : QString(), rechte))
            state.SkipWithError("not saved");
        state.PauseTiming();
        const QString memo = EinstellungLesen(BenutzerSchlüssel(5), QString(), true, true);
        const QString gespeichert = kennwort::MemowertTeilen(memo).Passwort;
        const bool richtig = neu ? kennwort::PasswortVergleichen(gespeichert, pw) && !kennwort::PasswortHashVeraltet(gespeichert)
                                 : memo == vorher;
        if (!richtig || !memo.startsWith(QString(106, u'1') + u';'))
            state.SkipWithError("the record does not hold what was saved");
        state.ResumeTiming();
    }
    // The target is only reported beside the time; 0 marks the baseline, which has none.
    state.counters["Ziel_ms"] = neu ? 500 : 0;
}
BENCHMARK(BM_SlotSpeichern)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: the hash alone at the program's cost, checked against the password it was made of.
void BM_PasswortHash(benchmark::State& state)
{
    kennwort::PasswortHashAufwandStandard();
    for (auto _ : state) {
        const QString hash = kennwort::PasswortHash(QStringLiteral("pw5"));
        state.PauseTiming();
        if (!kennwort::PasswortVergleichen(hash, QStringLiteral("pw5")) || kennwort::PasswortVergleichen(hash, QStringLiteral("pw6")))
            state.SkipWithError("the hash does not check its password");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasswortHash)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
