// The two readings of an amount from a field value: the lenient one and the checked one.
#include <optional>

#include <gtest/gtest.h>

#include "platform/dao/Betrag.h"
#include "platform/dao/Dao.h"

namespace {

// Runs one table of field values through BetragOderNull and BetragGeprüft, so that each row shows
// where the two readings agree and where they part: text that is no amount, the empty string
// included, counts as zero in the first and throws in the second.
struct Fall {
    const char* name;
    Variant wert;
    Currency oderNull;                 // BetragOderNull
    std::optional<Currency> geprüft;   // BetragGeprüft; nullopt: 3421
};

TEST(BetragHilfen, NullLeerUndKeinBetrag)
{
    const Currency c1234 = *Currency::parseDot(QStringLiteral("1234.5678"));
    // Null and an unset Variant are zero in both readings; only the last two rows, both text,
    // expect an error. The decimal comma in "12,5" is read as 12.5.
    const Fall fälle[] = {
        {"Null", Variant::null(), Currency(), Currency()},
        {"Leer", Variant(), Currency(), Currency()},
        {"Betrag", Variant(c1234), c1234, c1234},
        {"Negativ", Variant(-c1234), -c1234, -c1234},
        {"Ganzzahl", Variant(int32_t(-7)), Currency::fromUnits(-7), Currency::fromUnits(-7)},
        {"Text", Variant(QStringLiteral("12,5")), *Currency::parseDot(QStringLiteral("12.5")),
         *Currency::parseDot(QStringLiteral("12.5"))},
        {"KeinBetrag", Variant(QStringLiteral("abc")), Currency(), std::nullopt},
        {"LeererText", Variant(QString()), Currency(), std::nullopt},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(dao::BetragOderNull(f.wert), f.oderNull);
        if (f.geprüft) {
            EXPECT_EQ(dao::BetragGeprüft(f.wert), *f.geprüft);
        } else {
            try {
                dao::BetragGeprüft(f.wert);
                // Reached only if the call returned; without it a missing error would pass
                // unnoticed.
                ADD_FAILURE() << "kein Fehler";
            } catch (const dao::Fehler& e) {
                EXPECT_EQ(e.Nummer, dao::Fehlernummer::TypKonvertierung);
                EXPECT_EQ(e.Beschreibung, dao::FehlerText(dao::Fehlernummer::TypKonvertierung));
            }
        }
    }
}

} // namespace
