// The change protocol's engine: the three record sources of each kind with the key bound, the
// print variables, and the four operations (set back, undelete, customer export, erasure) with
// their questions, refusals and failures.
#include "Protokollumgebung.h"
#include "Testtrigger.h"
#include "admin/Protokollaktionen.h"
#include "core/Dateien.h"
#include "platform/report/Reportengine.h"

namespace {

// Gives records a known history and lets the engine work on it through a Protokollzustand, which
// holds three recordsets: Stammsätze, Änderungen and Löschungen. The operations take their target
// from the current row of these recordsets, so a test fills the tables, opens the state, moves to
// a row with Markieren and then calls the operation. Testskript answers the message boxes in the
// order they appear. Where an operation must change nothing, the text that Abbild makes of the
// tables is compared before and after.
class Protokoll : public Protokollumgebung {
protected:
    // The four times rise: changes happen at t1 and t2, deletions at t3 and t4. The stamp written
    // by the operations themselves is 15 March 2025, later than all four, so it cannot be confused
    // with an older one.
    const Date t1 = Date::fromYmdHms(2025, 1, 10, 9, 0, 0), t2 = Date::fromYmdHms(2025, 2, 10, 9, 0, 0),
               t3 = Date::fromYmdHms(2025, 3, 1, 9, 0, 0), t4 = Date::fromYmdHms(2025, 3, 5, 9, 0, 0);

    // The account "12'0" named A, then B, then C by two users; account 1000 without protocol.
    void KontenFüllen()
    {
        Anlegen(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("1000"), QStringLiteral("Kasse"));
        // The apostrophe in the key is intended: a statement that pasted the key between quotes
        // would break on it, so the tests with this account pass only with a bound or properly
        // quoted key.
        Anlegen(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("12'0"), QStringLiteral("A"));
        // Each change moves the version it replaces into the protocol with that version's own
        // stamp. After both calls Konten holds C by bernd at t2, and ProtokollKonten holds A
        // without a user and B by anna at t1. The macro is needed because a fatal failure inside a
        // helper ends only the helper.
        ASSERT_NO_FATAL_FAILURE(Ändern(1, QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("12'0"), QStringLiteral("B"),
                                       QStringLiteral("anna"), t1));
        ASSERT_NO_FATAL_FAILURE(Ändern(1, QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("12'0"), QStringLiteral("C"),
                                       QStringLiteral("bernd"), t2));
    }

    // Collects one field over all rows, in the order of the recordset. A missing recordset and an
    // empty one both give an empty list.
    static QStringList Spalte(const dao::RecordsetPtr& rs, const QString& feld)
    {
        QStringList werte;
        if (!rs || rs->RecordCount() == 0)
            return werte;
        // The current row is what the operations act on, so it is remembered before the walk and
        // restored after it. The check above comes first because an empty recordset has no current
        // row to remember.
        const QByteArray marke = rs->Bookmark();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            werte << rs->Value(feld).toString();
        rs->SetBookmark(marke);
        return werte;
    }

