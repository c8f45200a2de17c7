// What a bookkeeper still met in the work windows of a real main window, driven by keys: lists
// whose columns fill them with their headings whole, balances and rows that stay while a window
// asks, sizes that survive another window, keys typed as one quick chord, a visible cell cursor,
// and Esc and the focus where a keyboard user expects them.
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>

#include "Werkbank.h"
#include "booking/fenster/Buchungsmaske.h"
#include "core/Einstellungen.h"
#include "documents/fenster/BelegDokuExtERg.h"
#include "platform/controls/Eingabefelder.h"
#include "platform/controls/TDBGrid.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {

QString Name(const QWidget* w)
{
    if (!w)
        return u("(keiner)");
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_"))
            return p->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

QString Fokusname() { return Name(QApplication::focusWidget()); }

// While it lives, boxes show as the program's real windows; the test answers them by keys. Their
// texts are kept.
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
// preselected button); `vorher` runs first on each box.
class Boxantworten {
public:
    explicit Boxantworten(std::function<void(QMessageBox&)> vorher = {}) : vorher_(std::move(vorher))
    {
        uhr_.setInterval(20);
        QObject::connect(&uhr_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || !QApplication::focusWidget())
                return;
            ++Beantwortet;
            if (vorher_)
                vorher_(*box);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        uhr_.start();
    }
    int Beantwortet = 0;

private:
    std::function<void(QMessageBox&)> vorher_;
    QTimer uhr_;
};

class Bildschirm : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        // The dialogs of these tests are shown on purpose; the tests close them themselves.
        if (wächter)
            wächter->stop();
    }

    QMdiSubWindow* Befehlsfenster(const char* befehl)
    {
        const QString b = u(befehl);
        return Öffnen({b, [b](MDIForm1& m) { m.Befehl(b); }});
    }

    // Runs `drinnen` in the modal window named `name` (object name or class) that `öffnen` opens,
    // once it is active with a focused control; `drinnen` leaves it by keys. False when it did not
    // show; a window still open afterwards fails the test and is cancelled.
    static bool Modal(const QString& name, const std::function<void()>& öffnen, const std::function<void(QWidget&)>& drinnen)
    {
        bool gezeigt = false;
        QTimer uhr;
        uhr.setInterval(20);
        QObject::connect(&uhr, &QTimer::timeout, [&] {
            QPointer<QWidget> m = QApplication::activeModalWidget();
            if (gezeigt || !m || (m->objectName() != name && QString::fromLatin1(m->metaObject()->className()) != name)
                || !m->isActiveWindow() || !QApplication::focusWidget())
                return;
            gezeigt = true;
            uhr.stop();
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
        EXPECT_TRUE(gezeigt) << name.toStdString() << " did not show";
        return gezeigt;
    }

    // Puts the focus on the control named `name` of `fenster` as Tab does.
    static void Fokus(QWidget& fenster, const QString& name)
    {
        auto* w = fenster.findChild<QWidget*>(name);
        ASSERT_TRUE(w && w->isVisible() && w->isEnabled()) << name.toStdString();
        w->setFocus(Qt::TabFocusReason);
        Ereignisse();
        ASSERT_EQ(Fokusname(), name);
    }

    // Presses the button named `name` by keys: it gets the focus, Enter presses it.
    static void Knopf(QWidget& fenster, const QString& name)
    {
        ASSERT_NO_FATAL_FAILURE(Fokus(fenster, name));
        Taste(Qt::Key_Return);
    }
};

// How the shown columns of a list use its width: each heading whole, each of the named columns'
// cells whole, and the columns together filling the rows' width (no empty strip at the right, no
// scrolling to the side).
void SpaltenFüllen(TDBGrid& g, const QStringList& ganzeZellen, const std::string& wann)
{
    SCOPED_TRACE(wann);
    QHeaderView* kopf = g.horizontalHeader();
    const int breite = g.viewport()->width();
    int summe = 0;
    for (int i = 0; i < g.SpaltenAnzahl(); ++i) {
        if (kopf->isSectionHidden(i))
            continue;
        const int px = kopf->sectionSize(i);
        summe += px;
        const TDBSpalte& sp = g.Columns(i);
        // A heading of two lines breaks after a hyphen or at a blank.
        static const QRegularExpression umbruch(QStringLiteral("\\n|(?<=-)|\\s"));
        for (const QString& zeile : sp.Kopftext().split(umbruch, Qt::SkipEmptyParts))
            EXPECT_GE(px, kopf->fontMetrics().horizontalAdvance(zeile) + 8) << "heading \"" << zeile.toStdString() << "\" is cut";
        if (ganzeZellen.contains(sp.DataField))
            for (int z = 0; z < g.ZeilenAnzahl(); ++z) {
                const QString text = g.CellText(i, g.ZeilenBookmark(z));
                EXPECT_GE(px, g.fontMetrics().horizontalAdvance(text) + 6) << "cell \"" << text.toStdString() << "\" is cut";
            }
    }
    EXPECT_GE(summe, breite * 9 / 10) << "the columns fill " << summe << " of " << breite << " px";
    EXPECT_LE(summe, breite) << "the columns reach beyond the list";
    EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
}

}  // namespace

