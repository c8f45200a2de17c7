#pragma once
// A small client database for the tests of settings, calendar, passwords and rates: the tables
// Einstellungen, UStKuerzel and Wechselkurse made through the database layer, the shared view
// EinstellungenTabelle opened as the opening of a client does. The program-wide state of the
// open client is reset when the object goes.
#include <QString>

#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"
#include "testutil.h"

class TestMandant {
public:
    TestMandant()
    {
        OffenerMandant() = Mandantstatus{};
        db_ = ws_.CreateDatabase(dir_.file("QZBU001.MDB"));

        auto e = db_->CreateTableDef(QStringLiteral("Einstellungen"));
        e->AppendField(Feld(QStringLiteral("Einstellung"), dao::dbText, 255, false));
        e->AppendField(Feld(QStringLiteral("Wert"), dao::dbText, 255, true));
        e->AppendField(Feld(QStringLiteral("Memowert"), dao::dbMemo, 0, true));
        dao::Index pk(QStringLiteral("PrimaryKey"));
        pk.Primary = true;
        pk.Unique = true;
        pk.SetFields(QStringLiteral("+Einstellung"));
        e->AppendIndex(pk);
        db_->AppendTableDef(e);

        auto u = db_->CreateTableDef(QStringLiteral("UStKuerzel"));
        u->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbInteger));
        u->AppendField(dao::Field(QStringLiteral("Nr"), dao::dbInteger));
        u->AppendField(Feld(QStringLiteral("UStKonto"), dao::dbText, 10, true));
        u->AppendField(dao::Field(QStringLiteral("UStProzent"), dao::dbCurrency));
        dao::Index upk(QStringLiteral("PrimaryKey"));
        upk.Primary = true;
        upk.Unique = true;
        upk.SetFields(QStringLiteral("+LfdNr"));
        u->AppendIndex(upk);
        db_->AppendTableDef(u);

        auto w = db_->CreateTableDef(QStringLiteral("Wechselkurse"));
        w->AppendField(dao::Field(QStringLiteral("Einheit"), dao::dbDouble));
        w->AppendField(Feld(QStringLiteral("Währung"), dao::dbText, 5, true));
        w->AppendField(dao::Field(QStringLiteral("Kurs"), dao::dbDouble));
        w->AppendField(Feld(QStringLiteral("Hauptwährung"), dao::dbText, 5, true));
        w->AppendField(dao::Field(QStringLiteral("Von"), dao::dbDate));
        w->AppendField(dao::Field(QStringLiteral("Bis"), dao::dbDate));
        w->AppendField(dao::Field(QStringLiteral("Nachkommastellen"), dao::dbInteger));
        w->AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong, 0, dao::dbAutoIncrField));
        db_->AppendTableDef(w);

        Öffnen();
    }
    ~TestMandant()
    {
        OffenerMandant() = Mandantstatus{};
        if (db_)
            db_->Close();
    }

    // Opens the shared view as the opening of a client does.
    void Öffnen()
    {
        Mandantstatus& m = OffenerMandant();
        m.MandantDatenbank = db_;
        m.EinstellungenTabelle = db_->OpenRecordset(QStringLiteral("Einstellungen"), dao::RecordsetTyp::Table);
        m.EinstellungenTabelle->SetIndex(QStringLiteral("PrimaryKey"));
        m.AktuellerMandant = 1;
    }
    // Closes it as the closing of a client does.
    void Schließen()
    {
        Mandantstatus& m = OffenerMandant();
        if (m.EinstellungenTabelle)
            m.EinstellungenTabelle->Close();
        m.EinstellungenTabelle.reset();
        m.MandantDatenbank.reset();
    }

    dao::Database& db() { return *db_; }

    // Rows of Einstellungen with the key (any letter case): (Wert, Memowert), Null as "<Null>".
    std::vector<std::pair<QString, QString>> Zeilen(const QString& schlüssel)
    {
        std::vector<std::pair<QString, QString>> z;
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT Wert, Memowert FROM Einstellungen WHERE Einstellung = ?"),
                                     dao::RecordsetTyp::Snapshot, 0, {Variant(schlüssel)});
        for (; !rs->Eof(); rs->MoveNext()) {
            auto text = [](const Variant& v) { return v.isNull() ? QStringLiteral("<Null>") : v.toString(); };
            z.emplace_back(text(rs->Value(0)), text(rs->Value(1)));
        }
        return z;
    }
    // Writes a row directly, bypassing the routines under test.
    void Setzen(const QString& schlüssel, const Variant& wert, const Variant& memowert = Variant::null())
    {
        db_->Execute(QStringLiteral("DELETE FROM Einstellungen WHERE Einstellung = ?"), 0, {Variant(schlüssel)});
        db_->Execute(QStringLiteral("INSERT INTO Einstellungen (Einstellung, Wert, Memowert) VALUES (?, ?, ?)"),
                     dao::dbFailOnError, {Variant(schlüssel), wert, memowert});
    }

private:
    static dao::Field Feld(const QString& name, int16_t typ, int32_t größe, bool leerErlaubt)
    {
        dao::Field f(name, typ, größe);
        f.SetAllowZeroLength(leerErlaubt);
        return f;
    }

    testutil::TempDir dir_;
    dao::Workspace ws_;
    dao::DatabasePtr db_;
};
