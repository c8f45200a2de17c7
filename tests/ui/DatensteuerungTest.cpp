// The bound record source: controls refilled from the current row, changed marks, unbinding,
// and the record read out with the fields' types.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "MandantUmgebung.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/Gruppen.h"
#include "platform/controls/TDBCombo.h"
#include "ui/Datensteuerung.h"

namespace {

// Two accounts, one window with six bound controls and one unbound, and a record source over that
// window. No recordset is attached yet; each test does that itself.
class Datenbindung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        // A fatal failure inside the helper would end just the helper; the macro ends SetUp too,
        // before the database is used.
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1));
        // Accounts created along with the company would shift the rows, so the table is emptied
        // before the two known ones go in.
        db().Execute(QStringLiteral("DELETE FROM Konten"));
        // This row leaves AutomatikUST out and the next one leaves Kennziffer out, which gives the
        // tests Null fields to read.
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, UStProzent, Saldierung, Kennziffer) "
                                    "VALUES ('1000', 'Kasse', 'B', 0, True, 12)"), dao::dbFailOnError);
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart, UStProzent, Saldierung, AutomatikUST) "
                                    "VALUES ('4930', 'Bürobedarf', 'A', 19.5, False, '1576')"), dao::dbFailOnError);
        // The order makes account 1000 the first row and 4930 the second; the tests rely on it
        // when they move on.
        rs = db().OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly);

        text = new TDBText(&fenster);
        // The TDB fields carry their field name themselves, while controls without such a member
        // get it through SetDataField.
        text->DataField = QStringLiteral("Bezeichnung");
        zahl = new TDBNumber(&fenster);
        zahl->DataField = QStringLiteral("UStProzent");
        kennziffer = new TDBNumber(&fenster);
        kennziffer->DataField = QStringLiteral("Kennziffer");
        haken = new QCheckBox(&fenster);
        Datensteuerung::SetDataField(haken, QStringLiteral("Saldierung"));
        art = new Optionsgruppe(&fenster);
        for (const char* t : {"Bestand", "Aufwand", "Erlös"})
            art->OptionAnfügen(QString::fromUtf8(t));
        // The stored values in the order of the captions: "B" belongs to option 0, "A" to 1 and
        // "E" to 2. Both lists must keep the same order.
        art->setProperty("Optionswerte", QStringList{"B", "A", "E"});
        Datensteuerung::SetDataField(art, QStringLiteral("Kontoart"));
        liste = new TDBCombo(&fenster);
        liste->setEditable(true);
        Datensteuerung::SetDataField(liste, QStringLiteral("AutomatikUST"));
        // Has no field name, so it must stay empty and must not be counted or read out.
        ungebunden = new TDBText(&fenster);
        fenster.show();
        quelle = std::make_unique<Datensteuerung>(&fenster);
    }

    void TearDown() override
    {
        // The source goes before the recordset, and both before the base class takes down the
        // database. Left to the destructors they would go after TearDown, when the database is
        // gone.
        quelle.reset();
        rs.reset();
        MandantUmgebung::TearDown();
    }

    // Owns the controls as its children, so the plain pointers below are not deleted. It is
    // declared before the source and therefore outlives it.
    QWidget fenster;
    TDBText* text = nullptr;
    TDBNumber* zahl = nullptr;
    TDBNumber* kennziffer = nullptr;
    QCheckBox* haken = nullptr;
    Optionsgruppe* art = nullptr;
    TDBCombo* liste = nullptr;
    TDBText* ungebunden = nullptr;
    dao::RecordsetPtr rs;
    std::unique_ptr<Datensteuerung> quelle;
};

}  // namespace

TEST_F(Datenbindung, FuelltAusDerAktuellenZeile)
{
    // Setting the recordset and calling UpdateControls report one Reposition each, which makes two
    // at the end.
    int repositionen = 0;
    QObject::connect(quelle.get(), &Datensteuerung::Reposition, [&] { ++repositionen; });
    quelle->RecordsetSetzen(rs);
    EXPECT_EQ(quelle->Steuerelemente().size(), 6u);
    EXPECT_EQ(text->text(), QStringLiteral("Kasse"));
    EXPECT_TRUE(haken->isChecked());
    EXPECT_EQ(art->Value(), 0);
    EXPECT_EQ(kennziffer->Value().toLong(), 12);
    rs->MoveNext();
    // Brings the controls to the row the recordset was moved to.
    quelle->UpdateControls();
    EXPECT_EQ(text->text(), QString::fromUtf16(u"Bürobedarf"));
    EXPECT_FALSE(haken->isChecked());
    EXPECT_EQ(art->Value(), 1);
    // A Null field reaches the number control as Null and not as 0, also after the 12 of the
    // previous row.
    EXPECT_TRUE(kennziffer->Value().isNull());
    EXPECT_EQ(Datensteuerung::Wert(liste).toString(), QStringLiteral("1576"));
    EXPECT_EQ(repositionen, 2);
    EXPECT_TRUE(ungebunden->text().isEmpty());
}

