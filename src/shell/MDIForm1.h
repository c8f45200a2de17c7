#pragma once
// The main window: an MDI frame with the menus, the main tool bar "mtbHauptleiste" and the status
// bar "msb", all built from the menu layout (Menuelayout.h). Every tool is a QAction whose
// objectName is the tool's name (the same name may stand in several bands; the property "Band"
// tells them apart); every status panel is a clickable label named like its tool. A click on any
// of them runs the command of that name (Befehl).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "shell/Menuelayout.h"
#include "ui/Hauptfensterdienst.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// A status panel: a label that runs its command when clicked.
class Statusfeld : public QLabel {
    Q_OBJECT
public:
    explicit Statusfeld(const QString& name, QWidget* parent = nullptr);
    // A field that takes the room the others leave (the help text): a text longer than its room
    // ends in "…" at the next field and shows whole in the tip; it never widens the window.
    void KürzenSetzen(bool an);
    QSize minimumSizeHint() const override;
Q_SIGNALS:
    void geklickt(const QString& name);

protected:
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void paintEvent(QPaintEvent* ev) override;
    void resizeEvent(QResizeEvent* ev) override;

private:
    void tippAnpassen();
    bool kürzen_ = false;
    QString eigenerTipp_;
};

class MDIForm1 : public QMainWindow, public Hauptfensterdienst {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The main window of the run (the last one made), or none. It is also the installed
    // Hauptfensterdienst of the work windows.
    static MDIForm1* Instanz();

    QMdiArea* mdiArea() const { return mdi_; }

    // ---- what the work windows ask of the main window (Hauptfensterdienst.h) ----
    QWidget* FensterÖffnen(const Fensteraufruf& aufruf) override;
    QMdiArea* MdiBereich() const override { return mdi_; }
    void StatustextSetzen(const QString& text) override { Hilfe(text); }
    QString StatustextLesen() const override { return Hilfe(); }
    QWidget* Fenster() override { return this; }

    // ---- load and shutdown ----
    // Default size, report job, menu layout (unless OhneMenülayout), status bar setting, the
    // tools later versions added, tool-bar set-up and the main-menu mode.
    void MDIForm_Load();
    // The shutdown: closes the client and saves options and window state (unless the start was
    // cancelled), saves the menu layout (unless switched off), closes the report job.
    void MDIForm_Unload();

    // ---- status text and popup menus ----
    // Shows a status text ("&" removed, empty → "Bereit"); Hilfe() reads the panel back.
    void Hilfe(const QString& text);
    QString Hilfe() const;
    // While the start runs, an empty status text shows this text instead of "Bereit" (empty:
    // the start is done).
    void StarttextSetzen(const QString& text) { starttext_ = text; }
    int PopupAuswahl(const QStringList& menuTexte, bool mitIconCheck, QWidget* aufrufForm, const QString& popupTitel,
                     int xWert, int yWert);

    // ---- the menu layout ----
    Menülayout& Layout() { return layout_; }
    Menünutzung& Nutzung() { return nutzung_; }
    // Rebuilds menus, tool bars and status bar from the layout.
    void MenüsAufbauen();
    // Fonts, icons, caption display and the check marks of the display popups; with
    // nurIconAnzeige false also the short-cut of "Direkthilfe".
    void ToolbarGrundeinstellung(bool nurIconAnzeige);
    // Client panels, their widths and tool tips; hides "OptionenEuroassistent", checks
    // "OptionenBelegorientiert".
    void StatuszeileAktualisieren(bool geöffnet, const QString& suchname) override;
    // Enables the menu entries of the main-menu mode "HauptMenuForm".
    void MenüEinstellen();
    // Asks, deletes both layout files and keeps the layout from being saved at the end of the run.
    void MenülayoutZurücksetzen();
    // The customise dialog (locked without right 58).
    void MenüAnpassen();

