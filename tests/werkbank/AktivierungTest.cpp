// The activation after every modal window, on a platform that gives none back by itself (the
// offscreen platform, as a bare X server without a window manager): each window and box of the
// program, opened as the user opens it and left by keys, gives the activation back to the window it
// was opened from, the focus goes to the control that had it there, and a key typed next reaches
// that control.
#include <QMessageBox>
#include <QWindow>

#include "Werkbank.h"
#include "booking/Buchungsentwurf.h"
#include "booking/fenster/Buchungsmaske.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/ui/Testskript.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "reports/listen/fenster/StammTabellen.h"

namespace {

QString Name(const QWidget* w)
{
    if (!w)
        return u("(keiner)");
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            return p->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

// Counts the keys that reach a control.
class Tastenzähler : public QObject {
public:
    explicit Tastenzähler(QWidget* w) : w_(w) { w->installEventFilter(this); }
    ~Tastenzähler() override
    {
        if (w_)
            w_->removeEventFilter(this);
    }
    int Tasten = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            ++Tasten;
        return false;
    }

private:
    QPointer<QWidget> w_;
};

// What stood when a modal window showed: the window it was opened from and that window's focused
// control.
struct Öffnung {
    bool Gezeigt = false;
    QPointer<QWidget> Fenster;
    QPointer<QWidget> Fokus;
    QString Fokusname;
};

// While it lives, boxes show as the program's real windows (the offscreen platform counts as a
// screen, as it does for the print dialog); the test answers them by keys. Their texts are kept.
class EchteBoxen {
public:
    EchteBoxen() : vorher_(MeldungsanzeigeSetzen({}))
    {
        Meldungsanzeige a = vorher_;
        a.bildschirm = [] { return true; };
        a.meldung = [this](const QString& text, int flags, const QString& titel) {
            texte << text;
            return vorher_.meldung(text, flags, titel);
        };
        MeldungsanzeigeSetzen(a);
    }
    ~EchteBoxen() { MeldungsanzeigeSetzen(vorher_); }
    EchteBoxen(const EchteBoxen&) = delete;
    EchteBoxen& operator=(const EchteBoxen&) = delete;
    QStringList texte;

private:
    Meldungsanzeige vorher_;
};

// While it lives, every box that is active with a focused button is answered by Enter (its
// preselected button), as the user answers it; counts them.
class Boxantworten {
public:
    Boxantworten()
    {
        uhr_.setInterval(20);
        QObject::connect(&uhr_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || !QApplication::focusWidget())
                return;
            ++Beantwortet;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        uhr_.start();
    }
    int Beantwortet = 0;

private:
    QTimer uhr_;
};

class Modalfenster;

struct Fall {
    const char* Name;
    void (Modalfenster::*Ablauf)();
};

void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.Name;
}