// The account sheet from the main menu, on screens of 1366 × 768 and 1600 × 1000, opened twice:
// its account list's columns fill the list, KontoNr, names and account types whole, when it opens,
// maximised and back in a narrower frame.
TEST_F(Bildschirm, TheAccountSheetsAccountColumnsFillTheListAtEveryOpeningAndSize)
{
    for (int öffnung = 0; öffnung < 2; ++öffnung) {
        const QSize bildschirm = öffnung == 0 ? QSize(1366, 768) : QSize(1600, 1000);
        SCOPED_TRACE(öffnung == 0 ? "first opening, 1366 x 768" : "second opening, 1600 x 1000");
        h->resize(bildschirm);
        Ereignisse();
        QMdiSubWindow* s = Befehlsfenster("AuswertenKontoblatt");
        ASSERT_TRUE(s);
        auto* konten = s->widget()->findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(konten);
        ASSERT_GT(konten->ZeilenAnzahl(), 5);
        Ereignisse();
        SpaltenFüllen(*konten, {u("KontoNr"), u("Kontoart")}, "opened");
        testutil::Bildschirmfoto(h, u("bildschirm_kontoblatt_%1").arg(öffnung));
        s->showMaximized();
        Ereignisse();
        SpaltenFüllen(*konten, {u("KontoNr"), u("Kontoart")}, "maximised");
        s->showNormal();
        s->resize(h->mdiArea()->viewport()->width() * 9 / 10, s->height());
        Ereignisse();
        SpaltenFüllen(*konten, {u("KontoNr"), u("Kontoart")}, "narrower");
        testutil::Bildschirmfoto(h, u("bildschirm_kontoblatt_schmal_%1").arg(öffnung));
        // Closed by keys: Esc in the account list.
        konten->setFocus(Qt::TabFocusReason);
        Ereignisse();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Ereignisse();
        EXPECT_TRUE(Rahmen().isEmpty());
    }
}