    // Makes the row of `rs` whose field has the value the current one.
    static void Markieren(const dao::RecordsetPtr& rs, const QString& feld, const QString& wert)
    {
        // Stops at the first match from the top, and the early return is what leaves that row
        // current. Without a match the recordset stands past its end. The failure is recorded but
        // does not end the test.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (rs->Value(feld).toString() == wert)
                return;
        ADD_FAILURE() << "no row " << wert.toStdString();
    }
};

// Each kind: its records by the key, the versions of the record asked for (newest first), with
// text and numeric keys bound; an empty key or one no record has stands on the first record.
TEST_F(Protokoll, QuellenJeArtMitGebundenemSchluessel)
{
    // One kind of protocol with its table, key field and text field. erster must sort before
    // gesucht, because the fallback to the first record is checked against it. The keys carry the
    // number type used for the column, and text_ tells whether the key is a text.
    struct Fall {
        int16_t art;
        const char* tabelle;
        const char* feld;
        const char* text;
        Variant erster, gesucht;
        bool text_;
    };
    const Fall fälle[] = {
        {1, "Konten", "KontoNr", "Bezeichnung", Variant("0'9"), Variant("12'0"), true},
        {3, "Buchungsvorlagen", "Nr", "Buchungstext", Variant(int16_t(2)), Variant(int16_t(17)), false},
        {4, "Anlagen", "Nr", "Suchname", Variant(int16_t(2)), Variant(int16_t(17)), false},
        {5, "Kostenstellen", "Kostenstelle", "Text", Variant(2.0), Variant(17.0), false},
        {108, "GWG", "Nr", "Suchname", Variant(int32_t(2)), Variant(int32_t(17)), false},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.tabelle);
        const QString tabelle = QString::fromLatin1(f.tabelle), feld = QString::fromLatin1(f.feld), text = QString::fromLatin1(f.text);
        // Only the record asked for gets changes. The first record stays without versions, so an
        // empty list of changes later proves that the sources really moved to it.
        Anlegen(tabelle, feld, text, f.erster, QStringLiteral("erster"));
        Anlegen(tabelle, feld, text, f.gesucht, QStringLiteral("A"));
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, f.gesucht, QStringLiteral("B"), QStringLiteral("anna"), t1));
        ASSERT_NO_FATAL_FAILURE(Ändern(f.art, feld, text, f.gesucht, QStringLiteral("C"), QStringLiteral("bernd"), t2));

        Protokollzustand z;
        // The key is handed over as text for every kind, also for the numeric ones. The state then
        // reports whether the key column is a text.
        ASSERT_TRUE(ProtokollÖffnen(db(), f.art, f.gesucht.toString(), z));
        EXPECT_EQ(z.Art.Basistabelle, tabelle);
        EXPECT_EQ(z.SchlüsselIstText, f.text_);
        EXPECT_EQ(AktuellerSchlüssel(z).toString(), f.gesucht.toString());
        EXPECT_EQ(Spalte(z.Änderungen, text), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
        // The older version A was created without a user, so its entry is empty. The user belongs
        // to the version in the row and not to the person who replaced it.
        EXPECT_EQ(Spalte(z.Änderungen, S(u"Geändert_durch")), (QStringList{QStringLiteral("anna"), QString()}));
        EXPECT_TRUE(Spalte(z.Löschungen, feld).isEmpty());

        // A move of the master record reads the versions of the other record: it has none.
        z.Stammsätze->MoveFirst();
        // Has to follow each move of the master record, as it reads the versions for the key that
        // is current now.
        ÄnderungenNeuLaden(db(), z);
        EXPECT_EQ(AktuellerSchlüssel(z).toString(), f.erster.toString());
        EXPECT_EQ(z.Änderungen->RecordCount(), 0);

        // An empty key, one that no record has, and one that looks like a condition. The last must
        // be treated as a plain value that matches nothing, also where the key column is numeric.
        // All three end on the first record and still count as a successful opening.
        for (const QString& anderer : {QString(), QStringLiteral("999"), QStringLiteral("x' OR 1=1 OR '")}) {
            Protokollzustand y;
            ASSERT_TRUE(ProtokollÖffnen(db(), f.art, anderer, y));
            EXPECT_EQ(AktuellerSchlüssel(y).toString(), f.erster.toString()) << anderer.toStdString();
            EXPECT_EQ(y.Änderungen->RecordCount(), 0);
        }
    }
    Protokollzustand unbekannt;
    // Kind 2 is unknown and makes the opening fail. A known kind whose tables do not exist, as
    // below, opens successfully but leaves the three recordsets null, so code using them has to
    // test for that.
    EXPECT_FALSE(ProtokollÖffnen(db(), 2, QStringLiteral("1"), unbekannt));
    // Personal accounts without their tables: every source empty, nothing fails.
    Protokollzustand ohne;
    ASSERT_TRUE(ProtokollÖffnen(db(), 6, QStringLiteral("10005"), ohne));
    EXPECT_FALSE(ohne.Stammsätze);
    EXPECT_FALSE(ohne.Änderungen);
    EXPECT_FALSE(ohne.Löschungen);
}

