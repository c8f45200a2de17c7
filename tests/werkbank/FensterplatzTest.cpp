// Work windows keep the place and size the user gave them: with "Arbeitsfenster in
// Maximalgröße starten" off, every work window sized and closed comes back where it was, the next
// time and after a new start. A window that asks for a default size of its own (the ELSTER window)
// comes back at it unless "ModaleFensterPositionen" is on.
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

            const QRect bereich = a->viewport()->rect();
            s->setGeometry(QRect(13, 9, bereich.width() - 29, bereich.height() - 21));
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
