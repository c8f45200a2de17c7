#pragma once
// The fixture of the year-end tests: an open client of booking year 2024 with a small chart of
// accounts, helpers that write account values and read opening balances back, and a main window
// with its MDI area for the window tests.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "Buchungsschreiber.h"
#include "MandantUmgebung.h"
#include "Testtrigger.h"
#include "core/Programmstatus.h"
#include "platform/dao/Betrag.h"
#include "ui/Hauptfensterdienst.h"

// A main window as the frame is to a window: its MDI area, its status text and its status bar.
class Testhauptfenster : public QMainWindow, public Hauptfensterdienst {
public:
    Testhauptfenster()
    {
        setObjectName(QStringLiteral("MDIForm1"));
        mdi = new QMdiArea(this);
        setCentralWidget(mdi);
        resize(1200, 800);
        vorher_ = HauptfensterdienstInstallieren(this);
    }
    ~Testhauptfenster() override { HauptfensterdienstInstallieren(vorher_); }

    QWidget* FensterÖffnen(const Fensteraufruf& a) override
    {
        const Fensterfabrik f = Fensterfabrik_(a.Form);
        QWidget* w = f ? f(a) : nullptr;
        if (w)
            Arbeitsfenster(w);
        return w;
    }
    QMdiArea* MdiBereich() const override { return mdi; }
    QMdiSubWindow* Arbeitsfenster(QWidget* fenster) override
    {
        QMdiSubWindow* s = mdi->addSubWindow(fenster);
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->show();
        return s;
    }
    void StatustextSetzen(const QString& t) override { status = t; }
    QString StatustextLesen() const override { return status; }
    QWidget* Fenster() override { return this; }
    void StatuszeileAktualisieren(bool geöffnet, const QString& suchname) override
    {
        statuszeileJahr = geöffnet ? OffenerMandant().AktuellesBuchungsjahr : 0;
        statuszeileSuchname = suchname;
    }

    QMdiArea* mdi = nullptr;
    QString status;
    int statuszeileJahr = 0;
    QString statuszeileSuchname;

private:
    Hauptfensterdienst* vorher_ = nullptr;
};

class Jahresabschlussumgebung : public MandantUmgebung {
protected:
    void SetUp() override
    {
        MandantUmgebung::SetUp();
        ASSERT_NO_FATAL_FAILURE(AnlegenUndÖffnen(1, 2024));
    }

    // An account of Konten.
    void KontoAnlegen(const char* nr, bool saldierung, bool mitNull = false, const char* kontoart = "B")
    {
        testutil::ZeileEinfügen(db(), QStringLiteral("Konten"),
                                {{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(nr))},
                                 {QStringLiteral("Bezeichnung"), Variant(QStringLiteral("Konto ") + QString::fromUtf8(nr))},
                                 {QStringLiteral("Kontoart"), Variant(QString::fromUtf8(kontoart))},
                                 {QStringLiteral("Saldierung"), Variant(saldierung)},
                                 {QStringLiteral("MitNullSaldo"), Variant(mitNull)}});
    }

    // A Kontenwerte row with the given fields.
    void WerteSchreiben(const char* konto, int16_t jahr, const Feldwerte& felder)
    {
        Feldwerte f{{QStringLiteral("KontoNr"), Variant(QString::fromUtf8(konto))}, {QStringLiteral("Buchungsjahr"), Variant(jahr)}};
        f.insert(f.end(), felder.begin(), felder.end());
        testutil::ZeileEinfügen(db(), QStringLiteral("Kontenwerte"), f);
    }

    // The opening balance of a row as "Soll/Haben" ("-" for Null), or "keine Zeile".
    QString Anfangsbestand(const char* konto, int16_t jahr)
    {
        dao::RecordsetPtr rs = db().OpenRecordset(QStringLiteral("SELECT ABSoll, ABHaben FROM Kontenwerte WHERE KontoNr = ? AND Buchungsjahr = ?"),
                                                  dao::RecordsetTyp::Snapshot, dao::dbReadOnly,
                                                  {Variant(QString::fromUtf8(konto)), Variant(jahr)});
        if (rs->Eof())
            return QStringLiteral("keine Zeile");
        auto text = [](const Variant& v) {
            return v.isNullOrEmpty() ? QStringLiteral("-") : QString::number(dao::BetragOderNull(v).toDouble(), 'f', 2);
        };
        return text(rs->Value(0)) + u'/' + text(rs->Value(1));
    }

    // One value of the first row of a statement.
    Variant Wert(const QString& sql, const std::vector<Variant>& params = {})
    {
        dao::RecordsetPtr rs = db().OpenRecordset(sql, dao::RecordsetTyp::Snapshot, dao::dbReadOnly, params);
        return rs->Eof() ? Variant() : rs->Value(0);
    }

    long Anzahl(const QString& sql, const std::vector<Variant>& params = {})
    {
        return long(Wert(sql, params).toLong());
    }
};