namespace {

// Dark pixels (text) per pixel column of `bild` within rows `oben` … `unten`, from `links` on for
// `breite` columns.
QList<int> Tinte(const QImage& bild, int links, int breite, int oben, int unten)
{
    QList<int> t;
    for (int x = links; x < links + breite && x < bild.width(); ++x) {
        int n = 0;
        for (int y = oben; y < unten; ++y)
            n += qGray(bild.pixel(x, y)) < 100;
        t << n;
    }
    return t;
}

// Whether the heading of column `spalte` of `g` begins on screen as its text begins: the ink of its
// first letter, where the section's ink starts, matches that letter drawn alone in the header's
// font (the sort mark at the section's right is left out). A centred heading wider than its column
// shows a later letter first.
bool KopfBeginntRichtig(TDBGrid& g, int spalte, std::string& warum)
{
    QHeaderView* kopf = g.horizontalHeader();
    const QImage bild = kopf->viewport()->grab().toImage();
    // The band of the headings, between the caption bar and the filter bar.
    const int zeile = kopf->fontMetrics().height() + 8;
    const int oben = (g.Caption().isEmpty() ? 0 : zeile) + 2;
    const int unten = bild.height() - (g.FilterBar() ? zeile : 0) - 2;
    const TDBStil* stil = g.Styles(g.Columns(spalte).HeadingStyle);
    const int bildbreite = stil && !stil->Picture.isNull() ? stil->Picture.width() + 4 : 0;
    const QList<int> abschnitt = Tinte(bild, kopf->sectionViewportPosition(spalte) + 1, kopf->sectionSize(spalte) - bildbreite - 3, oben, unten);
    const QString text = g.Columns(spalte).Kopftext();
    QImage muster(kopf->fontMetrics().horizontalAdvance(text) + 20, unten - oben, QImage::Format_RGB32);
    muster.fill(Qt::white);
    {
        QPainter p(&muster);
        p.setFont(kopf->font());
        p.setPen(Qt::black);
        p.drawText(muster.rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    const QList<int> buchstabe = Tinte(muster, 0, muster.width(), 0, muster.height());
    const auto erste = [](const QList<int>& t) { return int(std::find_if(t.begin(), t.end(), [](int n) { return n > 0; }) - t.begin()); };
    const int a = erste(abschnitt), b = erste(buchstabe);
    const int breite = kopf->fontMetrics().horizontalAdvance(text.left(1)) - 1;
    if (a >= abschnitt.size() || b + breite > buchstabe.size()) {
        warum = "no heading drawn";
        return false;
    }
    int abweichung = 0, summe = 0;
    for (int x = 0; x < breite; ++x) {
        abweichung += std::abs(abschnitt.value(a + x) - buchstabe[b + x]);
        summe += buchstabe[b + x];
    }
    warum = "the first letter's ink differs by " + std::to_string(abweichung) + " of " + std::to_string(summe) + " pixels";
    return abweichung * 3 <= summe;
}

}  // namespace

// The account sheet in a frame the user made narrow (952 pixels on a screen of 1366 × 768), its
// accounts sorted by KontoNr: a heading that does not fit its column keeps its beginning (it is
// shortened at its end) and is drawn beside the sort mark, not under it.
TEST_F(Bildschirm, ANarrowAccountSheetsHeadingsKeepTheirBeginning)
{
    h->resize(1366, 768);
    Ereignisse();
    QMdiSubWindow* s = Befehlsfenster("AuswertenKontoblatt");
    ASSERT_TRUE(s);
    s->showNormal();
    s->resize(952, s->height());
    Ereignisse();
    auto* konten = s->widget()->findChild<TDBGrid*>(u("TDBGrid1"));
    ASSERT_TRUE(konten);
    testutil::Bildschirmfoto(h, u("bildschirm_kontoblatt_952"));
    QHeaderView* kopf = konten->horizontalHeader();
    int geprüft = 0;
    for (int i = 0; i < konten->SpaltenAnzahl(); ++i) {
        // The headings of one line (one that wraps, as "Auto-USt", shows its lines centred).
        static const QRegularExpression umbruch(QStringLiteral("[\\s-]"));
        if (kopf->isSectionHidden(i) || konten->Columns(i).Kopftext().contains(umbruch))
            continue;
        SCOPED_TRACE(konten->Columns(i).Kopftext().toStdString());
        std::string warum;
        EXPECT_TRUE(KopfBeginntRichtig(*konten, i, warum)) << "the heading is cut at its beginning: " << warum;
        ++geprüft;
    }
    EXPECT_GE(geprüft, 3);
    Meldungsskript still;
    s->close();
}

namespace {

// What the booking window shows of the current booking beside its fields: the two account panels
// (caption, Vorsaldo and Neusaldo in debit and credit) and the three balance displays.
QStringList Saldenanzeige(Buchungsmaske& f)
{
    QStringList t;
    for (size_t k = 0; k < 2; ++k) {
        t << f.TKonto[k]->Caption();
        for (int z : {0, 2})
            for (int s : {1, 2})
                t << f.TKontoWerte[k].Value(z, s).toString();
    }
    for (C1Elastic* c : f.C1Saldo)
        t << c->Caption();
    return t;
}

}  // namespace

// A booking shown in the booking window keeps its balances when the window's options close, by
// Esc and by OK: Vorsaldo and Neusaldo of both panels and the account numbers stay.
TEST_F(Bildschirm, TheBookingMasksBalancesStayWhenItsOptionsClose)
{
    QMdiSubWindow* s = Befehlsfenster("BuchenBearbeiten");
    ASSERT_TRUE(s);
    auto* f = dynamic_cast<Buchungsmaske*>(s->widget());
    ASSERT_TRUE(f);
    ASSERT_NO_FATAL_FAILURE(Fokus(*f, u("TDBGrid1")));
    Taste(Qt::Key_Home, Qt::ControlModifier);
    const QStringList vorher = Saldenanzeige(*f);
    ASSERT_GT(vorher[0].size(), u("Ausg-Kto: ").size()) << vorher.join(u(" | ")).toStdString();
    ASSERT_GT(vorher[5].size(), u("Geg-Kto: ").size()) << vorher.join(u(" | ")).toStdString();
    ASSERT_FALSE(vorher[3].isEmpty() && vorher[4].isEmpty()) << "no Neusaldo shown: " << vorher.join(u(" | ")).toStdString();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Esc");
        ASSERT_TRUE(Modal(u("BuchungsOptionen"), [] { Taste(Qt::Key_P, Qt::AltModifier); }, [&](QWidget& d) {
            if (ok)
                Knopf(d, u("Commask1(1)"));
            else
                Taste(Qt::Key_Escape);
        }));
        EXPECT_EQ(Saldenanzeige(*f).join(u(" | ")).toStdString(), vorher.join(u(" | ")).toStdString());
        EXPECT_EQ(Fokusname(), u("TDBGrid1"));
    }
    testutil::Bildschirmfoto(h, u("bildschirm_buchungsmaske_nach_optionen"));
}

// Ctrl+F9 in a new booking opens the document window however quickly the chord is typed: Ctrl let
// go after F9, or before it.
TEST_F(Bildschirm, CtrlF9OpensTheDocumentWindowAlsoAsAQuickChord)
{
    QMdiSubWindow* s = Befehlsfenster("BuchenBearbeiten");
    ASSERT_TRUE(s);
    auto* f = dynamic_cast<Buchungsmaske*>(s->widget());
    ASSERT_TRUE(f);
    ASSERT_NO_FATAL_FAILURE(Fokus(*f, u("TDBGrid1")));
    Taste(Qt::Key_F9);
    ASSERT_TRUE(f->Bearbeitungsmodus);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f->TDBDate1[0]));
    for (const bool strgZuerst : {false, true}) {
        SCOPED_TRACE(strgZuerst ? "Ctrl let go first" : "F9 let go first");
        EXPECT_TRUE(Modal(u("BelegDokuExtERg"), [&] {
            QWidget* w = QApplication::focusWidget();
            QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
            QTest::keyPress(w, Qt::Key_F9, Qt::ControlModifier);
            if (strgZuerst) {
                QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
                QTest::keyRelease(w, Qt::Key_F9, Qt::NoModifier);
            } else {
                QTest::keyRelease(w, Qt::Key_F9, Qt::ControlModifier);
                QTest::keyRelease(w, Qt::Key_Control, Qt::NoModifier);
            }
            Ereignisse();
        }, [](QWidget&) { Taste(Qt::Key_Escape); }));
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(f->TDBDate1[0]));
    }
    Meldungsskript still;
    Taste(Qt::Key_Escape);
}

