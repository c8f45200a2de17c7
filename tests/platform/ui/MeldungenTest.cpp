/*
 * Checks how message and input boxes are answered in three settings: by a script that holds the
 * answers, without a script on the offscreen platform, and as a real QMessageBox that is built and
 * clicked but not run. A script takes its answers in order and records what was shown, and a box
 * it cannot answer counts as cancelled. Scripts, observer, put-off boxes, busy cursor and status
 * text outlast a single call, so the cases end their scopes and put handlers back before they
 * finish.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "base/Programm.h"
#include "platform/ui/Meldungen.h"
#include "platform/ui/fenster/Meldungsfenster.h"
#include "platform/ui/Testskript.h"
#include "testutil.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// A script whose errors are expected by the test: they are collected, not reported as failures.
struct ErwarteteFehler {
    QStringList gemeldet;
    // The returned function keeps a pointer to this object. It must outlive the script, which
    // still reports leftover answers when it ends.
    Meldungsskript::Fehlerbehandlung behandlung()
    {
        return [this](const QString& m) { gemeldet << m; };
    }
};
} // namespace

TEST(Meldungen, ButtonsAndTheAnswerOfAClosedBoxFollowTheFlags)
{
    // abbruch is the answer of a box closed without a button.
    struct Fall { int flags; std::vector<int> knöpfe; int abbruch; };
    // The default button has no influence on the closing answer. Without a Cancel button it is
    // Abort, No or, as the only button, OK.
    const Fall fälle[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel | vbQuestion, {vbOK, vbCancel}, vbCancel},
        {vbAbortRetryIgnore | vbCritical, {vbAbort, vbRetry, vbIgnore}, vbAbort},
        {vbYesNoCancel | vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel},
        {vbYesNo | vbQuestion | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbRetryCancel | vbExclamation, {vbRetry, vbCancel}, vbCancel},
    };
    for (const auto& f : fälle) {
        EXPECT_EQ(MeldungsKnöpfe(f.flags), f.knöpfe) << f.flags;
        EXPECT_EQ(MeldungsAbbruchAntwort(f.flags), f.abbruch) << f.flags;
        // Every button's code comes back from a scripted box.
        for (int code : f.knöpfe) {
            // A new script for each code, so each starts with exactly the one answer its box uses
            // up.
            Testskript skript({code});
            EXPECT_EQ(MsgBox(u("Frage"), f.flags), code);
        }
    }
}

TEST(Meldungen, ScriptRecordsTextTitleAndFlags)
{
    // Answers for message boxes and texts for input boxes are queued separately.
    Testskript skript({vbYes, vbOK});
    skript.eingabe(u("R-0100"));
    EXPECT_EQ(MsgBox(u("Möchten Sie die Programmeinstellungen übernehmen?"), vbYesNo | vbQuestion | vbDefaultButton2, u("QZ-Buch")), vbYes);
    EXPECT_EQ(MsgBox(u("Fehler beim Lesen!\r\rNr: 53")), vbOK);
    // The scripted text wins over the preset R-0099, which is only recorded.
    EXPECT_EQ(InputBox(u("Belegnummer:"), QString(), u("R-0099")), u("R-0100"));

    ASSERT_EQ(skript.gezeigt().size(), 3u);
    const auto& frage = skript.gezeigt()[0];
    EXPECT_EQ(frage.art, GezeigteMeldung::Art::Meldung);
    EXPECT_EQ(frage.titel, u("QZ-Buch"));
    // The one flags value is taken apart again into button set, symbol and default button.
    EXPECT_EQ(frage.knöpfe(), vbYesNo);
    EXPECT_EQ(frage.symbol(), vbQuestion);
    EXPECT_EQ(frage.vorgabeKnopf(), vbDefaultButton2);
    EXPECT_EQ(frage.antwort, vbYes);
    const auto& hinweis = skript.gezeigt()[1];
    EXPECT_EQ(hinweis.titel, Programmtitel());  // no title: the program's
    EXPECT_EQ(hinweis.text, u("Fehler beim Lesen!\r\rNr: 53"));
    EXPECT_EQ(hinweis.flags, 0);
    const auto& eingabe = skript.gezeigt()[2];
    EXPECT_EQ(eingabe.art, GezeigteMeldung::Art::Eingabe);
    EXPECT_EQ(eingabe.titel, Programmtitel());
    EXPECT_EQ(eingabe.vorgabe, u("R-0099"));
    // Input boxes are recorded in gezeigt but do not appear in texte.
    EXPECT_EQ(skript.texte(), QStringList({frage.text, hinweis.text}));
    EXPECT_TRUE(skript.fehler().isEmpty());
}

TEST(Meldungen, UnscriptedOrUnfittingAnswersFailInsteadOfBlocking)
{
    ErwarteteFehler erwartet;
    {
        // The one answer is used up by the first box although it does not fit, so the second box
        // already finds nothing.
        Meldungsskript skript({vbYes}, erwartet.behandlung());
        // Yes is no button of an OK/Cancel box: an error, answered as cancelled.
        EXPECT_EQ(MsgBox(u("Löschen?"), vbOKCancel), vbCancel);
        // Nothing scripted: answered as closed.
        EXPECT_EQ(MsgBox(u("Speichern?"), vbYesNoCancel), vbCancel);
        EXPECT_EQ(MsgBox(u("Weiter?"), vbYesNo), vbNo);
        // An unanswered input gives the empty text, not its preset.
        EXPECT_EQ(InputBox(u("Name:"), QString(), u("vorgabe")), QString());
        EXPECT_EQ(skript.fehler().size(), 4);
        ASSERT_EQ(skript.gezeigt().size(), 4u);
        EXPECT_EQ(skript.gezeigt()[0].antwort, vbCancel);
        skript.antwort(vbOK).eingabe(u("x"));  // left over: reported when the script ends
    }
    // Read after the script's scope has ended: four errors from the boxes plus one for each of the
    // two leftovers.
    ASSERT_EQ(erwartet.gemeldet.size(), 6);
    EXPECT_TRUE(erwartet.gemeldet[0].contains(u("Löschen?")));
    EXPECT_TRUE(erwartet.gemeldet[1].contains(u("Speichern?")));
    EXPECT_TRUE(erwartet.gemeldet[3].contains(u("Name:")));

    // Without any script on a screenless platform nothing is shown and nothing blocks; the box is
    // reported as a critical message (which fails any other test, see the test main).
    ASSERT_EQ(QGuiApplication::platformName(), u("offscreen"));
    // Static because the handler is a plain function pointer and its lambda can capture nothing.
    // It is emptied as it would keep its content if the test ran again in the same process.
    static QStringList berichtet;
    berichtet.clear();
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType typ, const QMessageLogContext&, const QString& text) {
        if (typ == QtCriticalMsg)
            berichtet << text;
    });
    EXPECT_EQ(MsgBox(u("Ohne Skript"), vbYesNo), vbNo);
    EXPECT_EQ(InputBox(u("Ohne Skript")), QString());
    // Put back before the checks, since a failing ASSERT leaves the test at once and would leave
    // the handler installed.
    qInstallMessageHandler(vorher);
    ASSERT_EQ(berichtet.size(), 2);
    EXPECT_TRUE(berichtet[0].startsWith(u("Meldung ohne Bildschirm")));
    EXPECT_TRUE(berichtet[0].contains(u("Ohne Skript")));
    EXPECT_TRUE(berichtet[1].startsWith(u("Eingabe ohne Bildschirm")));
}

TEST(Meldungen, ScriptsNestAndCancelledInputsGiveTheEmptyText)
{
    Testskript außen({vbOK});
    {
        // The newest script answers while it lives. The outer one keeps its vbOK unused and takes
        // over again when this scope ends.
        Testskript innen({vbNo});
        innen.eingabeAbbrechen();
        EXPECT_EQ(MsgBox(u("innen"), vbYesNo), vbNo);
        // A cancelled input gives the empty text even though "12" was preset.
        EXPECT_EQ(InputBox(u("Betrag"), u("Titel"), u("12")), QString());
        EXPECT_EQ(innen.gezeigt().size(), 2u);
    }
    EXPECT_EQ(MsgBox(u("außen")), vbOK);
    EXPECT_EQ(außen.texte(), QStringList{u("außen")});
}

TEST(Meldungen, InformingBoxesOfAScopeFollowOnceTheLoopRunsQuestionsAtOnce)
{
    // The order is that of showing, not of calling. The question is shown first and takes vbYes,
    // though it is called third; the two put-off boxes take one vbOK each later.
    Testskript skript({vbYes, vbOK, vbOK});
    QStringList beobachtet;
    const auto vorher = MeldungsbeobachterSetzen([&](const QString& text, const QString&) { beobachtet << text; });
    {
        const MeldungenNachher nachher;
        // Returns vbOK at once without using up a scripted answer, as a box with only an OK button
        // leaves nothing to decide.
        EXPECT_EQ(MsgBox(u("Fehler eins")), vbOK);
        {
            // The end of an inner scope releases nothing; both errors still wait behind the
            // question.
            const MeldungenNachher innen;
            EXPECT_EQ(MsgBox(u("Fehler zwei"), vbCritical), vbOK);
        }
        EXPECT_EQ(MsgBox(u("Weiter?"), vbYesNo | vbQuestion), vbYes);
        EXPECT_EQ(skript.texte(), QStringList{u("Weiter?")});
    }
    EXPECT_EQ(beobachtet, QStringList{u("Weiter?")}) << "a box put off is not shown inside the scope";
    // The put-off boxes wait as a queued call. This delivers it without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(skript.texte(), (QStringList{u("Weiter?"), u("Fehler eins"), u("Fehler zwei")}));
    EXPECT_EQ(skript.gezeigt().back().flags, vbCritical);
    EXPECT_EQ(beobachtet.size(), 3);
    // Without a scope a box is shown at once.
    skript.antwort(vbOK);
    MsgBox(u("Sofort"));
    EXPECT_EQ(skript.texte().back(), u("Sofort"));
    // The observer refers to the local list, so it must be gone before the list is.
    MeldungsbeobachterSetzen(vorher);
}

// A box put off and still waiting when a case ends is one the user would see after the case's last
// step: the test main's check fails the case, naming the box, until the loop has shown it.
TEST(Meldungen, ABoxStillPutOffWhenTheCaseEndsFailsTheCase)
{
    {
        const MeldungenNachher nachher;
        EXPECT_EQ(MsgBox(u("Die Datei fehlt.\rBitte prüfen.")), vbOK);
    }
    EXPECT_EQ(AufgeschobeneMeldungen(), QStringList{u("Die Datei fehlt.\rBitte prüfen.")});
    // The failure is caught here and does not fail this case. The text is named with its "\r"
    // turned into a space.
    EXPECT_NONFATAL_FAILURE(testutil::AufgeschobeneMeldungenPrüfen(), "Die Datei fehlt. Bitte prüfen.");
    // The script is needed when the box is shown, not when MsgBox was called. Delivering the box
    // also empties the waiting list, which would otherwise fail this case at its end.
    Testskript skript({vbOK});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(skript.texte(), QStringList{u("Die Datei fehlt.\rBitte prüfen.")});
    EXPECT_TRUE(AufgeschobeneMeldungen().isEmpty());
}

TEST(Meldungen, RealBoxHasGermanButtonsDefaultAndEscape)
{
    struct Fall { int flags; QStringList texte; int vorgabe; int escape; QMessageBox::Icon symbol; };
    // Default button 3 on a box with two buttons falls back to the first, so OK/Cancel expects
    // vbOK.
    const Fall fälle[] = {
        {vbOKOnly, {u("OK")}, vbOK, vbOK, QMessageBox::NoIcon},
        {vbYesNo | vbQuestion | vbDefaultButton2, {u("&Ja"), u("&Nein")}, vbNo, vbNo, QMessageBox::Question},
        {vbYesNoCancel | vbExclamation | vbDefaultButton3, {u("&Ja"), u("&Nein"), u("Abbrechen")}, vbCancel, vbCancel, QMessageBox::Warning},
        {vbOKCancel | vbCritical | vbDefaultButton3, {u("OK"), u("Abbrechen")}, vbOK, vbCancel, QMessageBox::Critical},
        {vbAbortRetryIgnore | vbInformation | vbDefaultButton2, {u("Abbrechen"), u("&Wiederholen"), u("&Ignorieren")}, vbRetry, vbAbort, QMessageBox::Information},
    };
    for (const auto& f : fälle) {
        Meldungsfenster fenster = MeldungsfensterBauen(u("Zeile 1\rZeile 2\r\nZeile 3 <b>kein Markup</b>"), f.flags, QString());
        QMessageBox& box = *fenster.box;
        EXPECT_EQ(box.windowTitle(), Programmtitel());
        // "\r" and "\r\n" both become a single "\n", and the tags stay visible as text.
        EXPECT_EQ(box.text(), u("Zeile 1\nZeile 2\nZeile 3 <b>kein Markup</b>"));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.icon(), f.symbol);
        QStringList texte;
        // No row expects 0, so a box without a default or escape button fails the comparison.
        int vorgabe = 0, escape = 0;
        for (const auto& [knopf, code] : fenster.knöpfe) {
            texte << knopf->text();
            if (box.defaultButton() == knopf)
                vorgabe = code;
            if (box.escapeButton() == knopf)
                escape = code;
        }
        EXPECT_EQ(texte, f.texte) << f.flags;
        EXPECT_EQ(vorgabe, f.vorgabe) << f.flags;
        EXPECT_EQ(escape, f.escape) << f.flags;
        // Has to be asked before the click, which sets the answer for good.
        EXPECT_EQ(fenster.antwort(), f.escape) << "closed without a button";
        fenster.knöpfe.back().first->click();
        EXPECT_EQ(fenster.antwort(), fenster.knöpfe.back().second);
    }
}

TEST(Meldungen, BusyCursorAndStatusText)
{
    ASSERT_FALSE(SanduhrAktiv());
    Sanduhr(true);
    Sanduhr(true);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Sanduhr(false);  // one "off" ends it, however often it was switched on
    EXPECT_FALSE(SanduhrAktiv());
    // Qt stacks override cursors; nullptr shows that the second switching on left nothing behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        SanduhrWährend busy;
        EXPECT_TRUE(SanduhrAktiv());
        {
            SanduhrWährend innen;
        }
        EXPECT_TRUE(SanduhrAktiv()) << "the inner guard restores the state before it";
    }
    EXPECT_FALSE(SanduhrAktiv());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Statustext(u("ohne Ziel"));  // goes nowhere, but is remembered
    EXPECT_EQ(LetzterStatustext(), u("ohne Ziel"));
    QStringList statuszeile;
    auto vorher = StatustextZielSetzen([&](const QString& t) { statuszeile << t; });
    // The setter hands back the previous target, here an empty function.
    EXPECT_FALSE(vorher);
    Statustext(u("Mandant wird geöffnet ..."));
    // An empty text is passed on like any other and so clears the status line.
    Statustext(QString());
    // Detaches the lambda before its list goes out of scope; the text that follows must not reach
    // it.
    StatustextZielSetzen({});
    Statustext(u("danach"));
    EXPECT_EQ(statuszeile, QStringList({u("Mandant wird geöffnet ..."), QString()}));
}
