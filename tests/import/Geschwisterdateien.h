#pragma once
// Sibling-program databases for the tests of the take-over: SQLite files with the tables and
// fields the cash book, the invoicing and the payment programs keep, filled row by row.
#include <QString>
#include <QStringList>

#include "Buchungsschreiber.h"
#include "core/Programmstatus.h"
#include "platform/dao/Dao.h"

namespace geschwistertest {

// Adds a table: fields "Name:Typ[:Größe]" separated by ";", the primary key field first.
inline void Tabelle(dao::Database& db, const QString& name, const QString& felder)
{
    auto td = db.CreateTableDef(name);
    QString erstes;
    for (const QString& f : felder.split(u';', Qt::SkipEmptyParts)) {
        const QStringList t = f.split(u':');
        dao::Field feld(t[0], int16_t(t[1].toInt()), t.size() > 2 ? t[2].toInt() : 0);
        if (feld.Type() == dao::dbText)
            feld.SetAllowZeroLength(true);
        td->AppendField(feld);
        if (erstes.isEmpty())
            erstes = t[0];
    }
    dao::Index ix = td->CreateIndex(QStringLiteral("PrimaryKey"));
    ix.SetFields(u'+' + erstes);
    ix.Primary = true;
    td->AppendIndex(ix);
    db.AppendTableDef(td);
}

// A QZ-Kasse database; `mitWährung` adds the currency fields of newer versions.
inline void Kassendatei(const QString& pfad, bool mitWährung)
{
    auto db = ArbeitsbereichHolen().CreateDatabase(pfad);
    Tabelle(*db, QStringLiteral("Journal"),
            QStringLiteral("LfdNr:4;Belegdatum:8;Belegnummer:10:10;Ausgangskonto:10:10;Gegenkonto:10:10;UStKonto:10:10;"
                           "Brutto:5;Netto:5;UStBetrag:5;UStProzent:5;Rechenart:10:1;EA:1;Buchungstext:10:50;FibuExport:1;"
                           "Festschreibungsdatum:8;StapelNr:3") +
                (mitWährung ? QStringLiteral(";Währung:10:5;Währungsbetrag:5") : QString()));
    Tabelle(*db, QStringLiteral("Konten"), QStringLiteral("KontoNr:10:10;Bezeichnung:10:40;Kontoart:10:1;UStProzent:5"));
    db->Close();
}

inline void Faktdatei(const QString& pfad, bool mitWährung)
{
    auto db = ArbeitsbereichHolen().CreateDatabase(pfad);
    Tabelle(*db, QStringLiteral("Rechnungsbuch"),
            QStringLiteral("LfdNr:4;Vorgangsdatum:8;IdentNr:10:10;Export:1;UStIdNr:10:15") +
                (mitWährung ? QStringLiteral(";Währung:10:5") : QString()));
    Tabelle(*db, QStringLiteral("Buchungszeilen"), QStringLiteral("Nr:4;RgBuchNr:4;LfdNr:4;Konto:10:10;Buchungstext:10:120;Soll:5;Haben:5"));
    db->Close();
}

inline void Zahlungsdatei(const QString& pfad, bool mitWährung, bool mitBuchungsdatum = false)
{
    auto db = ArbeitsbereichHolen().CreateDatabase(pfad);
    Tabelle(*db, QStringLiteral("Zahlungen"),
            QStringLiteral("ZahlungNr:4;AbsenderNr:4;ErledigtDatum:8;Erledigt:1;BuchImport:1;Art:10:1;ZahlungGesamt:5") +
                (mitWährung ? QStringLiteral(";Währung:10:5") : QString()) +
                (mitBuchungsdatum ? QStringLiteral(";Buchungsdatum:8") : QString()));
    Tabelle(*db, QStringLiteral("Verwendungszweck"),
            QStringLiteral("Nr:4;ZahlungNr:4;LfdNr:4;Zahlungsbetrag:5;SkontoBetrag:5;OPVorgangNr:10:20;Vorgangsdatum:8;"
                           "Verwendungszweck:10:80"));
    db->Close();
}

// Inserts one row into a table of a sibling file.
inline void Zeile(const QString& pfad, const QString& tabelle, const Feldwerte& werte)
{
    auto db = ArbeitsbereichHolen().OpenDatabase(pfad);
    testutil::ZeileEinfügen(*db, tabelle, werte);
    db->Close();
}

// The values of one field of every row of a table, in the order the rows were added.
inline std::vector<Variant> Spalte(const QString& pfad, const QString& tabelle, const QString& feld)
{
    auto db = ArbeitsbereichHolen().OpenDatabase(pfad);
    std::vector<Variant> werte;
    {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM [%2]").arg(feld, tabelle),
                                    dao::RecordsetTyp::Snapshot);
        for (; !rs->Eof(); rs->MoveNext())
            werte.push_back(rs->Value(0));
    }
    db->Close();
    return werte;
}

}  // namespace geschwistertest
