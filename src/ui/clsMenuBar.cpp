/*
 * Turns a one-string tool description into QActions on the owner's bar and keeps their look,
 * visibility and locks consistent while the user customises them. theBar runs first and binds the
 * bar; the other public methods do nothing, or fall back to option values, until it has. füllen
 * creates the actions, then either layoutLaden or aussehen gives them a look, and sperrenAnwenden
 * comes last because it has the final say on disabled tools. State lives mostly on the actions as
 * dynamic properties (Id, Tag, Textposition), which the saving, loading and drawing code reads
 * back. Keys take a separate path: the event filter on the owner's window matches them against the
 * tools and triggers the action itself.
 */
#include "ui/clsMenuBar.h"
#include "ui/Tabfolge.h"
#include "platform/ui/fenster/Bilder.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QSaveFile>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

#include "core/Dateien.h"
#include "core/Optionen.h"
#include "core/Programmstatus.h"
#include "ui/TexteSymbolleiste.h"

namespace {

const QString Band = QStringLiteral("mitb");
// Separators get a name too, because layoutLaden matches every stored entry by Id and object name
// together.
const QString Trennlinie = QStringLiteral("Trennlinie");

// The index in both arrays is the caption position itself, so their order must match the positions
// 0 to 4. "mpTextoben" is at index 3 and ToolClick therefore calls aussehen(3, ...).
const char* const Positionswerkzeuge[] = {"mpTextaus", "mpTextlinks", "mpTextrechts", "mpTextoben", "mpTextunten"};
const char* const Positionstexte[] = {"Aus", "Links", "Rechts", "Oben", "Unten"};

// Draws the caption above the picture for tools whose caption position is 3; every other look
// is the style's own (Qt places captions beside or below the picture).
class TextObenStil : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p, const QWidget* w) const override
    {
        const auto* o = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        // The button style must be "text under icon": the button is then sized for a picture and a
        // line of text stacked, so only the painting has to be swapped. The position is read from
        // the button, since a style sees the widget and not its action.
        if (element != CE_ToolButtonLabel || !o || !w || w->property("Textposition").toInt() != 3
            || o->toolButtonStyle != Qt::ToolButtonTextUnderIcon) {
            QProxyStyle::drawControl(element, option, p, w);
            return;
        }
        const QRect r = o->rect.adjusted(2, 2, -2, -2);
        const int th = o->fontMetrics.height();
        const QRect textRect(r.left(), r.top(), r.width(), th);
        // The picture gets what the caption line leaves. A button 50 high with a font height of 14
        // is inset to 46, so the text starts at 2 and the picture area starts at 16 and is 32
        // high.
        const QRect bildRect(r.left(), r.top() + th, r.width(), r.height() - th);
        const QIcon::Mode modus = (o->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        proxy()->drawItemPixmap(p, bildRect, Qt::AlignCenter, o->icon.pixmap(o->iconSize, modus));
        proxy()->drawItemText(p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, o->palette, o->state & State_Enabled, o->text,
                              QPalette::ButtonText);
    }
};

// The key press that follows a key a tool has taken (on the shortcut check before it) reaches
// nothing else: not the focused field, and not the main menu's access key of the same letter,
// also when the tool's run has disabled the tool meanwhile. Any other key ends the watch.
class TastendruckVerschlucken : public QObject {
public:
    // Owned by the application and installed on it, so it sees the key press before whichever
    // object would receive it. It removes itself in eventFilter and needs no other owner.
    explicit TastendruckVerschlucken(QKeyCombination taste) : QObject(qApp), taste_(taste) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        // The combination includes the modifiers, so Alt+E and a plain E are different keys here.
        const bool gleich = static_cast<QKeyEvent*>(e)->keyCombination() == taste_;
        // A shortcut check for the same key is let through without ending the watch, because the
        // key press to be swallowed is still to come.
        if (gleich && e->type() == QEvent::ShortcutOverride)
            return false;
        qApp->removeEventFilter(this);
        // Deletion is deferred because the object is still inside its own event handler. The
        // filter is removed at once, so no second key press can be swallowed.
        deleteLater();
        return gleich;
    }

private:
    QKeyCombination taste_;
};

