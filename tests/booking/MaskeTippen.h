#pragma once
// Typing into the booking entry window as the user does: fields get the focus, amounts are typed
// over, lookups are chosen as a click in their list does, and a whole booking is typed and saved
// with Enter in its save field. Also the exchange rates the currency bookings need.
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "booking/fenster/Buchungsmaske.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBCombo.h"
#include "platform/controls/TDBGrid.h"
#include "posting/fenster/Korrekturbuchung.h"
#include "testutil.h"

namespace maske {

inline void Werkzeug(Buchungsmaske& f, const char* name)
{
    f.ActiveBar21_ToolClick(QString::fromUtf8(name));
}

// Types a text into a field (the field gets the focus first).
inline void Tippen(QWidget* feld, const QString& text)
{
    feld->setFocus();
    QTest::keyClicks(feld, text);
}

// Types an amount over what a number field shows.
inline void Betrag(TDBNumber* feld, const QString& text)
{
    feld->setFocus();
    feld->selectAll();
    QTest::keyClicks(feld, text);
}

inline void Taste(QWidget* feld, Qt::Key taste, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    feld->setFocus();
    QTest::keyClick(feld, taste, mod);
}

// Chooses an entry of a lookup as a click in its list does.
inline void Wählen(TDBCombo* c, const QString& gebunden)
{
    c->SetBoundText(gebunden);
    emit c->activated(c->currentIndex());
}

// The rate of a currency against the main currency of the open client from a day on.
inline void Kurs(dao::Database& db, const char* währung, Date von, double kurs)
{
    testutil::ZeileEinfügen(db, QStringLiteral("Wechselkurse"),
                            {{QStringLiteral("Hauptwährung"), Variant(OffenerMandant().AktuelleHauptwährung)},
                             {QStringLiteral("Währung"), Variant(QString::fromUtf8(währung))},
                             {QStringLiteral("Von"), Variant(von)},
                             {QStringLiteral("Kurs"), Variant(kurs)},
                             {QStringLiteral("Einheit"), Variant(1.0)},
                             {QStringLiteral("Nachkommastellen"), Variant(int16_t(2))}});
}

// One booking typed field by field in a window in view mode: accounts, text, computation
// (0 Brutto, 1 Brutto with typed VAT, 2 Netto, 3 Netto with typed VAT; a typed VAT is 10), the
// amount in its save field (Brutto, Netto or, with a currency, the currency amount), saved with
// Enter there. Returns whether the window left input mode; a booking that did not save is
// closed.
inline bool PerTastenBuchen(Buchungsmaske& f, Date datum, const char* ausgang, const char* gegen, int art,
                            const char* betrag, const char* währung = nullptr)
{
    Werkzeug(f, "Neu");
    if (!f.Bearbeitungsmodus)
        return false;
    f.TDBDate1[0]->SetValue(Variant(datum));
    Wählen(f.KontoAusgang, QString::fromUtf8(ausgang));
    Wählen(f.KontoGegen, QString::fromUtf8(gegen));
    f.VorlageText->SetText(QStringLiteral("Szenario"));
    f.Rechenartoption[size_t(art)]->click();
    int feld = art >= 2 ? 2 : 0;
    if (währung) {
        f.Währung->setCurrentText(QString::fromUtf8(währung));
        f.Währung_ItemChange();
        feld = 3;
    }
    f.Speicherfeldname = f.TDBNumber1[size_t(feld)]->DataField;
    Betrag(f.TDBNumber1[size_t(feld)], QString::fromUtf8(betrag));
    if (art == 1 || art == 3)
        Betrag(f.TDBNumber1[1], QStringLiteral("10"));
    Taste(f.TDBNumber1[size_t(feld)], Qt::Key_Return);
    if (!f.Bearbeitungsmodus)
        return true;
    Werkzeug(f, "Schließen");
    return false;
}

// Answers the next reversal dialog with "OK" as soon as it shows.
inline void KorrekturBestätigen(QObject* besitzer = nullptr)
{
    auto* warten = new QTimer(besitzer);
    QObject::connect(warten, &QTimer::timeout, [warten] {
        if (auto* d = qobject_cast<Korrekturbuchung*>(QApplication::activeModalWidget())) {
            d->Command1[1]->click();
            warten->stop();
            warten->deleteLater();
        }
    });
    warten->start(10);
}

// Reverses the current booking of the window with Del in its booking list, answering the
// reversal dialog with "OK".
inline void Umkehren(Buchungsmaske& f)
{
    KorrekturBestätigen(&f);
    Taste(f.TDBGrid1, Qt::Key_Delete);
}

}  // namespace maske
