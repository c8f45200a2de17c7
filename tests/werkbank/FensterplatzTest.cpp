// Work windows keep the place and size the user gave them: with "Arbeitsfenster in
// Maximalgröße starten" off, every work window sized and closed comes back where it was, the next
// time and after a new start. A window that asks for a default size of its own (the ELSTER window)
// comes back at it unless "ModaleFensterPositionen" is on. A window opened maximised comes back to
// that place when it leaves the maximised state, and a damaged entry of the settings file still
// opens a frame the user can work in.
#include <cmath>

#include "Werkbank.h"

namespace {

const QString App = u("QZ-Buch für Windows");

// The work windows whose own rule gives them a default size.
const QStringList MitVorgabegröße = {u("mElster")};

bool Ungefähr(const QRect& a, const QRect& b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1
           && std::abs(a.height() - b.height()) <= 1;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

QString Twips(const QRect& r)
{
    const auto tw = [](int px) { return std::lround(px * TwipsProPixel()); };
    return QStringLiteral("%1;%2;%3;%4").arg(tw(r.x())).arg(tw(r.y())).arg(tw(r.width())).arg(tw(r.height()));
}

// The work windows of the four designs whose places the settings file keeps most: the command that
// opens each and its section.
struct Werkfenster {
    const char* Befehl;
    const char* Sektion;
};
const Werkfenster Hauptarbeitsfenster[] = {{"BuchenBearbeiten", "Buchungsmaske"},
                                           {"AuswertenKontoblatt", "Kontoblatt"},
                                           {"StammdatenKonten", "StammMaske"},
                                           {"AuswertenKontenplan", "StammTabellen"}};

std::string Steuerelement(const QWidget* w)
{
    return w ? w->objectName().toStdString() + " (" + w->metaObject()->className() + ")" : std::string("none");
}

class Fensterplatz : public Werkbank {
protected:
    void SetUp() override
    {
        Werkbank::SetUp();
        Programm().ArbeitsfensterMaximiert = false;
    }

    // Closes a frame as its close box does; a question on the way is answered with its default.
    void Schließen(QMdiSubWindow* s)
    {
        Meldungsskript still;
        s->close();
        Ereignisse();
    }

    QMdiSubWindow* Befehlsfenster(const char* befehl)
    {
        const QString b = QString::fromUtf8(befehl);
        return Öffnen({b, [b](MDIForm1& m) { m.Befehl(b); }});
    }

    // Runs an entry of the frame's system menu as the user does: the menu opens from the frame's
    // icon, the arrow keys go to the entry and Enter runs it.
    void Systemmenü(QMdiSubWindow* s, const QString& eintrag)
    {
        QMenu* menü = s->systemMenu();
        ASSERT_TRUE(menü);
        s->showSystemMenu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return menü->isVisible(); }, 60000)) << "the system menu did not open";
        for (qsizetype i = 0; i <= menü->actions().size() && !(menü->activeAction() && menü->activeAction()->text() == eintrag); ++i)
            QTest::keyClick(menü, Qt::Key_Down);
        ASSERT_TRUE(menü->activeAction() && menü->activeAction()->text() == eintrag)
            << "no entry \"" << eintrag.toStdString() << "\" to go to";
        QTest::keyClick(menü, Qt::Key_Return);
        Ereignisse();
        EXPECT_FALSE(menü->isVisible());
    }

    void PlatzSchreiben(const QString& sektion, const QString& position, const QString& zustand)
    {
        IniLöschen(sektion, u("Position"));
        IniLöschen(sektion, u("State"));
        if (!position.isNull())
            IniSchreiben(App, sektion, u("Position"), Variant(position));
        if (!zustand.isNull())
            IniSchreiben(App, sektion, u("State"), Variant(zustand));
    }

    // A frame the user can work in: shown in normal state, inside the area, at least at its
    // minimum (the area's size where that is less), the focus in the window's control `fokus`.
    void Brauchbar(QMdiSubWindow* s, const std::string& fokus)
    {
        const QRect fläche = h->mdiArea()->viewport()->rect();
        const QRect g = s->geometry();
        EXPECT_TRUE(s->isVisible());
        EXPECT_FALSE(s->isMaximized() || s->isMinimized());
        EXPECT_TRUE(fläche.contains(g)) << Text(g) << " is not inside the area " << Text(fläche);
        const QSize mindest = s->minimumSizeHint().boundedTo(fläche.size());
        EXPECT_GE(g.width(), mindest.width()) << Text(g);
        EXPECT_GE(g.height(), mindest.height()) << Text(g);
        const QWidget* f = QApplication::focusWidget();
        ASSERT_TRUE(f && s->widget()->isAncestorOf(f)) << "the focus is on " << Steuerelement(f);
        EXPECT_EQ(Steuerelement(f), fokus);
        EXPECT_FALSE(f->visibleRegion().isEmpty()) << "the focused control is not to be seen";
    }
};

} // namespace

