// The report categories: their list by kind, moves and deletes, the accounts still on offer and
// the save of one category with its accounts, whole or not at all.
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Schema.h"
#include "reports/categories/Kategorien.h"

namespace {

class Kategorien : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        KategorienTabellenPruefen(db());
        // account, name, kind of evaluation, side, hidden
        const char* konten[][5] = {{"4100", "Löhne", "G", "A", "0"},     {"4120", "Gehälter", "G", "A", "1"},
                                   {"4200", "Raumkosten", "G", "A", "0"}, {"8400", "Erlöse 19 %", "G", "E", "0"},
                                   {"1200", "Bank", "B", "S", "0"},       {"1000", "Kasse", "B", "A", "0"}};
        for (const auto& k : konten)
            db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Auswertungsart, Auswertungsseite, Ausblenden)"
                                        " VALUES (?, ?, ?, ?, ?)"),
                         dao::dbFailOnError,
                         {Variant(QString::fromUtf8(k[0])), Variant(QString::fromUtf8(k[1])), Variant(QString::fromUtf8(k[2])),
                          Variant(QString::fromUtf8(k[3])), Variant(k[4][0] == '1')});
    }

    long Anlegen(const QString& text, const QString& art, int position, const QStringList& konten)
    {
        db().Execute(QStringLiteral("INSERT INTO KategorienDefinition (Text, Art, Position) VALUES (?, ?, ?)"),
                     dao::dbFailOnError, {Variant(text), Variant(art), Variant(int32_t(position))});
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT Max(LfdNr) FROM KategorienDefinition"),
                                                  dao::RecordsetTyp::Snapshot);
        const long nr = rs->Value(0).toLong();
        rs->Close();
        for (const QString& k : konten)
            db().Execute(QStringLiteral("INSERT INTO KategorienKontoNr (KategorieNr, KontoNr) VALUES (?, ?)"),
                         dao::dbFailOnError, {Variant(int32_t(nr)), Variant(k)});
        return nr;
    }

    QStringList Konten(long kategorie)
    {
        QStringList l;
        for (const Kategoriekonto& k : KategorieKontenLesen(db(), kategorie))
            l << k.KontoNr;
        return l;
    }

    static QStringList Nummern(const std::vector<Kategoriekonto>& liste)
    {
        QStringList l;
        for (const Kategoriekonto& k : liste)
            l << k.KontoNr;
        return l;
    }

    QStringList Zeilen(const QString& sql)
    {
        QStringList l;
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList z;
            for (int i = 0; i < rs->FieldCount(); ++i)
                z << rs->Value(i).toString();
            l << z.join(QLatin1Char('|'));
        }
        rs->Close();
        return l;
    }
};

} // namespace

TEST_F(Kategorien, ListByKindMovesAndDeletesKeepTheGaps)
{
    Anlegen(QStringLiteral("Personal"), QStringLiteral("GA"), 1, {QStringLiteral("4100"), QStringLiteral("4120")});
    const long raum = Anlegen(QStringLiteral("Raum"), QStringLiteral("GA"), 2, {QStringLiteral("4200")});
    Anlegen(QStringLiteral("Sonstiges"), QStringLiteral("GA"), 5, {});
    Anlegen(QStringLiteral("Umsatz"), QStringLiteral("GE"), 1, {QStringLiteral("8400")});

    std::vector<Kategorie> ga = KategorienLesen(db(), QStringLiteral("GA"));
    ASSERT_EQ(ga.size(), 3u);
    EXPECT_EQ(ga[2].Text, QStringLiteral("Sonstiges"));
    EXPECT_EQ(NeueKategorieposition(ga), 6) << "positions 1, 2 and 5 give 6";
    EXPECT_EQ(NeueKategorieposition(KategorienLesen(db(), QStringLiteral("BP"))), 1);
    EXPECT_EQ(KategorieArtText(QStringLiteral("GE")), QStringLiteral("GuV / Erlös"));
    EXPECT_EQ(KategorieArtText(QStringLiteral("XX")), QString());

    // Accounts of a category: those of the chart only, in ascending order.
    EXPECT_EQ(Konten(ga[0].LfdNr), (QStringList{QStringLiteral("4100"), QStringLiteral("4120")}));
    db().Execute(QStringLiteral("DELETE FROM Konten WHERE KontoNr = '4200'"));
    EXPECT_TRUE(Konten(raum).isEmpty());

    // Moving the second up swaps the two positions.
    QString meldung;
    ASSERT_TRUE(KategorienTauschen(db(), ga[1], ga[0], meldung)) << meldung.toStdString();
    ga = KategorienLesen(db(), QStringLiteral("GA"));
    EXPECT_EQ(ga[0].Text, QStringLiteral("Raum"));
    EXPECT_EQ(ga[0].Position, 1);
    EXPECT_EQ(ga[1].Position, 2);

    // A move whose second write the database refuses changes neither position.
    {
        testutil::Schreibsperre sperre(db(), QStringLiteral("KategorienDefinition"), testutil::Ändern, QStringLiteral("NEW.Text = 'Personal'"));
        EXPECT_FALSE(KategorienTauschen(db(), ga[1], ga[0], meldung));
        EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Verschieben der Kategorie!")));
    }
    EXPECT_EQ(KategorienLesen(db(), QStringLiteral("GA"))[0].Text, QStringLiteral("Raum"));

    // Deleting removes the category with its accounts; the others keep their positions.
    ASSERT_TRUE(KategorieLöschen(db(), ga[1].LfdNr, meldung));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Text, Position FROM KategorienDefinition WHERE Art = 'GA' ORDER BY Position")),
              (QStringList{QStringLiteral("Raum|1"), QStringLiteral("Sonstiges|5")}));
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr FROM KategorienKontoNr ORDER BY KontoNr")),
              (QStringList{QStringLiteral("4200"), QStringLiteral("8400")}));
}