class Modalfenster : public Werkbank, public ::testing::WithParamInterface<Fall> {
public:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The windows of these tests are shown on purpose; the tests close them themselves.
        if (wächter)
            wächter->stop();
    }

    // Opens the modal window named `name` (object name or class) by `öffnen`, as the user does,
    // and runs `drinnen` in it once it is active with a focused control; `drinnen` leaves it by keys.
    // A window still open after `drinnen`, or another modal window left open after it, fails the
    // test and is cancelled.
    static Öffnung Modal(const QString& name, const std::function<void()>& öffnen, const std::function<void(QWidget&)>& drinnen)
    {
        Öffnung ö;
        ö.Fenster = QApplication::activeWindow();
        bool fertig = false;
        int wartend = 0;
        QTimer uhr;
        uhr.setInterval(20);
        QObject::connect(&uhr, &QTimer::timeout, [&] {
            QPointer<QWidget> m = QApplication::activeModalWidget();
            if (fertig) {
                // Nothing else may wait for an answer once the window is left.
                if (!m) {
                    wartend = 0;
                    return;
                }
                if (++wartend < 250)
                    return;
                ADD_FAILURE() << "a modal window stayed open: " << Name(m).toStdString() << " \"" << m->windowTitle().toStdString() << '"';
                Meldungsskript still;
                if (auto* d = qobject_cast<QDialog*>(m.data()))
                    d->done(QDialog::Rejected);
                else
                    m->close();
                return;
            }
            if (!m || (m->objectName() != name && QString::fromLatin1(m->metaObject()->className()) != name) || !m->isActiveWindow()
                || !QApplication::focusWidget()) {
                // Another modal window, or this one without an active control, does not wait forever.
                if (m && ++wartend >= 250) {
                    ADD_FAILURE() << "waiting for " << name.toStdString() << ", open: " << Name(m).toStdString() << " \""
                                  << m->windowTitle().toStdString() << "\", active " << m->isActiveWindow() << ", focus "
                                  << Name(QApplication::focusWidget()).toStdString();
                    wartend = 0;
                    Meldungsskript still;
                    if (auto* d = qobject_cast<QDialog*>(m.data()))
                        d->done(QDialog::Rejected);
                    else
                        m->close();
                }
                return;
            }
            wartend = 0;
            fertig = true;
            ö.Gezeigt = true;
            if (ö.Fenster && ö.Fenster->focusWidget()) {
                ö.Fokus = ö.Fenster->focusWidget();
                ö.Fokusname = Name(ö.Fokus);
            }
            Ereignisse();
            drinnen(*m);
            if (m && QApplication::activeModalWidget() == m) {
                ADD_FAILURE() << name.toStdString() << " stayed open";
                Meldungsskript still;
                if (auto* d = qobject_cast<QDialog*>(m.data()))
                    d->done(QDialog::Rejected);
                else
                    m->close();
            }
        });
        uhr.start();
        öffnen();
        uhr.stop();
        Ereignisse();
        EXPECT_TRUE(ö.Gezeigt) << name.toStdString() << " did not show";
        return ö;
    }

    // After the modal window: the window it was opened from is active, its control that had the
    // focus has it again, and a key typed next (into the window that has the keyboard) reaches it.
    // Where no control of the window had the focus (the main window without a work window), the
    // key reaches the window, and its access keys open the main menu.
    // `fokusname` names the control where the window itself puts the focus after the modal
    // window (instead of the one that had it before).
    static void Zurückgegeben(const Öffnung& ö, const QString& fokusname = {})
    {
        ASSERT_TRUE(ö.Gezeigt);
        ASSERT_TRUE(ö.Fenster) << "the window it was opened from is gone";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == ö.Fenster; }, 60000))
            << "active: " << Name(QApplication::activeWindow()).toStdString() << ", not " << Name(ö.Fenster).toStdString();
        QWidget* fokus = QApplication::focusWidget();
        if (!fokusname.isEmpty()) {
            // The control itself, or the editor of a cell of the grid so named.
            const QWidget* gitter = fokus;
            while (gitter && !qobject_cast<const QAbstractItemView*>(gitter))
                gitter = gitter->parentWidget();
            EXPECT_EQ(Name(gitter && gitter->isAncestorOf(fokus) ? gitter : fokus).toStdString(), fokusname.toStdString());
        } else if (!ö.Fokusname.isEmpty()) {
            ASSERT_TRUE(ö.Fokus) << ö.Fokusname.toStdString() << " is gone";
            EXPECT_EQ(fokus, ö.Fokus.data()) << "the focus is in " << Name(fokus).toStdString() << ", not in " << ö.Fokusname.toStdString();
        } else if (fokus) {
            EXPECT_EQ(fokus->window(), ö.Fenster.data()) << Name(fokus).toStdString();
        }
        QWindow* tastatur = QGuiApplication::focusWindow();
        ASSERT_TRUE(tastatur) << "no window has the keyboard";
        EXPECT_EQ(tastatur, ö.Fenster->windowHandle()) << tastatur->objectName().toStdString();
        QWidget* ziel = fokus ? fokus : ö.Fenster.data();
        {
            Tastenzähler zähler(ziel);
            QTest::keyClick(tastatur, Qt::Key_Shift);
            Ereignisse();
            EXPECT_EQ(zähler.Tasten, 1) << "the key did not reach " << Name(ziel).toStdString();
        }
        if (!fokus && qobject_cast<QMainWindow*>(ö.Fenster.data())) {
            QTest::keyClick(tastatur, Qt::Key_B, Qt::AltModifier);
            Ereignisse();
            auto* menü = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_TRUE(menü && menü->title().remove(u'&') == u("Buchen")) << "Alt+B opened no menu";
            for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i) {
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
                Ereignisse();
            }
        }
    }

    // The work window a command opens, with the focus in the control named `feld`.
    QWidget* Arbeitsfenster(const QString& befehl, const QString& feld)
    {
        QMdiSubWindow* s = Öffnen({befehl, [befehl](MDIForm1& m) { m.Befehl(befehl); }});
        EXPECT_TRUE(s) << befehl.toStdString();
        if (!s)
            return nullptr;
        auto* f = s->widget()->findChild<QWidget*>(feld);
        EXPECT_TRUE(f) << feld.toStdString();
        if (f) {
            f->setFocus(Qt::MouseFocusReason);
            Ereignisse();
            EXPECT_EQ(QApplication::focusWidget(), f);
        }
        return s->widget();
    }

    // Clicks the tool `name` of a tool band as the mouse does.
    static void Werkzeugklick(QWidget* fenster, const QString& name)
    {
        for (QToolBar* band : fenster->findChildren<QToolBar*>())
            for (QAction* a : band->actions())
                if (a->objectName() == name) {
                    QWidget* knopf = band->widgetForAction(a);
                    ASSERT_TRUE(knopf && knopf->isVisible() && knopf->isEnabled()) << name.toStdString();
                    QTest::mouseClick(knopf, Qt::LeftButton);
                    return;
                }
        FAIL() << "no tool " << name.toStdString();
    }

    // Presses the button named `name` of the window by keys: it gets the focus, Enter presses it.
    static void Knopf(QWidget& fenster, const QString& name)
    {
        auto* k = fenster.findChild<QWidget*>(name);
        ASSERT_TRUE(k && k->isVisible() && k->isEnabled()) << name.toStdString();
        k->setFocus(Qt::TabFocusReason);
        Ereignisse();
        Taste(Qt::Key_Return);
    }

    // ----- the cases ---------------------------------------------------------------------------

    // "Stammdaten" > "Neuen Mandanten anlegen", left by Esc.
    void NeuerMandant()
    {
        Zurückgegeben(Modal(u("MandantWechselForm"), [&] { h->Befehl(u("StammdatenMandantNeu")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // "Konten kopieren" from the accounts window's tool "Import", left by "Schließen".
    void KontenKopieren()
    {
        QWidget* konten = Arbeitsfenster(u("StammdatenKonten"), u("TDBGrid1"));
        ASSERT_TRUE(konten);
        Zurückgegeben(Modal(u("KopieKontenrahmen"), [&] { Werkzeugklick(konten, u("Import")); },
                            [](QWidget& d) { Knopf(d, u("Command1(0)")); }));
    }

    // "Allgemeine Einstellungen" over the booking window, left by "Abbruch".
    void AllgemeineEinstellungen()
    {
        ASSERT_TRUE(Arbeitsfenster(u("BuchenBearbeiten"), u("TDBGrid1")));
        Zurückgegeben(Modal(u("OptionenAllgemeines"), [&] { h->Befehl(u("OptionenAllgemeines")); },
                            [](QWidget& d) { Knopf(d, u("Commask1(0)")); }));
    }

    // The currency window, left by Esc.
    void Währungsangaben()
    {
        Zurückgegeben(Modal(u("Währungsangaben"), [&] { h->Befehl(u("OptionenWährungsangaben")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The year window, left by "Schließen".
    void Jahresfenster()
    {
        Zurückgegeben(Modal(u("BuchungsjahrWechsel"), [&] { h->Befehl(u("BuchenBuchungsjahr")); },
                            [](QWidget& d) { Knopf(d, u("Commask(0)")); }));
    }

    // The booking window's options (Alt+P from its list), left by Esc.
    void Maskenoptionen()
    {
        ASSERT_TRUE(Arbeitsfenster(u("BuchenBearbeiten"), u("TDBGrid1")));
        Zurückgegeben(Modal(u("BuchungsOptionen"), [] { Taste(Qt::Key_P, Qt::AltModifier); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The correction dialog (Del in the booking list), left by Esc.
    void Korrektur()
    {
        ASSERT_TRUE(Arbeitsfenster(u("BuchenBearbeiten"), u("TDBGrid1")));
        Zurückgegeben(Modal(u("Korrekturbuchung"), [] { Taste(Qt::Key_Delete); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The document window (Ctrl+F9 in a new booking's date field), left by Esc; the booking typed
    // next lands in its fields.
    void Belegdokument()
    {
        auto* f = dynamic_cast<Buchungsmaske*>(Arbeitsfenster(u("BuchenBearbeiten"), u("TDBGrid1")));
        ASSERT_TRUE(f);
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f->Bearbeitungsmodus);
        ASSERT_EQ(QApplication::focusWidget(), f->TDBDate1[0]);
        Zurückgegeben(Modal(u("BelegDokuExtERg"), [] { Taste(Qt::Key_F9, Qt::ControlModifier); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The statement import, left by Esc.
    void Kontoauszugimport()
    {
        Zurückgegeben(Modal(u("ImportKontoauszug"), [&] { h->Befehl(u("ImportKontoauszug")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The journal backup, left by Esc.
    void Journalsicherung()
    {
        Zurückgegeben(Modal(u("JournalSicherung"), [&] { h->Befehl(u("OptionenJournalsicherung")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
    }

    // The statement import, and inside it the folder choice ("Importlaufwerk"), left by Esc: the
    // folder choice gives the activation back to the import, the import to the main window.
    void KontoauszugimportMitOrdnerwahl()
    {
        Zurückgegeben(Modal(u("ImportKontoauszug"), [&] { h->Befehl(u("ImportKontoauszug")); }, [](QWidget& d) {
            Zurückgegeben(Modal(u("mBrowseDialog"), [&] { Knopf(d, u("Importlaufwerk")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
            Taste(Qt::Key_Escape);
        }));
    }

    // A box asked from a dialog, shown as the real window: the journal backup's closing box gives the
    // activation back to the backup window (which puts its focus on "Schließen" after the run); the
    // backup window, left by Esc, gives it back to the main window.
    void BoxAusDialog()
    {
        Zurückgegeben(Modal(u("JournalSicherung"), [&] { h->Befehl(u("OptionenJournalsicherung")); }, [](QWidget& d) {
            EchteBoxen boxen;
            const Öffnung box = Modal(u("QMessageBox"), [&] { Knopf(d, u("Command1(1)")); }, [](QWidget&) { Taste(Qt::Key_Return); });
            EXPECT_EQ(boxen.texte.join(u(" / ")).toStdString(), "Die Journalsicherung ist beendet!");
            EXPECT_EQ(box.Fenster.data(), &d);
            Zurückgegeben(box, u("Command1(0)"));
            Taste(Qt::Key_Escape);
        }));
    }

    // The window a box was opened from is hidden by the program while the box is open: the box,
    // answered by Enter, gives the activation up the chain of openers, to the main window the
    // journal backup was opened from, and its keys work again.
    void ÖffnerVerborgen()
    {
        Zurückgegeben(Modal(u("JournalSicherung"), [&] { h->Befehl(u("OptionenJournalsicherung")); }, [](QWidget& d) {
            EchteBoxen boxen;
            const Öffnung box = Modal(u("QMessageBox"), [&] { Knopf(d, u("Command1(1)")); }, [&d](QWidget&) {
                d.hide();
                Ereignisse();
                Taste(Qt::Key_Return);
            });
            EXPECT_EQ(box.Fenster.data(), &d);
        }));
    }

    // The print dialog of a list window (its tool "Drucken"), left by Esc: nothing is printed.
    void Druckdialog()
    {
        QWidget* liste = Arbeitsfenster(u("AuswertenKontenplan"), u("TDBGrid1"));
        ASSERT_TRUE(liste);
        EchteBoxen boxen;
        Zurückgegeben(Modal(u("DruckLL"), [&] { Werkzeugklick(liste, u("Drucken")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
        EXPECT_TRUE(boxen.texte.isEmpty()) << boxen.texte.join(u(" / ")).toStdString();
    }

    // The depreciation run of the depreciation list: "Markieren ein", then "Buchen" (Alt+U) asks
    // whether to post and names what it posted, both boxes shown as the real windows and answered
    // by Enter; the list gets the activation back.
    void Abschreibungslauf()
    {
        KontoAnlegen({"0400", "Technische Anlagen", "B", "B", "A", 0, 0});
        KontoAnlegen({"4830", "Abschreibungen", "A", "G", "A", 0, 0});
        testutil::ZeileEinfügen(db(), u("Anlagen"),
                                {{u("Nr"), Variant(int16_t(18))},
                                 {u("Bezeichnung1"), Variant(u("Drucker"))},
                                 {u("Ausgangskonto"), Variant(u("0400"))},
                                 {u("Gegenkonto"), Variant(u("4830"))},
                                 {u("Anschaffungsdatum"), Variant(Date::fromYmd(2020, 4, 10))},
                                 {u("Aufteilungsart"), Variant(u("J"))},
                                 {u("AfADauer"), Variant(int16_t(10))},
                                 {u("Restwert"), Variant(Euro(5000))},
                                 {u("LetztesAfAJahr"), Variant(int16_t(2023))}});
        testutil::ZeileEinfügen(db(), u("AFATabellen"),
                                {{u("AnlageNr"), Variant(int16_t(18))},
                                 {u("Jahr"), Variant(int16_t(2024))},
                                 {u("Wert"), Variant(Euro(1200))},
                                 {u("Restwert"), Variant(Euro(3800))},
                                 {u("Status"), Variant(false)}});
        QWidget* liste = Arbeitsfenster(u("BuchenAbschreibungen"), u("TDBGrid2"));
        ASSERT_TRUE(liste);
        ASSERT_GT(static_cast<TDBGrid*>(liste->findChild<QWidget*>(u("TDBGrid2")))->ZeilenAnzahl(), 0);
        Werkzeugklick(liste, u("Markieren ein"));
        Ereignisse();
        EchteBoxen boxen;
        Öffnung ö;
        ö.Fenster = h.data();
        ö.Fokus = QApplication::focusWidget();
        ö.Fokusname = Name(ö.Fokus);
        int beantwortet = 0;
        {
            Boxantworten antworten;
            Taste(Qt::Key_U, Qt::AltModifier);
            beantwortet = antworten.Beantwortet;
        }
        ö.Gezeigt = beantwortet > 0;
        ASSERT_EQ(boxen.texte.size(), 2) << boxen.texte.join(u(" / ")).toStdString();
        EXPECT_EQ(beantwortet, 2);
        EXPECT_TRUE(boxen.texte[1].contains(u("Erzeugte Buchungen: 1"))) << boxen.texte[1].toStdString();
        // Alt+U was the tool's: it opened no menu besides.
        EXPECT_FALSE(QApplication::activePopupWidget()) << Name(QApplication::activePopupWidget()).toStdString();
        Zurückgegeben(ö);
    }

    // The split amount dialog, asked when an account with automatic VAT is typed into a split line
    // and taken by Enter, left by Esc; the booking window puts the focus back into its split grid,
    // where Enter goes on to the next cell.
    void Splitt()
    {
        db().Execute(u("UPDATE Konten SET USTProzent = 19 WHERE KontoNr = '1576'"), dao::dbFailOnError);
        db().Execute(u("UPDATE Konten SET AutomatikUST = '1576' WHERE KontoNr = '4930'"), dao::dbFailOnError);
        auto* f = dynamic_cast<Buchungsmaske*>(Arbeitsfenster(u("BuchenBearbeiten"), u("TDBGrid1")));
        ASSERT_TRUE(f);
        Taste(Qt::Key_F9);
        ASSERT_TRUE(f->Bearbeitungsmodus);
        Taste(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(f->TabOne1->currentIndex(), 1);
        f->TDBGrid2->setFocus(Qt::MouseFocusReason);
        f->TDBGrid2->SetRow(0);
        f->TDBGrid2->SetCol(Splittentwurf::KontoNr);
        Ereignisse();
        Zurückgegeben(Modal(u("SplittAufteilung"),
                            [] {
                                for (const char* z : {"4", "9", "3", "0"})
                                    Taste(Qt::Key(QChar::fromLatin1(*z).unicode()));
                                Taste(Qt::Key_Return);

                            },
                            [](QWidget&) { Taste(Qt::Key_Escape); }),
                      u("TDBGrid2"));
    }

    // The ELSTER window's authentication ("Authentifizierung", pressed by Enter), left by Esc.
    void Elster()
    {
        QVariantMap d{{u("Jahr"), 2024}, {u("Zeitraum"), 1}, {u("Art"), 1}, {u("Summe"), u("190")},
                      {u("Werte"), QVariantList{QVariantList{u("81"), u("1000")}, QVariantList{u("83"), u("190")}}}};
        QMdiSubWindow* s = Öffnen({u("mElster"), [d](MDIForm1& m) {
                                       Fensteraufruf a{u("mElster"), d, QString(), &m};
                                       a.Suche = Wiederfinden::Nie;
                                       FensterÖffnen(a);
                                   }});
        ASSERT_TRUE(s);
        QWidget* fenster = s->widget();
        // The certificate named in the settings cannot be read: two boxes follow the dialog, shown as
        // the real windows and answered by Enter; the window's button keeps the focus.
        EchteBoxen boxen;
        Boxantworten antworten;
        Zurückgegeben(Modal(u("mElsterZertifikat"), [&] { Knopf(*fenster, u("Command1(5)")); }, [](QWidget&) { Taste(Qt::Key_Escape); }));
        EXPECT_EQ(antworten.Beantwortet, 2) << boxen.texte.join(u(" / ")).toStdString();
    }

    // The ZIP backup, left by Esc.
    void Datensicherung()
    {
        Zurückgegeben(Modal(u("ZipSicherungNeu"), [&] { h->Befehl(u("OptionenDatensicherung")); }, [](QWidget& d) { Knopf(d, u("commask(0)")); }));
    }
};

}  // namespace

TEST_P(Modalfenster, GibtDieAktivierungZurück)
{
    (this->*GetParam().Ablauf)();
    testutil::Bildschirmfoto(h, u("Aktivierung_") + QString::fromUtf8(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Fenster, Modalfenster,
                         ::testing::Values(Fall{"NeuerMandant", &Modalfenster::NeuerMandant},
                                           Fall{"KontenKopieren", &Modalfenster::KontenKopieren},
                                           Fall{"AllgemeineEinstellungen", &Modalfenster::AllgemeineEinstellungen},
                                           Fall{"Waehrungsangaben", &Modalfenster::Währungsangaben},
                                           Fall{"Jahresfenster", &Modalfenster::Jahresfenster},
                                           Fall{"Maskenoptionen", &Modalfenster::Maskenoptionen},
                                           Fall{"Korrektur", &Modalfenster::Korrektur},
                                           Fall{"Belegdokument", &Modalfenster::Belegdokument},
                                           Fall{"Kontoauszugimport", &Modalfenster::Kontoauszugimport},
                                           Fall{"Journalsicherung", &Modalfenster::Journalsicherung},
                                           Fall{"Datensicherung", &Modalfenster::Datensicherung},
                                           Fall{"KontoauszugimportMitOrdnerwahl", &Modalfenster::KontoauszugimportMitOrdnerwahl},
                                           Fall{"BoxAusDialog", &Modalfenster::BoxAusDialog},
                                           Fall{"OeffnerVerborgen", &Modalfenster::ÖffnerVerborgen},
                                           Fall{"Druckdialog", &Modalfenster::Druckdialog},
                                           Fall{"Abschreibungslauf", &Modalfenster::Abschreibungslauf},
                                           Fall{"Splitt", &Modalfenster::Splitt},
                                           Fall{"Elster", &Modalfenster::Elster}),
                         [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.Name); });