// Every work window, with the option "ModaleFensterPositionen" off and on: opened, sized and moved
// by the user, closed and opened again.
TEST_F(Fensterplatz, EveryWorkWindowComesBackWhereTheUserLeftIt)
{
    QMdiArea* a = h->mdiArea();
    int geprüft = 0;
    for (const bool modal : {false, true}) {
        Optionen().ModaleFensterPositionen = modal;
        for (const Arbeitsaufruf& aufruf : Arbeitsfenster()) {
            SCOPED_TRACE(aufruf.Name.toStdString() + (modal ? ", ModaleFensterPositionen on" : ", ModaleFensterPositionen off"));
            QMdiSubWindow* s = Öffnen(aufruf);
            if (!s)
                continue;
            // Each window starts from nothing stored (a window of the same name may have left
            // its place before).
            const QString sektion = s->widget()->objectName();
            ASSERT_FALSE(sektion.isEmpty());
            Schließen(s);
            IniLöschen(sektion, u("Position"));
            IniLöschen(sektion, u("State"));
            s = Öffnen(aufruf);
            ASSERT_TRUE(s);
            const QRect vorgabe = s->geometry();
            ASSERT_FALSE(s->isMaximized());

            // A place the user can drag the frame to: not below what the window needs.
            const QRect bereich = a->viewport()->rect();
            const QSize größe = QSize(bereich.width() - 29, bereich.height() - 21).expandedTo(s->minimumSizeHint());
            s->setGeometry(QRect(QPoint(std::min(13, bereich.width() - größe.width()), std::min(9, bereich.height() - größe.height())), größe));
            Ereignisse();
            const QRect gewählt = s->geometry();
            ASSERT_FALSE(Ungefähr(gewählt, vorgabe)) << "the user's place equals the default " << Text(vorgabe);
            Schließen(s);
            EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("0"));

            s = Öffnen(aufruf);
            ASSERT_TRUE(s);
            Ereignisse();
            EXPECT_FALSE(s->isMaximized());
            const bool behält = modal || !MitVorgabegröße.contains(sektion);
            EXPECT_TRUE(Ungefähr(s->geometry(), behält ? gewählt : vorgabe))
                << "opened at " << Text(s->geometry()) << ", left at " << Text(gewählt) << ", default " << Text(vorgabe);
            if (aufruf.Name == u"BuchenBearbeiten" && modal)
                testutil::Bildschirmfoto(h, u("fensterplatz_buchungsmaske"));
            Schließen(s);
            ++geprüft;
        }
    }
    EXPECT_GE(geprüft, 20);
}

// The booking mask and the account sheet, sized and closed, leave their place in the settings file
// (section of the window's name, "Position" in twips, "State" 0), which a new start reads again;
// with "Arbeitsfenster in Maximalgröße starten" on they open maximised whatever is stored.
TEST_F(Fensterplatz, ThePlaceIsKeptInTheSettingsFile)
{
    const std::vector<std::pair<Arbeitsaufruf, QString>> fenster = {
        {{u("BuchenBearbeiten"), [](MDIForm1& m) { m.Befehl(u("BuchenBearbeiten")); }}, u("Buchungsmaske")},
        {{u("AuswertenKontoblatt"), [](MDIForm1& m) { m.Befehl(u("AuswertenKontoblatt")); }}, u("Kontoblatt")}};
    const auto tw = [](int px) { return std::lround(px * TwipsProPixel()); };
    for (const auto& [aufruf, sektion] : fenster) {
        SCOPED_TRACE(aufruf.Name.toStdString());
        QMdiSubWindow* s = Öffnen(aufruf);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->widget()->objectName(), sektion);
        // A size the user can drag the frame to: not below what the window needs.
        s->setGeometry(QRect(QPoint(21, 17), QSize(700, 480).expandedTo(s->minimumSizeHint() + QSize(31, 23))));
        Ereignisse();
        const QRect g = s->geometry();
        Schließen(s);
        EXPECT_EQ(IniLesen(App, sektion, u("Position"), QString()),
                  QStringLiteral("%1;%2;%3;%4").arg(tw(g.x())).arg(tw(g.y())).arg(tw(g.width())).arg(tw(g.height())));
        EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("0"));

        Programm().ArbeitsfensterMaximiert = true;
        s = Öffnen(aufruf);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isMaximized());
        Schließen(s);
        Programm().ArbeitsfensterMaximiert = false;
        s = Öffnen(aufruf);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isMaximized());
        EXPECT_TRUE(Ungefähr(s->geometry(), g)) << "opened at " << Text(s->geometry()) << ", left at " << Text(g);
        Schließen(s);
    }
}