// The journal restore over a backup of the client's journal: while it asks whether to restore, its
// list still shows the backup's rows under the heading that counts them; answered "Nein", nothing
// changes. Answered "Ja", the rows stay behind every later question and the closing message.
TEST_F(Bildschirm, TheJournalRestoreKeepsItsRowsWhileItAsks)
{
    ASSERT_TRUE(Modal(u("JournalSicherung"), [&] { h->Befehl(u("OptionenJournalsicherung")); }, [](QWidget& d) {
        Testskript skript({vbOK});
        Knopf(d, u("Command1(1)"));
        Taste(Qt::Key_Escape);
    }));
    ASSERT_TRUE(Modal(u("JournalSicherung"), [&] { h->Befehl(u("OptionenJournalrücksicherung")); }, [&](QWidget& d) {
        auto* liste = d.findChild<TDBGrid*>(u("TDBGrid1"));
        ASSERT_TRUE(liste);
        const long zeilen = liste->ZeilenAnzahl();
        ASSERT_GT(zeilen, 2);
        const QString kopf = liste->Caption();
        const QString erste = liste->CellText(0, liste->ZeilenBookmark(0));
        EchteBoxen boxen;
        EXPECT_TRUE(Modal(u("QMessageBox"), [&] { Knopf(d, u("Command1(1)")); }, [&](QWidget&) {
            EXPECT_EQ(liste->ZeilenAnzahl(), zeilen);
            EXPECT_EQ(liste->Caption(), kopf);
            EXPECT_EQ(liste->CellText(0, liste->ZeilenBookmark(0)), erste);
            testutil::Bildschirmfoto(&d, u("bildschirm_journalruecksicherung_frage"));
            Taste(Qt::Key_Escape);
        }));
        ASSERT_EQ(boxen.texte.size(), 1) << boxen.texte.join(u(" / ")).toStdString();
        EXPECT_TRUE(boxen.texte.first().startsWith(u("Achtung! Bei dieser Rücksicherung"))) << boxen.texte.first().toStdString();
        EXPECT_EQ(liste->ZeilenAnzahl(), zeilen);

        // Answered "Ja": behind every later box (the check of the split bookings, the closing
        // message) the list still shows the backup's rows under its heading.
        boxen.texte.clear();
        QStringList leerHinter;
        {
            Boxantworten antworten([&](QMessageBox& box) {
                if (liste->ZeilenAnzahl() != zeilen || liste->Caption() != kopf
                    || liste->CellText(0, liste->ZeilenBookmark(0)) != erste)
                    leerHinter << box.text();
                if (box.text().startsWith(u"Soll die Verbindung"))
                    testutil::Bildschirmfoto(&d, u("bildschirm_journalruecksicherung_splittfrage"));
                // The restore's own question is answered "Ja", the others with their default.
                if (box.text().startsWith(u"Achtung! Bei dieser Rücksicherung"))
                    Taste(Qt::Key_Left);
            });
            Knopf(d, u("Command1(1)"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &d; }, 60000));
            Ereignisse();
        }
        ASSERT_GE(boxen.texte.size(), 3) << boxen.texte.join(u(" / ")).toStdString();
        EXPECT_TRUE(boxen.texte[1].startsWith(u("Soll die Verbindung Normal- zu Splittbuchungen"))) << boxen.texte[1].toStdString();
        EXPECT_EQ(boxen.texte.last(), u("Die Journalrücksicherung ist beendet!"));
        EXPECT_TRUE(leerHinter.isEmpty()) << "the list changed behind: " << leerHinter.join(u(" / ")).toStdString();
        EXPECT_EQ(liste->ZeilenAnzahl(), zeilen);
        Taste(Qt::Key_Escape);
    }));
}