// "Strg+K", "Umschalt+F8" and "Alt+E" as Qt reads them.
QKeySequence kürzel(QString text)
{
    // Entries are split at "," and may carry blanks, as in "Alt+E, F9". "Strg+Entf" becomes
    // "Ctrl+Del"; an empty part yields an empty sequence, which füllen skips.
    text = text.trimmed();
    text.replace(QStringLiteral("Strg+"), QStringLiteral("Ctrl+"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("Umschalt+"), QStringLiteral("Shift+"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("Entf"), QStringLiteral("Del"), Qt::CaseInsensitive);
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

// The fields of a description entry, 1 to 5 (index 0 unused), missing ones empty.
QStringList felder(const QString& eintrag)
{
    QStringList f = eintrag.split(QLatin1Char(';'));
    for (QString& t : f)
        t = t.trimmed();
    // The empty element in front moves the fields to 1 to 5, and the padding makes f[1] to f[5]
    // readable however short the entry is. An empty entry gives an empty f[1], which füllen turns
    // into a separator. Further fields are kept but not read.
    f.prepend(QString());
    while (f.size() < 6)
        f << QString();
    return f;
}

// A picture name is a file name in the picture folder, never a path.
bool bildnameGültig(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QStringLiteral("..");
}

}  // namespace

// ----- filling --------------------------------------------------------------------------------

void clsMenuBar::theBar(const QString& mMenudatei, const QString& mMenutext, QToolBar* mToolbar)
{
    pToolbar = mToolbar;
    // Without a bar nothing is bound, and the later calls find pToolbar null and return early.
    if (!pToolbar)
        return;
    datei_ = mMenudatei;
    text_ = mMenutext;
    const Programmoptionen& o = Optionen();
    // größe_ keeps the size from the options for Reset, while gezeigt_ follows what the user picks
    // later.
    größe_ = o.IconFensterToolbarKlein ? 16 : 32;
    gezeigt_ = größe_;
    pToolbar->setObjectName(Band);
    pToolbar->setWindowTitle(QStringLiteral("Funktionsleiste"));
    pToolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pToolbar, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { menüZeigen(p); });
    if (auto* mehr = pToolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        mehr->setToolTip(QStringLiteral("Weitere Schaltflächen"));
    // Must come before the layout is loaded: layoutLaden only rearranges and changes existing
    // actions, it creates none.
    füllen();
    if (QWidget* fenster = pToolbar->parentWidget())
        fenster->installEventFilter(this);
    // An unreadable or empty layout makes layoutLaden return false before it has touched the bar,
    // so the look of the options applies just as if there were no file.
    if (DateiVorhanden(Layoutdatei()) && !o.IconFensterFixierenKomplett && layoutLaden()) {
        // the layout brought its own look
    } else {
        aussehen(std::clamp<int>(o.IconFensterToolbarTextanzeige, 0, 4), größe_);
    }
    const Schriftangabe& s = Programm().Symbolleistenschrift;
    if (!s.Name.isEmpty() && s.Groesse > 0) {
        QFont f = pToolbar->font();
        f.setFamily(s.Name);
        f.setPointSizeF(s.Groesse);
        f.setBold(s.Fett);
        pToolbar->setFont(f);
    }
    if (QAction* löschen = Werkzeug(QStringLiteral("Löschen")))
        löschen->setEnabled(!o.LöschsperreStammdaten);
    // Comes after filling and layout, so that a KorrekturSperre set before theBar also reaches the
    // newly created tool.
    sperrenAnwenden();
    pToolbar->setProperty("Entfernbar", o.IconFensterBefehleEntfernbar);
    pToolbar->setProperty("Schliessbar", o.IconFensterLeisteSchliessbar);
    pToolbar->toggleViewAction()->setEnabled(o.IconFensterLeisteSchliessbar);
    // The tools are one stop of the window's Tab chain, moved through by the arrow keys.
    WerkzeugleisteAlsTabstopp(pToolbar);
}

// Replaces all tools by fresh ones from text_. Changes made to the old actions (caption, tip,
// picture, visibility) are lost with them, which is what Reset relies on. The new tools have
// neither picture nor caption position yet, so a call of aussehen must follow.
void clsMenuBar::füllen()
{
    for (QAction* a : pToolbar->actions()) {
        pToolbar->removeAction(a);
        // Tools with shortcuts were also added to the window and must leave it too.
        if (QWidget* fenster = pToolbar->parentWidget())
            fenster->removeAction(a);
        a->deleteLater();
    }
    const QStringList einträge = text_.split(QLatin1Char('|'));
    for (int i = 0; i < einträge.size(); ++i) {
        // Example: "Neu;&Neu;;Anlegen;F9,Strg+K" gives a tool named "Neu" with the caption "&Neu",
        // the picture name "Neu" because field 3 is empty, the tip "Anlegen" and the keys F9 and
        // Ctrl+K.
        const QStringList f = felder(einträge[i]);
        QAction* a = nullptr;
        if (f[1].isEmpty()) {
            a = pToolbar->addSeparator();
            a->setObjectName(Trennlinie);
        } else {
            a = new QAction(f[2].isEmpty() ? f[1] : f[2], pToolbar);
            a->setObjectName(f[1]);
            a->setProperty("Tag", f[3].isEmpty() ? f[1] : f[3]);
            if (!f[4].isEmpty())
                a->setToolTip(f[4]);
            if (!f[5].isEmpty()) {
                QList<QKeySequence> liste;
                for (const QString& teil : f[5].split(QLatin1Char(',')))
                    if (const QKeySequence k = kürzel(teil); !k.isEmpty())
                        liste << k;
                a->setShortcuts(liste);
                // The keys work wherever the focus is in the owner's window.
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // A shortcut of this context works only inside widgets that hold the action.
                // Adding it to the window widens that from the bar to the whole window.
                if (QWidget* fenster = pToolbar->parentWidget())
                    fenster->addAction(a);
            }
            pToolbar->addAction(a);
        }
        a->setProperty("Id", i + 1);
        a->setProperty("Textposition", 0);
    }
}

QAction* clsMenuBar::Werkzeug(const QString& name) const
{
    if (!pToolbar)
        return nullptr;
    for (QAction* a : pToolbar->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString clsMenuBar::Layoutdatei() const
{
    if (datei_.isEmpty())
        return {};
    return DateiImOrdnerFinden(Programm().LokalesVerzeichnis + datei_);
}

// ----- look -----------------------------------------------------------------------------------

void clsMenuBar::bildSetzen(QAction* a, int größe)
{
    // Only the part before the first null character counts as the picture name. An empty or
    // invalid name clears the icon, so a tool never keeps the picture of an earlier name.
    const QString tag = a->property("Tag").toString().section(QChar(0), 0, 0);
    const bool gültig = !tag.isEmpty() && bildnameGültig(tag);
    a->setIcon(gültig ? Bild(Programm().Grafikverzeichnis, tag, größe) : QIcon());
    a->setProperty("Bilddatei", gültig ? Bilddatei(Programm().Grafikverzeichnis, tag, größe) : QString());
}

// Sets the look of the whole bar at once. It works on the buttons as well as the actions, and the
// bar makes new buttons whenever actions are added, so it has to run again after each refill or
// reordering.
void clsMenuBar::aussehen(int position, int größe)
{
    if (!pToolbar)
        return;
    // The position may come from the layout file; a stored 9 is shown as 4.
    position = std::clamp(position, 0, 4);
    gezeigt_ = größe;
    pToolbar->setIconSize(QSize(größe, größe));
    static const Qt::ToolButtonStyle stil[] = {Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon, Qt::ToolButtonTextBesideIcon,
                                               Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextUnderIcon};
    pToolbar->setToolButtonStyle(stil[position]);
    auto* textOben = pToolbar->findChild<TextObenStil*>(QString(), Qt::FindDirectChildrenOnly);
    if (!textOben) {
        // The base style is given by name, which makes the proxy create its own instance. Handing
        // over the style pointer would make the proxy take ownership of a style the rest of the
        // program uses.
        textOben = new TextObenStil(pToolbar->style()->name());
        // QWidget::setStyle takes no ownership, so the one style object shared by the buttons
        // belongs to the bar.
        textOben->setParent(pToolbar);
    }
    for (QAction* a : pToolbar->actions()) {
        if (a->isSeparator())
            continue;
        a->setProperty("Textposition", position);
        bildSetzen(a, größe);
        if (QWidget* knopf = pToolbar->widgetForAction(a)) {
            knopf->setProperty("Textposition", position);
            // Right-to-left puts the caption on the left of the picture.
            knopf->setLayoutDirection(position == 1 ? Qt::RightToLeft : Qt::LeftToRight);
            // Null returns the button to the inherited style when the caption leaves the position
            // above the picture.
            knopf->setStyle(position == 3 ? static_cast<QStyle*>(textOben) : nullptr);
        }
    }
    pToolbar->updateGeometry();
    pToolbar->update();
}

// aussehen gives all tools the same position, so the first one that is no separator speaks for the
// bar. The option value serves only a bar without tools.
int clsMenuBar::Textposition() const
{
    if (!pToolbar)
        return 0;
    for (QAction* a : pToolbar->actions())
        if (!a->isSeparator())
            return a->property("Textposition").toInt();
    return std::clamp<int>(Optionen().IconFensterToolbarTextanzeige, 0, 4);
}

// Only disables and never enables, so it can be called after any change without releasing a tool
// that someone else has disabled.
void clsMenuBar::sperrenAnwenden()
{
    if (Optionen().LöschsperreStammdaten)
        if (QAction* a = Werkzeug(QStringLiteral("Löschen")))
            a->setEnabled(false);
    if (korrekturSperre_)
        if (QAction* a = Werkzeug(QStringLiteral("Korrektur")))
            a->setEnabled(false);
}

void clsMenuBar::ÄndernSperre(bool SperrFlag)
{
    änderungsSperre_ = SperrFlag;
}

void clsMenuBar::KorrekturSperre(bool KorrekturFlag)
{
    // The stored flag is the opposite of the parameter: true passed in means the tool may be used.
    // It is kept so that sperrenAnwenden can repeat the lock after a refill.
    korrekturSperre_ = !KorrekturFlag;
    if (QAction* a = Werkzeug(QStringLiteral("Korrektur")))
        a->setEnabled(KorrekturFlag);
}

// ----- layout file ----------------------------------------------------------------------------

bool clsMenuBar::layoutLaden()
{
    QFile f(Layoutdatei());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError fehler{};
    // At most 1 MiB is read. A longer file is cut off, normally fails to parse and then counts as
    // absent.
    const QJsonDocument d = QJsonDocument::fromJson(f.read(1 << 20), &fehler);
    if (fehler.error != QJsonParseError::NoError || !d.isObject())
        return false;
    const QJsonObject o = d.object();
    const QJsonArray werkzeuge = o[QStringLiteral("Werkzeuge")].toArray();
    // Up to here the bar is unchanged, so each false leaves the caller free to apply the default
    // look.
    if (werkzeuge.isEmpty())
        return false;
    // The stored order first (tools matched by identifier and name), then tools of the
    // description that the file does not know; tools the description lacks are left out.
    QList<QAction*> alt = pToolbar->actions();
    QList<QAction*> neu;
    for (const QJsonValue& v : werkzeuge) {
        const QJsonObject w = v.toObject();
        const int id = w[QStringLiteral("Id")].toInt();
        const QString name = w[QStringLiteral("Name")].toString();
        // Both must match: the name alone cannot tell separators apart, and the Id alone would hit
        // another tool once the description has been rearranged.
        const auto it = std::find_if(alt.begin(), alt.end(), [&](QAction* a) {
            return a->property("Id").toInt() == id && a->objectName() == name;
        });
        if (it == alt.end())
            continue;
        QAction* a = *it;
        // Taking the action out of alt keeps a tool stored twice from being placed twice and
        // leaves alt holding just the tools the file does not know. With tools 1, 2, 3 and a file
        // listing 3, 1 the bar becomes 3, 1, 2.
        alt.erase(it);
        if (!a->isSeparator()) {
            // Keys missing in the file leave the value from the description in place.
            if (w.contains(QStringLiteral("Beschriftung")))
                a->setText(w[QStringLiteral("Beschriftung")].toString());
            if (w.contains(QStringLiteral("Tooltip")))
                a->setToolTip(w[QStringLiteral("Tooltip")].toString());
            if (const QString tag = w[QStringLiteral("Bild")].toString(); !tag.isEmpty() && bildnameGültig(tag))
                a->setProperty("Tag", tag);
        }
        a->setVisible(w[QStringLiteral("Sichtbar")].toBool(true));
        neu << a;
    }
    neu << alt;
    for (QAction* a : pToolbar->actions())
        pToolbar->removeAction(a);
    pToolbar->addActions(neu);
    // Any stored size other than 32 becomes 16; without a stored size the one from the options
    // counts.
    const int größe = o[QStringLiteral("Symbolgroesse")].toInt(größe_) == 32 ? 32 : 16;
    // Runs after addActions, because the look is set on the buttons that call has just created.
    aussehen(o[QStringLiteral("Textposition")].toInt(std::clamp<int>(Optionen().IconFensterToolbarTextanzeige, 0, 4)), größe);
    return true;
}

bool clsMenuBar::LayoutSpeichern() const
{
    if (!pToolbar || datei_.isEmpty() || Optionen().IconFensterFixierenAktuell || Programm().LokalesVerzeichnis.isEmpty())
        return false;
    QJsonArray werkzeuge;
    for (QAction* a : pToolbar->actions()) {
        QJsonObject w;
        w[QStringLiteral("Name")] = a->objectName();
        w[QStringLiteral("Id")] = a->property("Id").toInt();
        if (!a->isSeparator()) {
            w[QStringLiteral("Beschriftung")] = a->text();
            const QString tip = a->toolTip();
            // Without a tip of its own an action reports its caption as tip. That case is stored
            // as empty, so after loading the tip still follows the caption instead of being
            // frozen.
            w[QStringLiteral("Tooltip")] = tip == QString(a->text()).remove(QLatin1Char('&')) ? QString() : tip;
            w[QStringLiteral("Bild")] = a->property("Tag").toString();
        }
        w[QStringLiteral("Sichtbar")] = a->isVisible();
        werkzeuge.append(w);
    }
    QJsonObject o;
    o[QStringLiteral("Band")] = Band;
    o[QStringLiteral("Textposition")] = Textposition();
    o[QStringLiteral("Symbolgroesse")] = gezeigt_;
    o[QStringLiteral("Werkzeuge")] = werkzeuge;
    // QSaveFile writes to a temporary file and replaces the old layout only in commit. A failed
    // write makes commit return false and the previous layout stays.
    QSaveFile f(Layoutdatei());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
    return f.commit();
}

// ----- context menu and commands --------------------------------------------------------------

QMenu* clsMenuBar::Anpassungsmenü()
{
    if (!pToolbar || änderungsSperre_)
        return nullptr;
    auto* m = new QMenu(pToolbar);
    m->setObjectName(QStringLiteral("SysCustomize"));
    m->setTitle(QStringLiteral("Anpassen"));
    // Commands are passed on by object name, so the menu and any direct caller of ToolClick take
    // the same path.
    auto befehl = [this](QAction* a) { connect(a, &QAction::triggered, this, [this, a] { ToolClick(a->objectName()); }); };

    QMenu* text = m->addMenu(QStringLiteral("Textanzeige"));
    text->setObjectName(QStringLiteral("mpAnpassenText"));
    text->menuAction()->setObjectName(QStringLiteral("Textanzeige"));
    text->menuAction()->setProperty("Id", 8001);
    const int position = Textposition();
    for (int i = 0; i < 5; ++i) {
        QAction* a = text->addAction(QString::fromUtf8(Positionstexte[i]));
        a->setObjectName(QString::fromUtf8(Positionswerkzeuge[i]));
        a->setProperty("Id", 1100 + i);
        a->setCheckable(true);
        a->setChecked(i == position);
        befehl(a);
    }
    QMenu* größe = m->addMenu(QStringLiteral("Symbolgröße"));
    größe->setObjectName(QStringLiteral("mpAnpassenGröße"));
    größe->menuAction()->setObjectName(QStringLiteral("Symbolgröße"));
    größe->menuAction()->setProperty("Id", 8002);
    for (const auto& [name, caption, id] : {std::tuple{"mpklein", "Klein", 1200}, std::tuple{"mpgross", "Groß", 1201}}) {
        QAction* a = größe->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setProperty("Id", id);
        befehl(a);
    }
    QAction* texte = m->addAction(QStringLiteral("Texte ändern..."));
    texte->setObjectName(QStringLiteral("mTextanpassen"));
    texte->setProperty("Id", 8003);
    befehl(texte);

    if (Optionen().IconFensterBefehleEntfernbar) {
        QMenu* alle = m->addMenu(QStringLiteral("Schaltflächen hinzufügen/entfernen"));
        alle->setObjectName(QStringLiteral("DDpopupAllToolsDD"));
        alle->menuAction()->setObjectName(QStringLiteral("SchaltflaechenHinzufuegen"));
        for (QAction* w : pToolbar->actions()) {
            if (w->isSeparator())
                continue;
            QAction* a = alle->addAction(w->icon(), QString(w->text()).remove(QLatin1Char('&')));
            a->setObjectName(w->objectName());
            a->setCheckable(true);
            // Set before the connection below, so ticking the initial state does not call
            // WerkzeugZeigen.
            a->setChecked(w->isVisible());
            // The name is captured rather than the action, because füllen deletes and replaces the
            // tools; WerkzeugZeigen looks up the current one.
            const QString name = w->objectName();
            connect(a, &QAction::toggled, this, [this, name](bool an) { WerkzeugZeigen(name, an); });
        }
    }
    m->addSeparator();
    if (Optionen().IconFensterLeisteSchliessbar) {
        QAction* schließen = m->addAction(QStringLiteral("Leiste schließen"));
        schließen->setObjectName(QStringLiteral("LeisteSchliessen"));
        connect(schließen, &QAction::triggered, this, [this] {
            if (pToolbar)
                pToolbar->hide();
        });
    }
    QAction* zurück = m->addAction(QStringLiteral("Zurücksetzen"));
    zurück->setObjectName(QStringLiteral("Zuruecksetzen"));
    connect(zurück, &QAction::triggered, this, [this] { Reset(); });
    // Whatever was changed, the locked tools stay locked.
    connect(m, &QMenu::aboutToHide, this, [this] { sperrenAnwenden(); });
    return m;
}

void clsMenuBar::menüZeigen(const QPoint& punkt)
{
    QMenu* m = Anpassungsmenü();
    if (!m || !pToolbar)
        return;
    m->exec(pToolbar->mapToGlobal(punkt));
    // exec returns only when the menu has closed. The deferred deletion lets handlers still
    // running on its actions finish first.
    m->deleteLater();
}

void clsMenuBar::ToolClick(const QString& name)
{
    if (!pToolbar)
        return;
    if (name == QStringLiteral("mpklein") || name == QStringLiteral("mpgross")) {
        // Changes the size and passes the present position through; the branch below does the
        // reverse with gezeigt_. A name that begins with "mpText" but is not in the table changes
        // nothing.
        aussehen(Textposition(), name == QStringLiteral("mpklein") ? 16 : 32);
    } else if (name.startsWith(QStringLiteral("mpText"))) {
        for (int i = 0; i < 5; ++i)
            if (name == QString::fromUtf8(Positionswerkzeuge[i]))
                aussehen(i, gezeigt_);
    } else if (name == QStringLiteral("mTextanpassen")) {
        TexteSymbolleiste editor(pToolbar->window());
        editor.Datenband(pToolbar);
        // Modal: the redraw and the renewed locks below wait until the editor is closed.
        editor.exec();
        pToolbar->update();
    }
    sperrenAnwenden();
}

void clsMenuBar::WerkzeugZeigen(const QString& name, bool sichtbar)
{
    // Checked here as well as in the menu, so a direct call cannot hide a tool when the option
    // forbids it.
    if (!Optionen().IconFensterBefehleEntfernbar)
        return;
    if (QAction* a = Werkzeug(name))
        a->setVisible(sichtbar);
    sperrenAnwenden();
}

void clsMenuBar::Reset()
{
    if (!pToolbar)
        return;
    füllen();
    // Uses größe_, not gezeigt_: a bar bound at 16 and switched to 32 by the user returns to 16.
    aussehen(std::clamp<int>(Optionen().IconFensterToolbarTextanzeige, 0, 4), größe_);
    for (QAction* a : pToolbar->actions())
        a->setEnabled(true);
    // Has to follow the loop, which has just enabled the locked tools too.
    sperrenAnwenden();
}

bool clsMenuBar::eventFilter(QObject* o, QEvent* e)
{
    // Only the shortcut check that reaches the owner's window itself matters; everything else goes
    // on unchanged.
    if (e->type() != QEvent::ShortcutOverride || !pToolbar || o != pToolbar->parentWidget())
        return QObject::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const QKeySequence gedrückt(k->keyCombination());
    for (QAction* a : pToolbar->actions()) {
        // The key of a hidden or disabled tool is not taken and stays free for other controls. If
        // two usable tools share a key, the first one in bar order gets it.
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        for (const QKeySequence& kürzel : a->shortcuts())
            if (kürzel.matches(gedrückt) == QKeySequence::ExactMatch) {
                // An accepted check makes Qt deliver the key as an ordinary key press instead of a
                // shortcut, so the action's own shortcut does not run the tool a second time.
                e->accept();
                a->trigger();
                // Created only after trigger has returned. If the tool opens a dialog, keys typed
                // there would otherwise end the watch before the press it waits for arrives.
                new TastendruckVerschlucken(k->keyCombination());
                return true;
            }
    }
    return QObject::eventFilter(o, e);
}
