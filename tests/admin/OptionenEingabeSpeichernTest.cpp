// The OK of the options dialogs with a number the field refuses: the field's message, the dialog
// stays open at the field and nothing is taken over; a number the field takes is taken over.
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "Fensterumgebung.h"
#include "admin/Feldlaengen.h"
#include "admin/fenster/DatenLWEinstellen.h"
#include "admin/fenster/VariableStrukturen.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "platform/controls/Eingabefelder.h"
#include "xpbutton/QZXPButton.h"

namespace {

using OptionenEingabeSpeichern = Fensterumgebung;

// Only a part of the field's message, so the tests look for it with contains().
constexpr const char* Korrektur = "Bitte korrigieren Sie die Eingabe!";

// Types `text` over the field's contents, the field entered by Tab (which selects its text).
void Überschreiben(TDBNumber* feld, const QString& text)
{
    // The focus reason matters: typed characters replace a selection but are inserted into an
    // unselected text. The assertion below checks that the whole old number is selected before the
    // first key arrives.
    feld->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(feld->selectedText(), feld->text());
    for (const QChar c : text)
        QTest::keyClicks(feld, QString(c));
}

TEST_F(OptionenEingabeSpeichern, AllgemeineEinstellungenVerzoegerung)
{
    Optionen().VerzögerungVideoleisten = 100;
    // Both cases share the options, and the refused one runs first: 100 must still be there after
    // 40000, and 250 then replaces it.
    const struct {
        const char* getippt;
        bool abgelehnt;
        int danach;
    } fälle[] = {{"40000", true, 100}, {"250", false, 250}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        // The accepted number must not bring up a box, so its script has no answers; the refused
        // one answers the field's message once.
        Testskript s(fall.abgelehnt ? std::vector<int>{vbOK} : std::vector<int>{});
        const int r = Zeigen<OptionenAllgemeines>(QStringLiteral("OptionenAllgemeines"), [&](OptionenAllgemeines& w) {
            // The field lies on one of the tab pages and cannot take the focus while that page is
            // hidden. The page is searched by its contents, so a new page order does not break the
            // test.
            for (int i = 0; i < w.VSIndexTab1->count(); ++i)
                if (w.VSIndexTab1->widget(i)->isAncestorOf(w.TDBNumber1))
                    w.VSIndexTab1->setCurrentIndex(i);
            Überschreiben(w.TDBNumber1, QString::fromUtf8(fall.getippt));
            Fokus(w.Commask1[1]);
            Taste(Qt::Key_Return);   // "OK"
            if (!fall.abgelehnt)
                return;
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(QString::fromUtf8(Korrektur))) << s.texte()[0].toStdString();
            EXPECT_TRUE(w.isVisible()) << "the dialog stays open";
            EXPECT_TRUE(w.TDBNumber1->hasFocus());
            EXPECT_EQ(w.TDBNumber1->text(), QString::fromUtf8(fall.getippt));
            testutil::Bildschirmfoto(&w, QStringLiteral("OptionenAllgemeines_Abgelehnt"));
            // After the refusal the dialog is still running. Cancelling ends its exec(), which
            // explains the expected result Rejected.
            w.Commask1_Click(0);
        });
        EXPECT_EQ(r, fall.abgelehnt ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(Optionen().VerzögerungVideoleisten, fall.danach);
    }
}

TEST_F(OptionenEingabeSpeichern, VariableStrukturenLaenge)
{
    // The 0 in danach marks the refused case: the length is then compared with the one read before
    // typing. 300 is stopped by the field itself, so the question about the structures does not
    // appear.
    const struct {
        const char* getippt;
        std::vector<int> antworten;
        const char* meldung;   // the first box
        int danach;
    } fälle[] = {
        {"300", {vbOK}, Korrektur, 0},
        {"80", {vbYes, vbOK}, "Sollen die Strukturen jetzt umgestellt werden?", 80},
    };
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        // Needed in each round, because the end of the loop opens the client again for the next
        // round and for the checks outside the window.
        MandantSchließen();   // the window holds the client's file alone
        Testskript s(fall.antworten);
        Zeigen<VariableStrukturen>(QStringLiteral("VariableStrukturen"), [&](VariableStrukturen& w) {
            ASSERT_TRUE(w.Verbindung());
            w.List1->setCurrentRow(3);   // the posting text
            // Read through the window's own connection, as the client's usual one is closed at
            // this point.
            const std::optional<int> vorher = StrukturLänge(*w.Verbindung(), Strukturfeld::Buchungstext);
            ASSERT_TRUE(vorher);
            Überschreiben(w.TDBNumber1, QString::fromUtf8(fall.getippt));
            Fokus(w.Command1[1]);
            Taste(Qt::Key_Space);   // "Ändern"
            ASSERT_FALSE(s.texte().isEmpty());
            EXPECT_TRUE(s.texte()[0].contains(QString::fromUtf8(fall.meldung))) << s.texte()[0].toStdString();
            EXPECT_EQ(StrukturLänge(*w.Verbindung(), Strukturfeld::Buchungstext), fall.danach ? fall.danach : *vorher);
            if (fall.danach == 0) {
                EXPECT_TRUE(w.TDBNumber1->hasFocus());
                EXPECT_EQ(w.TDBNumber1->text(), QString::fromUtf8(fall.getippt));
            }
            w.Command1_Click(0);
        });
        ASSERT_TRUE(DatenbankAktualisieren());
    }
}

TEST_F(OptionenEingabeSpeichern, SicherheitskonzeptTage)
{
    // The environment registers the options windows only; without this call Zeigen() would find no
    // maker for this dialog.
    DatenlaufwerkfensterRegistrieren();
    Programm().ErweitertesSicherheitskonzept = false;
    Programm().SicherheitskopieTage = 30;
    const struct {
        const char* getippt;
        bool abgelehnt;
        int danach;
    } fälle[] = {{"1000", true, 30}, {"45", false, 45}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.getippt);
        Testskript s(fall.abgelehnt ? std::vector<int>{vbOK} : std::vector<int>{});
        const int r = Zeigen<Sicherheitskonzept>(QStringLiteral("Sicherheitskonzept"), [&](Sicherheitskonzept& w) {
            // Switches the extended concept on before the days are typed. The last check uses
            // this: with a refused number of days, this choice must not be taken over either.
            Fokus(w.Option1[1]);
            Taste(Qt::Key_Space);
            Überschreiben(w.Tage, QString::fromUtf8(fall.getippt));
            Fokus(w.commask[0]);
            Taste(Qt::Key_Space);   // "Schließen" takes the options over
            if (!fall.abgelehnt)
                return;
            ASSERT_EQ(s.texte().size(), 1);
            EXPECT_TRUE(s.texte()[0].contains(QString::fromUtf8(Korrektur))) << s.texte()[0].toStdString();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.Tage->hasFocus());
            // Leaves by reject() and not by the button, which would try to take the refused 1000
            // over again.
            w.reject();
        });
        EXPECT_EQ(r, fall.abgelehnt ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(Programm().SicherheitskopieTage, fall.danach);
        EXPECT_EQ(Programm().ErweitertesSicherheitskonzept, !fall.abgelehnt);
    }
}

}  // namespace