// "Festschreiben (GoBD)" of January by keys, both boxes answered by Enter: the focus then goes to
// the month list, where the user chooses the month to lock next (the button that ran the lock is
// disabled, January having no open bookings left), not to "Schließen".
TEST_F(Bildschirm, AfterALockTheFocusIsWhereTheUserGoesOn)
{
    ASSERT_TRUE(Modal(u("BuchungsjahrWechsel"), [&] { h->Befehl(u("BuchenBuchungsjahr")); }, [](QWidget& d) {
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("Combo1")));
        auto* monat = d.findChild<QComboBox*>(u("Combo1"));
        while (monat->currentIndex() != 1) {
            const int vorher = monat->currentIndex();
            Taste(vorher > 1 ? Qt::Key_Up : Qt::Key_Down);
            ASSERT_NE(monat->currentIndex(), vorher);
        }
        auto* knopf = d.findChild<QPushButton*>(u("Commask(3)"));
        ASSERT_TRUE(knopf->isEnabled()) << "January has open bookings";
        EchteBoxen boxen;
        {
            Boxantworten antworten;
            Knopf(d, u("Commask(3)"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return antworten.Beantwortet == 2 && QApplication::activeModalWidget() == &d; }, 60000));
            Ereignisse();
        }
        ASSERT_EQ(boxen.texte.size(), 2) << boxen.texte.join(u(" / ")).toStdString();
        EXPECT_TRUE(boxen.texte[1].startsWith(u("Es wurden 1 Buchungen erfolgreich festgeschrieben."))) << boxen.texte[1].toStdString();
        EXPECT_FALSE(knopf->isEnabled());
        EXPECT_EQ(Fokusname(), u("Combo1"));
        testutil::Bildschirmfoto(&d, u("bildschirm_festschreiben"));
        Knopf(d, u("Commask(0)"));
    }));
}

