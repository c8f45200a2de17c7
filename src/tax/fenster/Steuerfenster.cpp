/*
 * Registers the factories that build four tax windows by name. A caller's Fensteraufruf supplies
 * the parent window and a loosely typed Daten variant; the factory creates the window, unpacks
 * Daten into the types it expects and returns the window. Absent or unreadable entries don't stop
 * the creation but fall back to defaults. Registration has to run before one of these names is
 * requested.
 */
#include "tax/fenster/Steuerfenster.h"

#include "tax/UStVAAusgabe.h"
#include "tax/UStVAProtokoll.h"
#include "tax/fenster/UStSonder.h"
#include "tax/fenster/UStVAErinnerung.h"
#include "tax/fenster/ZMExport.h"
#include "tax/fenster/mElster.h"
#include "ui/Fensterregister.h"

void SteuerfensterRegistrieren()
{
    FensterfabrikRegistrieren(QStringLiteral("UStVAErinnerung"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new UStVAErinnerung(a.Hauptfenster);
        // Without a positive year in Daten, Anzeigejahr isn't called and the window keeps the year
        // it set itself.
        if (a.Daten.isValid() && a.Daten.toInt() > 0)
            f->Anzeigejahr(int16_t(a.Daten.toInt()));
        return f;
    });
    FensterfabrikRegistrieren(QStringLiteral("UStSonder"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new UStSonder(a.Hauptfenster);
        f->Tag = a.Daten.toString();
        // The dynamic property makes the tag readable through a plain QWidget pointer, without
        // knowing the class.
        f->setProperty("Tag", f->Tag);
        return f;
    });
    FensterfabrikRegistrieren(QStringLiteral("mElster"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new mElster(a.Hauptfenster);
        f->setAttribute(Qt::WA_DeleteOnClose);
        const QVariantMap d = a.Daten.toMap();
        // The Kennzahl table lives as long as the window.
        auto* k = new ArrayObjekt;
        // Two spellings of the key are accepted; "Werte" wins when both are present.
        const QVariantList zeilen = d.value(d.contains(QStringLiteral("Werte")) ? QStringLiteral("Werte") : QStringLiteral("Kennzahlen")).toList();
        if (!zeilen.isEmpty()) {
            // Rows count from 1, columns are 0 (number) and 1 (value as text): the pair ("66",
            // "12.50") at i = 0 fills (1,0) with 66 and (1,1) with "12.50". Text that is no
            // integer becomes 0.
            k->ReDim(1, int(zeilen.size()), 0, 1);
            for (int i = 0; i < zeilen.size(); ++i) {
                const QVariantList z = zeilen[i].toList();
                k->SetValue(i + 1, 0, Variant(z.value(0).toString().trimmed().toInt()));
                k->SetValue(i + 1, 1, Variant(z.value(1).toString()));
            }
        }
        // destroyed is emitted from the QObject base destructor, so the table is still there while
        // mElster's own destructor runs. It is also freed when no rows came and the window got
        // nullptr.
        QObject::connect(f, &QObject::destroyed, [k] { delete k; });
        f->Daten(f->font(), zeilen.isEmpty() ? nullptr : k,
                 Currency::parseDot(d.value(d.contains(QStringLiteral("Summe")) ? QStringLiteral("Summe") : QStringLiteral("Summenwert")).toString())
                     .value_or(Currency()),
                 int16_t(d.value(QStringLiteral("Jahr")).toInt()), int16_t(d.value(QStringLiteral("Zeitraum")).toInt()),
                 int16_t(d.value(QStringLiteral("Art"), 1).toInt()));
        return f;
    });
    FensterfabrikRegistrieren(QStringLiteral("ZMExport"), [](const Fensteraufruf& a) -> QWidget* {
        auto* f = new ZMExport(a.Hauptfenster);
        f->setAttribute(Qt::WA_DeleteOnClose);
        const QVariantMap d = a.Daten.toMap();
        std::vector<EUListenzeile> liste;
        for (const QVariant& z : d.value(QStringLiteral("Zeilen")).toList()) {
            const QVariantMap m = z.toMap();
            // A row with an unreadable amount stays in the list, with a default Currency in its
            // place.
            liste.push_back({m.value(QStringLiteral("UStIdNr")).toString(),
                             Currency::parseDot(m.value(QStringLiteral("Sollbetrag")).toString()).value_or(Currency()),
                             Currency::parseDot(m.value(QStringLiteral("Habenbetrag")).toString()).value_or(Currency())});
        }
        f->RsDaten(Date::fromQDate(d.value(QStringLiteral("Von")).toDate()), Date::fromQDate(d.value(QStringLiteral("Bis")).toDate()), liste);
        return f;
    });
    UStVAErinnerungInstallieren();
    UStVAZahllastInstallieren();
}
