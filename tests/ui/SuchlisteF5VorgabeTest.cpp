// The caller's condition of the F5 list with its values beside it, and a condition that holds the
// user's own SQL run only as the checked statement over the list's own table.
#include <gtest/gtest.h>

#include "SpaltenTestHilfe.h"
#include "core/Optionen.h"
#include "platform/ui/Testskript.h"
#include "ui/SuchlisteF5.h"

namespace {

class SuchlisteF5Vorgabe : public SpaltenUmgebung {
protected:
    void SetUp() override
    {
        SpaltenUmgebung::SetUp();
        Optionen().MaximalZeilenSuchlisten = 15;
    }
    dao::RecordsetPtr konten() { return db->OpenRecordset(QStringLiteral("SELECT * FROM Konten ORDER BY KontoNr"), dao::RecordsetTyp::Dynaset); }
    long zeilen(const QString& vorgabe, const std::vector<Variant>& werte, bool benutzersql, const QString& f3 = QString())
    {
        SuchlisteF5 liste;
        liste.SuchArt(konten(), QStringLiteral("KontoNr"), QStringLiteral("SELECT * FROM Konten"), QFont(), Variant(), vorgabe, f3,
                      QString(), 1);
        liste.AufrufWerteSetzen(werte, benutzersql);
        liste.ListeAbfragen();
        return liste.Liste() ? liste.Liste()->RecordCount() : -1;
    }
};

}  // namespace

TEST_F(SuchlisteF5Vorgabe, WerteDerVorgabeUndBenutzersql)
{
    const long alle = zeilen(QString(), {}, false);
    ASSERT_GT(alle, 1);
    EXPECT_EQ(zeilen(QStringLiteral("Kontoart = ?"), {Variant(QStringLiteral("B"))}, false), zeilen(QStringLiteral("Kontoart = 'B'"), {}, false));
    // The caller's value comes before the full-text value.
    EXPECT_EQ(zeilen(QStringLiteral("Kontoart = ?"), {Variant(QStringLiteral("B"))}, false, QStringLiteral("an")),
              zeilen(QStringLiteral("Kontoart = 'B'"), {}, false, QStringLiteral("an")));
    EXPECT_EQ(zeilen(QStringLiteral("KontoNr <> ''"), {}, true), alle);
    Testskript s({vbOK});
    EXPECT_EQ(zeilen(QStringLiteral("KontoNr IN (SELECT Einstellung FROM Einstellungen)"), {}, true), -1);
    EXPECT_EQ(s.gezeigt().size(), 1u);
}