// One variable per field of the current record, named after its source table and field, with
// the type of the field.
TEST_F(Protokoll, DruckvariablenDesAktuellenSatzes)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    db().Execute(QStringLiteral("INSERT INTO Anlagen (Nr, Suchname, Anschaffungswert) VALUES (3, 'Laptop', 1499.99)"), dao::dbFailOnError);
    Protokollzustand k, a;
    ASSERT_TRUE(ProtokollÖffnen(db(), 1, QStringLiteral("12'0"), k));
    ASSERT_TRUE(ProtokollÖffnen(db(), 4, QStringLiteral("3"), a));
    const Variablenliste vk = ProtokollDruckvariablen(*k.Stammsätze), va = ProtokollDruckvariablen(*a.Stammsätze);
    // The list has one entry more than there are fields: entry 0 has an empty name, and the
    // variables of the fields start at index 1.
    EXPECT_EQ(int(vk.size()), k.Stammsätze->FieldCount() + 1);
    EXPECT_TRUE(vk[0].Variablenname.isEmpty());
    // A null wert means that only the type is compared. QString() is null, while an empty literal
    // would not be and would demand an empty value.
    struct Fall {
        const Variablenliste* liste;
        const char16_t* name;
        int32_t typ;
        QString wert;
    };
    // The values are compared in their German text form: a decimal comma in 1499,99, the day first
    // in the date and "Falsch" for a false boolean. The date is t2, the stamp of the last change
    // to the account.
    const Fall fälle[] = {
        {&vk, u"Konten.KontoNr", Reporttyp::Text, QStringLiteral("12'0")},
        {&vk, u"Konten.Bezeichnung", Reporttyp::Text, QStringLiteral("C")},
        {&vk, u"Konten.USTProzent", Reporttyp::Zahl, QString()},
        {&vk, u"Konten.UStVoranmeldung", Reporttyp::Boolean, QStringLiteral("Falsch")},
        {&vk, u"Konten.Geändert_am", Reporttyp::Datum, QStringLiteral("10.02.2025 09:00:00")},
        {&va, u"Anlagen.Anschaffungswert", Reporttyp::Zahl, QStringLiteral("1499,99")},
        {&va, u"Anlagen.Nr", Reporttyp::Zahl, QStringLiteral("3")},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(QString::fromUtf16(f.name).toStdString());
        const auto v = std::find_if(f.liste->begin(), f.liste->end(),
                                    [&](const ReportVariable& r) { return r.Variablenname == QString::fromUtf16(f.name); });
        // Must stop the test when the name is missing, as the iterator is dereferenced in the next
        // lines.
        ASSERT_NE(v, f.liste->end());
        EXPECT_EQ(v->Variablentyp, f.typ);
        if (!f.wert.isNull()) {
            EXPECT_EQ(v->Variablenwert.toString(), f.wert);
        }
    }
}

// The set-back: the question, No changes nothing; Yes gives the record the marked version with a
// new stamp and adds exactly one protocol row, the version it replaced with its own stamp.
TEST_F(Protokoll, ZuruecksetzenAufMarkierteAenderung)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 1, QStringLiteral("12'0"), z));
    // A is the oldest version, two changes back, so the set-back has to use the marked row and not
    // simply the latest one.
    Markieren(z.Änderungen, QStringLiteral("Bezeichnung"), QStringLiteral("A"));
    const QString vorher = Abbild({QStringLiteral("Konten"), QStringLiteral("ProtokollKonten")});
    {
        Testskript nein({vbNo});
        EXPECT_FALSE(AufÄnderungZurücksetzen(z, QStringLiteral("10.01.2025"), QString()));
        ASSERT_EQ(nein.gezeigt().size(), 1u);
        // The date and the user at the end of the question are the two texts passed by the caller.
        // The user is empty here, and its line stays in the question with nothing behind the
        // colon.
        EXPECT_EQ(nein.texte()[0], S(u"Möchten Sie die folgende Änderung umsetzen?\r\rDie Aktion erfolgt für den Datensatz aus der "
                                     u"Tabelle: \r\rKonten\rKontoNr: 12'0\rBezeichnung: C\r\rDer aktuelle Datensatz wird ersetzt mit "
                                     u"dieser Änderung:\r\rvom: 10.01.2025\rdurch: "));
        // The second button, No, is preselected, so a hasty Enter changes nothing.
        EXPECT_EQ(nein.gezeigt()[0].flags, vbYesNo + vbQuestion + vbDefaultButton2);
        EXPECT_EQ(Abbild({QStringLiteral("Konten"), QStringLiteral("ProtokollKonten")}), vorher);
    }
    Testskript ja({vbYes});
    // The same state is used again after the No, which also shows that the refusal left the marked
    // row in place.
    ASSERT_TRUE(AufÄnderungZurücksetzen(z, QStringLiteral("10.01.2025"), QString()));
    const std::vector<Variant> k{Variant("12'0")};
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM Konten WHERE KontoNr = ? AND Bezeichnung = 'A'"), k), 1);
    // The record has the content of version A but not its stamp: the user is the one running the
    // program and the date is that of the set-back.
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM Konten WHERE KontoNr = ? AND Geändert_durch = ? AND Geändert_am = ?"),
                   {Variant("12'0"), Variant(WindowsBenutzername()), Variant(Date::fromYmd(2025, 3, 15))}),
              1);
    // Two rows were there before, A and B, and the replaced C makes three. The marked row A stays
    // in the protocol, so the same version can be chosen again.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollKonten"), {}), 3);
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM ProtokollKonten WHERE KontoNr = ? AND Bezeichnung = 'C' AND Geändert_durch = 'bernd' "
                     u"AND Geändert_am = ? AND Gelöscht_am IS NULL"),
                   {Variant("12'0"), Variant(t2)}),
              1);
    // The recordset of the window must show the new content without being opened again.
    // LöschAktion stays false, as no deletion was taken back.
    EXPECT_EQ(z.Stammsätze->Value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("A"));
    EXPECT_FALSE(z.LöschAktion);
}

