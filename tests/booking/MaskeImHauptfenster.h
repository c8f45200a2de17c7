#pragma once
// The booking entry window as the user meets it, driven by keys alone: opened by "Buchen" >
// "Bearbeiten" inside a real main window, every key to the control that has the focus, the focus
// moved on by Enter and Tab.
#include <map>
#include <memory>
#include <stdexcept>

#include <QApplication>
#include <QTest>

#include "BuchungsUmgebung.h"
#include "Hauptfenster.h"
#include "Tastenfolge.h"
#include "booking/fenster/Buchungsmaske.h"
#include "platform/controls/TDBGrid.h"
#include "testutil.h"

class MaskeImHauptfenster : public BuchungsUmgebung {
protected:
    void SetUp() override
    {
        qputenv("QZBUCH_SHARE", QZ_SHARE_QUELLE);
        BuchungsUmgebung::SetUp();
    }

    void TearDown() override
    {
        haupt_.reset();
        BuchungsUmgebung::TearDown();
        qunsetenv("QZBUCH_SHARE");
    }

    // The window opened by "Buchen" > "Bearbeiten" inside the main window, with the focus in its
    // booking list. A window opened before is closed first.
    Buchungsmaske& Öffnen()
    {
        // The main window stays for the whole test (closing it closes the client, as at the
        // program's end); the booking window is closed with its frame and opened anew.
        if (!haupt_)
            haupt_ = std::make_unique<Hauptfenster>(QSize(1280, 900));
        haupt_->AlleSchließen();
        Buchungsmaske* f = haupt_->MaskeÖffnen();
        EXPECT_TRUE(f);
        if (!f)
            throw std::runtime_error("no booking entry window");
        f->TDBGrid1->setFocus();
        QApplication::processEvents();
        // The frame shows the window at its own size, as far as the area allows, never a strip.
        EXPECT_GE(f->width(), 1000) << f->height();
        EXPECT_GE(f->height(), 700) << f->width();
        return *f;
    }

    // The picture of the whole main window.
    void Foto(const char* name) { testutil::Bildschirmfoto(haupt_->h, QString::fromUtf8(name)); }

    // The keys of the user (tests/common/Tastenfolge.h).
    static QWidget* Fokus() { return tasten::Fokus(); }
    static QString Fokusname() { return tasten::Fokusname(); }
    static void Tippen(const QString& text) { tasten::Tippen(text); }
    static void Taste(Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier) { tasten::Taste(taste, mod); }
    static void Durchtippen(const std::map<QString, QString>& eingaben, const QString& ziel) { tasten::Durchtippen(eingaben, ziel); }

    // The head of a payment typed from the date field on: 15.03.2024, 1200 / 4400, the text, the
    // side "Ausgabe"; the focus ends in the field `bis`.
    static void AusgabeTippen(const QString& text, const QString& bis)
    {
        Tippen(QStringLiteral("15.03.2024"));
        Durchtippen({{QStringLiteral("KontoAusgang"), QStringLiteral("1200")},
                     {QStringLiteral("KontoGegen"), QStringLiteral("4400")},
                     {QStringLiteral("VorlageText"), text},
                     {QStringLiteral("SSDBOptSet1(0).Option(0)"), QStringLiteral("<Rechts>")}},
                    bis);
    }

    std::unique_ptr<Hauptfenster> haupt_;
};