// The four work windows with "Arbeitsfenster in Maximalgröße starten" on, and beside a maximised
// frame with it off: each opens maximised, and back in normal state (the frame's system menu
// "Wiederherstellen") it has the place the user left it at, which its close keeps. Closed
// maximised it leaves the stored place as it stands; made smaller in between and closed maximised,
// it comes back at the smaller place.
TEST_F(Fensterplatz, AWindowOpenedMaximisedComesBackToTheUsersPlace)
{
    for (const bool option : {true, false}) {
        // Beside a maximised frame: the booking table, kept maximised while the windows come and go.
        QPointer<QMdiSubWindow> daneben;
        const auto öffnen = [&](const char* befehl) -> QMdiSubWindow* {
            Programm().ArbeitsfensterMaximiert = option;
            if (!option) {
                if (!daneben)
                    daneben = Befehlsfenster("BuchenTabelle");
                if (!daneben)
                    return nullptr;
                h->mdiArea()->setActiveSubWindow(daneben);
                if (!daneben->isMaximized())
                    Systemmenü(daneben, u("Maximieren"));
            }
            return Befehlsfenster(befehl);
        };
        for (const Werkfenster& w : Hauptarbeitsfenster) {
            SCOPED_TRACE(std::string(w.Sektion) + (option ? ", the option on" : ", beside a maximised frame"));
            const QString sektion = QString::fromUtf8(w.Sektion);
            PlatzSchreiben(sektion, QString(), QString());

            // The user's place, left in normal state.
            Programm().ArbeitsfensterMaximiert = false;
            QMdiSubWindow* s = Befehlsfenster(w.Befehl);
            ASSERT_TRUE(s);
            if (s->isMaximized())
                Systemmenü(s, u("Wiederherstellen"));
            const QRect entwurf = s->geometry();
            s->setGeometry(QRect(QPoint(37, 23), QSize(640, 420).expandedTo(s->minimumSizeHint() + QSize(29, 17))));
            Ereignisse();
            const QRect gewählt = s->geometry();
            ASSERT_FALSE(Ungefähr(gewählt, entwurf)) << "the user's place equals the design place " << Text(entwurf);
            Schließen(s);
            const QString gespeichert = IniLesen(App, sektion, u("Position"), QString());
            ASSERT_EQ(gespeichert, Twips(gewählt));

            // Opened maximised and brought back to normal state.
            s = öffnen(w.Befehl);
            ASSERT_TRUE(s);
            ASSERT_EQ(s->widget()->objectName(), sektion);
            EXPECT_TRUE(s->isMaximized());
            Systemmenü(s, u("Wiederherstellen"));
            EXPECT_FALSE(s->isMaximized());
            EXPECT_TRUE(Ungefähr(s->geometry(), gewählt)) << "back at " << Text(s->geometry()) << ", left at " << Text(gewählt);
            testutil::Bildschirmfoto(h, u("fensterplatz_wiederhergestellt_%1_%2").arg(sektion, option ? u("option") : u("daneben")));
            Schließen(s);
            EXPECT_EQ(IniLesen(App, sektion, u("Position"), QString()), gespeichert) << "the close stored another place";
            EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("0"));

            // Closed maximised, without leaving that state: the stored place stays.
            s = öffnen(w.Befehl);
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->isMaximized());
            Schließen(s);
            EXPECT_EQ(IniLesen(App, sektion, u("Position"), QString()), gespeichert);
            EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("2"));

            // Back in normal state, made smaller, maximised again and closed so: the smaller place
            // is the one the window comes back to.
            s = öffnen(w.Befehl);
            ASSERT_TRUE(s);
            Systemmenü(s, u("Wiederherstellen"));
            s->setGeometry(QRect(gewählt.topLeft() + QPoint(11, 7), gewählt.size() - QSize(13, 9)));
            Ereignisse();
            const QRect kleiner = s->geometry();
            ASSERT_FALSE(Ungefähr(kleiner, gewählt));
            Systemmenü(s, u("Maximieren"));
            EXPECT_TRUE(s->isMaximized());
            Schließen(s);
            EXPECT_EQ(IniLesen(App, sektion, u("Position"), QString()), Twips(kleiner));
            EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("2"));
            s = öffnen(w.Befehl);
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->isMaximized());
            Systemmenü(s, u("Wiederherstellen"));
            EXPECT_TRUE(Ungefähr(s->geometry(), kleiner)) << "back at " << Text(s->geometry()) << ", left at " << Text(kleiner);
            Schließen(s);
        }
        if (daneben)
            Schließen(daneben);
    }
}

