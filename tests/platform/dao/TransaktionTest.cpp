// The transaction guard: what stays in the file after each way out of its scope.
#include <functional>
#include <stdexcept>
#include <type_traits>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/dao/Transaktion.h"
#include "testutil.h"

namespace {

using namespace dao;

// Collects the warnings issued while it lives, and passes every message on.
class Warnungen {
public:
    Warnungen() { vorher_ = qInstallMessageHandler(&Warnungen::sammeln); aktiv_ = this; }
    ~Warnungen() { qInstallMessageHandler(vorher_); aktiv_ = nullptr; }
    QStringList texte;

private:
    static void sammeln(QtMsgType typ, const QMessageLogContext& k, const QString& text)
    {
        if (typ == QtWarningMsg && aktiv_) aktiv_->texte << text;
        if (aktiv_ && aktiv_->vorher_) aktiv_->vorher_(typ, k, text);
    }
    static inline Warnungen* aktiv_ = nullptr;
    QtMessageHandler vorher_ = nullptr;
};

struct Umgebung {
    testutil::TempDir dir;
    Workspace ws;
    DatabasePtr db;

    Umgebung()
    {
        db = ws.CreateDatabase(dir.file(QStringLiteral("QZBU001.MDB")));
        auto td = db->CreateTableDef(QStringLiteral("T"));
        td->AppendField(Field(QStringLiteral("A"), dbLong));
        db->AppendTableDef(td);
        einfuegen(1);
    }
    void einfuegen(int a) { db->Execute(QStringLiteral("INSERT INTO T (A) VALUES (%1)").arg(a), dbFailOnError); }
    // The values of T, in order, as the file holds them for another reader.
    QString werte() const
    {
        QStringList w;
        auto rs = db->OpenRecordset(QStringLiteral("SELECT A FROM T ORDER BY A"), RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) w << rs->Value(0).toString();
        return w.join(u',');
    }
};

struct Fall {
    const char* name;
    std::function<void(Umgebung&)> ablauf;  // runs with the workspace at level 0
    QString werte;                          // the rows of T afterwards (1 was there before)
    int ebene = 0;                          // the workspace's level afterwards
    bool warnung = false;                   // the guard reported a rollback it could not do
};

// The guard in a scope of its own; an exception out of the scope is expected and swallowed here.
template <class E>
void mitAusnahme(Umgebung& u, const std::function<void()>& rumpf, int erwartet = 0)
{
    try {
        Transaktion t(u.ws);
        u.einfuegen(2);
        rumpf();
        t.Commit();
        ADD_FAILURE() << "keine Ausnahme";
    } catch (const E& e) {
        if constexpr (std::is_same_v<E, Fehler>) {
            EXPECT_EQ(e.Nummer, erwartet);
        } else {
            (void)e;
            (void)erwartet;
        }
    }
}

class TransaktionTest : public ::testing::TestWithParam<Fall> {};

TEST_P(TransaktionTest, HinterlässtDieDateiWieErwartet)
{
    const Fall& f = GetParam();
    Umgebung u;
    Warnungen w;
    ASSERT_NO_THROW(f.ablauf(u));
    EXPECT_EQ(u.werte(), f.werte);
    EXPECT_EQ(u.ws.TransactionLevel(), f.ebene);
    EXPECT_EQ(!w.texte.isEmpty(), f.warnung) << w.texte.join(u'\n').toStdString();
    while (u.ws.TransactionLevel() > 0) u.ws.Rollback();
}

const Fall Fälle[] = {
    {"Bestaetigt",
     [](Umgebung& u) {
         Transaktion t(u.ws);
         EXPECT_EQ(u.ws.TransactionLevel(), 1);
         u.einfuegen(2);
         t.Commit();
         EXPECT_FALSE(t.Offen());
     },
     "1,2"},
    {"OhneCommitVerlassen",
     [](Umgebung& u) {
         Transaktion t(u.ws);
         u.einfuegen(2);
     },
     "1"},
    {"Datenbankfehler",
     [](Umgebung& u) {
         mitAusnahme<Fehler>(u, [&] { u.db->Execute(QStringLiteral("INSERT INTO Fehlt (A) VALUES (3)"), dbFailOnError); },
                             Fehlernummer::TabelleFehlt);
     },
     "1"},
    {"AndereAusnahme",
     [](Umgebung& u) { mitAusnahme<std::runtime_error>(u, [] { throw std::runtime_error("kein Datenbankfehler"); }); },
     "1"},
    {"ExplizitZurueckgesetzt",
     [](Umgebung& u) {
         Transaktion t(u.ws);
         u.einfuegen(2);
         t.Rollback();
         EXPECT_FALSE(t.Offen());
         EXPECT_EQ(u.ws.TransactionLevel(), 0);
         try {
             t.Commit();
             ADD_FAILURE() << "Commit nach Rollback";
         } catch (const Fehler& e) {
             EXPECT_EQ(e.Nummer, Fehlernummer::KeineTransaktion);
         }
     },
     "1"},
    // Nested in the caller's transaction: the guard is a savepoint of it.
    {"VerschachteltInnenZurueck",
     [](Umgebung& u) {
         u.ws.BeginTrans();
         u.einfuegen(2);
         mitAusnahme<Fehler>(u, [] { throw Fehler(Fehlernummer::DoppelterSchluessel); }, Fehlernummer::DoppelterSchluessel);
         EXPECT_EQ(u.ws.TransactionLevel(), 1);
         u.ws.CommitTrans();
     },
     "1,2"},
    {"VerschachteltAussenZurueck",
     [](Umgebung& u) {
         u.ws.BeginTrans();
         {
             Transaktion t(u.ws);
             EXPECT_EQ(u.ws.TransactionLevel(), 2);
             u.einfuegen(3);
             t.Commit();
         }
         EXPECT_EQ(u.ws.TransactionLevel(), 1);
         u.ws.Rollback();
     },
     "1"},
    {"VerschachteltBeideBestaetigt",
     [](Umgebung& u) {
         Transaktion aussen(u.ws);
         u.einfuegen(2);
         {
             Transaktion innen(u.ws);
             u.einfuegen(3);
             innen.Commit();
         }
         aussen.Commit();
     },
     "1,2,3"},
    // A level a callee left open goes with the guard's rollback; the guard cannot commit over it.
    {"InnereEbeneOffenGelassen",
     [](Umgebung& u) {
         Transaktion t(u.ws);
         u.ws.BeginTrans();
         u.einfuegen(2);
         try {
             t.Commit();
             ADD_FAILURE() << "Commit über einer offenen inneren Ebene";
         } catch (const Fehler& e) {
             EXPECT_EQ(e.Nummer, Fehlernummer::UngueltigeOperation);
         }
         EXPECT_TRUE(t.Offen());
     },
     "1"},
    // The commit fails (another reader keeps the file): the transaction stays open and the guard
    // rolls it back.
    {"CommitScheitert",
     [](Umgebung& u) {
         sqlite3* leser = nullptr;
         ASSERT_EQ(sqlite3_open(u.db->Name().toUtf8().constData(), &leser), SQLITE_OK);
         u.ws.SetLockTimeout(50);
         {
             Transaktion t(u.ws);
             u.einfuegen(2);
             ASSERT_EQ(sqlite3_exec(leser, "BEGIN; SELECT count(*) FROM T;", nullptr, nullptr, nullptr), SQLITE_OK);
             try {
                 t.Commit();
                 ADD_FAILURE() << "Commit trotz Leser";
             } catch (const Fehler&) {
             }
             EXPECT_TRUE(t.Offen());
             sqlite3_exec(leser, "COMMIT", nullptr, nullptr, nullptr);
         }
         sqlite3_close(leser);
     },
     "1"},
    // The rollback cannot be done: the guard's level was ended under it. The destructor neither
    // throws nor touches the caller's level, and says so.
    {"ZuruecksetzenUnmoeglichVonHand",
     [](Umgebung& u) {
         u.ws.BeginTrans();
         u.einfuegen(2);
         {
             Transaktion t(u.ws);
             u.einfuegen(3);
             u.ws.Rollback();
         }
         EXPECT_EQ(u.ws.TransactionLevel(), 1);
         u.ws.CommitTrans();
     },
     "1,2", 0, true},
    {"ZuruecksetzenUnmoeglichGeschlossen",
     [](Umgebung& u) {
         {
             Transaktion t(u.ws);
             u.einfuegen(2);
             u.ws.Close();
         }
         u.db = u.ws.OpenDatabase(u.dir.file(QStringLiteral("QZBU001.MDB")));
     },
     "1", 0, true},
};

INSTANTIATE_TEST_SUITE_P(Wege, TransaktionTest, ::testing::ValuesIn(Fälle),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

TEST(Fehler, StandardtextUndZeilen)
{
    const Fehler f(Fehlernummer::KeinAktuellerDatensatz);
    EXPECT_EQ(f.Nummer, 3021);
    EXPECT_EQ(f.Beschreibung, FehlerText(3021));
    EXPECT_FALSE(f.Beschreibung.isEmpty());
    EXPECT_EQ(Fehlerzeilen(f), QStringLiteral("Nr: 3021\rBeschreibung: ") + FehlerText(3021));
    EXPECT_EQ(Fehlerzeilen(57, QStringLiteral("Fehler beim Lesen"), QStringLiteral(" ")),
              QStringLiteral("Nr: 57 Beschreibung: Fehler beim Lesen"));
}

} // namespace

// A follower of the levels (a bulk writer's held-back writes) writes into the level before it
// commits, hears of every level's end, and fails the commit by throwing: the level then stays
// open, and its rollback undoes what the follower wrote.
TEST(Ebenenbegleiter, WritesBeforeTheCommitAndHearsOfEveryEnd)
{
    struct Begleiter : Ebenenbegleiter {
        Umgebung* u = nullptr;
        bool scheitern = false;
        QStringList ereignisse;
        void VorFestschreiben(int ebene) override
        {
            ereignisse << QStringLiteral("vor %1").arg(ebene);
            if (ebene == 1) u->einfuegen(9);
            if (scheitern) throw Fehler(Fehlernummer::Allgemein, QStringLiteral("geht nicht"));
        }
        void NachEnde(int ebene, bool festgeschrieben) override
        {
            ereignisse << (festgeschrieben ? QStringLiteral("fest %1") : QStringLiteral("zurück %1")).arg(ebene);
        }
    };
    Umgebung u;
    auto b = std::make_shared<Begleiter>();
    b->u = &u;
    u.ws.BegleiterAnmelden(b);
    {
        Transaktion t(u.ws);
        u.einfuegen(2);
        {
            Transaktion innen(u.ws);
            u.einfuegen(3);
        }
        Transaktion innen(u.ws);
        innen.Commit();
        t.Commit();
    }
    EXPECT_EQ(u.werte(), QStringLiteral("1,2,9"));
    EXPECT_EQ(b->ereignisse.join(u'|'), QStringLiteral("zurück 2|vor 2|fest 2|vor 1|fest 1"));

    b->ereignisse.clear();
    b->scheitern = true;
    {
        Transaktion t(u.ws);
        u.einfuegen(4);
        EXPECT_THROW(t.Commit(), Fehler);
        EXPECT_EQ(u.ws.TransactionLevel(), 1) << "the level stays open";
    }
    EXPECT_EQ(u.werte(), QStringLiteral("1,2,9"));
    EXPECT_EQ(b->ereignisse.join(u'|'), QStringLiteral("vor 1|zurück 1"));

    // Once gone it is forgotten.
    b.reset();
    Transaktion t(u.ws);
    t.Commit();
}