TEST_F(Kategorien, AccountsOnOfferNeverBelongToAnotherCategory)
{
    Anlegen(QStringLiteral("Umsatz"), QStringLiteral("GE"), 1, {QStringLiteral("8400")});
    const long personal = Anlegen(QStringLiteral("Personal"), QStringLiteral("GA"), 1, {QStringLiteral("4100")});
    struct Fall {
        bool inaktive, nachArt;
        QString art;
        QStringList vergeben, zurück, erwartet;
    };
    const Fall fälle[] = {
        // Both boxes cleared: every account no category holds, in ascending order.
        {false, false, QStringLiteral("GA"), {}, {}, {"1000", "1200", "4120", "4200"}},
        // Hidden accounts left out; only the kind's accounts (a side "S" account never).
        {true, true, QStringLiteral("GA"), {}, {}, {"4200"}},
        {false, true, QStringLiteral("BA"), {}, {}, {"1000"}},
        {false, true, QStringLiteral("GE"), {}, {}, {}},
        // An account moved to the right list in the dialog is not offered again; a stored one
        // given back is offered although the table still holds it.
        {false, true, QStringLiteral("GA"), {QStringLiteral("4200")}, {QStringLiteral("4100")}, {"4100", "4120"}},
    };
    for (const Fall& f : fälle) {
        EXPECT_EQ(Nummern(VerfügbareKategoriekonten(db(), f.inaktive, f.nachArt, f.art, f.vergeben, f.zurück)), f.erwartet)
            << f.art.toStdString() << " " << f.inaktive << f.nachArt;
    }
    EXPECT_EQ(Konten(personal), QStringList{QStringLiteral("4100")});
}

TEST_F(Kategorien, SaveWritesDefinitionDeletesAndInsertsOrNothing)
{
    // A new category: text, kind and position as given, its accounts under its new number.
    Kategoriezuweisung neu;
    neu.Text = QStringLiteral("Personal");
    neu.Art = QStringLiteral("GA");
    neu.Position = 3;
    neu.Zugewiesen = {{QStringLiteral("4100"), QStringLiteral("Löhne"), 0}, {QStringLiteral("4120"), QStringLiteral("Gehälter"), 0}};
    QString meldung;
    ASSERT_TRUE(KategorieSpeichern(db(), neu, meldung)) << meldung.toStdString();
    ASSERT_GT(neu.LfdNr, 0);
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Text, Art, Position FROM KategorienDefinition")), QStringList{QStringLiteral("Personal|GA|3")});
    EXPECT_EQ(Konten(neu.LfdNr), (QStringList{QStringLiteral("4100"), QStringLiteral("4120")}));

    // Changing: only the text; 4120 given back is deleted, 4200 added, 4100 stays as stored.
    Kategoriezuweisung änderung;
    änderung.LfdNr = neu.LfdNr;
    änderung.Text = QString();
    änderung.Art = QStringLiteral("BA");
    änderung.Position = 9;
    änderung.Zugewiesen = {{QStringLiteral("4100"), QString(), neu.LfdNr}, {QStringLiteral("4200"), QString(), 0}};
    änderung.Entfernt = {{QStringLiteral("4120"), QString(), neu.LfdNr}};
    ASSERT_TRUE(KategorieSpeichern(db(), änderung, meldung)) << meldung.toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Text, Art, Position FROM KategorienDefinition")), QStringList{QStringLiteral("|GA|3")});
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr FROM KategorienKontoNr ORDER BY KontoNr")),
              (QStringList{QStringLiteral("4100"), QStringLiteral("4200")}));

    // The assignments cannot be written: neither the new text nor the delete stays.
    Kategoriezuweisung gesperrt = änderung;
    gesperrt.Text = QStringLiteral("Neu");
    gesperrt.Zugewiesen = {{QStringLiteral("4120"), QString(), 0}};
    gesperrt.Entfernt = {{QStringLiteral("4200"), QString(), neu.LfdNr}};
    {
        testutil::Schreibsperre sperre(db(), QStringLiteral("KategorienKontoNr"), testutil::Einfügen);
        EXPECT_FALSE(KategorieSpeichern(db(), gesperrt, meldung));
    }
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Fehler beim Speichern der Kategorien-Definition!\rNr: "))) << meldung.toStdString();
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT Text FROM KategorienDefinition")), QStringList{QString()});
    EXPECT_EQ(Zeilen(QStringLiteral("SELECT KontoNr FROM KategorienKontoNr ORDER BY KontoNr")),
              (QStringList{QStringLiteral("4100"), QStringLiteral("4200")}));

    // A category deleted meanwhile is reported, and no assignment is written for it.
    db().Execute(QStringLiteral("DELETE FROM KategorienKontoNr"));
    db().Execute(QStringLiteral("DELETE FROM KategorienDefinition"));
    EXPECT_FALSE(KategorieSpeichern(db(), änderung, meldung));
    EXPECT_TRUE(Zeilen(QStringLiteral("SELECT KontoNr FROM KategorienKontoNr")).isEmpty());
}