// "Festschreiben + Monatsabschluss" of January by keys: January is then a locked month, and the
// month list goes on to the first month that is not locked, February, with the focus where the
// user goes on. Esc leaves the window open (it closes only through "Schließen").
TEST_F(Bildschirm, AfterAMonthClosingTheListGoesOnToTheNextMonth)
{
    ASSERT_TRUE(Modal(u("BuchungsjahrWechsel"), [&] { h->Befehl(u("BuchenBuchungsjahr")); }, [](QWidget& d) {
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("Combo1")));
        auto* monat = d.findChild<QComboBox*>(u("Combo1"));
        ASSERT_EQ(monat->currentIndex(), 1) << "the list starts at the first month that is not locked";
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("Option1(1)")));
        Taste(Qt::Key_Space);
        ASSERT_TRUE(d.findChild<QRadioButton*>(u("Option1(1)"))->isChecked());
        auto* knopf = d.findChild<QPushButton*>(u("Commask(3)"));
        ASSERT_TRUE(knopf->isEnabled()) << "January has open bookings";
        EchteBoxen boxen;
        {
            Boxantworten antworten;
            Knopf(d, u("Commask(3)"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return antworten.Beantwortet == 2 && QApplication::activeModalWidget() == &d; }, 60000));
            Ereignisse();
        }
        ASSERT_EQ(boxen.texte.size(), 2) << boxen.texte.join(u(" / ")).toStdString();
        EXPECT_TRUE(boxen.texte[0].contains(u("- den Monat Januar abschließen"))) << boxen.texte[0].toStdString();
        EXPECT_TRUE(d.findChild<QCheckBox*>(u("Monat(0)"))->isChecked());
        EXPECT_EQ(monat->currentIndex(), 2);
        EXPECT_EQ(monat->currentText(), u("Februar"));
        EXPECT_EQ(Fokusname(), knopf->isEnabled() ? u("Commask(3)") : u("Combo1"));
        testutil::Bildschirmfoto(&d, u("bildschirm_monatsabschluss"));
        Taste(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activeModalWidget(), &d) << "Esc closed the window";
        Knopf(d, u("Commask(0)"));
    }));
}

