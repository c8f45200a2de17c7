#pragma once
// A table of another program read as the source of the foreign-data import: a dBase III file or
// a table of an Access database. Read only: nothing is ever written into the source.
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "base/Variant.h"

class Fremdtabelle {
public:
    virtual ~Fremdtabelle() = default;
    // The field names, in field order.
    virtual QStringList Felder() const = 0;
    // The number of rows.
    virtual long Zeilenzahl() const = 0;
    // Row i (from 0) into `werte`, one value per field (Null for an empty value). False with
    // `fehler` set when the row cannot be read.
    virtual bool ZeileLesen(long i, std::vector<Variant>& werte, QString& fehler) = 0;
};

// A table given row by row in code (tests, and readers that gather their rows first).
class Fremdtabelle_Speicher : public Fremdtabelle {
public:
    Fremdtabelle_Speicher(QStringList felder, std::vector<std::vector<Variant>> zeilen)
        : felder_(std::move(felder)), zeilen_(std::move(zeilen)) {}
    QStringList Felder() const override { return felder_; }
    long Zeilenzahl() const override { return long(zeilen_.size()); }
    bool ZeileLesen(long i, std::vector<Variant>& werte, QString& fehler) override;

private:
    QStringList felder_;
    std::vector<std::vector<Variant>> zeilen_;
};

// Opens a dBase III file (".DBF") read only. Values of character fields are decoded by the
// code page the file names (its language driver or a ".CPG" file beside it): DOS files from
// code page 850, UTF-8 where named, code page 1252 otherwise; numbers come as numbers, logical
// fields as truth values, date fields as dates. Records marked as deleted are not rows.
// Null with `fehler` ("Nr: …" / "Beschreibung: …") when the file cannot be opened.
std::unique_ptr<Fremdtabelle> DBaseÖffnen(const QString& pfad, QString* fehler = nullptr);
// The records of dBase files read on this thread so far (looked at when a file is opened, then
// row by row), over every file. A file whose header promises more than it holds is refused
// before any of its records is read.
qint64 DBaseGeleseneSätze();

// Access databases (".MDB"), read only. The names of the tables that are no system tables, in the
// database's order; empty with `fehler` set when the file cannot be read as one.
QStringList AccessTabellen(const QString& pfad, QString* fehler = nullptr);
// One table of an Access database; null with `fehler` set when it cannot be read.
std::unique_ptr<Fremdtabelle> AccessTabelleÖffnen(const QString& pfad, const QString& tabelle, QString* fehler = nullptr);
