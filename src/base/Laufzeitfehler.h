#pragma once
// Runtime errors of the value types (overflow, invalid argument): a number and a German text,
// thrown like the database layer's errors and reported by whoever runs the operation.
#include <exception>

#include <QByteArray>
#include <QString>

class Laufzeitfehler : public std::exception {
public:
    Laufzeitfehler(int nummer, QString beschreibung)
        : Nummer(nummer), Beschreibung(std::move(beschreibung)), text_(Beschreibung.toUtf8()) {}
    const char* what() const noexcept override { return text_.constData(); }

    int Nummer;
    QString Beschreibung;

private:
    QByteArray text_;
};

namespace Laufzeitfehlernummer {
inline constexpr int UngueltigesArgument = 5;
inline constexpr int Ueberlauf = 6;
}

// Throws error 6, "Überlauf": a result that lies beyond its type.
[[noreturn]] void UeberlaufAusloesen();