// A refused protocol write or a refused record leaves base table, protocol and the window's
// record as they were, with a message.
TEST_F(Protokoll, ZuruecksetzenGanzOderGarNicht)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    const QStringList tabellen{QStringLiteral("Konten"), QStringLiteral("ProtokollKonten")};
    const QString vorher = Abbild(tabellen);
    // The set-back writes to two tables, and each round lets one of the two writes fail. As
    // neither round may leave a trace, both can be compared with the one picture taken before the
    // loop.
    for (const auto& [tabelle, vorgang] : {std::pair{"ProtokollKonten", testutil::Einfügen}, std::pair{"Konten", testutil::Ändern}}) {
        SCOPED_TRACE(tabelle);
        Protokollzustand z;
        ASSERT_TRUE(ProtokollÖffnen(db(), 1, QStringLiteral("12'0"), z));
        Markieren(z.Änderungen, QStringLiteral("Bezeichnung"), QStringLiteral("A"));
        testutil::Schreibsperre sperre(db(), QString::fromLatin1(tabelle), vorgang);
        ASSERT_TRUE(sperre.aktiv());
        // Yes answers the question, OK closes the error message that follows.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(AufÄnderungZurücksetzen(z, QString(), QString()));
        ASSERT_EQ(s.texte().size(), 2);
        // Only the start and the end of the message are compared, because the number and text of
        // the database error stand between them.
        EXPECT_TRUE(s.texte()[1].startsWith(S(u"Fehler beim Speichern der Daten!\rNr: "))) << s.texte()[1].toStdString();
        EXPECT_TRUE(s.texte()[1].endsWith(S(u"\r\rEs wurde nichts geändert.")));
        EXPECT_EQ(Abbild(tabellen), vorher);
        // An edit begun on the recordset has to be dropped too. Otherwise the window would go on
        // showing A while the table holds C.
        EXPECT_EQ(z.Stammsätze->Value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("C"));
        EXPECT_EQ(AktuellerSchlüssel(z).toString(), QStringLiteral("12'0"));
    }
}