// Damaged entries of a window's place in the settings file, with the option off and on (then
// brought back to normal state by the system menu): each opens a frame inside the area, at least
// at its minimum, with the focus in the control that has it when nothing is stored, and its close
// stores the place it had.
TEST_F(Fensterplatz, ADamagedPlaceOpensAUsableFrameInsideTheArea)
{
    struct Eintrag {
        const char* Name;
        const char* Position;
        const char* Zustand;
    };
    const Eintrag einträge[] = {
        {"no size", "0;0;0;0", "0"},
        {"negative sizes", "-3000;-2000;-9000;-6000", "0"},
        {"a size of a few pixels", "15;15;30;30", "0"},
        {"far right of and below the area", "150000;120000;9000;6000", "0"},
        {"far left of and above the area", "-150000;-120000;600;450", "0"},
        {"larger than any screen", "-100;-100;999999;999999", "0"},
        {"text that is no number", "links;oben;breit;hoch", "0"},
        {"a number too large", "99999999999;0;9000;6000", "0"},
        {"too few fields", "300;300", "0"},
        {"empty", "", "0"},
        {"no size, stored maximised", "0;0;0;0", "2"},
        {"no size, a state out of range", "0;0;0;0", "7"},
        {"no size, a state that is no number", "0;0;0;0", "gross"},
    };
    for (const Werkfenster& w : Hauptarbeitsfenster) {
        const QString sektion = QString::fromUtf8(w.Sektion);
        // The control that has the focus when nothing is stored.
        PlatzSchreiben(sektion, QString(), QString());
        QMdiSubWindow* s = Befehlsfenster(w.Befehl);
        ASSERT_TRUE(s) << w.Sektion;
        const std::string fokus = Steuerelement(QApplication::focusWidget());
        ASSERT_TRUE(QApplication::focusWidget() && s->widget()->isAncestorOf(QApplication::focusWidget())) << w.Sektion;
        Schließen(s);
        for (const bool option : {false, true})
            for (const Eintrag& e : einträge) {
                SCOPED_TRACE(std::string(w.Sektion) + ", " + e.Name + " (\"" + e.Position + "\", State \"" + e.Zustand + "\")"
                             + (option ? ", the option on" : ""));
                PlatzSchreiben(sektion, QString::fromUtf8(e.Position), QString::fromUtf8(e.Zustand));
                Programm().ArbeitsfensterMaximiert = option;
                s = Befehlsfenster(w.Befehl);
                ASSERT_TRUE(s);
                if (option) {
                    EXPECT_TRUE(s->isMaximized());
                    Systemmenü(s, u("Wiederherstellen"));
                }
                Brauchbar(s, fokus);
                if (std::string_view(e.Name) == "no size")
                    testutil::Bildschirmfoto(h, u("fensterplatz_beschaedigt_%1%2").arg(sektion, option ? u("_option") : QString()));
                const QRect g = s->geometry();
                Schließen(s);
                EXPECT_EQ(IniLesen(App, sektion, u("Position"), QString()), Twips(g));
                EXPECT_EQ(IniLesen(App, sektion, u("State"), QString()), u("0"));
            }
    }
}