    // The action of a tool in a band (nullptr when there is none) and a status panel.
    QAction* Werkzeugaktion(const QString& band, const QString& name) const;
    Statusfeld* Statuspanel(const QString& name) const;
    QToolBar* Symbolleiste(const QString& band) const;
    QMenu* Bandmenü(const QString& band) const;

    // ---- commands ----
    // The command dispatcher: runs the command of the tool `name` (exact, case-sensitive).
    void Befehl(const QString& name);
    // Resets the client settings to their defaults (keeps receipt circles, month locks, VAT keys).
    void GrundwerteEinstellen();
    // Whether what's-this mode waits for a tool.
    bool DirekthilfeAktiv() const { return direkthilfe_; }

    // ---- window helpers ----
    // The loaded windows besides the main window, oldest first: work windows and the registered
    // top-level forms (dialogs), visible or hidden.
    std::vector<QWidget*> GeladeneFenster() const;
    // Registers a top-level form as loaded until it is destroyed.
    void FormRegistrieren(QWidget* form);
    bool FensterAktivieren(const QString& formName, const QString& titel, const QString& art = QString());
    bool AlleFensterSchließen(int32_t recht);
    void StammdatenLaden(int16_t index, const QString& mSuche, int32_t benutzerNr);
    void AuswertungsfensterÖffnen(int16_t listentyp, int32_t recht, const QString& titel);
    void SchriftartEinstellen();
    // Shows a work window modeless inside the frame and gives it the focus.
    QMdiSubWindow* Arbeitsfenster(QWidget* fenster) override;
    // The system menu of a work window in German: restore, move, size, minimise, maximise and
    // close (Ctrl+F4); with a second work window open also "Nächstes Fenster" (Ctrl+F6). It is
    // brought up to date each time it opens.
    void SystemmenüEinrichten(QMdiSubWindow* s);
    // The booking check window while it is open (it exists at most once); empty once it closed.
    QPointer<QWidget> PrüfungFenster;

protected:
    void closeEvent(QCloseEvent* ev) override;
    void changeEvent(QEvent* ev) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    QMenu* createPopupMenu() override;

private:
    void menüBauen(QMenu* menü, const Band& band, int tiefe);
    QAction* aktionBauen(const Werkzeug& w, const Band& band, QObject* eltern);
    void fensterlisteFüllen(QMenu* menü);
    // Personalised menus: a menu shows the commands used so far and an entry that shows all.
    void menüPersonalisieren(QMenu* menü);
    bool tasteBehandeln(QKeyEvent* ev);
    void direkthilfeAusführen(const Werkzeug* w);
    void textanzeigeSetzen(const QString& name);
    void symbolgrößeSetzen(const QString& name);
    void texteAnpassen();
    void personalisiertUmschalten();
    void fensterAnordnen(const QString& art);
    bool befehlAusTabelle(const QString& name);
    // Closes every work window as the user would. False when one refused (the program goes on)
    // or still stops a run (the program ends once it has closed).
    bool arbeitsfensterSchließen();
    // "Alle schließen": every loaded window, oldest first, each asked as its own close asks.
    // False when one stays open.
    bool alleSchließen();
    // The frames of the work windows that are not closed, oldest first.
    QList<QMdiSubWindow*> offeneRahmen() const;
    // The open window of the form found as FensterAktivieren finds it, or nullptr.
    QWidget* offenesFenster(const QString& formName, const QString& titel, const QString& art) const;
    // Brings a found window to the front and gives it the focus.
    void nachVorn(QWidget* fenster);

    QMdiArea* mdi_;
    Menülayout layout_;
    Menünutzung nutzung_;
    std::vector<QToolBar*> leisten_;
    std::map<QString, QMenu*> menüs_;
    std::map<QString, Statusfeld*> panels_;
    std::vector<QPointer<QWidget>> formen_;
    QString hilfstext_ = QStringLiteral("Bereit");
    QString starttext_;
    bool direkthilfe_ = false;
    bool entladen_ = false;
    bool beendenNachLauf_ = false;   // ending waits for a work window that stops its run
};