// A key deleted twice: the undelete adds the marked version back and turns every deletion row of
// the key into a change row; a key that exists again in the base table, even one the window's
// records do not show, is refused with its quoted key and nothing changes.
TEST_F(Protokoll, ZuruecknehmenEinerZweifachenLoeschung)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    // Deleting moves C into the protocol and puts a deletion date on the older rows A and B as
    // well. The account is then created again as D and deleted at t4, which gives the four dated
    // rows counted below.
    ASSERT_NO_FATAL_FAILURE(Löschen(1, QStringLiteral("KontoNr"), Variant("12'0"), t3));
    Anlegen(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("12'0"), QStringLiteral("D"));
    ASSERT_NO_FATAL_FAILURE(Löschen(1, QStringLiteral("KontoNr"), Variant("12'0"), t4));
    Anlegen(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("1400"), QStringLiteral("Ford."));
    ASSERT_NO_FATAL_FAILURE(Löschen(1, QStringLiteral("KontoNr"), Variant("1400"), t3));
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM ProtokollKonten WHERE Gelöscht_am IS NOT NULL AND KontoNr = '12''0'")), 4);

    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 1, QStringLiteral("1000"), z));
    // The deletions by key, the latest deletion of a key first.
    const QStringList gelöscht = Spalte(z.Löschungen, QStringLiteral("Bezeichnung"));
    // Four rows of 12'0 and one of 1400. D comes first because its deletion at t4 is the latest of
    // its key, and Ford. comes last because "12'0" sorts before "1400" as text.
    ASSERT_EQ(gelöscht.size(), 5);
    EXPECT_EQ(gelöscht.first(), QStringLiteral("D"));
    EXPECT_EQ(gelöscht.last(), QStringLiteral("Ford."));

    // 1400 exists again, written after the window read its records.
    Anlegen(QStringLiteral("Konten"), QStringLiteral("KontoNr"), QStringLiteral("Bezeichnung"), Variant("1400"), QStringLiteral("neu"));
    const QStringList tabellen{QStringLiteral("Konten"), QStringLiteral("ProtokollKonten")};
    QString vorher = Abbild(tabellen);
    Markieren(z.Löschungen, QStringLiteral("KontoNr"), QStringLiteral("1400"));
    {
        // Two answers are needed, since the question comes first and the refusal only after the
        // Yes.
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(LöschungZurücknehmen(db(), z));
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[0].startsWith(S(u"Möchten Sie die folgende Löschung zurücknehmen?\r\rDie Aktion erfolgt für den Datensatz "
                                              u"aus der Tabelle: \r\rKonten\rKontoNr: 1400\rBezeichnung: Ford.\r\rDer gelöschte")));
        // The window's records were read before 1400 was created again, so the existence of the
        // key has to be looked up in the base table at the moment of the undelete.
        EXPECT_EQ(s.texte()[1], S(u"Der gelöschte Datensatz kann nicht zurückgenommen werden,\rda das Schlüsselfeld KontoNr mit dem Inhalt: "
                                  u"'1400' schon vorhanden ist."));
        EXPECT_EQ(s.gezeigt()[1].flags, vbOKOnly);
        EXPECT_EQ(Abbild(tabellen), vorher);
        EXPECT_FALSE(z.LöschAktion);
    }
    // The older version of the first deletion (B) comes back.
    Markieren(z.Löschungen, QStringLiteral("Bezeichnung"), QStringLiteral("B"));
    Testskript ja({vbYes});
    ASSERT_TRUE(LöschungZurücknehmen(db(), z));
    EXPECT_TRUE(z.LöschAktion);
    // B was neither the last version before the first deletion nor before the second, so the
    // marked row decides what comes back. It receives a new change date and not its old one.
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM Konten WHERE KontoNr = '12''0' AND Bezeichnung = 'B' AND Geändert_am = ?"),
                   {Variant(Date::fromYmd(2025, 3, 15))}),
              1);
    // A, B, C and D all lose their deletion date, including the row that was brought back. The one
    // dated row left in the table belongs to 1400.
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM ProtokollKonten WHERE KontoNr = '12''0' AND Gelöscht_am IS NULL")), 4);
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM ProtokollKonten WHERE Gelöscht_am IS NOT NULL")), 1);
    // The sources read again, standing on the record added back.
    EXPECT_EQ(AktuellerSchlüssel(z).toString(), QStringLiteral("12'0"));
    EXPECT_EQ(z.Änderungen->RecordCount(), 4);
    EXPECT_EQ(Spalte(z.Löschungen, QStringLiteral("KontoNr")), QStringList{QStringLiteral("1400")});
}

// A low-value asset, whose number the table counts, comes back under its own number.
TEST_F(Protokoll, ZuruecknehmenBehaeltGezaehlteNummer)
{
    // Number 18 stays in the table, so a number newly counted for the returning record could not
    // be 17 by chance.
    db().Execute(QStringLiteral("INSERT INTO GWG (Nr, Suchname) VALUES (17, 'Drucker')"), dao::dbFailOnError);
    db().Execute(QStringLiteral("INSERT INTO GWG (Nr, Suchname) VALUES (18, 'Regal')"), dao::dbFailOnError);
    ASSERT_NO_FATAL_FAILURE(Löschen(108, QStringLiteral("Nr"), Variant(int32_t(17)), t3));
    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 108, QString(), z));
    Markieren(z.Löschungen, QStringLiteral("Nr"), QStringLiteral("17"));
    Testskript ja({vbYes});
    ASSERT_TRUE(LöschungZurücknehmen(db(), z));
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM GWG WHERE Nr = 17 AND Suchname = 'Drucker'")), 1);
    // Two records, 17 and 18: the old number was given to the returning record and no additional
    // one was created under another number.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM GWG")), 2);
    EXPECT_EQ(Zahl(S(u"SELECT COUNT(*) FROM ProtokollGWG WHERE Nr = 17 AND Gelöscht_am IS NULL")), 1);
}

