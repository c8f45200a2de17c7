#pragma once
// The kinds of master data whose changes and deletions are protocolled, and the two queries over
// a kind's protocol table. Key values always enter the queries as bound values, whatever their
// type, so that a key holding an apostrophe is read like any other.
#include <cstdint>
#include <optional>

#include <QString>

#include "base/Variant.h"
#include "platform/dao/Dao.h"

struct Protokollart {
    int16_t Art = 0;
    QString Basistabelle;    // "Konten"
    QString Textfeld;        // shown beside the key in messages
    QString Schlüsselfeld;   // the key field the caller passes
    // "Protokoll" + base table.
    QString Protokolltabelle() const { return QStringLiteral("Protokoll") + Basistabelle; }
};

// The kind of `art` (1 accounts, 3 booking templates, 4 assets, 5 cost centres, 6 personal
// accounts, 108 low-value assets); none for any other value.
std::optional<Protokollart> ProtokollartZu(int16_t art);

// The protocol rows of one key, newest change first (one bound parameter: the key).
QString ÄnderungenAbfrage(const Protokollart& a);
// Every deletion row of the kind, by key, the latest deletion of a key first.
QString LöschungenAbfrage(const Protokollart& a);

// Opens the protocol rows of `schlüssel` (a dynaset) and the deletion rows (a snapshot).
dao::RecordsetPtr ÄnderungenÖffnen(dao::Database& db, const Protokollart& a, const Variant& schlüssel);
dao::RecordsetPtr LöschungenÖffnen(dao::Database& db, const Protokollart& a);
