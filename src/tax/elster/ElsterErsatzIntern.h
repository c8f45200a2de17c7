#pragma once
// The pieces of the ELSTER substitute: certificate files, the schema check, the protocol file.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Certificate files (PKCS#12). Each answers an EricCode.
int32_t ZertifikatPrüfen(const QByteArray& datei);
int32_t ZertifikatÖffentlicherSchlüssel(const QByteArray& datei, const QString& pin, QByteArray& schlüssel);
int32_t ZertifikatEigenschaftenXml(const QByteArray& datei, const QString& pin, QByteArray& xml);

// The data part of a processed document (the element inside Nutzdaten) against the schema of its
// kind in `verzeichnis`. The errors found, empty when it is valid; `fehlt` when the schema is missing.
QStringList NutzdatenPrüfen(const QByteArray& nutzdaten, const QString& verzeichnis, bool& fehlt);
// Whether a whole document is well-formed XML (no external entities, no network); the reason when not.
bool XmlWohlgeformt(const QByteArray& xml, QString& fehler);

// The protocol of a checked return: a PDF file at `pdf` through the report engine, and the complete
// XML beside it (same name, extension ".XML"). False with the reason.
bool ProtokollSchreiben(const QString& pdf, const QByteArray& xml, const QString& datenart, bool vorschau, const QString& fusszeile,
                        QString& fehler);