namespace {

// How many pixels of the cell show the highlight colour (as its background or a frame).
int Markiert(const TDBGrid& g, const QImage& bild, const QModelIndex& zelle)
{
    const QColor farbe = g.palette().color(QPalette::Highlight);
    const QRect r = g.visualRect(zelle).intersected(bild.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += bild.pixelColor(x, y) == farbe;
    return n;
}

// Whether the current cell of the grid is marked on screen; where the cells are edited one by one,
// it is marked apart from the other cells of its row.
bool ZellcursorSichtbar(TDBGrid& g, bool zellenweise)
{
    const QModelIndex i = g.currentIndex();
    if (!i.isValid())
        return false;
    const QImage bild = g.viewport()->grab().toImage();
    const QModelIndex nachbar = g.model()->index(i.row(), i.column() == 0 ? 1 : 0);
    return Markiert(g, bild, i) > 0 && (!zellenweise || Markiert(g, bild, nachbar) < Markiert(g, bild, i));
}

}  // namespace

// The e-invoice window of a new booking with an invoice of two VAT rates read in: in each of its
// three grids the focused cell is visible. Esc while a cell is edited ends only the edit; the next
// Esc closes the window.
TEST_F(Bildschirm, TheEInvoiceWindowShowsItsCellCursorAndEscEndsAnEditFirst)
{
    const QString rg = dir.path() + u("cii_zwei_saetze.xml");
    ASSERT_TRUE(QFile::copy(testutil::fixture(u("erechnung/cii_zwei_saetze.xml")), rg));
    BelegDokuExtERg::DateiwahlSetzen([rg](const QString&, const QString&, const QString&, const QString&) { return rg; });
    EXPECT_TRUE(Modal(u("BelegDokuExtERg"), [&] {
        Fensteraufruf a{u("BelegDokuExtERg"), QVariantMap{{u("Datei"), QString()}, {u("Neu"), true}, {u("EditErlaubt"), true}}, QString(), h};
        a.Suche = Wiederfinden::Nie;
        FensterÖffnen(a);
    }, [&](QWidget& d) {
        {
            Meldungsskript still;
            Knopf(d, u("Command1(5)"));
        }
        for (const char* name : {"TDBGrid1(2)", "TDBGrid1(1)", "TDBGrid1(0)"}) {
            SCOPED_TRACE(name);
            auto* g = d.findChild<TDBGrid*>(u(name));
            ASSERT_TRUE(g);
            if (!g->isVisible()) {
                auto* seiten = d.findChild<QTabWidget*>(u("C1Tab1"));
                for (int i = 0; i < seiten->count() && !g->isVisible(); ++i)
                    seiten->setCurrentIndex(i);
                Ereignisse();
            }
            ASSERT_NO_FATAL_FAILURE(Fokus(d, u(name)));
            ASSERT_GT(g->ZeilenAnzahl(), 1);
            Taste(Qt::Key_Down);
            // The amounts are a list whose rows are marked; the other two are edited cell by cell.
            const bool zellenweise = u(name) != u"TDBGrid1(2)";
            EXPECT_TRUE(ZellcursorSichtbar(*g, zellenweise)) << "no cell cursor";
            if (zellenweise) {
                const int spalte = g->currentIndex().column();
                Taste(Qt::Key_Tab);
                ASSERT_NE(g->currentIndex().column(), spalte) << "Tab goes on to the next cell";
                EXPECT_TRUE(ZellcursorSichtbar(*g, true)) << "no cell cursor in the next cell";
            }
            testutil::Bildschirmfoto(&d, u("bildschirm_erechnung_") + u(name).mid(9, 1));
        }
        // The contra account of the first rate, typed and then left by Esc.
        auto* zuweisungen = d.findChild<TDBGrid*>(u("TDBGrid1(1)"));
        auto* seiten = d.findChild<QTabWidget*>(u("C1Tab1"));
        for (int i = 0; i < seiten->count() && !zuweisungen->isVisible(); ++i)
            seiten->setCurrentIndex(i);
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("TDBGrid1(1)")));
        Taste(Qt::Key_Home, Qt::ControlModifier);
        Taste(Qt::Key_Right);
        Taste(Qt::Key_Right);
        QTest::keyClicks(QApplication::focusWidget(), u("84"));
        Ereignisse();
        ASSERT_TRUE(zuweisungen->EditActive());
        // Esc as the keyboard delivers it: pressed in the cell's editor, let go wherever the focus
        // is then.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
        Ereignisse();
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
        Ereignisse();
        EXPECT_FALSE(zuweisungen->EditActive());
        EXPECT_TRUE(d.isVisible()) << "Esc in a cell closed the window";
        ASSERT_EQ(Fokusname(), u("TDBGrid1(1)"));
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Escape);
        Ereignisse();
        if (QApplication::focusWidget())
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Escape);
        Ereignisse();
        EXPECT_FALSE(d.isVisible()) << "the second Esc did not close the window";
    }));
    BelegDokuExtERg::DateiwahlSetzen({});
}

// The pre-return window maximised, the ELSTER window opened over it and left by "Schließen": the
// pre-return comes back maximised, with the focus in the control that had it.
TEST_F(Bildschirm, ThePreReturnKeepsItsSizeAndFocusAfterTheElsterWindow)
{
    for (const auto& [k, w] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ElsterAbsenderName", "Müller & Söhne"}, {"ElsterAbsenderStrasse", "Hauptstraße 1"}, {"ElsterAbsenderPLZ", "70173"},
             {"ElsterAbsenderOrt", "Stuttgart"}, {"ElsterSteuerNr", "93815/08152"}, {"ElsterBundesland", "0"}, {"ElsterFinanzamt", "0"}})
        ASSERT_TRUE(EinstellungSchreiben(u(k), u(w)));
    QMdiSubWindow* ustva = Befehlsfenster("AuswertenUStVA");
    ASSERT_TRUE(ustva);
    ustva->showMaximized();
    Ereignisse();
    ASSERT_TRUE(ustva->isMaximized());
    ASSERT_NO_FATAL_FAILURE(Fokus(*ustva->widget(), u("Combo1(0)")));
    for (const Arbeitsaufruf& a : Arbeitsfenster())
        if (a.Name == u"mElster") {
            QMdiSubWindow* elster = Öffnen(a);
            ASSERT_TRUE(elster);
            Ereignisse();
            testutil::Bildschirmfoto(h, u("bildschirm_elster_ueber_ustva"));
            Knopf(*elster->widget(), u("Command1(0)"));
            Ereignisse();
        }
    ASSERT_EQ(Rahmen().size(), 1);
    EXPECT_EQ(h->mdiArea()->activeSubWindow(), ustva);
    EXPECT_TRUE(ustva->isMaximized()) << "the pre-return lost its size";
    EXPECT_EQ(Fokusname(), u("Combo1(0)"));
    testutil::Bildschirmfoto(h, u("bildschirm_ustva_nach_elster"));
}