// A failed write of the record or of the deletion dates leaves everything as it was.
TEST_F(Protokoll, ZuruecknehmenGanzOderGarNicht)
{
    ASSERT_NO_FATAL_FAILURE(KontenFüllen());
    ASSERT_NO_FATAL_FAILURE(Löschen(1, QStringLiteral("KontoNr"), Variant("12'0"), t3));
    const QStringList tabellen{QStringLiteral("Konten"), QStringLiteral("ProtokollKonten")};
    const QString vorher = Abbild(tabellen);
    // The undelete inserts into Konten and clears the deletion dates in the protocol by an update.
    // Each round refuses one of these two writes, and the other must not remain on its own.
    for (const auto& [tabelle, vorgang] : {std::pair{"ProtokollKonten", testutil::Ändern}, std::pair{"Konten", testutil::Einfügen}}) {
        SCOPED_TRACE(tabelle);
        Protokollzustand z;
        ASSERT_TRUE(ProtokollÖffnen(db(), 1, QString(), z));
        // Counted before the attempt, so that a record added to the recordset but refused by the
        // table would be noticed at the end of the round.
        const long sätze = z.Stammsätze->RecordCount();
        testutil::Schreibsperre sperre(db(), QString::fromLatin1(tabelle), vorgang);
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(LöschungZurücknehmen(db(), z));
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_TRUE(s.texte()[1].startsWith(S(u"Fehler beim Speichern der Daten!\rNr: ")));
        EXPECT_EQ(Abbild(tabellen), vorher);
        EXPECT_FALSE(z.LöschAktion);
        EXPECT_EQ(z.Stammsätze->RecordCount(), sätze);
    }
}