TEST_F(Datenbindung, AenderungsmarkenUndAuslesen)
{
    quelle->RecordsetSetzen(rs);
    EXPECT_TRUE(quelle->GeänderteFelder().isEmpty());
    // Real key strokes and clicks are used because the changed marks stand for the user's input.
    // Focus and selection come first so that the typing replaces "Kasse".
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Hauptkasse"));
    QTest::mouseClick(haken, Qt::LeftButton);
    // The third button is "Erlös", which is read out below as its stored value "E" and not as its
    // position.
    art->findChildren<QRadioButton*>().at(2)->click();
    EXPECT_EQ(quelle->GeänderteFelder(), (QStringList{"Bezeichnung", "Saldierung", "Kontoart"}));

    const Satzwerte alle = quelle->Auslesen();
    // The field is found although its name is written in lower case here.
    EXPECT_EQ(alle.Wert(QStringLiteral("bezeichnung")).toString(), QStringLiteral("Hauptkasse"));
    EXPECT_TRUE(alle.Wert(QStringLiteral("Saldierung")).isBool());
    EXPECT_FALSE(alle.Wert(QStringLiteral("Saldierung")).toBool());
    EXPECT_EQ(alle.Wert(QStringLiteral("Kontoart")).toString(), QStringLiteral("E"));
    // The number control's value takes on the type of the table field, here Integer.
    EXPECT_EQ(alle.Wert(QStringLiteral("Kennziffer")).type(), Variant::Type::Integer);
    EXPECT_EQ(alle.Anzahl(), 6);
    // With true just the changed fields are read. Their order differs from that of GeänderteFelder
    // above, so the two lists can't be compared directly.
    EXPECT_EQ(quelle->Auslesen(true).Felder(), (QStringList{"Bezeichnung", "Kontoart", "Saldierung"}));

    // A refill clears the marks; unbinding takes a control out.
    quelle->UpdateControls();
    EXPECT_TRUE(quelle->GeänderteFelder().isEmpty());
    // The refill takes the value from the row, so the typed "Hauptkasse" is lost unless it was
    // read out before.
    EXPECT_EQ(text->text(), QStringLiteral("Kasse"));
    Datensteuerung::SetDataField(liste, QString());
    EXPECT_FALSE(quelle->Auslesen().Enthält(QStringLiteral("AutomatikUST")));
    // A value set by the window keeps the mark as it was.
    quelle->WertSetzen(zahl, Variant(7.0));
    // The new value is read out below but doesn't count as changed, so Auslesen(true) would leave
    // it out.
    EXPECT_FALSE(quelle->DataChanged(zahl));
    EXPECT_EQ(quelle->Auslesen().Wert(QStringLiteral("UStProzent")).toDouble(), 7.0);
}

TEST_F(Datenbindung, OhneZeileUndLeeren)
{
    quelle->RecordsetSetzen(rs);
    // Empties the controls although the recordset still stands on a row. An option group without a
    // choice has the value -1 and reads as Null.
    quelle->Leeren();
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_EQ(art->Value(), -1);
    EXPECT_TRUE(quelle->Auslesen().Wert(QStringLiteral("Kontoart")).isNull());
    // No account has this number, which gives a recordset without a current row.
    auto leer = db().OpenRecordset(QStringLiteral("SELECT * FROM Konten WHERE KontoNr = 'x'"), dao::RecordsetTyp::Dynaset, dao::dbReadOnly);
    quelle->RecordsetSetzen(leer);
    EXPECT_FALSE(quelle->HatAktuelleZeile());
    EXPECT_EQ(quelle->RecordCount(), 0);
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_FALSE(haken->isChecked());
}
