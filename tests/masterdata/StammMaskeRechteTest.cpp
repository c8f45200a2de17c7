// The commands of the master-data window that hand the record to other parts of the program ask
// for the user's right of their kind first; refused, they show the right's message and open
// nothing. Granted, "Import" shows the import window and reads the list again.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFont>
#include <QSplitter>

#include "StammMaskeUmgebung.h"
#include "core/Programmstatus.h"
#include "ui/Datensteuerung.h"
#include "ui/Fensterregister.h"

namespace {

QString S(const char16_t* t) { return QString::fromUtf16(t); }

using StammMaskeRechte = StammMaskeUmgebung;

struct Rechtfall {
    int16_t art;
    const char16_t* werkzeug;
    int32_t recht;
};

TEST_F(StammMaskeRechte, JederBefehlFragtDasRechtSeinerArt)
{
    const Rechtfall fälle[] = {
        {1, u"Drucken", 67},    {3, u"Drucken", 73},    {4, u"Drucken", 78},    {108, u"Drucken", 78},   {107, u"Drucken", 96},
        {1, u"Listen", 68},     {3, u"Listen", 74},     {4, u"Listen", 79},     {5, u"Listen", 83},      {106, u"Listen", 94},
        {108, u"Listen", 79},   {3, u"Nr + 1", 72},     {3, u"Nr - 1", 72},     {1, u"Import", 64},      {1, u"Protokoll", 66},
        {3, u"Protokoll", 71},  {4, u"Protokoll", 77},  {108, u"Protokoll", 77}, {5, u"Protokoll", 82},
    };
    // Whatever window a command would open is recorded instead.
    QStringList geöffnet;
    for (const char* form : {"KopieKontenrahmen", "Protokollierung"})
        FensterfabrikRegistrieren(QString::fromLatin1(form), [&geöffnet, form](const Fensteraufruf&) -> QWidget* {
            geöffnet << QString::fromLatin1(form);
            return nullptr;
        });
    OffenerMandant().StammdatenProtokollAktiv = true;
    for (const Rechtfall& f : fälle) {
        SCOPED_TRACE(QString::number(f.art).toStdString() + " " + QString::fromUtf16(f.werkzeug).toStdString());
        StammMaske& m = öffnen(f.art);
        QAction* werkzeug = m.Werkzeug(S(f.werkzeug));
        ASSERT_NE(werkzeug, nullptr);
        ASSERT_TRUE(werkzeug->isEnabled());
        Mandantstatus& s = OffenerMandant();
        s.BenutzerverwaltungAktiv = true;
        s.Benutzerrechte.fill(true);
        s.Benutzerrechte[size_t(f.recht)] = false;
        {
            Testskript skript({vbOK});
            m.ActiveBar21_ToolClick(S(f.werkzeug));
            ASSERT_EQ(skript.texte().size(), 1);
            EXPECT_TRUE(skript.texte()[0].startsWith(QStringLiteral("Diese Aktion ist über die Benutzerverwaltung"))) << skript.texte()[0].toStdString();
        }
        EXPECT_TRUE(geöffnet.isEmpty()) << geöffnet.join(u',').toStdString();
        EXPECT_TRUE(werkzeug->isEnabled());
        s.BenutzerverwaltungAktiv = false;
        fenster.reset();
    }
}

TEST_F(StammMaskeRechte, ImportZeigtDenKontenrahmenUndLiestDieListeNeu)
{
    QVariantMap übergeben;
    FensterfabrikRegistrieren(QStringLiteral("KopieKontenrahmen"), [&](const Fensteraufruf& aufruf) -> QWidget* {
        übergeben = aufruf.Daten.toMap();
        auto* d = new QDialog();
        d->setObjectName(QStringLiteral("KopieKontenrahmen"));
        return d;
    });
    // The import window is shown modally and copies an account while it is open.
    ImDialog(QStringLiteral("KopieKontenrahmen"), [this](QDialog& d) {
        db().Execute(QStringLiteral("INSERT INTO Konten (KontoNr, Bezeichnung, Kontoart) VALUES ('4980', 'Sonstiger Betriebsbedarf', 'A')"));
        d.accept();
    });
    StammMaske& m = öffnen(1);
    ASSERT_EQ(m.Data1->RecordCount(), 4);
    m.ActiveBar21_ToolClick(QStringLiteral("Import"));
    EXPECT_EQ(übergeben.value(QStringLiteral("Schrift")).value<QFont>(), m.C1Elastic1->font());
    EXPECT_EQ(m.Data1->RecordCount(), 5) << "the imported account is listed";
    EXPECT_TRUE(m.Werkzeug(QStringLiteral("Import"))->isEnabled());
}

}  // namespace