// The export of a personal account compared byte for byte: each file from its own query on the
// key (the other customer's rows never), quotes doubled, UTF-8 with a byte order mark, no final
// line end; a customer without protocol gets the header line alone; existing files are replaced.
TEST_F(Protokoll, KundenexportByteFuerByte)
{
    ASSERT_NO_FATAL_FAILURE(PersonenkontenFüllen());
    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 6, QStringLiteral("10005"), z));
    // Directory, key field and key value make up the names. The directory must end in a separator,
    // as the file name is appended without one.
    const Exportdateien d = KundenExportDateien(dir.path(), QStringLiteral("OPKontoNr"), QStringLiteral("10005"));
    EXPECT_EQ(d.Aktuell, dir.path() + QStringLiteral("KundenExportDSGVO_Aktuell_OPKontoNr_10005.csv"));
    EXPECT_EQ(d.Änderungen, dir.path() + S(u"KundenExportDSGVO_Änderungen_OPKontoNr_10005.csv"));
    // The old content is longer on purpose: a file opened without being emptied would keep the
    // tail of it behind the new export.
    ASSERT_TRUE(testutil::writeFile(d.Aktuell, "alter Inhalt, viel länger als der neue Export es je sein wird ......................"
                                               "........................................................................"));
    {
        Testskript s({vbOK});
        ASSERT_TRUE(KundendatenExportieren(db(), z, dir.path()));
        ASSERT_EQ(s.texte().size(), 1);
        EXPECT_EQ(s.texte()[0],
                  S(u"Die Exportdateien nach DSGVO wurden für den Kundendatensatz\r\rOPKontoNr: 10005\rSuchname: Müller; \"Bäckerei\"\r\r"
                    u"erzeugt und können weitergegeben werden. Kopieren Sie dazu\rdie folgende Dateien:\r\r") +
                      d.Aktuell + u'\r' + d.Änderungen +
                      S(u"\r\rDie Dateien sind mit der Endung CSV versehen, in der ersten Zeile\rbefinden sich die Datenfeldnamen und in "
                        u"der Folgezeile die\rgespeicherten Daten getrennt per Semikolon. Textfelder werden\rdabei in "
                        u"Anführungszeichen gesetzt."));
    }
    // The file is compared without its first three bytes, the byte order mark EF BB BF. The mark
    // is asserted first, because cutting three bytes from a file without it would remove real
    // content.
    for (const auto& [pfad, golden] : {std::pair{d.Aktuell, "admin/KundenExport_Aktuell.csv"}, std::pair{d.Änderungen, "admin/KundenExport_Aenderungen.csv"}}) {
        SCOPED_TRACE(golden);
        const QByteArray inhalt = testutil::readFile(pfad);
        ASSERT_TRUE(inhalt.startsWith("\xEF\xBB\xBF"));
        EXPECT_FALSE(inhalt.endsWith("\n"));
        testutil::MitGoldenVergleichen(QString::fromUtf8(inhalt.mid(3)), QString::fromLatin1(golden));
    }

    // 10008 has no protocol rows.
    ASSERT_TRUE(StammsatzSuchen(z, QStringLiteral("10008")));
    // The search moves only the master record, so the versions are read again here to bring the
    // state into line with customer 10008.
    ÄnderungenNeuLaden(db(), z);
    Testskript s({vbOK});
    ASSERT_TRUE(KundendatenExportieren(db(), z, dir.path()));
    const Exportdateien n = KundenExportDateien(dir.path(), QStringLiteral("OPKontoNr"), QStringLiteral("10008"));
    // The header of the protocol file has two columns more than that of the current record: LfdNr
    // at the start and Gelöscht_am at the end. It is written although no row follows.
    EXPECT_EQ(testutil::readFile(n.Änderungen),
              QByteArray("\xEF\xBB\xBF") + S(u"LfdNr;OPKontoNr;Suchname;Name;Strasse;Geburtstag;Saldo;Aktiv;Notiz;Geändert_am;Geändert_durch;Gelöscht_am").toUtf8());
    // Ten fields give nine semicolons. Texts stand in quotes and the boolean without them, while a
    // field without a value leaves nothing between its semicolons, not even a pair of quotes.
    EXPECT_EQ(testutil::readFile(n.Aktuell), QByteArray("\xEF\xBB\xBF") + S(u"OPKontoNr;Suchname;Name;Strasse;Geburtstag;Saldo;Aktiv;Notiz;Geändert_am;"
                                               u"Geändert_durch\r\n\"10008\";\"Neu\";;;;;Falsch;;;").toUtf8());
}

// The key part of a file name never leaves the data directory.
TEST_F(Protokoll, ExportdateinamenBereinigt)
{
    struct Fall {
        const char16_t* schlüssel;
        const char16_t* teil;
    };
    // Separators, characters that Windows forbids in file names and the line break each become one
    // underscore: after the c in the third row five characters follow, and so do five underscores.
    // Dots stay, since without a separator they cannot lead to another directory.
    const Fall fälle[] = {{u"../../etc/passwd", u"OPKontoNr_.._.._etc_passwd.csv"},
                          {u"..\\x", u"OPKontoNr_.._x.csv"},
                          {u"a:b*c?\"<>|", u"OPKontoNr_a_b_c_____.csv"},
                          {u"Zeile\nzwei", u"OPKontoNr_Zeile_zwei.csv"},
                          {u"10005", u"OPKontoNr_10005.csv"}};
    for (const Fall& f : fälle) {
        // Only the key is cleaned. The slashes of the directory itself must be kept.
        const Exportdateien d = KundenExportDateien(QStringLiteral("/daten/"), QStringLiteral("OPKontoNr"), QString::fromUtf16(f.schlüssel));
        EXPECT_EQ(d.Aktuell, QStringLiteral("/daten/KundenExportDSGVO_Aktuell_") + QString::fromUtf16(f.teil));
        EXPECT_EQ(d.Änderungen, S(u"/daten/KundenExportDSGVO_Änderungen_") + QString::fromUtf16(f.teil));
    }
}

