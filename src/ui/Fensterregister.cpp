/*
 * Keeps two tables, one of window factories by form name and one of commands by name, which live
 * as long as the program. Registering a name again replaces the earlier entry. A lookup of an
 * unknown name gives an empty function, so the caller has to test the result before calling it.
 */
#include "ui/Fensterregister.h"

#include <map>

#include "platform/ui/Meldungen.h"

namespace {
std::map<QString, Fensterfabrik>& fabriken()
{
    // Built on the first call, so a registration made while other static objects are still being
    // initialised already finds the map.
    static std::map<QString, Fensterfabrik> m;
    return m;
}
std::map<QString, Fremdbefehl>& befehle()
{
    static std::map<QString, Fremdbefehl> m;
    return m;
}
} // namespace

void FensterfabrikRegistrieren(const QString& form, Fensterfabrik fabrik) { fabriken()[form] = std::move(fabrik); }

Fensterfabrik Fensterfabrik_(const QString& form)
{
    const auto it = fabriken().find(form);
    return it == fabriken().end() ? Fensterfabrik() : it->second;
}

QStringList RegistrierteFormen()
{
    QStringList namen;
    for (const auto& [name, fabrik] : fabriken())
        namen << name;
    return namen;
}

void FremdbefehlRegistrieren(const QString& name, Fremdbefehl befehl) { befehle()[name] = std::move(befehl); }

Fremdbefehl Fremdbefehl_(const QString& name)
{
    const auto it = befehle().find(name);
    return it == befehle().end() ? Fremdbefehl() : it->second;
}

void FensterregisterLeeren()
{
    fabriken().clear();
    befehle().clear();
}

QString ProgrammteilFolgtText(const QString& name)
{
    return QStringLiteral("Der Programmteil „") + name
           + QStringLiteral("“ folgt in einer späteren Ausbaustufe und ist noch nicht verfügbar.");
}

void ProgrammteilFolgtMelden(const QString& name) { MsgBox(ProgrammteilFolgtText(name), vbOKOnly | vbInformation); }
