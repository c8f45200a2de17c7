#pragma once
// A client with protocolled master data: records written, changed and deleted through the
// master-data records (their protocol rows as the master-data window leaves them), and, made by
// the test itself, the personal accounts that this edition's clients do not have.
#include <QDir>

#include "Fensterumgebung.h"
#include "base/Satzwerte.h"
#include "masterdata/Stammarten.h"
#include "masterdata/Stammsatz.h"

class Protokollumgebung : public Fensterumgebung {
protected:
    static QString S(const char16_t* t) { return QString::fromUtf16(t); }

    struct Artangabe {
        int16_t art;
        const char* tabelle;
        const char* schlüsselfeld;
        const char* textfeld;
    };

    // A new record of a kind (its key and text field only).
    void Anlegen(const QString& tabelle, const QString& schlüsselfeld, const QString& textfeld, const Variant& schlüssel,
                 const QString& text)
    {
        db().Execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + schlüsselfeld + QStringLiteral(", ") + textfeld +
                         QStringLiteral(") VALUES (?, ?)"),
                     dao::dbFailOnError, {schlüssel, Variant(text)});
    }

    // The stored record as the master-data window reads it.
    Satzwerte Satz(const QString& tabelle, const QString& schlüsselfeld, const Variant& schlüssel)
    {
        auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + tabelle + QStringLiteral(" WHERE ") + schlüsselfeld +
                                         QStringLiteral(" = ?"),
                                     dao::RecordsetTyp::Snapshot, 0, {schlüssel});
        Satzwerte s;
        if (!rs->Eof())
            for (int i = 0; i < rs->FieldCount(); ++i)
                s.Setzen(rs->Fields(i).Name(), rs->Fields(i).Value());
        return s;
    }

    // Saves a changed text field as the master-data window does with its protocol switched on.
    void Ändern(int16_t art, const QString& schlüsselfeld, const QString& textfeld, const Variant& schlüssel, const QString& text,
                const QString& benutzer, Date zeit)
    {
        const Stammart* a = StammartSuchen(art);
        ASSERT_NE(a, nullptr);
        Speicherangaben s;
        s.Art = art;
        s.Werte.Setzen(schlüsselfeld, schlüssel);
        s.Werte.Setzen(textfeld, Variant(text));
        s.Zeilenschlüssel = schlüssel;
        s.AlterSchlüssel = schlüssel;
        s.Protokoll = true;
        s.AlteFeldwerte = Satz(a->Tabelle, schlüsselfeld, schlüssel);
        s.Benutzer = benutzer;
        s.Zeitpunkt = zeit;
        s.Fenstertitel = a->Fenstertitel;
        Testskript t;
        ASSERT_TRUE(StammsatzSpeichern(s));
    }

    // Deletes a record as the master-data window does, its protocol copy included.
    void Löschen(int16_t art, const QString& schlüsselfeld, const Variant& schlüssel, Date zeit)
    {
        const Stammart* a = StammartSuchen(art);
        ASSERT_NE(a, nullptr);
        Löschangaben l;
        l.Art = art;
        l.Schlüssel = schlüssel;
        l.Fenstertitel = a->Fenstertitel;
        l.Protokoll = true;
        l.Satz = Satz(a->Tabelle, schlüsselfeld, schlüssel);
        l.Zeitpunkt = zeit;
        Testskript ja({vbYes});
        ASSERT_TRUE(StammsatzLöschen(l));
    }

    long Zahl(const QString& sql, const std::vector<Variant>& p = {})
    {
        auto rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, 0, p);
        return rs->Eof() ? -1 : long(rs->Value(0).toDouble());
    }

    // Every row of the tables, as one text to compare before and after.
    QString Abbild(const QStringList& tabellen)
    {
        QString s;
        for (const QString& t : tabellen) {
            auto rs = db().OpenRecordset(QStringLiteral("SELECT * FROM ") + t, dao::RecordsetTyp::Snapshot);
            s += t + u':';
            for (; !rs->Eof(); rs->MoveNext()) {
                for (int i = 0; i < rs->FieldCount(); ++i)
                    s += rs->Fields(i).Value().toString() + u'|';
                s += u';';
            }
        }
        return s;
    }

    // The personal accounts and their protocol table, as a client of the edition with open items
    // has them.
    void PersonenkontenAnlegen()
    {
        const auto felder = [](dao::TableDef& td, bool protokoll) {
            if (protokoll)
                td.AppendField(dao::Field(QStringLiteral("LfdNr"), dao::dbLong, 0, dao::dbAutoIncrField));
            const std::tuple<const char16_t*, int16_t, int32_t> liste[] = {
                {u"OPKontoNr", dao::dbText, 20}, {u"Suchname", dao::dbText, 50},   {u"Name", dao::dbText, 60},
                {u"Strasse", dao::dbText, 60},   {u"Geburtstag", dao::dbDate, 0},  {u"Saldo", dao::dbCurrency, 0},
                {u"Aktiv", dao::dbBoolean, 0},   {u"Notiz", dao::dbMemo, 0},       {u"Geändert_am", dao::dbDate, 0},
                {u"Geändert_durch", dao::dbText, 100}};
            for (const auto& [name, typ, größe] : liste) {
                dao::Field f(QString::fromUtf16(name), typ, größe);
                if (typ == dao::dbText || typ == dao::dbMemo)
                    f.SetAllowZeroLength(true);
                td.AppendField(f);
            }
            if (protokoll)
                td.AppendField(dao::Field(S(u"Gelöscht_am"), dao::dbDate, 0));
            dao::Index p(QStringLiteral("PrimaryKey"));
            p.Primary = p.Unique = true;
            p.AppendField(protokoll ? QStringLiteral("LfdNr") : QStringLiteral("OPKontoNr"));
            td.AppendIndex(p);
            if (protokoll) {
                dao::Index s(S(u"Schlüssel"));
                s.AppendField(QStringLiteral("OPKontoNr"));
                td.AppendIndex(s);
            }
        };
        auto basis = db().CreateTableDef(QStringLiteral("Personenkonten"));
        felder(*basis, false);
        db().AppendTableDef(basis);
        auto protokoll = db().CreateTableDef(QStringLiteral("ProtokollPersonenkonten"));
        felder(*protokoll, true);
        db().AppendTableDef(protokoll);
    }

    // A personal account or a protocol row of one.
    void Personenkonto(const QString& tabelle, const std::vector<std::pair<const char16_t*, Variant>>& werte)
    {
        QStringList namen, fragen;
        std::vector<Variant> p;
        for (const auto& [n, v] : werte) {
            namen << QString::fromUtf16(n);
            fragen << QStringLiteral("?");
            p.push_back(v);
        }
        db().Execute(QStringLiteral("INSERT INTO ") + tabelle + QStringLiteral(" (") + namen.join(u',') + QStringLiteral(") VALUES (") +
                         fragen.join(u',') + u')',
                     dao::dbFailOnError, p);
    }

    // The customer 10005 with a text holding quote and semicolon, a Null, a date, an amount, a
    // Yes/No field and a memo with a character outside code page 1252; two earlier versions, a
    // version marked by an earlier deletion, and the protocol of another customer. 10007 was
    // deleted (with one earlier version); 10008 has no protocol rows.
    void PersonenkontenFüllen()
    {
        ASSERT_NO_FATAL_FAILURE(PersonenkontenAnlegen());
        const QString basis = QStringLiteral("Personenkonten"), protokoll = QStringLiteral("ProtokollPersonenkonten");
        Personenkonto(basis, {{u"OPKontoNr", Variant("10005")},
                              {u"Suchname", Variant(S(u"Müller; \"Bäckerei\""))},
                              {u"Name", Variant(S(u"Anna Müller"))},
                              {u"Strasse", Variant::null()},
                              {u"Geburtstag", Variant(Date::fromYmd(1980, 5, 17))},
                              {u"Saldo", Variant(Currency::fromRaw(12345000))},
                              {u"Aktiv", Variant(true)},
                              {u"Notiz", Variant(S(u"Kundin seit 2019 – Łódź"))},
                              {u"Geändert_am", Variant(Date::fromYmdHms(2025, 3, 1, 10, 30, 0))},
                              {u"Geändert_durch", Variant("anna")}});
        Personenkonto(basis, {{u"OPKontoNr", Variant("10008")}, {u"Suchname", Variant("Neu")}, {u"Aktiv", Variant(false)}});
        Personenkonto(protokoll, {{u"OPKontoNr", Variant("10005")},
                                  {u"Suchname", Variant(S(u"Müller"))},
                                  {u"Saldo", Variant(Currency::fromRaw(1000000))},
                                  {u"Aktiv", Variant(true)},
                                  {u"Geändert_am", Variant(Date::fromYmdHms(2024, 6, 1, 9, 0, 0))},
                                  {u"Geändert_durch", Variant("anna")}});
        Personenkonto(protokoll, {{u"OPKontoNr", Variant("10005")},
                                  {u"Suchname", Variant(S(u"Müller \"alt\""))},
                                  {u"Aktiv", Variant(false)},
                                  {u"Geändert_am", Variant(Date::fromYmdHms(2024, 1, 2, 8, 0, 0))},
                                  {u"Geändert_durch", Variant("bernd")},
                                  {u"Gelöscht_am", Variant(Date::fromYmdHms(2024, 1, 5, 12, 0, 0))}});
        Personenkonto(protokoll, {{u"OPKontoNr", Variant("10006")},
                                  {u"Suchname", Variant("Fremd")},
                                  {u"Geändert_am", Variant(Date::fromYmdHms(2024, 7, 1, 9, 0, 0))}});
        for (int i = 0; i < 2; ++i)
            Personenkonto(protokoll, {{u"OPKontoNr", Variant("10007")},
                                      {u"Suchname", Variant(i ? S(u"Schulz") : S(u"Schulz alt"))},
                                      {u"Geändert_am", Variant(Date::fromYmdHms(2024, 2 + i, 1, 9, 0, 0))},
                                      {u"Gelöscht_am", Variant(Date::fromYmdHms(2024, 3, 1, 9, 0, 0))}});
    }
};