// A data directory that cannot be written: the message with the folder, no file.
TEST_F(Protokoll, ExportOhneSchreibrecht)
{
    ASSERT_NO_FATAL_FAILURE(PersonenkontenFüllen());
    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 6, QStringLiteral("10005"), z));
    const QString ordner = Ordner(QStringLiteral("gesperrt"));
    testutil::GesperrterOrdner sperre(ordner);
    // Where locking the folder has no effect the export would succeed, so the test is skipped
    // instead of reporting a failure.
    if (!sperre.gesperrt())
        GTEST_SKIP() << "the folder cannot be locked here";
    Testskript s({vbOK});
    EXPECT_FALSE(KundendatenExportieren(db(), z, ordner));
    EXPECT_EQ(s.texte(), QStringList{S(u"Der Export konnte leider nicht erzeugt werden.\rPrüfen Sie bitte Zugriffsrechte und "
                                       u"Speicherplatz\rim Explorer für den Ordner\r\r") +
                                     ordner});
    // The message alone is not enough: a file left empty or half written could be passed on as a
    // complete export.
    EXPECT_TRUE(QDir(ordner).entryList(QDir::Files).isEmpty());
}

// The erasure removes the deletion rows of the marked key only: its change rows without a
// deletion date and other keys stay; a refused delete changes nothing.
TEST_F(Protokoll, LoeschungAusProtokollEntfernen)
{
    ASSERT_NO_FATAL_FAILURE(PersonenkontenFüllen());
    // A protocol row of 10007 without a deletion date. It shares the key with the rows to be
    // erased and must survive, so the erasure has to look at the date as well as at the key.
    Personenkonto(QStringLiteral("ProtokollPersonenkonten"), {{u"OPKontoNr", Variant("10007")}, {u"Suchname", Variant("Schulz neu")}});
    Protokollzustand z;
    ASSERT_TRUE(ProtokollÖffnen(db(), 6, QString(), z));
    Markieren(z.Löschungen, QStringLiteral("OPKontoNr"), QStringLiteral("10007"));
    const QStringList tabellen{QStringLiteral("Personenkonten"), QStringLiteral("ProtokollPersonenkonten")};
    const QString vorher = Abbild(tabellen);
    {
        // Refuses deletes in the protocol table, so the erasure fails after the question was
        // answered with Yes.
        testutil::Schreibsperre sperre(db(), QStringLiteral("ProtokollPersonenkonten"), testutil::Löschen);
        ASSERT_TRUE(sperre.aktiv());
        Testskript s({vbYes, vbOK});
        EXPECT_FALSE(LöschungAusProtokollEntfernen(db(), z));
        ASSERT_EQ(s.texte().size(), 2);
        EXPECT_EQ(s.texte()[0], S(u"Möchten Sie die folgende Löschung aus den Protokolldaten\rherausnehmen?\r\rOPKontoNr: 10007\r"
                                  u"Suchname: ") + z.Löschungen->Value(QStringLiteral("Suchname")).toString() +
                                    S(u"\r\rDie Löschung erfolgt für die eigentliche Löschung und für\reventuell vorhandene "
                                  u"dazugehörige protokollierte Änderungen,\rso dass die Kundendaten hiermit komplett gelöscht sind "
                                  u"und\rauch nicht wiederhergestellt werden können, z.B. um einer\rLöschpflicht nach DSGVO "
                                  u"nachzukommen."));
        EXPECT_EQ(Abbild(tabellen), vorher);
    }
    {
        // The row marked before the failed attempt is still current, so the state can be used
        // again without marking it anew.
        Testskript nein({vbNo});
        EXPECT_FALSE(LöschungAusProtokollEntfernen(db(), z));
        EXPECT_EQ(Abbild(tabellen), vorher);
    }
    Testskript ja({vbYes});
    ASSERT_TRUE(LöschungAusProtokollEntfernen(db(), z));
    // What is left of 10007 is the undated row added above. Both rows of 10005 are still there,
    // and the one of them with a deletion date is now the only entry in the list of deletions.
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollPersonenkonten WHERE OPKontoNr = '10007'")), 1);
    EXPECT_EQ(Zahl(QStringLiteral("SELECT COUNT(*) FROM ProtokollPersonenkonten WHERE OPKontoNr = '10005'")), 2);
    EXPECT_EQ(Spalte(z.Löschungen, QStringLiteral("OPKontoNr")), QStringList{QStringLiteral("10005")});
    // LöschAktion is true after an undelete, which adds a record to the base table. The erasure
    // touches the protocol alone and leaves it false.
    EXPECT_FALSE(z.LöschAktion);
}

} // namespace
