/*
 * Runs a user's statement so that Esc can end it. For the time of the call an event filter sits on
 * the application and an abort callback in the limits of the database layer. The callback
 * processes waiting events, the filter notes Esc in a flag, and the callback returns that flag.
 */
#include "core/Benutzerabfrage.h"

#include <chrono>

#include <QCoreApplication>
#include <QEvent>

#include "platform/ui/Meldungen.h"

namespace {

// A static inside the function is built on first use, so it does not depend on the initialisation
// order of other files.
std::function<bool(const QEvent*)>& EscPrüfung()
{
    static std::function<bool(const QEvent*)> prüfung;
    return prüfung;
}

// Notes Esc and holds back every other input while a statement runs.
class EscWächter : public QObject {
public:
    bool gedrückt = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            // Calling an empty std::function throws, so its presence is tested first.
            if (EscPrüfung() && EscPrüfung()(e))
                gedrückt = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        // Painting and timers pass, so windows can still redraw while events are processed.
        default:
            return false;
        }
    }
};

} // namespace

void EscPrüfungSetzen(std::function<bool(const QEvent*)> prüfung)
{
    EscPrüfung() = std::move(prüfung);
}

dao::RecordsetPtr BenutzerabfrageÖffnen(dao::Database& db, const QString& sql, const QStringList& tabellen,
                                       const std::vector<Variant>& params)
{
    QCoreApplication* app = QCoreApplication::instance();
    EscWächter wächter;
    if (app)
        app->installEventFilter(&wächter);
    dao::Benutzergrenzen& g = dao::BenutzerabfrageGrenzen();
    const std::function<bool()> vorher = g.Abbrechen;
    auto letzte = std::chrono::steady_clock::now();
    g.Abbrechen = [&] {
        // A look at the keyboard every tenth of a second.
        const auto jetzt = std::chrono::steady_clock::now();
        // A statement that ends within the first 100 ms processes no events at all.
        if (app && jetzt - letzte >= std::chrono::milliseconds(100)) {
            letzte = jetzt;
            QCoreApplication::processEvents();
        }
        return wächter.gedrückt;
    };
    // The destructor runs on every way out, including exceptions other than dao::Fehler. Being
    // declared last, it is destroyed first, while the filter object and the saved callback it
    // refers to still exist.
    struct Zurück {
        QCoreApplication* app;
        EscWächter& w;
        dao::Benutzergrenzen& g;
        const std::function<bool()>& vorher;
        ~Zurück()
        {
            g.Abbrechen = vorher;
            if (app)
                app->removeEventFilter(&w);
        }
    } zurück{app, wächter, g, vorher};
    try {
        return db.OpenUserRecordset(sql, tabellen, params);
    } catch (const dao::Fehler& f) {
        MsgBox(QStringLiteral("Die Abfrage konnte nicht ausgeführt werden!") + QStringLiteral("\r\r") + QStringLiteral("Nr: ")
               + QString::number(f.Nummer) + QStringLiteral("\r") + QStringLiteral("Beschreibung: ") + f.Beschreibung);
        return nullptr;
    }
}