// The print dialog of the chart of accounts, with a file as the output: Tab goes through it as it
// is read, the output, the file options with the file name, the report files, and the date,
// currency, OK and Abbruch at its foot last.
TEST_F(Bildschirm, ThePrintDialogsTabChainFollowsReadingOrder)
{
    QMdiSubWindow* s = Befehlsfenster("AuswertenKontenplan");
    ASSERT_TRUE(s);
    QAction* drucken = nullptr;
    for (QAction* a : s->widget()->findChildren<QAction*>())
        if (a->objectName() == u"Drucken")
            drucken = a;
    ASSERT_TRUE(drucken);
    EchteBoxen boxen;   // the print dialog shows on the offscreen platform as on a screen
    EXPECT_TRUE(Modal(u("DruckLL"), [&] { drucken->trigger(); }, [](QWidget& d) {
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("Art(0)")));
        Taste(Qt::Key_A, Qt::AltModifier);   // "D&atei"
        ASSERT_EQ(Fokusname(), u("Art(3)"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.findChild<QWidget*>(u("Exportdatei"))->isEnabled(); }, 60000));
        QStringList kette{Fokusname()};
        for (int i = 0; i < 40; ++i) {
            Taste(Qt::Key_Tab);
            if (Fokusname() == kette.first())
                break;
            kette << Fokusname();
        }
        // "Report ändern" and OK wait for a report file to be chosen.
        EXPECT_EQ(kette.join(u", ").toStdString(),
                  "Art(3), DateiArt(0), commask(7), Exportdatei, commask(4), EmailAusgabe, ZipArchiv, List1, commask(3), Reportdatum, "
                  "Waehrung, commask(0)");
        testutil::Bildschirmfoto(&d, u("bildschirm_druckdialog"));
        Taste(Qt::Key_Escape);
    }));
}

// The ZIP restore leaves by Esc before a restore and after one alike.
TEST_F(Bildschirm, TheZipRestoreLeavesByEscAlsoAfterARestore)
{
    ASSERT_TRUE(Modal(u("ZipSicherungNeu"), [&] { h->Befehl(u("OptionenDatensicherung")); }, [](QWidget& d) {
        Meldungsskript still;
        Knopf(d, u("commask(1)"));
        Knopf(d, u("commask(0)"));
    }));
    EXPECT_TRUE(Modal(u("ZipSicherungNeu"), [&] { h->Befehl(u("OptionenDatenrücksicherung")); }, [](QWidget& d) {
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc before a restore";
    }));
    EXPECT_TRUE(Modal(u("ZipSicherungNeu"), [&] { h->Befehl(u("OptionenDatenrücksicherung")); }, [](QWidget& d) {
        // The whole set, the client's file only, restored by keys; every box answered.
        ASSERT_NO_FATAL_FAILURE(Fokus(d, u("Sicherungssatz(3)")));
        for (int i = 0; i < 3; ++i)
            Taste(Qt::Key_Up);
        ASSERT_TRUE(d.findChild<QRadioButton*>(u("Sicherungssatz(0)"))->isChecked());
        Taste(Qt::Key_Tab);
        ASSERT_EQ(Fokusname(), u("Vorbelegung(0)"));
        Taste(Qt::Key_Space);
        auto* rücksichern = d.findChild<QPushButton*>(u("commask(1)"));
        ASSERT_TRUE(rücksichern && rücksichern->isEnabled());
        {
            Meldungsskript skript({vbOK, vbOK, vbOK, vbOK, vbOK, vbOK}, [](const QString&) {});
            Knopf(d, u("commask(1)"));
            EXPECT_GE(skript.gezeigt().size(), 2u) << "the question and the result";
        }
        ASSERT_TRUE(d.isVisible());
        Taste(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible()) << "Esc after a restore";
    }));
}
