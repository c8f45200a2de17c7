#pragma once
// A sheet of an XLSX file read back through the zip layer: each cell's kind, value and the format
// code of its style, by its reference ("B5").
#include <map>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "platform/zip/Zip.h"
#include "testutil.h"

// One cell of a sheet read back from an XLSX file: "n" number, "s" text, and the format code of
// its style.
struct Blattzelle {
    QString Typ, Wert, Format;
};
using Blatt = std::map<QString, Blattzelle>;   // by reference ("B5")

inline Blatt XlsxLesen(const QString& datei)
{
    testutil::TempDir aus;
    EXPECT_TRUE(Zip::Entpacken(datei, aus.path()).ok());
    auto lesen = [&](const QString& name) {
        QFile f(aus.file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QStringList texte;
    {
        QXmlStreamReader x(lesen(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QStringLiteral("t"))
                texte << x.readElementText();
    }
    // numFmtId → code: the built-in ones and those of the file.
    std::map<QString, QString> codes{{QStringLiteral("0"), QStringLiteral("General")}, {QStringLiteral("1"), QStringLiteral("0")}, {QStringLiteral("2"), QStringLiteral("0.00")}, {QStringLiteral("3"), QStringLiteral("#,##0")}, {QStringLiteral("4"), QStringLiteral("#,##0.00")}};
    QStringList stile;                  // cellXfs index → code
    {
        QXmlStreamReader x(lesen(QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == QStringLiteral("numFmt"))
                codes[x.attributes().value(QStringLiteral("numFmtId")).toString()] = x.attributes().value(QStringLiteral("formatCode")).toString();
            if (t == QXmlStreamReader::StartElement && x.name() == QStringLiteral("cellXfs"))
                inXfs = true;
            if (t == QXmlStreamReader::EndElement && x.name() == QStringLiteral("cellXfs"))
                inXfs = false;
            if (t == QXmlStreamReader::StartElement && inXfs && x.name() == QStringLiteral("xf")) {
                const QString id = x.attributes().value(QStringLiteral("numFmtId")).toString();
                stile << (codes.count(id) ? codes[id] : id);
            }
        }
    }
    Blatt b;
    QXmlStreamReader x(lesen(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    Blattzelle z;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement && x.name() == QStringLiteral("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            z = {x.attributes().value(QStringLiteral("t")).toString(), QString(), stile.value(x.attributes().value(QStringLiteral("s")).toInt())};
            if (z.Typ.isEmpty())
                z.Typ = QStringLiteral("n");
        } else if (t == QXmlStreamReader::StartElement && x.name() == QStringLiteral("v")) {
            z.Wert = x.readElementText();
            if (z.Typ == QStringLiteral("s"))
                z.Wert = texte.value(z.Wert.toInt());
            b[ref] = z;
        }
    }
    return b;
}

