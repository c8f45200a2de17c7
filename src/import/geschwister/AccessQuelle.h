#pragma once
// Reading of Jet/Access database files (.MDB) of other programs through libmdb, strictly
// read-only: the file is never opened for writing, so nothing can be set or changed in it.
//
// The interface is plain: the user tables, their fields with Jet type codes, and the rows as
// QVariants in field order. Values map by their Jet type:
//   1 Boolean → bool, 2 Byte / 3 Integer / 4 Long → int, 5 Currency → Currency (exact, four
//   decimals), 6 Single / 7 Double / 16 Numeric → double, 8 Date → QDateTime, 10 Text / 12 Memo →
//   QString; an empty field is a null QVariant (a Boolean is never null).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "base/Currency.h"

Q_DECLARE_METATYPE(Currency)

struct AccessFeld {
    QString Name;
    int16_t Typ = 0;      // Jet type code
    int32_t Größe = 0;    // declared size in bytes
};

// One value of a column as libmdb hands it over (the column's text form; `vorhanden` false for an
// empty field), mapped to its QVariant by the column's Jet type. A text that does not read as
// the type gives a null QVariant.
QVariant AccessWertUmsetzen(int jetTyp, QByteArrayView text, bool vorhanden);

class AccessDatei {
public:
    // Opens the file read-only. Null when it is missing or no Jet database; `fehler` then says why.
    static std::unique_ptr<AccessDatei> Öffnen(const QString& pfad, QString* fehler = nullptr);
    ~AccessDatei();
    AccessDatei(const AccessDatei&) = delete;
    AccessDatei& operator=(const AccessDatei&) = delete;

    const QString& Pfad() const { return pfad_; }
    // The user tables (system tables left out), in the file's order.
    QStringList Tabellen() const;
    // The fields of a table (name compared without regard to case); empty for an unknown table.
    std::vector<AccessFeld> Felder(const QString& tabelle) const;
    // Hands every row to `zeile` (values in field order) until it returns false. False when the
    // table is unknown or cannot be read; `fehler` then says why.
    bool ZeilenLesen(const QString& tabelle, const std::function<bool(const QVariantList&)>& zeile,
                     QString* fehler = nullptr) const;
    // All rows of a table.
    bool Zeilen(const QString& tabelle, std::vector<QVariantList>& zeilen, QString* fehler = nullptr) const;

private:
    AccessDatei() = default;
    struct Daten;
    std::unique_ptr<Daten> d_;
    QString pfad_;
};
