#pragma once
// The tool bar of a work window. The owner hands its QToolBar, the name of its layout file and a
// short description of the tools; the object fills the bar as the band "mitb", loads the layout
// the user saved unless the options fix the tool bars, applies the tool-bar options (icon size,
// caption position, removable tools, closable band) and offers the bar's context menu: caption
// position, icon size, the caption editor, showing and hiding tools, reset. After every change
// the tools "Löschen" and "Korrektur" are locked again when their locks are set. The filled bar
// is one stop of the window's Tab chain (WerkzeugleisteAlsTabstopp, ui/Tabfolge.h): the arrow keys
// move from tool to tool, Enter and Space press the tool.
//
// Description: entries separated by "|", each with up to five fields separated by ";":
//   name ; caption ("&" marks the access key; empty: the name) ; picture name (empty: the name) ;
//   tool tip ; short cuts separated by "," ("Alt+E", "F9", "Strg+K")
// An empty entry is a separator ("Trennlinie"). Entry i (from 1, separators counted) is the tool
// with identifier i (the action's property "Id"). Each tool is a QAction named after the tool;
// the owner handles clicks through the bar's actionTriggered by the action's objectName.
//
// Caption positions: 0 none (picture only), 1 left, 2 right, 3 above, 4 below the picture.
// The picture of a tool is Grafikverzeichnis + picture name + "16.ICO" or "32.ICO", found in any
// letter case; a missing file leaves the tool without picture.
//
// The layout file (LokalesVerzeichnis + the owner's file name) is a JSON object of our own: tool
// order, visibility, captions, tips, caption position and icon size. A file that is missing or
// cannot be read counts as absent.
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <QString>

class QAction;
class QMenu;

class clsMenuBar : public QObject {
    Q_OBJECT
public:
    explicit clsMenuBar(QObject* parent = nullptr) : QObject(parent) {}

    // Fills the bar (once, while the window loads).
    void theBar(const QString& mMenudatei, const QString& mMenutext, QToolBar* mToolbar);
    // True: no menu of the bar opens.
    void ÄndernSperre(bool SperrFlag);
    // Whether the tool "Korrektur" may be used; false keeps it disabled through every change.
    void KorrekturSperre(bool KorrekturFlag);

    // Writes the bar's layout into its file, unless IconFensterFixierenAktuell is set (the owner
    // calls it when the window closes). False when nothing was written.
    bool LayoutSpeichern() const;

    // The context menu of the bar, built afresh (not shown): "Textanzeige", "Symbolgröße",
    // "Texte ändern...", "Schaltflächen hinzufügen/entfernen" (only when tools may be removed),
    // "Leiste schließen" (only when the band may be closed) and "Zurücksetzen". Null while the
    // change lock is set. The caller owns the menu.
    QMenu* Anpassungsmenü();

    // The menu's commands, by tool name: "mpklein", "mpgross", "mpTextaus" … "mpTextunten",
    // "mTextanpassen"; other names do nothing here.
    void ToolClick(const QString& name);
    // Back to the tools of the description with the look of the options; locks re-applied.
    void Reset();
    // Shows or hides one tool (the menu "Schaltflächen hinzufügen/entfernen").
    void WerkzeugZeigen(const QString& name, bool sichtbar);

    QToolBar* Bar() const { return pToolbar; }
    QAction* Werkzeug(const QString& name) const;
    // The caption position of the band's first tool and the icon size shown (16 or 32).
    int Textposition() const;
    int Symbolgröße() const { return größe_; }
    QString Layoutdatei() const;

protected:
    // A shortcut of a shown, enabled tool is taken by the owner's window first, before any other
    // control or menu of the same key sees it, and runs the tool once. A tool's key is no letter
    // of the main menu ("&Buchen", "&Auswerten", "&Stammdaten", "&Optionen"), which Alt with its
    // letter opens from every work window.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void füllen();
    bool layoutLaden();
    void aussehen(int position, int größe);
    void bildSetzen(QAction* a, int größe);
    void sperrenAnwenden();
    void menüZeigen(const QPoint& punkt);

    QPointer<QToolBar> pToolbar;
    QString datei_, text_;
    int größe_ = 16;        // icon size at binding ("16.ICO" or "32.ICO")
    int gezeigt_ = 16;      // icon size shown now
    bool änderungsSperre_ = false;
    bool korrekturSperre_ = false;
};
